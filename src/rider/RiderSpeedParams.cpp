/*
 * Turns the board's velocity into speed values for the game, measures how well the rider carves,
 * counts bonus items and gives the alien its target. SpeedParams sorts the speed into ranges and
 * runs a timer that raises criticalLow when the rider stays slow on the ground. EdgeTracker
 * averages the steering over recent ticks, scaled by a normalised speed. AlienParams finds the
 * rider through the rider services and aims ahead of it.
 */
#include "rider/RiderSpeedParams.h"

#include "entity/EntityFactory.h"
#include "rider/RiderEntity.h"
#include "rider/RiderGamePlayParams.h"
#include "rider/RiderServices.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

// ---- SpeedParams -----------------------------------------------------------------------------

namespace {

// Lower bounds in km/h of the speed ranges 1..6.
constexpr float kRangeFloor[SpeedParams::kTopRange] = {1.0f, 15.0f, 40.0f, 80.0f, 110.0f, 140.0f};
constexpr int kSlowRange = 1; // ranges 0 and 1 count as too slow

} // namespace

void SpeedParams::init()
{
    acceleration = speed = previousSpeed = 0.0f;
    speedRange = 0;
    criticalLowTimeout = -1;
    criticalLow = false;
    topSpeedTicks = 0;
    countdownHeld = false;
}

// Counts the floors the speed has reached, so a speed on a floor belongs to the higher range: 50
// km/h passes 1, 15 and 40 and gives range 3. Below 1 km/h the range is 0.
int SpeedParams::rangeOf(float kmh)
{
    int range = 0;
    while (range < kTopRange && kmh >= kRangeFloor[range])
        ++range;
    return range;
}

float SpeedParams::getNormalizedSpeed() const
{
    return std::min(toKmh(speed) / kFullSpeedKmh, 1.0f);
}

void SpeedParams::resetCriticalLow()
{
    criticalLow = false;
    criticalLowTimeout = -1;
}

void SpeedParams::update(const Point3D& velocity, bool onAir, int dt)
{
    speed = (velocity.x == 0.0f && velocity.y == 0.0f && velocity.z == 0.0f) ? 0.0f : std::sqrt(velocity.magsquared());
    speedRange = rangeOf(toKmh(speed));
    // Rises by one per tick in the top range and falls by one otherwise, so a short dip costs a
    // few ticks instead of the whole count.
    topSpeedTicks = std::max(topSpeedTicks + (speedRange == kTopRange ? 1 : -1), 0);

    // Time in the air or under a held countdown does not count as slow, and landing slowly starts
    // a full new timeout.
    if (onAir || countdownHeld) {
        criticalLowTimeout = -1;
        criticalLow = false;
    } else if (!criticalLow) {
        // A timeout of -1 means the timer is not running. It is armed and first reduced in the
        // same tick, and criticalLow rises once the rest drops below zero.
        if (speedRange <= kSlowRange && criticalLowTimeout == -1) {
            logMessage(LOG_TRACE, "set iRiderSpeedRangeCriticalLowTimeout_ to 3000ms timeout");
            criticalLowTimeout = kCriticalLowTimeout;
        }
        if (speedRange > kSlowRange && criticalLowTimeout != -1) {
            criticalLowTimeout = -1;
            logMessage(LOG_TRACE, "SPEED = CRITICAL LOW reset ");
        }
        if (criticalLowTimeout >= 0 && speedRange <= kSlowRange) {
            criticalLowTimeout -= dt;
            if (criticalLowTimeout < 0) {
                logMessage(LOG_PROGRESS, "SPEED = CRITICAL LOW ");
                criticalLow = true;
                criticalLowTimeout = 0;
            }
        }
    }
    // Stands outside the branches above because the timer branch is skipped while criticalLow is
    // set.
    if (criticalLow && speedRange > kSlowRange) {
        criticalLow = false;
        criticalLowTimeout = -1;
        logMessage(LOG_DEBUG, "SpeedRangeCriticalLow reseted !!speed: %d", speedRange);
    }
    // The change in speed since the last update, not divided by dt; previousSpeed must be replaced
    // after it.
    acceleration = speed - previousSpeed;
    previousSpeed = speed;
}

// ---- EdgeTracker -----------------------------------------------------------------------------

namespace {

constexpr float kMinDriftFactor = 0.1f;
constexpr float kMaxDriftFactor = 0.7f;
constexpr float kMinDrift = 0.01f;
constexpr float kMaxDrift = 0.99f;
constexpr float kFullCarveSpeed = 0.6f; // normalised speed giving full strength (84 km/h)

} // namespace

void EdgeTracker::init()
{
    carvingStrength = 0.0f;
    rawValue = 0.0f;
}

// A carve counts only with a slide between 0.1 and 0.7, a partial drift input, a positive
// fakeyFactor and no crash.
void EdgeTracker::update(float steer, float normalizedSpeed, float driftFactor, float drift, int fakeyFactor,
                         int crashState)
{
    const float slide = std::fabs(driftFactor);
    const bool carving = slide > kMinDriftFactor && slide < kMaxDriftFactor && fakeyFactor > 0 && drift > kMinDrift &&
                         drift < kMaxDrift && crashState == 0;
    rawValue = carving ? std::fabs(steer) : 0.0f;
    // Speed scales the steer up to 0.6: steer 0.8 at normalised speed 0.3 gives 0.8 * 0.3 / 0.6 =
    // 0.4.
    const float scaled =
        std::clamp(rawValue * std::min(normalizedSpeed, kFullCarveSpeed) / kFullCarveSpeed, 0.0f, 1.0f);
    // Zeros enter the window too, so the strength fades after a carve. Pushing first also keeps
    // the division below from meeting an empty window.
    window.push_back(scaled);
    if (window.size() > kWindow)
        window.pop_front();
    carvingStrength = std::accumulate(window.begin(), window.end(), 0.0f) / float(window.size());
}

// ---- BonusCounters ---------------------------------------------------------------------------

void BonusCounters::init(RiderGamePlayParams* o)
{
    owner = o;
    bonusItems = spare1 = spare2 = 0;
}

void BonusCounters::collect()
{
    ++bonusItems;
    if (owner)
        owner->score().addScore(kItemPoints);
}

// ---- AlienParams -----------------------------------------------------------------------------

void AlienParams::heartbeat() const
{
    if (aiAwake)
        logOutput(LOG_TRACE, "Alien Heartbeat.\n");
}

// A missing entity or a wrong type ends as a null params, because dynamic_cast passes null along.
// The lead is a fixed distance along the travel direction, whatever the speed; a standing rider
// has no direction and is targeted where it is.
Point3D AlienParams::getTarget(bool* found) const
{
    RiderServices& s = riderServices();
    AbstractEntity* entity = s.findEntity ? s.findEntity("rider0") : nullptr;
    auto* rider = dynamic_cast<RiderEntity*>(entity);
    auto* params = rider ? dynamic_cast<RiderGamePlayParams*>(rider->getGamePlayParams()) : nullptr;
    if (found)
        *found = params != nullptr;
    if (!params) {
        // The script binding turns this into a script error; the alien chases the origin.
        logMessage(LOG_WARNING, "AlienParams::getTarget: no rider \"rider0\"");
        return Point3D();
    }
    const Point3D p = params->physics().position;
    const Point3D v = params->physics().velocity;
    if (v.magsquared() == 0.0f)
        return p;
    return p + v.unit() * kLead;
}

int AlienParams::getGameTicks() const
{
    RiderServices& s = riderServices();
    return s.gameTicks ? s.gameTicks() : 0;
}
