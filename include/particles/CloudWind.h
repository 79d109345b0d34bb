#pragma once
// Two updaters that dress the landscape around the camera: CCloudWind, large faint motionless
// cloud sprites over a wide disc in bad weather ("particles/cloudwind1.png"), and CSnowGlitter,
// tiny additive sparkles on the snow ahead of the camera ("particles/glitter.png").

#include "gfx/Texture.h"
#include "particles/ParticleSystem.h"

class CCloudWind : public AbstractParticleUpdater {
  public:
    CCloudWind() = default;

    // Centre, spread (kept, not used) and radius of the disc; rate = amount x 20, truncated (an
    // amount below 0.05 births nothing).
    void Start(float x, float y, float z, float spread, float radius, float amount);
    void Stop() { bEmitting_ = false; }

    void init(VertexBuffer* vb, int maxParticles) override;
    bool initParticle(Particle& p) override;
    // Fatal ("size>=0 && size<99") for a cloud size outside 0..99.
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
    float spread_ = 0.0f;
    float radius_ = 0.0f;
    Point3D right_, up_;
};

class CSnowGlitter : public AbstractParticleUpdater {
  public:
    // Emitting at rate 20.
    CSnowGlitter();

    void SetPosition(float x, float y, float z) { centre_.set(x, y, z); }
    // Radians; the glitter object passes the camera's yaw plus pi.
    void SetHeading(float angle) { heading_ = angle; }

    void init(VertexBuffer* vb, int maxParticles) override;
    bool initParticle(Particle& p) override;
    // A quad 0.1 across whatever the particle's size.
    void writeVertices(VertexBuffer* vb, int index, const Particle& p) override;
    void beginUpdate(int interval) override;
    void updateParticle(Particle& p) override;
    void onParticleDied(Particle& p) override { (void)p; }
    void beginRender() override;
    void endRender() override;
    const VertexDescription* vertexDescription() const override;

    float getHeading() const { return heading_; }
    // The direction counter shared by every glitter (0: heading, 1: +0.5, 2: -0.5).
    static int directionCounter();
    static void resetDirectionCounter();

  private:
    RefPtr<Texture> glitterTexture_;
    float heading_ = 0.0f;
    Point3D centre_;
    Point3D right_, up_;
};
