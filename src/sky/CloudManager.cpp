/*
 * Draws the clouds at two levels of detail. Once a frame update culls them, splits them by
 * distance into near_ and far_, and refreshes the particle order and the cached pictures of far
 * clouds; render then draws from the lists that update left. The shapes share one static vertex
 * buffer in which baseVertex marks where each begins, so a new shape sets rebuild_ and update
 * refills the buffer before sorting. update reads the projection and viewport back from GL, so the
 * scene's own must be current when it is called.
 */
#include "sky/CloudManager.h"

#include "gfx/RenderTarget.h"
#include "gfx/SceneView.h"
#include "gfx/ShaderPrograms.h"
#include "gfx/Texture.h"
#include "gfx/TextureFormat.h"
#include "gfx/VertexBuffer.h"
#include "services/Settings.h"
#include "utils/Assert.h"
#include "utils/Noise.h"
#include "utils/Profiler.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

int CloudManager::renderSwitch = 1;
int CloudManager::updateSwitch = 1;

namespace {

constexpr float kLargest = 3.4028235e38f;

} // namespace

CloudManager::CloudManager()
    : renderer_(new CloudRenderer), particles_(newBillboardBuffer(VertexBuffer::Static)),
      impostors_(newBillboardBuffer(VertexBuffer::Dynamic)), slotStore_(kSlots)
{
    // Lays the slots out row by row as equal tiles of the texture. slots_ keeps pointers into
    // slotStore_, which therefore must not be resized afterwards.
    for (int r = 0, k = 0; r < kSlotsPerRow; ++r)
        for (int c = 0; c < kSlotsPerRow; ++c, ++k) {
            Slot& s = slotStore_[static_cast<size_t>(k)];
            s.u0 = static_cast<float>(c) / kSlotsPerRow;
            s.v0 = static_cast<float>(r) / kSlotsPerRow;
            s.u1 = static_cast<float>(c + 1) / kSlotsPerRow;
            s.v1 = static_cast<float>(r + 1) / kSlotsPerRow;
            slots_.push_back(&s);
        }
    impostors_->SetNumVertices(kImpostorVertices);
    renderer_->setParticleBuffer(particles_.get());

    texture_ = new Texture2;
    texture_->SetGenerateMipmap(false);
    // A null image reserves the storage without filling it; the pictures are rendered into it
    // later.
    texture_->SetImage(nullptr, kTexturePixels, kTexturePixels, gfx::TF_RGBA8, Texture::UnsignedByte);
    texture_->SetMinFilter(Texture::Linear);
    texture_->SetMagFilter(Texture::Linear);
    texture_->SetWrapMode(Texture::ClampToEdge);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Without a working render target fboAvailable_ is not set here, and update uses that flag to
    // decide whether far clouds are drawn as pictures.
    if (GLEW_EXT_framebuffer_object) {
        target_ = new RenderTarget(kTexturePixels, kTexturePixels, true);
        target_->SetTexture(texture_.get());
        fboAvailable_ = target_->IsValid();
    }
    program_ = loadVertexProgramFile("billboard.vp");

    const float big = kLargest;
    tweakables_.add("LOD Switch Dist", &switchDistance, 10.0f, big, 10.0f, "Clouds");
    tweakables_.add("LOD Cull Dist", &cullDistance, 10.0f, big, 10.0f, "Clouds");
    tweakables_.add("LOD Threshold", &lodThreshold, 0.0f, 10.0f, 0.001f, "Clouds");
    tweakables_.add("LOD SunChange Threshold", &sunChangeThreshold, 0.0f, 1.0f, 0.01f, "Clouds");
    // The fade width is a distance: a range of 0..1 would clamp its default of 20.
    tweakables_.add("LOD Fade Dist", &fadeWidth, 0.0f, 1000.0f, 0.01f, "Clouds");
    // Compared with a squared distance in update: a value of 100 means the eye has to move 10
    // units before the near clouds are sorted again.
    tweakables_.add("Sort CamPos Threshold", &sortThreshold, 0.0f, 10000.0f, 0.1f, "Clouds");
    // A second entry of the same name could not be told apart in the group file.
    tweakables_.add("LOD Fade Dist 2", &fadeSetting, 0.0f, big, 1.0f, "Clouds");
    tweakables_.add("Toggle Render", &renderSwitch, 0, 1, 1, "Clouds");
    tweakables_.add("Toggle Update", &updateSwitch, 0, 1, 1, "Clouds");
}

CloudManager::~CloudManager() = default;

