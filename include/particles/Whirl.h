#pragma once
// The helicopter's rotor wash over snow: CWhirl, smoothed points that swirl up from a ring on the
// ground (drawn through "shader/PowderTrack.vp"), and CCloudWhirl, soft clouds that creep
// outwards along the ground ("particles/cloudwind1.png"). Both stand on the terrain; without one
// the ground height is 0.

#include "gfx/ShaderPrograms.h"
#include "gfx/Texture.h"
#include "particles/ParticleSystem.h"

class CWhirl : public AbstractParticleUpdater {
  public:
    // Not emitting; no program until init.
    CWhirl();

    // Centre of the ring on the ground, the height above it (kept, not used) and the ring
    // radius; emitting at rate 15.
    void Start(float x, float y, float z, float height, float radius);
    void Stop() { bEmitting_ = false; }

    // Fatal ("vtxPrg_") when "PowderTrack.vp" does not load.
    void init(VertexBuffer* vb, int maxParticles) override;
    bool initParticle(Particle& p) override;
    void writeVertices(VertexBuffer* vb, int index, const Particle& p) override;
    void beginUpdate(int interval) override;
    void updateParticle(Particle& p) override;
    void onParticleDied(Particle& p) override { (void)p; }
    void beginRender() override;
    void endRender() override;
    const VertexDescription* vertexDescription() const override;

    const Point3D& getCentre() const { return centre_; }

    // A birth with the random draws given: R, theta, alpha, beta, vy, the speed factor (tests).
    void bornAt(Particle& p, float R, float theta, float alpha, float beta, float vy, float speed) const;

  private:
    float dt_ = 0.0f;
    Point3D daylight_;
    Point3D centre_;
    float height_ = 0.0f;
    float radius_ = 0.0f;
    RefPtr<VertexProgram> vtxPrg_;
};

class CCloudWhirl : public AbstractParticleUpdater {
  public:
    CCloudWhirl() = default;

    // As CWhirl::Start, at rate 1.
    void Start(float x, float y, float z, float height, float radius);
    void Stop() { bEmitting_ = false; }

    void init(VertexBuffer* vb, int maxParticles) override;
    bool initParticle(Particle& p) override;
    void writeVertices(VertexBuffer* vb, int index, const Particle& p) override;
    void beginUpdate(int interval) override;
    void updateParticle(Particle& p) override;
    void onParticleDied(Particle& p) override { (void)p; }
    void beginRender() override;
    void endRender() override;
    const VertexDescription* vertexDescription() const override;

  private:
    float dt_ = 0.0f;
    RefPtr<Texture> cloudTexture_;
    Point3D centre_;
    float height_ = 0.0f;
    float radius_ = 0.0f;
    Point3D right_, up_;
};
