#pragma once
// The entity that carries the glitter on the snow around the camera: a CSnowGlitter joined to a
// particle system of 100 quads. It follows the camera (the glitter's centre is the eye, its
// heading the camera's yaw plus pi), updates the particles every tick and draws them in world
// space every frame. The game creates it as "Snowglitter" with render order 9.

#include "entity/AbstractEntity.h"
#include "particles/CloudWind.h"
#include "particles/ParticleSystem.h"

#include <memory>

class SnowGlitter3DObject : public AbstractEntity {
  public:
    static constexpr const char* kInstanceName = "Snowglitter";
    static constexpr int kRenderOrder = 9;
    static constexpr int kMaxGlitter = 100;

    // Needs the GL context (the particle system's buffer).
    SnowGlitter3DObject();
    ~SnowGlitter3DObject() override;
    QB_ENTITY_TYPE(SnowGlitter3DObject, "SnowGlitter3DObject")

    void Init(const char* name, float x, float y, float z) override;
    void Render() override;
    void FrameMove() override;
    void followCamera(Matrix4 camera) override;

    CSnowGlitter* getUpdater() const { return updater_.get(); }
    // The particle system of the glitter created last (null when there is none).
    static ParticleSystem* lastParticleSystem() { return lastSystem_; }

  private:
    // The system is destroyed before the updater it uses.
    std::unique_ptr<CSnowGlitter> updater_;
    std::unique_ptr<ParticleSystem> system_;
    static ParticleSystem* lastSystem_;
};
