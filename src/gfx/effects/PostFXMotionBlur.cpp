#include "gfx/effects/PostFXMotionBlur.h"

#include "utils/Log.h"

#include "gfx/EffectEnvironment.h"
#include "gfx/RenderTarget.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Below this eye movement per update the camera counts as standing.
constexpr float kStandingSpeed = 0.5f;
constexpr float kMaxBlur = 0.75f;
} // namespace

PostFXMotionBlur::PostFXMotionBlur() : PostEffect("PostFXMotionBlur"), motion_(std::make_unique<MotionTechnique>()) {}

bool PostFXMotionBlur::IsSupported()
{
    // The fade is the blend's constant alpha.
    return GLEW_ARB_shading_language_100 && GLEW_EXT_framebuffer_object && GLEW_ARB_depth_texture &&
           (GLEW_VERSION_1_4 || GLEW_EXT_blend_color);
}

bool PostFXMotionBlur::Init()
{
    const int size = postEffectTextureSize();
    logOutput(LOG_DEBUG, "init Motion Technique\n");
    std::fflush(stdout);
    if (!motion_->Init())
        return false;
    // The off-screen frame's own format and byte order (the window's): copied out of that frame it
    // is a plain memory copy, and a software renderer lays it over the frame on its fast path.
    previous_ = new Texture2;
    previous_->SetWindowOrderImage(nullptr, size, size);
    // The copy is drawn back texel for pixel: a filter would give the same texels, but a software
    // renderer pays for choosing between two filters at every pixel of this full-screen pass.
    previous_->SetMinFilter(Texture::Nearest);
    previous_->SetMagFilter(Texture::Nearest);
    previous_->SetWrapMode(Texture::ClampToEdge);
    glBindTexture(GL_TEXTURE_2D, 0);
    tweakables_.add("Blur Intensity", &blurIntensity_, 0.0f, 10.0f, 0.1f, "General");
    tweakables_.add("Blur num Textures", &blurNumTextures_, 2, 10, 1, "General");
    return true;
}

void PostFXMotionBlur::Render()
{
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);

    const Point3D movement = effectEyeMovement();
    float speed = std::sqrt(movement.magsquared());
    if (speed < kStandingSpeed)
        speed = 0.0f;
    smoothedSpeed_ = smoothedSpeed_ * 0.9f + speed * 0.1f;
    const float blur = std::min(smoothedSpeed_, kMaxBlur);

    glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_1D);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, GL_PRIMARY_COLOR_ARB);
    glActiveTextureARB(GL_TEXTURE0_ARB);

    // With no blur the blend leaves every pixel as it is: the full-screen pass is left out.
    const float fade = blurIntensity_ * blur;
    if (fade > 0.0f) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
        motion_->Begin();
        motion_->SetFadeFactor(fade);
        DrawTextureToScreen(previous_.get(), 0.0f);
        motion_->End();
    }
    fade_ = fade;

    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);

    // The blended picture is the previous frame of the next call.
    CopyScreenToTexture(previous_.get());
}