void CloudManager::addCloud(Cloud* cloud)
{
    QB_ASSERT(cloud->getShape()->getNumParticles() > 0);
    clouds_.push_back(RefPtr<Cloud>(cloud));
    const size_t before = shapes_.size();
    // Clouds of the same shape share its vertices, so only a shape not seen before makes a rebuild
    // necessary.
    if (std::find_if(shapes_.begin(), shapes_.end(),
                     [&](const RefPtr<CloudShape>& s) { return s.get() == cloud->getShape(); }) == shapes_.end())
        shapes_.push_back(RefPtr<CloudShape>(cloud->getShape()));
    if (shapes_.size() != before)
        rebuild_ = true;
    cloud->setParticleSize(particleSize_);
}

// Clears the cloud out of the slot, queue, draw and distance lists before its reference goes,
// because those hold plain pointers and render may run before the next update. The shape stays in
// shapes_, so the other base vertices do not move.
bool CloudManager::removeCloud(Cloud* cloud)
{
    auto it = std::find_if(clouds_.begin(), clouds_.end(), [&](const RefPtr<Cloud>& c) { return c.get() == cloud; });
    if (it == clouds_.end())
        return false;
    // A slot or list entry must not outlive the cloud it points at.
    if (auto slot = slotOf_.find(cloud); slot != slotOf_.end()) {
        (*slot->second)->cloud = nullptr;
        (*slot->second)->valid = false;
        slotOf_.erase(slot);
    }
    // Relies on the slot's cloud having been set to null just above; the slot itself stays in
    // slots_ for reuse.
    queue_.remove_if([&](Slot* s) { return s->cloud == nullptr; });
    draw_.erase(std::remove_if(draw_.begin(), draw_.end(), [](Slot* s) { return s->cloud == nullptr; }), draw_.end());
    auto gone = [&](const Ranked& r) { return r.second == cloud; };
    near_.erase(std::remove_if(near_.begin(), near_.end(), gone), near_.end());
    far_.erase(std::remove_if(far_.begin(), far_.end(), gone), far_.end());
    clouds_.erase(it);
    return true;
}

void CloudManager::setParticleSize(float size)
{
    // Kept as well as passed on, since addCloud gives it to later clouds and the renderer takes it
    // when drawing.
    particleSize_ = size;
    for (const RefPtr<Cloud>& c : clouds_)
        c->setParticleSize(size);
}

int CloudManager::particleVertices() const
{
    return particles_->GetNumVertices();
}

void CloudManager::readSettings()
{
    const Settings* settings = Settings::instance();
    if (!settings || !settings->isChanged())
        return;
    settings->getFloat("clouds_cull_distance", cullDistance);
    settings->getFloat("clouds_lod_switch_distance", switchDistance);
    settings->getFloat("clouds_lod_threshold", lodThreshold);
    settings->getFloat("clouds_lod_fade", fadeSetting);
    settings->getBool("clouds_distant_view", distantView_);
}

