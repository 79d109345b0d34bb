#pragma once
// The sky around the world: a hemisphere of radius 5000 coloured by the sky-light model of the
// time of day (recoloured at most every 500 ms), and on it the sun as a camera-facing sprite that
// grows and turns into a flare when the view looks into the sun. Created by the game with the
// instance name "SkyDome" and render order 2; it follows the camera for its glare.

#include "entity/AbstractEntity.h"
#include "utils/Referenced.h"

#include <cstdint>
#include <functional>

class Texture;
class VertexBuffer;

namespace Sky {

class SkyDome : public AbstractEntity {
  public:
    static constexpr const char* kInstanceName = "SkyDome";
    static constexpr int kRenderOrder = 2;
    static constexpr int kNumBands = 16;
    static constexpr int kAzimuthStep = 15; // degrees
    static constexpr int kNumVertices = kNumBands * (360 / kAzimuthStep) * 4;
    static constexpr float kRadius = 5000.0f;
    static constexpr float kLastRingDrop = 1000.0f;
    static constexpr float kMaxColourZenith = 1.5341444f; // 87.9 degrees
    static constexpr uint32_t kRecolourMs = 500;
    static constexpr float kDefaultSunSize = 800.0f;

    // Builds the dome geometry and loads "sky/sonne.png" and "sky/flare.bmp". Needs the GL context.
    SkyDome();
    ~SkyDome() override;
    QB_ENTITY_TYPE(Sky::SkyDome, "SkyDome")

    // Registers "SunSize" (once) and colours the dome.
    void Init(const char* name, float x, float y, float z) override;
    // Dome, then the sun sprite.
    void Render() override;
    // Recolours the dome when 500 ms passed since the last recolouring of any dome.
    void FrameMove() override;
    // The glare: the squared cosine between the camera's back axis and the light, 0 when facing away.
    void followCamera(Matrix4 camera) override;

    // Colours every vertex from Enviro::getSkyColor now.
    void recolour();
    float getGlare() const { return glare_; }
    // Half the edge of the sun sprite: sun size + 5 sun size glare^4.
    float getSpriteSize() const;
    // The zenith angle and azimuth (radians) of vertex i.
    void getVertexAngles(int i, float& zenith, float& azimuth) const;
    VertexBuffer* getBuffer() const { return buffer_.get(); }
    Texture* getSunTexture() const { return sunTexture_.get(); }
    Texture* getFlareTexture() const { return flareTexture_.get(); }

    // The real-time clock of the recolouring timer (milliseconds); tests install their own.
    using MillisecondSource = std::function<uint32_t()>;
    static void setClockSource(MillisecondSource source);

    // Tweakable ("SunSize", group "Sky").
    static float sunSize_;

  private:
    void buildGeometry();
    void renderSun();

    RefPtr<VertexBuffer> buffer_;
    float angles_[kNumVertices][2] = {};
    float glare_ = 0.0f;
    RefPtr<Texture> sunTexture_;
    RefPtr<Texture> flareTexture_;
};

} // namespace Sky
