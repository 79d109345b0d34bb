#pragma once
// The weather's particle effects carried along with the camera, so that they always surround
// the viewer. Both stand at the camera every tick (followCamera) with an identity rotation and
// own one particle system and its updater, which work relative to the camera.
//   snowfall ("WeatherFXSnowfall", reports "SnowfallFX"): flakes in a box ahead of the camera,
//     as dense as the weather's snowfall amount; inert when the launcher's particles switch was
//     off when it was made (the switch is read once, in Init).
//   cloud wind ("WeatherFXCloudwind", reports "CloudwindFX"): drifting cloud sprites while the
//     weather is bad (rate 20 x bad weather).

#include "entity/AbstractEntity.h"

#include <memory>

class CCloudWind;
class CSnowfall;
class ParticleSystem;

class WeatherFXCloudwindEntity : public AbstractEntity {
  public:
    static constexpr int kMaxParticles = 500;
    static constexpr int kRenderOrderWeather = 12;

    WeatherFXCloudwindEntity();
    ~WeatherFXCloudwindEntity() override;
    QB_ENTITY_TYPE(WeatherFXCloudwindEntity, "CloudwindFX")

    void Init(const char* name, float x, float y, float z) override;
    void FrameMove() override;
    void Render() override;
    void followCamera(Matrix4 camera) override;

    CCloudWind* getUpdater() const { return updater_.get(); }
    ParticleSystem* getParticleSystem() const { return particles_.get(); }

  private:
    std::unique_ptr<CCloudWind> updater_;
    std::unique_ptr<ParticleSystem> particles_;
};

class WeatherFXSnowfallEntity : public AbstractEntity {
  public:
    static constexpr int kMaxParticles = 2000;
    static constexpr int kRenderOrderWeather = 12;

    WeatherFXSnowfallEntity();
    ~WeatherFXSnowfallEntity() override;
    QB_ENTITY_TYPE(WeatherFXSnowfallEntity, "SnowfallFX")

    void Init(const char* name, float x, float y, float z) override;
    void FrameMove() override;
    void Render() override;
    void followCamera(Matrix4 camera) override;

    // True once Init made the particles (the switch was on).
    bool isActive() const { return particles_ != nullptr; }
    CSnowfall* getUpdater() const { return updater_.get(); }
    ParticleSystem* getParticleSystem() const { return particles_.get(); }

  private:
    std::unique_ptr<CSnowfall> updater_;
    std::unique_ptr<ParticleSystem> particles_;
};
