#pragma once
// The avalanche proper: a field of trigger points over the slope, armed and disarmed by the action
// "TriggerAvalanche"; a rider inside an armed point's radius starts an avalanche there, a group of
// 20 heavy powder clouds that slide down the terrain, pulled towards their common centre, shedding
// dust. Beside it the bomb field, a small pool of bodies with powder trails. No game state hosts
// them yet: a host creates them (after the avalanche spray entity), calls update once per engine
// update and render once per frame. The bodies live in the main physics scene. Main thread only.

#include "utils/Math3D.h"

#include <functional>
#include <memory>
#include <vector>

class AbstractEntity;
class AvalancheParticlePhysic;
class BombParticlePhysic;
class CAvalanchePowder;
class CBombPowder;
class ParticleSystem;
class PhysicEngine;
struct GLUquadric;

// One sliding body with its powder: Physic is its body model, Powder its particle updater.
template <class Physic, class Powder> class PowderCloud {
  public:
    static constexpr int kDustFlakes = 50;

    PowderCloud(PhysicEngine* engine, AbstractEntity* owner);
    // Takes the body out of the physics engine (release) when that has not been done.
    ~PowderCloud();
    PowderCloud(const PowderCloud&) = delete;
    PowderCloud& operator=(const PowderCloud&) = delete;

    // A body at position with velocity, joined to the physics engine.
    void create(float radius, const Point3D& position, const Point3D& velocity, float factor);
    void setTarget(const Point3D& target) { target_ = target; }
    // Pulls the body towards the target (force 5 x distance) and moves the dust with it.
    void update();
    // The body as a faint sphere, then its dust.
    void render();
    // The body leaves the physics engine.
    void release();

    Physic* body() const { return body_; }
    const ParticleSystem& dust() const { return *dust_; }
    float getRadius() const { return radius_; }
    void setRadius(float r) { radius_ = r; }
    float getFactor() const { return factor_; }
    void setFactor(float f) { factor_ = f; }

  private:
    PhysicEngine* engine_;
    AbstractEntity* owner_;
    Physic* body_ = nullptr; // held by the engine's model list while joined
    float factor_ = 1.0f;
    float radius_ = 0.3f;
    std::unique_ptr<Powder> powder_;
    std::unique_ptr<ParticleSystem> dust_;
    Point3D target_;
    GLUquadric* quadric_ = nullptr;
};

using AvalanchePowderCloud = PowderCloud<AvalancheParticlePhysic, CAvalanchePowder>;
using BombCloud = PowderCloud<BombParticlePhysic, CBombPowder>;

class AvalancheCloudGroup {
  public:
    static constexpr int kClouds = 20;

    AvalancheCloudGroup(PhysicEngine* engine, AbstractEntity* owner, int spare);
    ~AvalancheCloudGroup();

    // Once per start: the point rises by 1 and 20 clouds are placed at the ground + 0.5 within
    // -4..3.98 of it (x and z).
    void start(Point3D& point);
    // Every cloud is pulled towards the clouds' mean position.
    void update();
    void clear();
    void render();

    bool isStarted() const { return started_; }
    const std::vector<std::unique_ptr<AvalanchePowderCloud>>& clouds() const { return clouds_; }

  private:
    bool started_ = false;
    PhysicEngine* engine_;
    AbstractEntity* owner_;
    int spare_;
    std::vector<std::unique_ptr<AvalanchePowderCloud>> clouds_;
};

class AvalancheTriggerField {
  public:
    struct TriggerPoint {
        Point3D position;
        float radius;
        int flag;
    };
    static constexpr float kGridStep = 150.0f;
    static constexpr float kGridExtent = 1500.0f;
    static constexpr float kPointRadius = 10.0f;

    // The bodies go to engine (null: the avalanche spray entity's engine).
    explicit AvalancheTriggerField(PhysicEngine* engine = nullptr);
    ~AvalancheTriggerField();

    // The cloud group and 100 points of radius 10 on the 150-unit grid (x 0..-1350, z 0..1350).
    void buildGrid();
    // A point at the ground height of (x, z).
    void addPoint(float x, float z, float radius, int flag);
    // The action flips the armed flag; armed, a rider strictly inside a point's radius starts the
    // avalanche there ("Avalanche triggered on position <i>").
    void update();
    // Disarming clears the clouds; the field can start again.
    void toggle();
    void render();

    // Where the rider is (default: the entity "rider0", else the origin) and whether the action
    // was given this update (default: the input engine's "TriggerAvalanche").
    void setRiderPosition(std::function<Point3D()> query) { riderPosition_ = std::move(query); }
    void setTriggerAction(std::function<bool()> query) { triggerAction_ = std::move(query); }
    void setMarkers(bool on) { markers_ = on; }

    bool isArmed() const { return armed_; }
    const std::vector<TriggerPoint>& points() const { return points_; }
    const AvalancheCloudGroup* group() const { return group_.get(); }

  private:
    bool armed_ = false;
    bool markers_ = true;
    PhysicEngine* engine_;
    std::vector<TriggerPoint> points_;
    std::unique_ptr<AvalancheCloudGroup> group_;
    std::function<Point3D()> riderPosition_;
    std::function<bool()> triggerAction_;
    GLUquadric* quadric_ = nullptr;
};

// A pool of two bomb bodies with trails, thrown by emit (at most two a update); a bomb slower
// than 0.2 returns to the pool.
class BombField {
  public:
    static constexpr int kCapacity = 2;
    static constexpr int kEmissionsPerUpdate = 2;

    BombField(PhysicEngine* engine, AbstractEntity* owner, int value);
    ~BombField();

    void create();
    void emit(float size, const Point3D& position, const Point3D& velocity, float factor);
    void update();
    void render();

    const std::vector<BombCloud*>& active() const { return active_; }
    const std::vector<BombCloud*>& freeBombs() const { return free_; }

  private:
    PhysicEngine* engine_;
    AbstractEntity* owner_;
    int value_;
    int emissionsThisUpdate_ = 0;
    std::vector<std::unique_ptr<BombCloud>> all_;
    std::vector<BombCloud*> free_;
    std::vector<BombCloud*> active_;
};
