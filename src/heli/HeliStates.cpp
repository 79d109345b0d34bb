/*
 * Moves the helicopter according to its current named state: climbing out, scouting, descending,
 * or staying near the rider. Entering a state resets the entity's motion and makes the current
 * position the first target where the state has one, so nothing moves until a target is chosen.
 * Updates then scale their steps by the update interval and write position and rotation back to
 * the entity. Triggers from the physics change that course between updates, by lifting the
 * helicopter, ending a descent or replacing a waypoint.
 */
#include "HeliStates.h"

#include "utils/Log.h"

#include "heli/HeliServices.h"
#include "input/AbstractController.h"
#include "rider/HeliGamePlayParams.h"
#include "rider/RiderEntity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kWaypointDistance = 30.0f; // downhill of the rider
constexpr float kWaypointHeight = 10.0f;   // above the snow there

// Units per ms at factor 1, by model variant ("heli_ec", "heli", "heli_ch").
float variantSpeed(int variant)
{
    static constexpr float kSpeeds[3] = {0.06f, 0.03f, 0.02f};
    return (variant >= 0 && variant < 3) ? kSpeeds[variant] : kSpeeds[0];
}

// Elements 12 to 14 hold the translation. The matrix is taken by value, so the caller's own stays
// as it was.
Matrix4 withoutTranslation(Matrix4 m)
{
    m.m[12] = m.m[13] = m.m[14] = 0.0f;
    return m;
}

} // namespace

int HeliState::interval()
{
    const HeliServices& s = heliServices();
    return s.updateInterval ? s.updateInterval() : 8;
}

// The step has a fixed length and is not cut to the remaining distance, so callers first check
// that p lies outside some radius. With factor 0.8, 8 ms and variant 0 it is 0.8 * 8 * 0.06 =
// 0.384 units.
void HeliState::stepTowards(const Point3D& p, float factor)
{
    const Point3D position = heli_->getPosition();
    const float step = factor * static_cast<float>(interval()) * variantSpeed(heli_->getModelVariant());
    heli_->setPosition(position + (p - position).unit() * step);
}

bool HeliState::nextWaypoint(Point3D& waypoint) const
{
    const HeliServices& s = heliServices();
    AbstractEntity* found = s.findEntity ? s.findEntity("rider0") : nullptr;
    // The cast also turns away an entity that has the name but is no rider. The waypoint is then
    // left untouched, so the caller keeps its old one.
    auto* rider = dynamic_cast<RiderEntity*>(found);
    if (!rider) {
        logOutput(LOG_TRACE, "NO RIDER FOR NEXT WWAYPOINT OF FR HELICOPTER -> STAY PUT\n");
        return false;
    }
    const Point3D at = rider->getPosition();
    Point3D downhill = s.steepestDescent ? s.steepestDescent(at, HelicopterEntity::steepSpacing()) : Point3D();
    // Flattened before it is scaled, so the 30 units are measured horizontally however steep the
    // slope is.
    downhill.y = 0.0f;
    waypoint = at + downhill.unit() * kWaypointDistance;
    // Without a height service the ground counts as 0 and the waypoint lies at height 10.
    float ground = 0.0f;
    if (s.groundHeight)
        s.groundHeight(waypoint.x, waypoint.z, ground);
    waypoint.y = ground + kWaypointHeight;
    return true;
}

// ---- "LiftOff" ----

void HeliLiftOffState::enter()
{
    heli_->doorFigureShown = true;
    climbSpeed = 0.0f;
    liftedOff = false;
    heli_->enterFlight();
}

void HeliLiftOffState::update()
{
    // The climb speed is per tick of kTunedUpdateMs: an update of another length climbs in
    // proportion, so the same game time gives the same height whatever the updates' lengths.
    const float length = static_cast<float>(interval());
    Point3D p = heli_->getPosition();
    p.y += climbSpeed * length / kTunedUpdateMs;
    heli_->setPosition(p);
    // Raised after the move, so the first update does not climb. At 8 ms the speed grows by
    // 0.00024 per update, and 578 updates add up to just over 40 units.
    climbSpeed += length * kClimbGainPerMs;
    const HeliServices& s = heliServices();
    Point3D hit;
    float distance = 0.0f;
    // An unknown ground gives distance 0, which never counts as lifted off. The flag is only ever
    // set here; enter or the entity's setter clears it.
    if (!s.groundBelow || !s.groundBelow(p, hit, distance))
        distance = 0.0f;
    if (distance > kLiftedOffHeight)
        liftedOff = true;
}

