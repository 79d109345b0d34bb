#pragma once
// The helicopter's named states. Each runs its update once per tick from the helicopter's
// FrameMove; the helicopter's physic model calls trigger while the terrain is inside its trigger
// volume and never calls collide.

#include "entity/EntityState.h"
#include "heli/HelicopterEntity.h"
#include "utils/Math3D.h"

class HeliState : public EntityState {
  public:
    HeliState(const char* name, HelicopterEntity* heli, HelicopterEntity::PrivImpl* parts)
        : EntityState(name), heli_(heli), parts_(parts)
    {
    }
    void enter() override {}
    void collide(AbstractEntity*, const PhysicContactInfo*) override {}
    void trigger(AbstractEntity*, const PhysicTriggerInfo*, int) override {}
    void exit() override {}

  protected:
    // The engine's update interval in ms.
    static int interval();
    // The position moved towards p by factor x interval x the variant's speed.
    void stepTowards(const Point3D& p, float factor);
    // 30 units downhill of "rider0" and 10 above the snow; false (and a line on standard output)
    // without a rider.
    bool nextWaypoint(Point3D& waypoint) const;

    HelicopterEntity* heli_;
    HelicopterEntity::PrivImpl* parts_;
};

// Climbs out of the base camp until the game flow switches on.
class HeliLiftOffState : public HeliState {
  public:
    static constexpr float kClimbGainPerMs = 0.00003f;
    static constexpr float kLiftedOffHeight = 40.0f;
    // The update length the climb was tuned for (about 4.6 s of game time to rise 40 units).
    static constexpr float kTunedUpdateMs = 8.0f;

    HeliLiftOffState(HelicopterEntity* h, HelicopterEntity::PrivImpl* p) : HeliState("LiftOff", h, p) {}
    void enter() override;
    void update() override;

    bool liftedOff = false;
    float climbSpeed = 0.0f; // units per update of kTunedUpdateMs
};

// The scouting flight: turns and flies towards the drop target the player picks.
class HeliSDPState : public HeliState {
  public:
    static constexpr float kHoldRadius = 5.5f;
    static constexpr float kSlowRadius = 20.0f;
    static constexpr float kCruiseFactor = 0.8f;
    static constexpr float kPullInDistance = 5.0f;
    static constexpr float kTurnPerMs = 0.001f;
    static constexpr float kAboveDropPoint = 50.0f;
    static constexpr float kEscapeReached = 1.5f;
    static constexpr float kNoTarget = -1.0f;
    static constexpr float kTriggerLiftPerMs = 0.001f; // a unit per second
    // A tick's movement below this is hovering, for the game flow as for the flight's end.
    static constexpr float kHoverStep = 0.01f;

    HeliSDPState(HelicopterEntity* h, HelicopterEntity::PrivImpl* p) : HeliState("SDP", h, p) {}
    void enter() override;
    void update() override;
    void collide(AbstractEntity* other, const PhysicContactInfo* report) override;
    void trigger(AbstractEntity* other, const PhysicTriggerInfo* report, int icon) override;

    bool hasDropTarget() const;
    void pullIn();

    Matrix4 turnTarget, turnStart;
    float turnProgress = 1.0f;
    Point3D dropTarget{kNoTarget, kNoTarget, kNoTarget};
    Point3D escapePoint;
    bool escaping = false;
    Point3D flightTarget;
    // A flight to a drop target is under way: its end, once the helicopter holds there, is told
    // once ("heli arrived at ..."), as the scout's view comes to rest behind it only then.
    bool flying = false;

  private:
    void takeDropTarget();
};

// The descent over the drop point until the terrain reaches the trigger volume.
class HeliFreerideInsertionState : public HeliState {
  public:
    static constexpr float kDescentPerMs = 0.01f;

    HeliFreerideInsertionState(HelicopterEntity* h, HelicopterEntity::PrivImpl* p)
        : HeliState("FreerideInsertion", h, p)
    {
    }
    void enter() override;
    void update() override;
    void trigger(AbstractEntity* other, const PhysicTriggerInfo* report, int icon) override;
    void exit() override;

    int ticks = 0;
    bool descending = true;
};

// Loiters near the rider during the run.
class HeliFreerideRunState : public HeliState {
  public:
    static constexpr int kWaypointPeriodMs = 5000;
    static constexpr float kSlowRadius = 4.5f;
    static constexpr float kSpeed = 4.0f;
    static constexpr float kSpeedScale = 0.003f;
    static constexpr float kClimbAway = 10.0f;

    HeliFreerideRunState(HelicopterEntity* h, HelicopterEntity::PrivImpl* p) : HeliState("FreerideRun", h, p) {}
    void enter() override;
    void update() override;
    void trigger(AbstractEntity* other, const PhysicTriggerInfo* report, int icon) override;

    int timer = 0;
    Point3D waypoint;
    bool runFlag = false;
};

// Follows the rider more briskly; nothing switches to it.
class HeliChaseCamState : public HeliState {
  public:
    static constexpr int kWaypointPeriodMs = 2000;
    static constexpr float kSpeed = 6.0f;

    HeliChaseCamState(HelicopterEntity* h, HelicopterEntity::PrivImpl* p) : HeliState("ChaseCam", h, p) {}
    void enter() override;
    void update() override;
    void trigger(AbstractEntity* other, const PhysicTriggerInfo* report, int icon) override;

    int timer = 0;
    Point3D waypoint;
};
