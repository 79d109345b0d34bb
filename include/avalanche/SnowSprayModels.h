#pragma once
// The snow-spray models of the avalanche spray entity. SpriteSnowSpray lays the board-edge powder:
// a request (setSpray) emits, for exactly the next update, the powder of its surface kind (snow,
// rock or ice) between two ends. RigidSnowSpray throws a pool of spray bodies (SnowParticle) in
// the main physics scene: at most one rate-limited emission per update, two updates apart, while
// emitNow always emits; when the pool is used up the oldest body is thrown again. Main thread only.

#include "utils/Math3D.h"
#include "utils/Referenced.h"

#include <memory>
#include <vector>

class CIcePowder;
class CRockPowder;
class CSnowPowder;
class ParticleSystem;
class PhysicEngine;
class SnowParticle;

class SnowSprayModel {
  public:
    virtual ~SnowSprayModel() = default;
    // Emits one particle at once.
    virtual void emitNow(float size, const Point3D& position, const Point3D& velocity, int kind) = 0;
    // Emits one particle, subject to the model's own rate limits.
    virtual void emit(float size, const Point3D& position, const Point3D& velocity, int kind) = 0;
    // Once per engine update.
    virtual void update() {}
    // Once per rendered frame.
    virtual void render() {}
    // Creates the particles; count is the capacity.
    virtual bool init(int count)
    {
        (void)count;
        return true;
    }
};

class SpriteSnowSpray : public SnowSprayModel {
  public:
    enum SurfaceKind { kSnow = 0, kRock = 1, kIce = 2 };

    // Registers "SPRAY_SIZE_ADDER:", "SPRAY_SIZE_FACTOR:" and "SPRAY_INTENSITY:" (group "spray")
    // once per run.
    SpriteSnowSpray();
    ~SpriteSnowSpray() override;

    // Three powders of count flakes each (snow, ice, rock). True.
    bool init(int count) override;
    void emitNow(float size, const Point3D& position, const Point3D& velocity, int kind) override;
    // A request on the point itself: setSpray(position, position, velocity, 0, size, 0, kind).
    void emit(float size, const Point3D& position, const Point3D& velocity, int kind) override;
    // Stores the request for the next update; intensity also goes to "SPRAY_INTENSITY:".
    void setSpray(const Point3D& endA, const Point3D& endB, const Point3D& velocity, const Point3D& offset,
                  float intensity, float spare, int kind);
    // Stops the three powders, switches on the requested one (size |velocity| x intensity x
    // "SPRAY_SIZE_FACTOR:" + "SPRAY_SIZE_ADDER:"; kinds other than 0..2 emit nothing), updates the
    // three systems and clears the request.
    void update() override;
    void render() override;

    bool isPending() const { return pending_; }
    CSnowPowder* snowPowder() const { return snow_.get(); }
    CIcePowder* icePowder() const { return ice_.get(); }
    CRockPowder* rockPowder() const { return rock_.get(); }
    ParticleSystem* snowSystem() const { return snowSystem_.get(); }
    ParticleSystem* iceSystem() const { return iceSystem_.get(); }
    ParticleSystem* rockSystem() const { return rockSystem_.get(); }

  private:
    Point3D endA_, endB_, velocity_, offset_;
    float intensity_ = 0.0f;
    float spare_ = 0.0f;
    int kind_ = 0;
    bool pending_ = false;
    std::unique_ptr<CSnowPowder> snow_;
    std::unique_ptr<ParticleSystem> snowSystem_;
    std::unique_ptr<CIcePowder> ice_;
    std::unique_ptr<ParticleSystem> iceSystem_;
    std::unique_ptr<CRockPowder> rock_;
    std::unique_ptr<ParticleSystem> rockSystem_;
};

class RigidSnowSpray : public SnowSprayModel {
  public:
    static constexpr int kEmissionsPerUpdate = 1;
    static constexpr int kUpdatesBetweenEmissions = 2;
    static constexpr float kBodySize = 0.05f;

    // The bodies will live in the engine's scene. Switches the spray off until init; registers
    // "Spray enabled:" (group "spray") once per run.
    explicit RigidSnowSpray(PhysicEngine* engine);
    // Takes every body out of the physics engine, then drops it.
    ~RigidSnowSpray() override;

    // count bodies at rest at the origin, all free; enables the spray. True.
    bool init(int count) override;
    // Emits whatever the rate limits say (while enabled).
    void emitNow(float size, const Point3D& position, const Point3D& velocity, int kind) override;
    void emit(float size, const Point3D& position, const Point3D& velocity, int kind) override;
    // While enabled: re-arms the per-update limit and moves every active body's trail.
    void update() override;
    // While enabled: every active body and its trail.
    void render() override;

    // "Spray enabled:" (0 freezes the active bodies and drops requests); one value for the run.
    static void setEnabled(bool on);
    static bool isEnabled();
    const std::vector<RefPtr<SnowParticle>>& all() const { return all_; }
    const std::vector<SnowParticle*>& active() const { return active_; }
    const std::vector<SnowParticle*>& freeBodies() const { return free_; }

  private:
    PhysicEngine* engine_;
    int emissionsAllowed_ = kEmissionsPerUpdate;
    int emissionsThisUpdate_ = 0;
    int updatesBetween_ = kUpdatesBetweenEmissions;
    int updateCounter_ = 0;
    int count_ = 0;
    std::vector<RefPtr<SnowParticle>> all_;
    std::vector<SnowParticle*> free_;   // a stack: taken from the end
    std::vector<SnowParticle*> active_; // oldest first
};
