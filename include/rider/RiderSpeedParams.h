#pragma once
// Small parts of the rider's gameplay parameters: the speed and its classes with the rule that
// ends a stalled run (SpeedParams), the carving strength (EdgeTracker), the bonus items collected
// (BonusCounters) and the AI rider's chase target (AlienParams).

#include "utils/Math3D.h"

#include <list>

class RiderGamePlayParams;

class SpeedParams {
  public:
    static constexpr int kTopRange = 6;
    static constexpr int kCriticalLowTimeout = 3000; // ms slow on the ground before the run ends
    static constexpr float kFullSpeedKmh = 140.0f;

    void init();
    // speed := |velocity|, its class, and the critical-low countdown (idle in the air and while
    // held).
    void update(const Point3D& velocity, bool onAir, int dt);
    // km/h / 140, at most 1.
    float getNormalizedSpeed() const;
    // Flag cleared, countdown idle.
    void resetCriticalLow();
    // The class of a speed in km/h: 0 below 1, then 15, 40, 80, 110, 140.
    static int rangeOf(float kmh);
    static float toKmh(float metresPerSecond) { return metresPerSecond / 1000.0f * 3600.0f; }

    float acceleration = 0.0f;
    float speed = 0.0f; // m/s
    float previousSpeed = 0.0f;
    int speedRange = 0;
    int criticalLowTimeout = -1; // -1 idle, else ms left
    bool criticalLow = false;
    int topSpeedTicks = 0;
    // Set by the riding state while the player has no control of the rider yet (the flying
    // start): a slow landing must not use up the countdown before the player can push off.
    bool countdownHeld = false;
};

class EdgeTracker {
  public:
    static constexpr size_t kWindow = 5;

    // Strength and raw value 0; the window is kept (a new run's first value is averaged with the
    // last run's).
    void init();
    // steer, drift and fakeyFactor are the control values, driftFactor the physics part's.
    void update(float steer, float normalizedSpeed, float driftFactor, float drift, int fakeyFactor, int crashState);

    float carvingStrength = 0.0f; // 0..1
    float rawValue = 0.0f;
    std::list<float> window;
};

class BonusCounters {
  public:
    static constexpr int kItemPoints = 100;

    void init(RiderGamePlayParams* owner);
    // One bonus item taken: counted and 100 points.
    void collect();
    void addSpare1() { ++spare1; }
    void addSpare2() { ++spare2; }
    void update() {}

    int bonusItems = 0;
    int spare1 = 0, spare2 = 0;
    RiderGamePlayParams* owner = nullptr;
};

class AlienParams {
  public:
    static constexpr float kLead = 20.0f; // metres ahead of the player along his travel

    virtual ~AlienParams() = default;
    void init() { aiAwake = false; }
    void heartbeat() const;
    // The point the AI rider chases: the player ("rider0") 20 m ahead along his velocity (his
    // position while he stands). Without a player: logged, found false and the origin.
    Point3D getTarget(bool* found = nullptr) const;
    float getTargetX() const { return getTarget().x; }
    float getTargetY() const { return getTarget().y; }
    float getTargetZ() const { return getTarget().z; }
    int getGameTicks() const;

    bool aiAwake = false;
};
