// The helicopter's states over a scripted ground: the climb of "LiftOff", the scouting flight of
// "SDP" (speeds, turn, drop target, trigger lift, pull-in), the descent of "FreerideInsertion"
// and the loitering of "FreerideRun" and "ChaseCam" near the rider.
#include "HeliTestWorld.h"

#include "rider/RiderEntity.h"

#include "support/LogCapture.h"

#include <cmath>
#include <vector>

using namespace helitest;

namespace {

float distance(const Point3D& a, const Point3D& b)
{
    return std::sqrt((a - b).magsquared());
}

class HeliStatesTest : public HeliTest {
  protected:
    // A helicopter hovering at the position in the state.
    void fly(const char* state, const char* model = "heli", const Point3D& at = Point3D(0.0f, 100.0f, 0.0f))
    {
        make(model, at);
        heli->setState(state);
    }
    std::string quietTicks(int n)
    {
        testing::internal::CaptureStdout();
        ticks(n);
        return testing::internal::GetCapturedStdout();
    }
    // A rider entity standing at the position, found as "rider0".
    void placeRider(const Point3D& at)
    {
        testing::internal::CaptureStdout();
        rider = new RiderEntity;
        testing::internal::GetCapturedStdout();
        rider->setPosition(at);
        entities["rider0"] = rider.get();
    }
    void TearDown() override
    {
        testing::internal::CaptureStdout();
        rider = nullptr;
        testing::internal::GetCapturedStdout();
        HeliTest::TearDown();
    }
    RefPtr<RiderEntity> rider;
};

// ---- "LiftOff" ----

TEST_F(HeliStatesTest, LiftOffClimbsFasterEachTickAndNeedsAbout580TicksFor40Units)
{
    ground = [](float, float) { return 0.0f; };
    fly("LiftOff", "heli", Point3D(0.0f, 2.0f, 0.0f));
    EXPECT_TRUE(heli->doorFigureShown);
    EXPECT_FALSE(heli->isLiftedOff());
    ticks(1);
    EXPECT_EQ(heli->getPosition().y, 2.0f); // the first tick climbs at the speed before its increase
    ticks(1);
    EXPECT_NEAR(heli->getPosition().y, 2.00024f, 1e-6f);
    ticks(1);
    EXPECT_NEAR(heli->getPosition().y, 2.00072f, 1e-6f);
    int n = 3;
    while (heli->getPosition().y < 42.0f && n < 1000) {
        ticks(1);
        ++n;
    }
    EXPECT_NEAR(n, 580, 5);
    EXPECT_TRUE(heli->isLiftedOff());
    heli->setLiftedOff(false);
    EXPECT_FALSE(heli->isLiftedOff());
}

TEST_F(HeliStatesTest, LiftOffOverDeepGroundIsLiftedOffInTheFirstTick)
{
    fly("LiftOff", "heli", Point3D(0.0f, 40.5f, 0.0f));
    ticks(1);
    EXPECT_TRUE(heli->isLiftedOff());
    fly("LiftOff", "heli", Point3D(0.0f, 39.5f, 0.0f));
    ticks(1);
    EXPECT_FALSE(heli->isLiftedOff());
    ground = nullptr; // no hit counts as distance 0
    fly("LiftOff", "heli", Point3D(0.0f, 90.0f, 0.0f));
    ticks(1);
    EXPECT_FALSE(heli->isLiftedOff());
}

// The game's clock covers a frame with updates of 8 or 16 ms (a replay with its recorded length):
// the climb follows game time, not the number of updates. As tuned at 8 ms, the height gained
// after t ms is about 0.00003 x t^2 / 16; lifted off 40 units above the ground.
TEST_F(HeliStatesTest, TheLiftOffClimbsAsHighInTheSameGameTimeAtAnyUpdateLength)
{
    struct Case {
        const char* name;
        std::vector<int> lengths; // the updates' lengths in turn
    };
    const Case cases[] = {
        {"8 ms", {8}}, {"16 ms", {16}}, {"12 ms", {12}}, {"16 and 8 ms in turn", {16, 8}}, {"a replay's 10 ms", {10}},
    };
    constexpr int kLookAtMs = 2400; // a whole number of updates in every case
    const auto climbAfter = [](double ms) { return 0.00003 * ms * ms / 16.0; };
    const double liftOffMs = std::sqrt(38.0 * 16.0 / 0.00003); // from 2 units up to 40 above the ground
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ground = [](float, float) { return 0.0f; };
        fly("LiftOff", "heli", Point3D(0.0f, 2.0f, 0.0f));
        int gameMs = 0, liftedOffAt = -1;
        float heightAtLook = -1.0f;
        for (std::size_t i = 0; gameMs < 6000; ++i) {
            interval = c.lengths[i % c.lengths.size()];
            ticks(1);
            gameMs += interval;
            if (gameMs == kLookAtMs)
                heightAtLook = heli->getPosition().y - 2.0f;
            if (liftedOffAt < 0 && heli->isLiftedOff())
                liftedOffAt = gameMs;
        }
        EXPECT_NEAR(heightAtLook, climbAfter(kLookAtMs), climbAfter(kLookAtMs) * 0.01);
        EXPECT_NEAR(liftedOffAt, liftOffMs, liftOffMs * 0.01);
    }
}
// ---- "SDP" ----

