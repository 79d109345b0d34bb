/*
 * Draws cloud particles through a shared effect and keeps a small lighting texture that follows
 * the time of day. CloudManager hands over the vertex buffer once, then brackets its renderCloud
 * calls with begin and end: begin sets what the clouds have in common, and renderCloud adds the
 * values of one cloud and its index buffer. particleSize must be set before begin.
 */
#include "sky/CloudRenderer.h"

#include "gfx/EffectFactory.h"
#include "gfx/EffectSlots.h"
#include "gfx/Texture.h"
#include "gfx/TextureFormat.h"
#include "gfx/VertexBuffer.h"
#include "services/ResourceEngine.h"
#include "sky/Cloud.h"
#include "utils/Log.h"

#include <GL/glew.h>

#include <cmath>

namespace {

RefPtr<Texture> loadTexture(const char* name, bool clamp)
{
    ResourceEngine* engine = ResourceEngine::instance();
    // The cast also gives null for a resource that is not a texture, so both cases end in the
    // warning and a null reference, which nameOf turns into texture name 0.
    Texture* texture =
        engine ? dynamic_cast<Texture*>(engine->getResourceWithArgs(name, 0, 1, std::string())) : nullptr;
    if (!texture)
        logMessage(&LOG_WARNING, "CloudRenderer: texture %s did not load", name);
    else if (clamp)
        texture->SetWrapMode(Texture::ClampToEdge);
    return RefPtr<Texture>(texture);
}

unsigned int nameOf(const RefPtr<Texture>& texture)
{
    return texture ? texture->GetName() : 0u;
}

} // namespace

CloudRenderer::CloudRenderer()
    : effect_(fx::Get("CloudEffect")), chunk_(new GeoChunk), atlas_(loadTexture("sky/clouds.png", false)),
      ambient_(loadTexture("sky/clouds_ambient.png", true)), lighting_(new Texture2),
      image_(static_cast<size_t>(kLightingSize * kLightingSize * 3), 255)
{
    lighting_->SetGenerateMipmap(false);
    lighting_->SetImage(image_.data(), kLightingSize, kLightingSize, gfx::TF_RGB8, Texture::UnsignedByte);
    lighting_->SetMinFilter(Texture::Linear);
    lighting_->SetMagFilter(Texture::Linear);
    lighting_->SetWrapMode(Texture::ClampToEdge);
    glBindTexture(GL_TEXTURE_2D, 0);
}

CloudRenderer::~CloudRenderer() = default;

void CloudRenderer::setParticleBuffer(VertexBuffer* buffer)
{
    // The manager refills this same buffer on a rebuild, so the pointer does not need setting
    // again.
    chunk_->vb_ = buffer;
}

void CloudRenderer::update(float timeOfDay, const Point3D& daylight)
{
    // Skips the upload until the time has moved by kRefreshHours. The jump at midnight, say 23.9
    // to 0.1, counts as a large difference and refreshes at once.
    if (std::fabs(timeOfDay - lastRefresh_) < kRefreshHours)
        return;
    lastRefresh_ = timeOfDay;
    const Point3D tint = daylight * 0.8f;
    const float channel[3] = {tint.x, tint.y, tint.z};
    for (int i = 0; i < kLightingSize; ++i) {
        // Blends from the full tint in row 0 to white in the last row, with a squared falloff.
        // Daylight 1 gives a tint of 0.8: row 0 holds 204, f = 0.5 gives 0.95 and 242, the last
        // row 255. Daylight must lie within 0 to 1.25 for the result to fit a byte.
        const float f = 1.0f - static_cast<float>(i) / static_cast<float>(kLightingSize - 1);
        const float e = f * f;
        for (int x = 0; x < kLightingSize; ++x)
            for (int c = 0; c < 3; ++c)
                image_[static_cast<size_t>((i * kLightingSize + x) * 3 + c)] =
                    static_cast<uint8_t>(((1.0f - e) + e * channel[c]) * 255.0f);
    }
    lighting_->SetImage(image_.data(), kLightingSize, kLightingSize, gfx::TF_RGB8, Texture::UnsignedByte);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void CloudRenderer::begin()
{
    params_.Set(EffectSlot::kCloudShape, nameOf(atlas_));
    params_.Set(EffectSlot::kGradient, lighting_->GetName());
    params_.Set(EffectSlot::kCloudScale, particleSize);
    params_.Set(EffectSlot::kCloudSkyColours,
                RGB_float_pair{RGB_float{0.7f, 0.7f, 0.7f}, RGB_float{0.95f, 0.95f, 1.0f}});
    // The chunk and the effect each receive the parameters, so a later change to params_ has to be
    // passed to both again, as renderCloud does.
    chunk_->params_ = params_;
    effect_->SetParams(params_);
    effect_->Begin();
}

void CloudRenderer::renderCloud(Cloud& cloud, bool impostor)
{
    const BoundingBox& box = cloud.getWorldBox();
    params_.Set(EffectSlot::kCloudCentre, cloud.getShape()->getCentre());
    const float margin = impostor ? 0.0f : particleSize * 0.5f;
    const float low = box.min.y - margin, high = box.max.y + margin;
    const float span = high - low;
    // Passes the height range with its reciprocal: 100 to 300 gives 0.005. A flat box gives 0
    // instead of a division by zero.
    params_.Set(EffectSlot::kCloudRange, Point3D(low, high, span > 0.0f ? 1.0f / span : 0.0f));
    matrix_t transform;
    for (int i = 0; i < 16; ++i)
        transform.m[i] = cloud.matrix.m[i];
    params_.Set(EffectSlot::kCloudTransform, transform);
    params_.Set(EffectSlot::kCloudAdditive, impostor);
    // Each cloud brings its own sorted indices, while the vertices stay shared.
    chunk_->ib_ = cloud.getIndexBuffer();
    chunk_->params_ = params_;
    effect_->SetParams(params_);
    effect_->Render(chunk_.get());
    if (impostor) {
        glEnable(GL_DEPTH_TEST);
        // glClear obeys the colour mask, so all channels must be writable again before the next
        // picture's tile is cleared.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
}

void CloudRenderer::end()
{
    effect_->End();
    // Lets go of the last cloud's indices, as that cloud may be removed before the next begin.
    chunk_->ib_ = nullptr;
}