// Writes four vertices per particle in shape space; each cloud's matrix is applied when it is
// drawn. Shapes with 10 and 5 particles take 60 vertices and get base vertices 0 and 40. Index
// buffers built on the old bases are wrong afterwards, hence the forced sort in update.
void CloudManager::rebuildParticleBuffer()
{
    int total = 0;
    for (const RefPtr<CloudShape>& s : shapes_)
        total += s->getNumParticles();
    particles_->SetNumVertices(4 * total);
    {
        VertexAccessor<BillboardVertex> out(particles_.get());
        int v = 0;
        // Corner offsets and texture steps are listed in the same order, so entry c of one belongs
        // to entry c of the other.
        static const float corner[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        static const float step[4][2] = {{0.0f, 0.0f}, {0.25f, 0.0f}, {0.25f, 0.25f}, {0.0f, 0.25f}};
        for (const RefPtr<CloudShape>& s : shapes_) {
            s->baseVertex = v;
            for (const CloudShape::Point& p : s->getPoints()) {
                // Picks one of four columns from the particle's position, so a rebuild gives it
                // the same picture again. Noise of 0.3 gives floor(2.6) = 2 and u0 = 0.5; v0
                // selects the row in the same way.
                const float u0 =
                    std::floor(2.0f * improvedNoise3(13.75f * p.x, 31.87f * p.y, 31.32f * p.z) + 2.0f) * 0.25f;
                const float v0 =
                    std::floor(2.0f * improvedNoise3(43.4f * p.z, 42.15f * p.x, 432.4f * p.y) + 2.0f) * 0.25f;
                for (int c = 0; c < 4; ++c, ++v)
                    out[v] =
                        BillboardVertex{p.x, p.y, p.z, corner[c][0], corner[c][1], u0 + step[c][0], v0 + step[c][1]};
            }
        }
    }
    // Comes after the inner block so that the accessor has been destroyed by then.
    particles_->Invalidate();
}

void CloudManager::cull(SceneView& view)
{
    QB_PROFILE("CloudManager_Cull");
    near_.clear();
    far_.clear();
    // Squared limits avoid a root per cloud. With limits of 300 and 6000, a cloud at exactly 300
    // is near and one at exactly 6000 is dropped.
    const float switch2 = switchDistance * switchDistance;
    const float cull2 = cullDistance * cullDistance;
    for (const RefPtr<Cloud>& c : clouds_) {
        if (view.classifyBox(c->worldBox()) == 0)
            continue;
        const float d2 = (eye_ - c->getPosition()).magsquared();
        if (d2 <= switch2)
            near_.emplace_back(d2, c.get());
        else if (d2 < cull2)
            far_.emplace_back(d2, c.get());
    }
}

void CloudManager::update(const CloudFrame& frame)
{
    if (!updateSwitch || clouds_.empty() || !frame.view)
        return;
    QB_PROFILE("CloudManager_Update");
    SceneView& view = *frame.view;
    eye_ = view.getEyePosition();
    // Comes before the cull so that changed distances count in the same frame.
    readSettings();
    distantView_ = frame.distanceView && fboAvailable_;

    bool forceSort = false;
    if (rebuild_) {
        rebuildParticleBuffer();
        rebuild_ = false;
        // The index buffers still point at the old base vertices.
        forceSort = true;
    }
    cull(view);
    // Small eye movements barely change the order, so the sort is skipped until the eye has moved
    // far enough from where it last ran.
    if (forceSort || (eye_ - lastSortPosition_).magsquared() >= sortThreshold) {
        for (const Ranked& r : near_)
            r.second->sortParticles(eye_);
        lastSortPosition_ = eye_;
    }
    // Farthest first, because blended clouds must be laid over the ones behind them.
    std::sort(near_.begin(), near_.end(), [](const Ranked& a, const Ranked& b) { return a.first > b.first; });

    impostorRenders_ = 0;
    if (distantView_) {
        const float c = frame.lightDirection.dot(lastLight_);
        // For unit vectors this means a turn of more than about 18 degrees since the previous
        // update. It lifts the limit on pictures per frame in updateCache.
        if (1.0f - c > 0.05f)
            sunChanged_ = true;
        lastLight_ = frame.lightDirection;
        // The inverted camera matrix is the modelview. view_ must be complete before updateCache,
        // which projects boxes and unprojects corners with it.
        Matrix4 modelview = view.getCameraMatrix();
        modelview.invert();
        Matrix4 projection;
        glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
        view_.setMatrices(modelview, projection);
        GLint vp[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, vp);
        view_.setViewport(vp[0], vp[1], vp[2], vp[3]);
        updateCache(frame);
        // Must follow updateCache, which fills draw_ and settles which slots are valid.
        fillImpostorBuffer();
    }
    renderer_->update(frame.timeOfDay, frame.daylight);
}

void CloudManager::render()
{
    if (!renderSwitch)
        return;
    QB_PROFILE("CloudManager_Render");
    glDisable(GL_CULL_FACE);
    renderer_->particleSize = particleSize_;
    // The far pictures go first so that the near clouds blend over them.
    if (distantView_ && !draw_.empty() && program_ && impostorVertices_ > 0) {
        QB_PROFILE("CloudManager_Render_Billboards");
        glActiveTextureARB(GL_TEXTURE1_ARB);
        glDisable(GL_TEXTURE_2D);
        glActiveTextureARB(GL_TEXTURE0_ARB);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture_->GetName());
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // the impostors hold premultiplied colour
        // The pictures still test against the scene's depth but write none, so they cannot cut
        // holes into each other.
        glDepthMask(GL_FALSE);
        program_->Bind();
        const float fade = fadeWidth;
        // Two fade bands, one centred on the switch distance and one ending at the cull distance.
        // With a fade of 20, a switch at 1000 and a cull at 6000 they are 990 to 1010 and 5980 to
        // 6000.
        program_->SetLocalParameter(0, switchDistance - fade / 2.0f, switchDistance + fade / 2.0f, cullDistance - fade,
                                    cullDistance);
        impostors_->SelectComponents(~0);
        impostors_->Render(0, impostorVertices_);
        program_->Unbind();
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_CULL_FACE);
    }
    if (!near_.empty()) {
        renderer_->begin();
        for (const Ranked& r : near_)
            renderer_->renderCloud(*r.second, false);
        renderer_->end();
    }
    glEnable(GL_CULL_FACE);
}