TEST_F(HeliStatesTest, ScoutingSlowsDownNearItsTargetAndHoldsAt5p5)
{
    struct Case {
        float distance;
        float factor; // of the full speed
    } cases[] = {{20.0f, 1.0f}, {40.0f, 1.0f}, {12.75f, 0.5f}, {5.6f, 0.1f / 14.5f}, {5.5f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        ground = nullptr;
        fly("SDP");
        // A drop target whose point 50 above the flat ground lies at the distance ahead.
        ground = [](float, float) { return 50.0f; };
        const float before = heli->getPosition().z;
        heli->setDropTarget(0.0f, 0.0f, c.distance);
        const std::string out = quietTicks(1); // takes the target (no move yet)
        EXPECT_NE(out.find("move heli to activeated"), std::string::npos);
        EXPECT_EQ(heli->getPosition().z, before);
        ticks(1);
        const float full = 0.8f * 8.0f * 0.03f;
        EXPECT_NEAR(heli->getPosition().z - before, full * c.factor, full * 0.02f + 1e-6f);
    }
}

TEST_F(HeliStatesTest, EachModelFliesAtItsOwnCruiseSpeed)
{
    struct Case {
        const char* model;
        float perSecond;
    } cases[] = {{"heli", 24.0f}, {"heli_ec", 48.0f}, {"heli_ch", 16.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        fly("SDP", c.model);
        ground = [](float, float) { return 50.0f; };
        heli->setDropTarget(0.0f, 0.0f, 500.0f);
        quietTicks(1);
        const float before = heli->getPosition().z;
        ticks(125); // one second
        EXPECT_NEAR(heli->getPosition().z - before, c.perSecond, c.perSecond * 0.02f);
        EXPECT_NEAR(heli->getPosition().y, 100.0f, 0.02f); // level (the target lies 50 over the ground)
    }
}

TEST_F(HeliStatesTest, ANewDropTargetTurnsForOneSecondWhileFlying)
{
    fly("SDP");
    heli->updateAxes();
    ground = [](float, float) { return 10.0f; };
    heli->setDropTarget(100.0f, 0.0f, 0.0f); // off to the side (+x)
    quietTicks(1);
    heli->updateAxes();
    Point3D f = heli->getForward();
    EXPECT_NEAR(f.z, 1.0f, 3e-3f); // not yet turned
    const Point3D start = heli->getPosition();
    ticks(62); // half way
    EXPECT_GT(distance(heli->getPosition(), start), 1.0f);
    heli->updateAxes();
    EXPECT_LT(heli->getForward().z, 0.99f); // part way round
    heli->yawWhenTurned(0.1f);              // ignored while turning
    ticks(63);
    heli->updateAxes();
    f = heli->getForward();
    // Facing the target, level, after exactly 1000 ms.
    EXPECT_NEAR(std::fabs(f.x), 1.0f, 3e-3f);
    EXPECT_NEAR(f.y, 0.0f, 1e-3f);
    const Matrix4 turned = heli->getRotation();
    ticks(1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(heli->getRotation().m[i], turned.m[i]);
    heli->yawWhenTurned(0.1f); // acts now
    heli->updateAxes();
    EXPECT_GT(std::fabs(heli->getForward().z), 1e-3f);
}

TEST_F(HeliStatesTest, YawWhenTurnedActsOnlyAtFullProgress)
{
    fly("SDP");
    heli->yawWhenTurned(0.1f);
    heli->updateAxes();
    EXPECT_NEAR(std::atan2(-heli->getForward().x, heli->getForward().z), 0.0125f, 1e-5f);
}

TEST_F(HeliStatesTest, ADropTargetWithAMinusOneIsIgnored)
{
    for (const Point3D& t : {Point3D(-1.0f, 5.0f, 5.0f), Point3D(5.0f, -1.0f, 5.0f), Point3D(5.0f, 5.0f, -1.0f)}) {
        fly("SDP");
        heli->setDropTarget(t.x, t.y, t.z);
        const std::string out = quietTicks(20);
        EXPECT_EQ(out.find("move heli to activeated"), std::string::npos);
        EXPECT_EQ(distance(heli->getPosition(), Point3D(0.0f, 100.0f, 0.0f)), 0.0f);
    }
}

TEST_F(HeliStatesTest, TerrainInTheTriggerVolumeLiftsTheScoutOneUnitPerSecond)
{
    // The same second of flight without and with the terrain in the trigger volume.
    ground = [](float, float) { return 50.0f; };
    Point3D end[2];
    for (int touching = 0; touching < 2; ++touching) {
        fly("SDP");
        heli->setDropTarget(0.0f, 0.0f, 500.0f);
        quietTicks(1);
        for (int i = 0; i < 125; ++i) {
            if (touching)
                heli->getCurrentState()->trigger(nullptr, nullptr, 0);
            heli->FrameMove();
        }
        end[touching] = heli->getPosition();
    }
    // A unit per second, less the little the flight steers back towards its target's height.
    EXPECT_NEAR(end[1].y - end[0].y, 1.0f, 0.03f);
    const float y = heli->getPosition().y;
    heli->getCurrentState()->trigger(nullptr, nullptr, 0);
    EXPECT_NEAR(heli->getPosition().y - y, 0.008f, 1e-5f);
    EXPECT_NEAR(end[1].z, end[0].z, 0.05f); // still flying towards the target
    EXPECT_GT(end[1].z, 23.0f);
}

TEST_F(HeliStatesTest, PullingTheTargetInStopsTheFlight)
{
    fly("SDP");
    ground = [](float, float) { return 50.0f; };
    heli->setDropTarget(0.0f, 0.0f, 500.0f);
    quietTicks(10);
    heli->pullDropTargetIn();
    const Point3D here = heli->getPosition();
    ticks(50);
    EXPECT_EQ(distance(heli->getPosition(), here), 0.0f);
    ticks(1);
    EXPECT_EQ(heli->getVelocity().magsquared(), 0.0f); // hovering, as the game flow reads it
}

// The end of a flight is told once, when the helicopter has come to hover: a far target after
// the slow approach, a target within the hold radius at once, and never while it is under way.
TEST_F(HeliStatesTest, AFlightTellsItsEndOnceTheHelicopterHovers)
{
    struct Case {
        float distance;
        int quietTicks, arrivedBy; // ticks without the line, ticks by which it came
    } cases[] = {{200.0f, 1000, 1500}, {5.0f, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        fly("SDP");
        ground = [](float, float) { return 50.0f; };
        heli->setDropTarget(0.0f, 0.0f, c.distance);
        std::string out = quietTicks(1 + c.quietTicks);
        EXPECT_EQ(out.find("heli arrived at"), std::string::npos);
        out = quietTicks(c.arrivedBy);
        const std::size_t arrived = out.find("heli arrived at");
        EXPECT_NE(arrived, std::string::npos);
        EXPECT_EQ(out.find("heli arrived at", arrived + 1), std::string::npos) << out;
        EXPECT_EQ(heli->getVelocity().magsquared(), 0.0f); // hovering, as the game flow reads it
        out = quietTicks(200);
        EXPECT_EQ(out.find("heli arrived at"), std::string::npos);
    }
}

// ---- "FreerideInsertion" ----

TEST_F(HeliStatesTest, TheInsertionDescendsUntilTheGroundTriggersAndHolds)
{
    fly("FreerideInsertion");
    EXPECT_FALSE(heli->doorFigureShown);
    ticks(125);
    EXPECT_NEAR(heli->getPosition().y, 90.0f, 1e-3f);
    heli->getCurrentState()->trigger(nullptr, nullptr, 0);
    EXPECT_TRUE(heli->getParams()->touchedGround);
    ticks(100);
    EXPECT_NEAR(heli->getPosition().y, 90.0f, 1e-3f);
    heli->setState("FreerideRun");
    EXPECT_FALSE(heli->getParams()->touchedGround);
}

// ---- "FreerideRun" and "ChaseCam" ----

TEST_F(HeliStatesTest, WithoutARiderTheRunStaysPutAndSaysSoEvery5000Ms)
{
    // The every-tick lines are trace lines.
    qbtest::LogLevels trace(LOG_TRACE);
    fly("FreerideRun");
    std::string out = quietTicks(624);
    EXPECT_EQ(out.find("NO RIDER"), std::string::npos);
    out = quietTicks(1);
    EXPECT_NE(out.find("NO RIDER FOR NEXT WWAYPOINT OF FR HELICOPTER -> STAY PUT"), std::string::npos);
    out = quietTicks(625);
    EXPECT_NE(out.find("NO RIDER FOR NEXT WWAYPOINT OF FR HELICOPTER -> STAY PUT"), std::string::npos);
    EXPECT_EQ(distance(heli->getPosition(), Point3D(0.0f, 100.0f, 0.0f)), 0.0f);
}

TEST_F(HeliStatesTest, TheRunLoitersThirtyDownhillOfTheRiderTenAboveTheSnow)
{
    ground = [](float, float z) { return -0.5f * z; };
    downhill = Point3D(0.0f, 0.3f, 2.0f); // the query's y is dropped and the direction normalised
    placeRider(Point3D(0.0f, 0.0f, 0.0f));
    fly("FreerideRun", "heli", Point3D(0.0f, 40.0f, 0.0f));
    const std::string out = quietTicks(625);
    EXPECT_EQ(out.find("NO RIDER"), std::string::npos);
    float fastest = 0.0f;
    Point3D last = heli->getPosition();
    for (int i = 0; i < 625; ++i) { // one waypoint period
        ticks(1);
        fastest = std::max(fastest, distance(heli->getPosition(), last));
        last = heli->getPosition();
    }
    EXPECT_LE(fastest, 12.0f * 0.008f * 1.02f);
    EXPECT_GE(fastest, 12.0f * 0.008f * 0.98f);
    // 5.5 from the waypoint (0, -5, 30) it stops.
    EXPECT_NEAR(distance(heli->getPosition(), Point3D(0.0f, -15.0f + 10.0f, 30.0f)), 5.5f, 0.2f);
}

TEST_F(HeliStatesTest, TheChaseFollowsAtTheTunedSpeed)
{
    ground = [](float, float) { return 0.0f; };
    placeRider(Point3D(0.0f, 0.0f, 0.0f));
    fly("ChaseCam", "heli", Point3D(0.0f, 10.0f, -200.0f));
    quietTicks(251);
    const Point3D start = heli->getPosition();
    ticks(125);
    EXPECT_NEAR(distance(heli->getPosition(), start), 18.0f, 0.4f);
}

TEST_F(HeliStatesTest, EveryFlyingStateStartsWithAStillSwayAndMotion)
{
    for (const char* state : {"LiftOff", "SDP", "FreerideInsertion", "FreerideRun", "ChaseCam"}) {
        SCOPED_TRACE(state);
        make();
        quietTicks(10);
        heli->setPosition(Point3D(0.0f, 200.0f, 0.0f));
        heli->setState(state);
        EXPECT_EQ(heli->getSwayPhase(), 0.0f);
        EXPECT_EQ(heli->getMovement(), 0.0f);
        EXPECT_EQ(heli->getVelocity().magsquared(), 0.0f);
    }
}

} // namespace
