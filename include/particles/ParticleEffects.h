#pragma once
// Further effects of the updater family, complete but created by no component yet: powder
// thrown up behind a moving source (CPowdertrack), a short hot jet (CRocketSpray) and water
// drops on the camera lens, in screen pixels (CCameraglued).

#include "gfx/Texture.h"
#include "particles/ParticleSystem.h"

class CPowdertrack : public AbstractParticleUpdater {
  public:
    static constexpr int kMinLifetimeBase = 1000;
    static constexpr int kMaxLifetimeBase = 8000;

    CPowdertrack() = default;

    // Source position, a further vector (kept), travel direction, speed, a spare argument
    // (ignored) and an extra value (kept). The puffs' lifetime base grows by 500 while the speed
    // has not risen for more than 100 ms and shrinks by 500 otherwise (1000..8000).
    void Start(float x, float y, float z, float a1, float a2, float a3, float b1, float b2, float b3, float speed,
               float spare, float extra);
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

    int getLifetimeBase() const { return lifetimeBase_; }

  private:
    float dt_ = 0.0f;
    float speed_ = 0.0f;
    float previousSpeed_ = 0.0f;
    int slowDownMs_ = 0;
    float extra_ = 0.0f;
    int lifetimeBase_ = kMinLifetimeBase;
    Point3D source_;
    Point3D further_{0.0f, 1.0f, 0.0f};
    Point3D direction_;
    RefPtr<Texture> texture_;
    Point3D right_, up_;
};

class CRocketSpray : public AbstractParticleUpdater {
  public:
    CRocketSpray() = default;

    // Rate = strength x 300, truncated; a strength below 0.1 births nothing.
    void Start(float strength, float x, float y, float z, float dx, float dy, float dz, float vx, float vy, float vz,
               float extra);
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
    RefPtr<Texture> texture_;
    RefPtr<Texture> cloudTexture_; // loaded, never drawn
    float strength_ = 0.0f;
    Point3D source_;
    Point3D direction_;
    Point3D baseVelocity_;
    float extra_ = 0.0f;
    Point3D right_, up_;
};

class CCameraglued : public AbstractParticleUpdater {
  public:
    CCameraglued() = default;

    // One drop at screen pixel (x, y) (top left origin); emitting stops after that birth.
    void Start(float x, float y);
    void Stop() { bEmitting_ = false; }

    void init(VertexBuffer* vb, int maxParticles) override;
    // Refuses every birth but the first after a start.
    bool initParticle(Particle& p) override;
    void writeVertices(VertexBuffer* vb, int index, const Particle& p) override;
    void beginUpdate(int interval) override;
    void updateParticle(Particle& p) override;
    void onParticleDied(Particle& p) override;
    void beginRender() override;
    void endRender() override;
    const VertexDescription* vertexDescription() const override;

  private:
    float dt_ = 0.0f;
    RefPtr<Texture> texture_;
    Point3D drop_;
    Point3D daylight_;
};
