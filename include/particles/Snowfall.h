#pragma once
// Falling snow kept in a box around the camera (CSnowfall) and the snow dust that trails an
// avalanche powder cloud (CAvalanchePowder). Both draw vertex-program quads with
// "particles/snowflake1.png" expanded by "shader/snowfall.vp".

#include "gfx/ShaderPrograms.h"
#include "gfx/Texture.h"
#include "particles/ParticleSystem.h"

class CSnowfall : public AbstractParticleUpdater {
  public:
    // Emitting at rate 2, box 10 x 10 x 10, everything else 0.
    CSnowfall();

    // Rate 10 and a maximum of intensity x 2000 (truncated), never above the system's maximum:
    // the buffer was sized for that many.
    void SetIntensity(float intensity);
    void SetPosition(const Point3D& centre) { centre_ = centre; }
    // The camera's movement during the last update.
    void SetCameraMotion(const Point3D& motion);

    void init(VertexBuffer* vb, int maxParticles) override;
    bool initParticle(Particle& p) override;
    void writeVertices(VertexBuffer* vb, int index, const Particle& p) override;
    void beginUpdate(int interval) override;
    void updateParticle(Particle& p) override;
    void onParticleDied(Particle& p) override { (void)p; }
    void beginRender() override;
    void endRender() override;
    const VertexDescription* vertexDescription() const override;

    // The birth counter shared by every snowfall (which half of the box floor comes next, 0..3).
    static int birthSide();
    static void resetBirthSide();

    float getIntensity() const { return intensity_; }

  private:
    float intensity_ = 0.0f;
    Point3D centre_;
    Point3D wind_;
    Point3D cameraMotion_;
    // The camera's motion as every flake takes it (at most 0.3 back along it), worked out once.
    Point3D cameraShift_;
    Point3D boxSize_{10.0f, 10.0f, 10.0f};
    float dt_ = 0.0f;
    Point3D lightColour_;
    int systemMax_ = 0;
    RefPtr<Texture> flakeTexture_;
    RefPtr<VertexProgram> flakeProgram_;
};

class CAvalanchePowder : public AbstractParticleUpdater {
  public:
    // Emitting at rate 1, emitter at rest at the origin.
    CAvalanchePowder();

    // The powder cloud's position and velocity (the third argument is not used).
    void SetEmitter(const Point3D& position, const Point3D& velocity, float factor);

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
    Point3D emitterPosition_;
    Point3D emitterVelocity_;
    float emitterSpeed_ = 0.0f;
    float dt_ = 0.0f;
    Point3D lightColour_;
    RefPtr<Texture> flakeTexture_;
    RefPtr<VertexProgram> flakeProgram_;
};