// ---- "SDP" ----

void HeliSDPState::enter()
{
    heli_->enterFlight();
    heli_->doorFigureShown = true;
    // With the target at the current position and the turn marked as finished, the helicopter
    // holds still until a drop target arrives.
    flightTarget = heli_->getPosition();
    turnStart = turnTarget = withoutTranslation(heli_->getRotation());
    turnProgress = 1.0f;
    escapePoint = heli_->getPosition();
    escaping = false;
    flying = false;
    dropTarget.set(kNoTarget, kNoTarget, kNoTarget);
}

bool HeliSDPState::hasDropTarget() const
{
    // A target counts only if none of its coordinates is exactly -1, the value that marks an empty
    // one.
    return dropTarget.x != kNoTarget && dropTarget.y != kNoTarget && dropTarget.z != kNoTarget;
}

void HeliSDPState::update()
{
    if (AbstractController* c = heli_->getController())
        c->update(Point3D());

    // Read after the controller has run, so the movement measured further down is that of the
    // flight step alone.
    const Point3D position = heli_->getPosition();
    if (!escaping) {
        const float d = std::sqrt((flightTarget - position).magsquared());
        if (d > kHoldRadius) {
            float factor = kCruiseFactor;
            // Speed falls linearly to zero at the hold radius: 0.8 at 20 units, 0.4 at 12.75 and 0
            // at 5.5.
            if (d < kSlowRadius)
                factor = kCruiseFactor - (1.0f - (d - kHoldRadius) / (kSlowRadius - kHoldRadius)) * kCruiseFactor;
            stepTowards(flightTarget, factor);
        }
        // The approach slows toward the hold radius without reaching it: the flight has ended once
        // a tick's step is too small for the game flow to see the helicopter move.
        const Point3D now = heli_->getPosition();
        // For variant 0 at 8 ms the step drops below 0.01 at about 5.88 units from the target.
        // Inside the hold radius there is no step at all, which ends the flight too.
        if (flying && std::sqrt((now - position).magsquared()) < kHoverStep) {
            flying = false;
            logOutput(LOG_PROGRESS, "heli arrived at %.1f %.1f %.1f\n", now.x, now.y, now.z);
        }
    } else if (std::sqrt((escapePoint - position).magsquared()) <= kEscapeReached) {
        // The flight target was kept, so the next update heads for it again.
        escaping = false;
    } else {
        stepTowards(escapePoint, kCruiseFactor);
    }

    if (turnProgress < 1.0f) {
        // A turn takes 1000 ms whatever its angle, or 125 updates of 8 ms. Each one interpolates
        // from the fixed start rotation, so rounding does not build up.
        turnProgress = std::min(1.0f, turnProgress + static_cast<float>(interval()) * kTurnPerMs);
        Quaternion from, to, now;
        Quaternion::fromMatrix(from, turnStart);
        Quaternion::fromMatrix(to, turnTarget);
        Quaternion::slerp(from, to, turnProgress, now);
        Quaternion::normalize(now);
        Matrix4 rotation;
        Quaternion::toMatrix(now, rotation);
        heli_->setRotation(withoutTranslation(rotation));
    }

    // Taken last, so the new flight and turn begin with the next update.
    if (hasDropTarget())
        takeDropTarget();
}

void HeliSDPState::takeDropTarget()
{
    const HeliServices& s = heliServices();
    Point3D normal(0.0f, 1.0f, 0.0f);
    // If the height query fails, the height that was picked stays in use.
    float ground = dropTarget.y;
    if (s.groundHeight && s.groundHeight(dropTarget.x, dropTarget.z, ground))
        dropTarget.y = ground;
    if (s.groundNormal)
        s.groundNormal(dropTarget.x, dropTarget.z, normal);
    // The offset follows the ground's normal: over flat ground at height 20 the target is at 70,
    // while on a slope it also shifts sideways, away from the hill.
    dropTarget += normal.unit() * kAboveDropPoint;
    flightTarget = dropTarget;
    const Point3D position = heli_->getPosition();
    // Levelled to the helicopter's height so that it turns without pitching. This has to come
    // after flightTarget took its copy, which needs the real height.
    dropTarget.y = position.y;
    Matrix4 look;
    look.lookAt(position, Point3D(0.0f, 1.0f, 0.0f), dropTarget);
    look.invert();
    turnTarget = withoutTranslation(look);
    turnStart = withoutTranslation(heli_->getWorldMatrix());
    // Starts the turn, and also blocks yawWhenTurned until the turn is done.
    turnProgress = 0.0f;
    escaping = false;
    flying = true;
    logOutput(LOG_DEBUG, "move heli to activeated\n");
    // Emptied so that each pick is taken only once.
    dropTarget.set(kNoTarget, kNoTarget, kNoTarget);
}

