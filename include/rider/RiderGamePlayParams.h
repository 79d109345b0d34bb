#pragma once
// The rider's gameplay parameters: the aggregate of the parts that describe the rider's situation
// (physics values, speed, air/ground, crash, control, tricks, score, impact, bonus events,
// progress) and the per-tick evaluation that ties them together: whether a landing counts and
// scores or ends in a bail, and when a rider lying on his back or touching the snow bails. The
// rider keeps it in its gameplay-parameter slot; the ride control, sounds, cameras and HUD read
// its parts.

#include "avalanche/SprayEvents.h"
#include "entity/AbstractGamePlayParams.h"
#include "rider/BonusEvents.h"
#include "rider/RiderControlParams.h"
#include "rider/RiderSpeedParams.h"
#include "rider/RiderStateParams.h"
#include "rider/SinglePlayerProgress.h"
#include "rider/TrickParams.h"
#include "utils/Math3D.h"

#include <string>

class RiderConfiguration;
namespace snd {
struct RiderSoundState;
}

// One tick's motion as the rider hands it over.
struct RiderTickInput {
    Point3D position;
    Point3D velocity;
    Point3D forward, right, up;
    float eulerHeading = 0.0f;  // angle about axis 10
    float eulerAttitude = 0.0f; // angle about axis 11
    Point3D angularValues;
};

class RiderGamePlayParams : public AbstractGamePlayParams, public SprayEvents {
  public:
    static constexpr float kBailDriftFactor = 0.7f;
    static constexpr int kBailSpeedRange = 2;
    static constexpr float kBailAirTime = 1000.0f;
    static constexpr float kOutOfBalanceTime = 500.0f;
    static constexpr float kProgressGroundTime = 300.0f;

    // Every part created and initialised; the configuration looked up by its name.
    RiderGamePlayParams(const std::string& entityName, const std::string& configName);
    ~RiderGamePlayParams() override;
    RiderGamePlayParams(const RiderGamePlayParams&) = delete;
    RiderGamePlayParams& operator=(const RiderGamePlayParams&) = delete;

    // A new run: every part re-initialised in a fixed order.
    void init();
    // Once per tick (unless the rider's physics is off).
    void update(const RiderTickInput& in);
    // The rider's per-frame hook (nothing to do).
    void render() {}
    // The sound effects' snapshot of this tick (filled by the sound handling).
    void fillSoundState(snd::RiderSoundState& state) const;

    bool isAlien() const { return alien_; }
    const std::string& getEntityName() const { return entityName_; }
    const std::string& getConfigName() const { return configName_; }
    RiderConfiguration* getConfiguration() const { return configuration_; }

    PhysicsParams& physics() { return physics_; }
    SpeedParams& speed() { return speed_; }
    AirGroundParams& airGround() { return airGround_; }
    CrashParams& crash() { return crash_; }
    RiderControlParams& control() { return control_; }
    GrabParams& grabs() { return grabs_; }
    ScoreCounter& score() { return score_; }
    EdgeTracker& edgeTracker() { return edgeTracker_; }
    SpinParams& spins() { return spins_; }
    FlipParams& flips() { return flips_; }
    AlienParams& alienParams() { return alienParams_; }
    ImpactParams& impact() { return impact_; }
    BonusEvents& bonusEvents() { return bonusEvents_; }
    BonusCounters& counters() { return counters_; }
    SinglePlayerProgress& progress() { return progress_; }
    const PhysicsParams& physics() const { return physics_; }
    const SpeedParams& speed() const { return speed_; }
    const AirGroundParams& airGround() const { return airGround_; }
    const CrashParams& crash() const { return crash_; }

    bool sprayBailing() const override { return crash_.state == CrashParams::kBailing; }
    bool sprayLanded() const override { return airGround_.landed; }
    const RiderControlParams& control() const { return control_; }
    const ImpactParams& impact() const { return impact_; }
    const ScoreCounter& score() const { return score_; }

    float outOfBalanceTimer = 0.0f;
    Point3D position;
    Point3D leftEdgePoint, rightEdgePoint;
    float sinkDepth = 0.0f;
    bool pushOff = false;
    float spare[2] = {0.0f, 0.0f};

  private:
    void evaluateLanding();
    void checkBalance(int dt);

    bool alien_ = false;
    std::string entityName_;
    std::string configName_;
    RiderConfiguration* configuration_ = nullptr;
    BonusCounters counters_;
    PhysicsParams physics_;
    SpeedParams speed_;
    AirGroundParams airGround_;
    CrashParams crash_;
    RiderControlParams control_;
    GrabParams grabs_;
    ScoreCounter score_;
    EdgeTracker edgeTracker_;
    SpinParams spins_;
    FlipParams flips_;
    AlienParams alienParams_;
    ImpactParams impact_;
    BonusEvents bonusEvents_;
    SinglePlayerProgress progress_;
};
