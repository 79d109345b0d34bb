// Speed classes and the critical-low rule, the carving strength, the bonus counters, the AI
// rider's target and the helicopter's parameters.
#include "RiderTestWorld.h"

#include "rider/HeliGamePlayParams.h"
#include "rider/RiderEntity.h"
#include "rider/RiderGamePlayParams.h"
#include "rider/RiderSpeedParams.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace ridertest;

namespace {

// The tests speak in km/h while velocities are in metres per second: 36 becomes 10, here along +x.
Point3D kmh(float value)
{
    return Point3D(value / 3.6f, 0.0f, 0.0f);
}

TEST(SpeedParams, RangesByKilometresPerHour)
{
    // A bound belongs to the range above it: 14.99 is still range 1, 15.0 is already range 2.
    // Above 140 there is no further range.
    const struct {
        float kmh;
        int range;
    } cases[] = {{0.0f, 0},  {0.99f, 0}, {1.0f, 1},   {14.99f, 1}, {15.0f, 2},  {39.99f, 2}, {40.0f, 3},
                 {79.9f, 3}, {80.0f, 4}, {110.0f, 5}, {139.9f, 5}, {140.0f, 6}, {300.0f, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(SpeedParams::rangeOf(c.kmh), c.range) << c.kmh;

    TestWorld world;
    SpeedParams s;
    s.init();
    s.update(kmh(14.99f), false, 8);
    EXPECT_EQ(s.speedRange, 1);
    s.update(kmh(15.01f), false, 8);
    EXPECT_EQ(s.speedRange, 2);
    s.update(kmh(140.01f), false, 8);
    EXPECT_EQ(s.speedRange, 6);
    // Full scale is 140 km/h and the value is capped there, since 140.01 gives exactly 1; 42 / 140
    // then gives 0.3.
    EXPECT_FLOAT_EQ(s.getNormalizedSpeed(), 1.0f);
    s.update(kmh(42.0f), false, 8);
    EXPECT_NEAR(s.getNormalizedSpeed(), 0.3f, 1e-5f);
    // The acceleration is the change of speed since the last update in metres per second, about
    // -27.2 here, not divided by the 8 ms.
    EXPECT_NEAR(s.acceleration, (42.0f - 140.01f) / 3.6f, 1e-3f);
}

TEST(SpeedParams, TheRunEndsInTheThreeHundredSeventySixthSlowTick)
{
    TestWorld world;
    SpeedParams s;
    s.init();
    LogCapture log;
    // 375 ticks of 8 ms use up the 3000 ms exactly. The timeout then stands at 0, but the flag is
    // raised only by the next slow tick.
    for (int i = 0; i < 375; ++i)
        s.update(kmh(5.0f), false, 8);
    EXPECT_EQ(s.criticalLowTimeout, 0);
    EXPECT_FALSE(s.criticalLow);
    // The line break in the search text matters: it keeps the similar "reset" line from being
    // counted. Taking the text also ends this capture, which lets the next one start.
    EXPECT_EQ(count(log.take(), "SPEED = CRITICAL LOW \n"), 0);

    LogCapture raised;
    s.update(kmh(5.0f), false, 8);
    EXPECT_TRUE(s.criticalLow);
    EXPECT_EQ(s.criticalLowTimeout, 0);
    EXPECT_EQ(count(raised.take(), "SPEED = CRITICAL LOW \n"), 1);

    LogCapture cleared;
    s.update(kmh(15.01f), false, 8);
    EXPECT_FALSE(s.criticalLow);
    // -1 means that no countdown runs, as distinct from 0, which is one that has run out.
    EXPECT_EQ(s.criticalLowTimeout, -1);
    EXPECT_NE(cleared.take().find("SpeedRangeCriticalLow reseted !!speed: 2"), std::string::npos);
}

TEST(SpeedParams, AJumpStopsTheCountdownAndTheNextSlowLandingStartsAfresh)
{
    // The every-tick lines are trace lines.
    qbtest::LogLevels trace(LOG_TRACE);
    TestWorld world;
    SpeedParams s;
    s.init();
    LogCapture log;
    for (int i = 0; i < 100; ++i)
        s.update(kmh(5.0f), false, 8);
    // The tick that sets the 3000 ms also takes its own 8 off, so 100 ticks leave 2200.
    EXPECT_EQ(s.criticalLowTimeout, 3000 - 100 * 8);
    // The speed is as low as before; the flag alone stops the countdown.
    s.update(kmh(5.0f), true, 8);
    EXPECT_EQ(s.criticalLowTimeout, -1);
    s.update(kmh(5.0f), false, 8);
    // A fresh 3000 less one tick, not the 2200 left before the jump.
    EXPECT_EQ(s.criticalLowTimeout, 2992);
    s.update(kmh(20.0f), false, 8);
    EXPECT_EQ(s.criticalLowTimeout, -1);
    const std::string text = log.take();
    EXPECT_EQ(count(text, "set iRiderSpeedRangeCriticalLowTimeout_ to 3000ms timeout"), 2);
    EXPECT_EQ(count(text, "SPEED = CRITICAL LOW reset "), 1);
}

TEST(EdgeTracker, SteeringACarveAtThirtyPercentSpeedBuildsHalfStrength)
{
    EdgeTracker e;
    e.init();
    e.update(1.0f, 0.3f, 0.5f, 0.5f, 1, 0);
    EXPECT_FLOAT_EQ(e.rawValue, 1.0f);
    // The raw value is the full steering; what enters the window is scaled by speed, and 0.3 of
    // full speed gives 0.5.
    EXPECT_FLOAT_EQ(e.window.back(), 0.5f);
    // Four more equal values fill the window of five, so their mean is 0.5 too.
    for (int i = 0; i < 4; ++i)
        e.update(1.0f, 0.3f, 0.5f, 0.5f, 1, 0);
    EXPECT_FLOAT_EQ(e.carvingStrength, 0.5f);
    EXPECT_EQ(e.window.size(), EdgeTracker::kWindow);
}

TEST(EdgeTracker, RefusedCarvesAddZeroAndTheWindowOutlivesARun)
{
    // Each row differs in one value from the accepted carve (0.5, 0.5, 1, 0): drift too high or
    // too low, riding fakey, a crash state, then a drift factor too low or too high.
    const struct {
        float driftFactor, drift;
        int fakey, crash;
    } refused[] = {{0.5f, 1.0f, 1, 0}, {0.5f, 0.005f, 1, 0}, {0.5f, 0.5f, -1, 0},
                   {0.5f, 0.5f, 1, 1}, {0.05f, 0.5f, 1, 0},  {0.75f, 0.5f, 1, 0}};
    for (const auto& r : refused) {
        EdgeTracker e;
        e.update(1.0f, 1.0f, r.driftFactor, r.drift, r.fakey, r.crash);
        EXPECT_FLOAT_EQ(e.rawValue, 0.0f);
        EXPECT_FLOAT_EQ(e.carvingStrength, 0.0f);
    }
    EdgeTracker e;
    for (int i = 0; i < 5; ++i)
        e.update(1.0f, 1.0f, 0.5f, 0.5f, 1, 0);
    EXPECT_FLOAT_EQ(e.carvingStrength, 1.0f);
    // This clears the strength but not the window, so the next update still averages over the old
    // values.
    e.init();
    EXPECT_FLOAT_EQ(e.carvingStrength, 0.0f);
    e.update(0.0f, 1.0f, 0.5f, 0.5f, 1, 0);
    EXPECT_FLOAT_EQ(e.carvingStrength, 0.8f); // four of the last run's five values, and a 0
}

// Collecting both counts the item and pays into the score: two items, 200 points.
TEST(BonusCounters, EachItemAddsOneHundredPoints)
{
    TestWorld world;
    RiderGamePlayParams params("rider0", "player");
    params.counters().collect();
    params.counters().collect();
    EXPECT_EQ(params.counters().bonusItems, 2);
    EXPECT_EQ(params.score().getScore(), 200);
}

TEST(AlienParams, ChasesTwentyMetresAheadOfThePlayer)
{
    TestWorld world;
    AlienParams alien;
    // Starts as true, so the false below proves that the call wrote it.
    bool found = true;
    LogCapture log;
    const Point3D none = alien.getTarget(&found);
    EXPECT_FALSE(found);
    EXPECT_FLOAT_EQ(none.magsquared(), 0.0f);
    EXPECT_NE(log.take().find("no rider \"rider0\""), std::string::npos);

    RefPtr<RiderEntity> rider(new RiderEntity);
    rider->setGamePlayParams(new RiderGamePlayParams("rider0", "player"));
    world.entities["rider0"] = rider.get();
    rider->getParams()->physics().position = Point3D(10, 5, 0);
    // Without a velocity there is no direction to look ahead in.
    EXPECT_FLOAT_EQ(alien.getTargetX(), 10.0f); // standing: his own position
    rider->getParams()->physics().velocity = Point3D(0, 0, 3);
    const Point3D t = alien.getTarget(&found);
    EXPECT_TRUE(found);
    EXPECT_NEAR(t.x, 10.0f, 1e-3f);
    EXPECT_NEAR(t.y, 5.0f, 1e-3f);
    // Only the direction of the 3 m/s along z is used: the target lies 20 ahead, not 3.
    EXPECT_NEAR(t.z, 20.0f, 0.05f);
}

TEST(HeliGamePlayParams, InitClearsTheDropButKeepsTheVariant)
{
    HeliGamePlayParams heli("heli", "x");
    EXPECT_EQ(heli.modelVariant, 0);
    // All three fields leave their initial values first, so the checks can tell a reset from a
    // field that never changed.
    heli.modelVariant = 2;
    heli.touchedGround = true;
    heli.position = Point3D(1, 2, 3);
    heli.init();
    EXPECT_EQ(heli.modelVariant, 2);
    EXPECT_FALSE(heli.touchedGround);
    EXPECT_FLOAT_EQ(heli.position.magsquared(), 0.0f);
}

} // namespace