void HeliSDPState::pullIn()
{
    const Point3D position = heli_->getPosition();
    // Five units is less than the hold radius of 5.5, so the next update makes no step and the
    // helicopter stops where it is, still facing the same way.
    flightTarget = position + (flightTarget - position).unit() * kPullInDistance;
}

void HeliSDPState::collide(AbstractEntity*, const PhysicContactInfo*)
{
    escapePoint = heli_->getPosition() + Point3D(0.0f, 10.0f, 0.0f);
    escaping = true;
}

void HeliSDPState::trigger(AbstractEntity*, const PhysicTriggerInfo*, int)
{
    if (escaping)
        return;
    Point3D p = heli_->getPosition();
    p.y += static_cast<float>(interval()) * kTriggerLiftPerMs;
    heli_->setPosition(p);
}

// ---- "FreerideInsertion" ----

void HeliFreerideInsertionState::enter()
{
    heli_->enterFlight();
    heli_->doorFigureShown = false;
    ticks = 0;
    descending = true;
}

void HeliFreerideInsertionState::update()
{
    ++ticks;
    Point3D p = heli_->getPosition();
    // At 8 ms this is 0.08 units per update, or 10 units per second.
    if (descending)
        p.y -= static_cast<float>(interval()) * kDescentPerMs;
    heli_->setRotation(withoutTranslation(heli_->getRotation()));
    heli_->setPosition(p);
}

void HeliFreerideInsertionState::trigger(AbstractEntity*, const PhysicTriggerInfo*, int)
{
    // Stays off until the state is entered again, so the helicopter hovers at this height even if
    // the terrain leaves the trigger volume.
    descending = false;
    heli_->setTouchedGround(true);
}

void HeliFreerideInsertionState::exit()
{
    heli_->setTouchedGround(false);
}

// ---- "FreerideRun" ----

void HeliFreerideRunState::enter()
{
    heli_->enterFlight();
    heli_->doorFigureShown = false;
    // The helicopter stays here for the first 5000 ms, until the timer asks for a waypoint near
    // the rider.
    waypoint = heli_->getPosition();
    runFlag = false;
    timer = 0;
}

void HeliFreerideRunState::update()
{
    timer += interval();
    if (timer >= kWaypointPeriodMs) {
        nextWaypoint(waypoint);
        timer = 0;
    }
    const Point3D position = heli_->getPosition();
    const float d = std::sqrt((waypoint - position).magsquared());
    if (d > HeliSDPState::kHoldRadius) {
        const float slow = std::min(d / kSlowRadius, 1.0f);
        // At full speed and 8 ms the step is 4 * 8 * 0.003 = 0.096 units, or 12 units per second.
        heli_->setPosition(position +
                           (waypoint - position).unit() * slow * kSpeed * static_cast<float>(interval()) * kSpeedScale);
    }
}

void HeliFreerideRunState::trigger(AbstractEntity*, const PhysicTriggerInfo*, int)
{
    // Climbs straight up instead of following the rider. The timer runs on, so the next period
    // replaces this point with one near the rider.
    waypoint = heli_->getPosition() + Point3D(0.0f, kClimbAway, 0.0f);
}

// ---- "ChaseCam" ----

void HeliChaseCamState::enter()
{
    heli_->enterFlight();
    heli_->doorFigureShown = false;
    waypoint = heli_->getPosition();
    timer = 0;
}

void HeliChaseCamState::update()
{
    timer += interval();
    if (timer > kWaypointPeriodMs) {
        nextWaypoint(waypoint);
        timer = 0;
    }
    const Point3D position = heli_->getPosition();
    // The tunable follow speed multiplies the state's own: at 1 and 8 ms the step is 0.144 units.
    if (std::sqrt((waypoint - position).magsquared()) > HeliSDPState::kHoldRadius)
        heli_->setPosition(position + (waypoint - position).unit() * (HelicopterEntity::followSpeed() * kSpeed) *
                                          static_cast<float>(interval()) * HeliFreerideRunState::kSpeedScale);
}

void HeliChaseCamState::trigger(AbstractEntity*, const PhysicTriggerInfo*, int)
{
    waypoint = heli_->getPosition() + Point3D(0.0f, HeliFreerideRunState::kClimbAway, 0.0f);
}
