#pragma once
// The parts of the rider's gameplay parameters that describe its physical situation: the board's
// motion (PhysicsParams), air or ground (AirGroundParams), the crash sequence (CrashParams) and
// the accumulated impact damage (ImpactParams). The aggregate (RiderGamePlayParams) owns them,
// re-initialises them at every run and updates them once per tick. Times are milliseconds of the
// engine's update interval.

#include "utils/Math3D.h"

#include <string>

class RiderGamePlayParams;

class PhysicsParams {
  public:
    virtual ~PhysicsParams() = default;
    void init();
    // Stores the tick's axes, velocity, angular values and position; derives the drift factor and
    // its timer (0 in the air).
    void update(const Point3D& position, const Point3D& velocity, const Point3D& forward, const Point3D& right,
                const Point3D& up, const Point3D& angularValues, bool onAir, int dt);
    // The rider's up axis points down (y <= 0).
    bool isUpsideDown() const { return up.y <= 0.0f; }
    float getDriftTime() const;
    const Point3D& getVelocity() const { return velocity; }
    // With a terrain: the surface kind and share under the stored position, stored and returned;
    // without: the stored kind.
    int getSurfaceType();

    // -1..1: minus the horizontal dot product of the unit velocity and the unit right axis
    // (0 moving along the board, +-1 moving sideways).
    float driftFactor = 0.0f;
    // Signed ms: grows while the drift factor is above 0.01, falls while below -0.01.
    float driftTimer = 0.0f;
    Point3D right, forward, up{0.0f, 1.0f, 0.0f};
    Point3D velocity, previousVelocity;
    Point3D angularValues;
    Point3D position;
    int surfaceType = 0;
    float surfaceShare = 0.0f;
    std::string riderName;
    // The rider's body or hand touched the snow this tick (board-base reports).
    bool fakeBodyTouch = false;
};

class AirGroundParams {
  public:
    static constexpr int kInAir = 1;
    static constexpr int kOnGround = 0;
    static constexpr int kGroundConfirmTime = 100;

    virtual ~AirGroundParams() = default;
    void init();
    bool isOnAir() const { return status == kInAir; }
    // count > 0: on the ground, 0: in the air; records the touch-down and take-off of this tick.
    void setContacts(int count, float value);
    // Air or ground time, height above the terrain (0 without one, never below 0).
    void update(const Point3D& position, int dt);
    // One-shot: true the first time the ground time reaches kGroundConfirmTime.
    bool confirmGround();

    int status = kInAir;
    int previousStatus = kInAir;
    float height = 0.0f;
    float landingValue = 0.0f; // summed normal force at touch-down
    bool tookOff = false;
    bool landed = false;
    float airTime = 0.0f;
    float groundTime = 0.0f;
    float lastAirTime = 0.0f;
    float jumpCharge = 0.0f; // 0..1, written by the ride control
    bool groundConfirmed = false;
    // Raised by the game flow when it restarts a run; the speed-critical sound clears it.
    unsigned char restart = 0;
};

class CrashParams {
  public:
    enum State {
        kRiding = 0,
        kBailing = 1, // falling
        kRecovering = 3,
        kLying = 4,
        kGettingUp = 5,
        kBailCancelled = 6,
        kBackOnBoard = 7 // after a skip in the air
    };
    static constexpr float kMaxCalmTime = 5000.0f;
    static constexpr float kGraceCalmTime = 3000.0f;

    virtual ~CrashParams() = default;
    void init();
    // Starts a fall, only while riding, not dead and out of grace.
    void bail();
    // Jump pressed while crashed: cancels a fall, or gets up (back on the board in the air).
    void skip(bool inAir);
    // Forces the rider down for good.
    void kill();
    // The game over keeps the rider down: lying, held, stage time 0 (called every tick of it).
    void setGameOverCrash();
    // One tick of the crash sequence.
    void update(int speedRange, int dt);
    // Duration of a state at the speed range it was entered with.
    float duration() const;

    int state = kRiding;
    int previousState = kRiding;
    float stateTimer = 0.0f;
    float crashTime = 0.0f;
    float calmTime = 0.0f;
    int speedRange = 0;
    int speedRangeAtChange = 0;
    float progress = 0.0f; // 0..1: state timer / duration
    bool dead = false;
    bool headUnderSnow = false;
    bool grace = false; // while set the crash is held off; cleared after 3000 ms of calm
    bool hold = false;  // the game over holds the rider down
    float startTime = 0.0f;
    std::string riderName;
};

class ImpactParams {
  public:
    // One impact-free tick's recovery is recovery() x this.
    static constexpr float kRecoveryScale = 100.0f;
    static constexpr float kImpactPerMs = 0.03125f;
    static constexpr float kCrashImpactPerMs = 200.0f * kImpactPerMs;
    static constexpr int kGameOverCountdown = 6000;
    static constexpr float kAccumulationWindow = 600.0f; // ground ms in which contacts count

    void init(RiderGamePlayParams* owner);
    // limit := f x limitScale x 20000 + limitScale x 10000.
    void setProtection(float factor);
    // Contact damage (unless forced, only in the first 600 ms on the ground).
    void addImpact(float amount, bool force, int dt);
    void update(int dt);
    float getImpactLevel() const { return limit > 0.0f ? impact / limit : 0.0f; }
    bool isGameOver() const { return gameOver; }

    // The process-wide tuning values (group "General"): "ImpactParams1" the recovery, and
    // "ImpactParams2" the limit scale.
    static float& recovery();
    static float& limitScale();

    float limit = 0.0f;
    float impact = 0.0f;
    float spare = -1.0f;
    bool gameOver = false;
    int countdown = -1;
    float protection = 0.0f;
    RiderGamePlayParams* owner = nullptr;
};
