#pragma once
// The physical bodies of the sprays and the avalanche. HWParticle is a physic model of one small
// box actor in the main physics scene (shape group 12, object type particle), drawn as a lit
// sphere; SnowParticle adds a powder trail and the colour of its last emission (the rigid spray
// throws these). ParticlePhysic and its two kinds are the bodies of the avalanche's powder clouds
// and of the bomb field.
//
// A body joins the physics engine when it is created and must leave it (remove()) before it is
// dropped: the engine's model list and the actor's user data point at it. Main thread only.

#include "physic/PhysicModel.h"
#include "utils/Math3D.h"

#include <memory>

class CBombPowder;
class ParticleSystem;
class PhysicEngine;
class Texture;
struct GLUquadric;

class HWParticle : public PhysicModel {
  public:
    // The model's owner is the avalanche spray entity (when one exists); the bodies live in the
    // given engine's scene. Loads the grain texture.
    explicit HWParticle(PhysicEngine* engine);
    ~HWParticle() override;

    // Joins the engine (AddModel) and builds the body: a box of half extent size at position with
    // velocity (friction 1, restitution 0.1, density 1, linear damping 0.1). Prints "HW-Actor
    // created" or, when the runtime refuses it, "can't create HW-Actor" (the particle then has no
    // body). Once only.
    virtual void create(float size, const Point3D& position, const Point3D& velocity);
    // Radius = size; moves the body to position and gives it velocity (rotation and spin kept).
    virtual void reset(float size, const Point3D& position, const Point3D& velocity);
    virtual void update() {}
    // The sphere of the drawing radius in the body's pose, textured and tinted (r, g, b).
    virtual void render(const float colour[4]);

    // Leaves the engine (RemoveModel: the actor and its material are released). Safe to repeat.
    void remove();
    // Releases the actor and its material (the engine's RemoveModel runs it).
    void Destroy() override;

    nx::NxActor* getActor() const { return actor_; }
    // The body's position and velocity; zero without a body.
    Point3D getPosition() const;
    Point3D getVelocity() const;
    float getRadius() const { return radius_; }

  protected:
    nx::NxActor* actor_ = nullptr;

  private:
    PhysicEngine* engine_;
    nx::NxScene* secondaryScene_; // recorded, not used for the body
    Matrix4 pose_;
    int material_ = -1;
    RefPtr<Texture> texture_;
    GLUquadric* quadric_ = nullptr;
    float radius_ = 0.0f;
    bool joined_ = false;
};

class SnowParticle : public HWParticle {
  public:
    enum ColourKind { kLitSnow = 0, kOrange = 1, kBlue = 2 };
    static constexpr int kTrailFlakes = 50;

    // Registers "SPRITE_SIZE_FACTOR:" and "SPRITE_SIZE_ADDER:" (group "spray") once per run.
    explicit SnowParticle(PhysicEngine* engine);
    ~SnowParticle() override;

    // create, then the trail size and the colour of kind.
    void init(float size, const Point3D& position, const Point3D& velocity, int kind);
    // reset, then the colour of kind: 0 the lit ground under the position, 1 orange, 2 blue;
    // another kind keeps the colour.
    void emit(float size, const Point3D& position, const Point3D& velocity, int kind);
    // The trail follows the body: its flakes grow with the body's speed.
    void update() override;
    // The sphere in the current colour, then the trail.
    void draw();

    const float* getColour() const { return colours_[current_]; }
    int getKind() const { return kind_; }
    const ParticleSystem& getTrail() const { return *trail_; }
    const CBombPowder& getTrailPowder() const { return *powder_; }

  private:
    std::unique_ptr<CBombPowder> powder_;
    std::unique_ptr<ParticleSystem> trail_;
    float trailSize_ = 0.0f;
    int kind_ = 0;
    float colours_[3][4] = {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.5f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    int current_ = 0;
};

// A body of the avalanche: its kind builds the actor in Init (run by PhysicEngine::AddModel).
class ParticlePhysic : public PhysicModel {
  public:
    explicit ParticlePhysic(AbstractEntity* owner);
    // Releases the actor.
    void Destroy() override;

    // Zero without an actor.
    Point3D getPosition() const;
    Point3D getVelocity() const;
    // No effect without an actor.
    void setVelocity(const Point3D& v);
    void addForce(const Point3D& f);
    // Stored (the pose Init builds the actor at); moves the actor when there is one.
    void setPose(const Matrix4& pose);
    // The actor's pose; identity without one.
    Matrix4 getPose() const;
    nx::NxActor* getActor() const { return actor_; }

  protected:
    // A dynamic box of half extent half at the stored pose, object type particle; group < 0 keeps
    // the default shape group.
    void buildBox(float half, float density, float friction, float restitution, int group);

    Matrix4 pose_;
    nx::NxActor* actor_ = nullptr;
    int material_ = -1;
};

// The bomb field's body: a box of 0.05, friction 1, restitution 0.1, shape group 12.
class BombParticlePhysic : public ParticlePhysic {
  public:
    using ParticlePhysic::ParticlePhysic;
    void Init() override;
};

// A powder cloud's body: a heavy box of 0.3 (density 1000, friction 0.9).
class AvalancheParticlePhysic : public ParticlePhysic {
  public:
    using ParticlePhysic::ParticlePhysic;
    void Init() override;
};
