#pragma once
// The powders of the snow sprays. CSnowPowder, CIcePowder and CRockPowder lay the board-edge powder
// of the sprite spray, one per surface kind: each emits, while switched on for an update, flakes on
// the segment between two ends, on the ground, thrown with the rider's velocity plus the spray's
// offset; the flakes fall with a speed-dependent pull, slow down, rest on the terrain and end when
// they reach the camera's near plane. CBombPowder is the short trail that follows each spray body.
// All draw vertex-program quads ("shader/snowfall.vp"). Main thread only.

#include "gfx/ShaderPrograms.h"
#include "gfx/Texture.h"
#include "particles/ParticleSystem.h"

// The surface powders' shared emitter and motion; the members differ in their births and looks.
class CSurfacePowder : public AbstractParticleUpdater {
  public:
    // A flake this close to the camera's near plane (+1 along the view) ends at once.
    static constexpr float kCameraPlaneDistance = 0.35f;

    // Stores the segment, the emitter velocity (the rider's), the spray's extra velocity and the
    // size, and switches emitting on.
    void SetEmitter(const Point3D& endA, const Point3D& endB, const Point3D& velocity, const Point3D& offset,
                    float size);
    void Stop() { bEmitting_ = false; }

    void init(VertexBuffer* vb, int maxParticles) override;
    void writeVertices(VertexBuffer* vb, int index, const Particle& p) override;
    void beginUpdate(int interval) override;
    void updateParticle(Particle& p) override;
    void onParticleDied(Particle& p) override { (void)p; }
    void beginRender() override;
    void endRender() override;
    const VertexDescription* vertexDescription() const override;

    const Point3D& getEndA() const { return endA_; }
    const Point3D& getEndB() const { return endB_; }
    float getSize() const { return size_; }

  protected:
    CSurfacePowder(int rate, const char* texture, bool additive);
    // A point drawn uniformly on the segment (the draw u first).
    Point3D segmentPoint() const;
    // The point lifted (or lowered) to the ground height (0 off the terrain).
    static void toGround(Point3D& p);

    Point3D endA_, endB_, velocity_, offset_;
    float size_ = 0.0f;
    float speed_ = 0.0f;
    float dt_ = 0.0f;
    Point3D lightColour_;

  private:
    bool hasCameraPlane_ = false;
    Point3D view_, planePoint_;
    const char* textureName_;
    bool additive_;
    RefPtr<Texture> texture_;
    RefPtr<VertexProgram> program_;
};

// Powder on snow: few, large, long-lived flakes in the lit colour of the ground, whitened.
class CSnowPowder : public CSurfacePowder {
  public:
    CSnowPowder();
    bool initParticle(Particle& p) override;
};

// Glitter on ice: many short sparks, blue equal to red.
class CIcePowder : public CSurfacePowder {
  public:
    CIcePowder();
    bool initParticle(Particle& p) override;
};

// Sparks on rock: yellowish, no blue.
class CRockPowder : public CSurfacePowder {
  public:
    CRockPowder();
    bool initParticle(Particle& p) override;
};

// The powder trail of a spray body: emits all the time (rate 2) at the body, tinted towards the
// body's colour.
class CBombPowder : public AbstractParticleUpdater {
  public:
    CBombPowder();

    // Stores the emitter (tint may be null: white); does not touch the emitting flag.
    void SetEmitter(const Point3D& position, const Point3D& velocity, float size, const float* tint);

    void init(VertexBuffer* vb, int maxParticles) override;
    bool initParticle(Particle& p) override;
    void writeVertices(VertexBuffer* vb, int index, const Particle& p) override;
    void beginUpdate(int interval) override;
    void updateParticle(Particle& p) override;
    void onParticleDied(Particle& p) override { (void)p; }
    void beginRender() override;
    void endRender() override;
    const VertexDescription* vertexDescription() const override;

    float getSize() const { return size_; }

  private:
    Point3D position_;
    float size_ = 0.0f;
    Point3D tint_{1.0f, 1.0f, 1.0f};
    Point3D velocity_;
    float speed_ = 0.0f;
    float dt_ = 0.0f;
    Point3D lightColour_;
    RefPtr<Texture> texture_;
    RefPtr<VertexProgram> program_;
};
