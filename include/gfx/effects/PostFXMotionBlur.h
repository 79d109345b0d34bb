#pragma once
// Motion blur: every frame the previous frame is laid over the new one, the more the faster the
// camera moves (its eye movement smoothed over about ten frames, counted from 0.5 units per
// update, at most 0.75 times "Blur Intensity"). The blended picture becomes the next frame's
// previous frame. Needs GLSL, framebuffer objects and depth textures.

#include "debug/Tweaker.h"
#include "gfx/PostEffect.h"
#include "gfx/Texture.h"
#include "gfx/effects/MotionTechnique.h"

#include <memory>

class PostFXMotionBlur : public PostEffect {
  public:
    PostFXMotionBlur();
    bool Init() override;
    void Render() override;
    bool IsSupported() override;

    // The fade factor of the last Render (0: the previous frame was not laid over the new one).
    float GetFadeFactor() const { return fade_; }
    float GetSmoothedSpeed() const { return smoothedSpeed_; }
    Texture2* GetPreviousFrame() const { return previous_.get(); }
    MotionTechnique* GetTechnique() const { return motion_.get(); }

    // Tweakables of group "General". The number of textures is shown and edited but not used.
    float blurIntensity_ = 1.0f;
    int blurNumTextures_ = 10;

  private:
    RefPtr<Texture2> previous_;
    std::unique_ptr<MotionTechnique> motion_;
    float smoothedSpeed_ = 0.0f;
    float fade_ = 0.0f;
    TweakableOwner tweakables_;
};
