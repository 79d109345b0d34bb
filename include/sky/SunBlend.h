#pragma once
// Eight additive light rays from the sun towards the viewer, drawn only while the view looks
// into the sun (glare above 0). Created by the game with the instance name "SunBlend" and
// render order 3, after the dome it belongs to.

#include "entity/AbstractEntity.h"

namespace Sky {

class SkyDome;

class SunBlend : public AbstractEntity {
  public:
    static constexpr const char* kInstanceName = "SunBlend";
    static constexpr int kRenderOrder = 3;
    static constexpr int kNumRays = 8;
    static constexpr float kRayBrightness = 0.05f;

    SunBlend();
    QB_ENTITY_TYPE(Sky::SunBlend, "SunBlend")

    // Registers the "SunFX" tweakables (once), looks up "SkyDome" and follows the camera.
    void Init(const char* name, float x, float y, float z) override;
    // The rays, when 0 < glare <= 1.
    void Render() override;
    // The glare: the cosine between the camera's back axis and the light, 0 when facing away.
    void followCamera(Matrix4 camera) override;

    float getGlare() const { return glare_; }
    bool drawsRays() const { return glare_ > 0.0f && glare_ <= 1.0f; }
    // The colour of a ray at the sun: 0.05 glare^4.
    float rayColour() const;
    SkyDome* getDome() const { return dome_; }
    void setDome(SkyDome* dome) { dome_ = dome; }

    // Tweakables of group "SunFX", shared by all rays.
    static float length_;
    static float smallBand_;
    static float largeBand_;
    static float spray_;

  private:
    float glare_ = 0.0f;
    SkyDome* dome_ = nullptr;
};

// The cosine between the camera's back (z) axis and the light of the sun, at least 0.
float sunFacing(const Matrix4& camera);

} // namespace Sky
