// The landing and balance rules, the crash sequence and the impact damage, driven tick by tick
// through the gameplay parameters as the rider drives them.
#include "RiderTestWorld.h"

#include "rider/RiderGamePlayParams.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace ridertest;

namespace {

// Drives the gameplay parameters alone, without model or physics: a test sets velocity, up vector
// and contact count, and tick() hands them over before it runs one update. A tick stands for 8 ms,
// the default interval of TestWorld, so the expected times below are tick counts times eight.
// Results are read from the parameter blocks, the recorded HUD lines and the captured log. The
// world is declared before the parameters, so the services are in place when those are built and
// stay until they are gone.
class LandingTest : public ::testing::Test {
  protected:
    // One tick: the contacts of the step (-1: as in the tick before), then the rider's update.
    void tick(int contacts = -1)
    {
        // Contacts persist across ticks, so after tick(1) a plain tick() keeps the rider on the
        // ground and tick(0) lifts him off.
        if (contacts >= 0)
            lastContacts = contacts;
        params.airGround().setContacts(lastContacts, lastContacts > 0 ? 100.0f : 0.0f);
        RiderTickInput in;
        in.position = Point3D(0, 10, 0);
        in.velocity = velocity;
        in.forward = Point3D(0, 0, -1);
        in.right = Point3D(1, 0, 0);
        in.up = up;
        params.update(in);
    }
    // Takes off, flies for airMs and touches down.
    void flyAndLand(int airMs)
    {
        // The first tick already counts as air time: 1200 ms gives 1 + 149 = 150 ticks in the air,
        // and the touch-down tick follows.
        tick(0);
        for (int t = 8; t < airMs; t += 8)
            tick(0);
        tick(1);
    }
    // A velocity of the speed whose direction gives the drift factor (right axis +x).
    static Point3D sliding(float kmh, float driftFactor)
    {
        // The z part makes up the rest of the length, so the speed stays the one asked for: at 0.8
        // the direction is (-0.8, 0, -0.6). The factor must lie within -1 to 1, or the root has no
        // real value.
        const float s = kmh / 3.6f;
        return Point3D(-driftFactor * s, 0.0f, -std::sqrt(1.0f - driftFactor * driftFactor) * s);
    }

    TestWorld world;
    RiderGamePlayParams params{"rider0", "player"};
    Point3D velocity = sliding(25.0f, 0.0f);
    Point3D up{0.0f, 1.0f, 0.0f};
    int lastContacts = 0;
};

TEST_F(LandingTest, ASidewaysLandingBailsOnlyAfterALongFlightAtSpeed)
{
    // The slide is the same 0.8 in all rows. The first row has both the long flight and the speed;
    // the second shortens only the flight and the third lowers only the speed, and either is
    // enough to prevent the bail.
    const struct {
        int airMs;
        float kmh;
        bool bails;
    } cases[] = {{1200, 25.0f, true}, {904, 25.0f, false}, {1200, 10.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.airMs);
        // The rows share one set of parameters and one HUD, so the state and messages of the
        // previous row have to go first.
        params.init();
        world.hud.messages.clear();
        velocity = sliding(c.kmh, 0.8f);
        LogCapture log;
        flyAndLand(c.airMs);
        const std::string text = log.take();
        EXPECT_NEAR(params.physics().driftFactor, 0.8f, 0.01f);
        if (c.bails) {
            EXPECT_NE(text.find("bailed because of landing driftfactor > 0.7"), std::string::npos);
            // An ASSERT, as the next line reads element 0 and must not run on an empty list.
            ASSERT_EQ(world.hud.messages.size(), 1u);
            EXPECT_EQ(world.hud.messages[0], "Bailed - No Score");
            EXPECT_EQ(params.crash().state, CrashParams::kBailing);
        } else {
            EXPECT_NE(text.find("landed w/o bail"), std::string::npos);
            EXPECT_TRUE(world.hud.messages.empty());
            EXPECT_EQ(params.crash().state, CrashParams::kRiding);
        }
    }
}

TEST_F(LandingTest, LandingWithAGrabHeldBailsWithoutPoints)
{
    tick(0);
    // The grab begins after the take-off tick and is still set when the contact comes 20 ticks
    // later.
    params.grabs().kind = GrabParams::kIndyAir;
    LogCapture log;
    for (int i = 0; i < 20; ++i)
        tick(0);
    tick(1);
    EXPECT_NE(log.take().find("bailed because of: trick active"), std::string::npos);
    EXPECT_EQ(params.crash().state, CrashParams::kBailing);
    EXPECT_FALSE(params.grabs().isActive());
    EXPECT_EQ(params.score().getScore(), 0);
    ASSERT_EQ(world.hud.messages.size(), 1u);
    EXPECT_EQ(world.hud.messages[0], "Bailed - No Score");
}

// Under the drop's grace the failed landings (a grab held, sideways after a long flight at
// speed) score nothing, and as no bail follows, no "Bailed" message tells of one.
TEST_F(LandingTest, UnderTheGraceAFailedLandingScoresNothingAndSaysNoBail)
{
    for (const bool grab : {true, false}) {
        SCOPED_TRACE(grab ? "grab held" : "sideways");
        params.init();
        params.crash().grace = true;
        world.hud.messages.clear();
        // Each pass has a single reason to fail: the grab pass lands straight with factor 0, the
        // other lands at 0.8 with no grab.
        velocity = sliding(25.0f, grab ? 0.0f : 0.8f);
        tick(0);
        if (grab)
            params.grabs().kind = GrabParams::kIndyAir;
        LogCapture log;
        flyAndLand(1200);
        EXPECT_NE(log.take().find("landing failed under the grace: no bail, no score"), std::string::npos);
        EXPECT_EQ(params.crash().state, CrashParams::kRiding);
        EXPECT_EQ(params.score().getScore(), 0);
        EXPECT_FALSE(params.grabs().isActive());
        // The streamed text is evaluated only if the check fails, that is when there is a message
        // to read.
        EXPECT_TRUE(world.hud.messages.empty()) << world.hud.messages[0];
    }
}

TEST_F(LandingTest, OutOfBalanceOnTheGroundBailsJustAfterHalfASecond)
{
    // The countdown's lines are trace lines: they come every tick of the half second.
    qbtest::LogLevels trace(LOG_TRACE);
    for (int cause = 0; cause < 2; ++cause) {
        SCOPED_TRACE(cause == 0 ? "upside down" : "body touch");
        params.init();
        up = cause == 0 ? Point3D(0, -1, 0) : Point3D(0, 1, 0);
        LogCapture log;
        tick(1); // touch-down; the ground time must first pass 100 ms
        // Ground time reaches 104 ms in tick 13, the first value past 100, and the timer counts
        // from there: ticks 13 to 74 are 62 ticks, or 496 ms. One more tick makes 504 and passes
        // the half second.
        for (int i = 2; i <= 74; ++i) {
            // The touch is set anew before each tick; in the upside-down pass it stays false, so
            // the up vector alone is the cause.
            params.physics().fakeBodyTouch = cause == 1;
            tick();
        }
        EXPECT_EQ(params.crash().state, CrashParams::kRiding);
        EXPECT_FLOAT_EQ(params.outOfBalanceTimer, 496.0f);
        params.physics().fakeBodyTouch = cause == 1;
        tick();
        EXPECT_EQ(params.crash().state, CrashParams::kBailing);
        const std::string text = log.take();
        EXPECT_NE(text.find(">->-> out of balance!! going to bail in "), std::string::npos);
        EXPECT_EQ(count(text, "bailed because of: body out of balance"), 1);
    }
}

TEST_F(LandingTest, ABailAtRangeFourFallsTwoAndAHalfSecondsThenGetsUp)
{
    // 90 km/h lies in speed range 4, which starts at 80.
    velocity = sliding(90.0f, 0.0f);
    tick(1);
    params.crash().bail();
    std::vector<int> states{params.crash().state};
    int fallTicks = 0;
    // The limit of 2000 ticks, 16 seconds, makes a sequence that never gets back to riding fail
    // instead of hanging the test.
    for (int i = 0; i < 2000 && params.crash().state != CrashParams::kRiding; ++i) {
        if (params.crash().state == CrashParams::kLying)
            velocity = Point3D(); // the rider comes to rest
        tick();
        if (params.crash().state == CrashParams::kBailing)
            ++fallTicks;
        // Only changes are recorded, so a state that lasts many ticks appears once in the list.
        if (params.crash().state != states.back())
            states.push_back(params.crash().state);
    }
    EXPECT_EQ(states, (std::vector<int>{1, 4, 5, 3, 0}));
    EXPECT_EQ(fallTicks * 8, 2504); // the first whole tick at or past 2500 ms
}

TEST_F(LandingTest, JumpCancelsAFallAndGetsUpInTheAir)
{
    const struct {
        int from;
        bool inAir;
        int via;
    } cases[] = {{CrashParams::kBailing, false, CrashParams::kBailCancelled},
                 {CrashParams::kLying, true, CrashParams::kBackOnBoard},
                 {CrashParams::kLying, false, CrashParams::kGettingUp}};
    for (const auto& c : cases) {
        CrashParams crash;
        crash.init();
        crash.state = c.from;
        // The state was written directly, so one update runs in it before the skip is tried.
        crash.update(3, 8);
        crash.skip(c.inAir);
        EXPECT_EQ(crash.state, c.via);
        crash.update(3, 8);
        EXPECT_EQ(crash.state, c.via); // the new state's first tick
        crash.update(3, 8);
        // A cancelled bail and a return to the board last one tick and give way to riding in the
        // second; getting up takes longer.
        EXPECT_EQ(crash.state, c.via == CrashParams::kGettingUp ? CrashParams::kGettingUp : CrashParams::kRiding);
    }
    CrashParams dead;
    dead.init();
    dead.kill();
    // In the air a living rider who lies would get back on the board, as in the second row above;
    // after kill() the skip changes nothing.
    dead.skip(true);
    EXPECT_EQ(dead.state, CrashParams::kLying);
    dead.setGameOverCrash();
    EXPECT_TRUE(dead.hold);
}

TEST_F(LandingTest, ImpactLimitRecoveryAndGameOver)
{
    ImpactParams& impact = params.impact();
    impact.setProtection(1.0f);
    EXPECT_FLOAT_EQ(impact.limit, 30000.0f);
    impact.setProtection(0.4f);
    EXPECT_FLOAT_EQ(impact.limit, 18000.0f);

    impact.impact = 1000.0f;
    impact.update(8);
    EXPECT_FLOAT_EQ(impact.impact, 850.0f); // 150 per tick, whatever its length
    impact.update(16);
    EXPECT_FLOAT_EQ(impact.impact, 700.0f);

    // The recovery is taken off before the comparison, so the value must exceed the limit of 18000
    // by more than 150 to end the game.
    impact.impact = 18200.0f; // 18050 after this tick's recovery
    LogCapture log;
    impact.update(8);
    EXPECT_TRUE(impact.isGameOver());
    EXPECT_EQ(impact.countdown, 6000 - 8); // set and stepped in the same tick
    impact.update(8);
    // The second update finds the game already over and must not log the trigger again.
    EXPECT_EQ(count(log.take(), "dead triggered from ImpactPARAMS"), 1);
    // Recovery goes on after the game over: two updates take off 300, leaving 17900 of 18000, a
    // level just below 1 although the game stays lost.
    EXPECT_NEAR(impact.getImpactLevel(), (18200.0f - 300.0f) / 18000.0f, 1e-4f);
}

TEST_F(LandingTest, ContactDamageCountsOnlyInTheFirstSixHundredMilliseconds)
{
    ImpactParams& impact = params.impact();
    impact.addImpact(100.0f, false, 8); // in the air: nothing
    EXPECT_FLOAT_EQ(impact.impact, 0.0f);
    tick(1);
    impact.addImpact(100.0f, false, 8);
    EXPECT_FLOAT_EQ(impact.impact, 25.0f);
    // Written directly, as reaching it by ticks would take 76 of them. The same call that added 25
    // now adds nothing.
    params.airGround().groundTime = 601.0f;
    impact.addImpact(100.0f, false, 8);
    EXPECT_FLOAT_EQ(impact.impact, 25.0f);
    // With the flag set the hit counts in spite of the ground time, and adds the same 25.
    impact.addImpact(100.0f, true, 8);
    EXPECT_FLOAT_EQ(impact.impact, 50.0f);
}

TEST_F(LandingTest, AirAndGroundTimesAndHeight)
{
    // Ground at 4 under a rider whom tick() places at y = 10 gives the height of 6.
    world.ground = [](float, float) { return 4.0f; };
    tick(0);
    EXPECT_TRUE(params.airGround().isOnAir());
    EXPECT_FLOAT_EQ(params.airGround().height, 6.0f);
    tick(1);
    EXPECT_TRUE(params.airGround().landed);
    EXPECT_FLOAT_EQ(params.airGround().landingValue, 100.0f);
    // The touch-down tick counts as well: 13 ticks of 8 ms make 104, the first value past the 100
    // ms that confirm the ground.
    for (int i = 0; i < 12; ++i)
        tick();
    EXPECT_FALSE(params.airGround().landed);
    EXPECT_FLOAT_EQ(params.airGround().groundTime, 104.0f);
    EXPECT_TRUE(params.airGround().groundConfirmed);
    // The update has already used up the confirmation, so asking again in the same ground contact
    // yields false.
    EXPECT_FALSE(params.airGround().confirmGround()); // one-shot
    tick(0);
    EXPECT_TRUE(params.airGround().tookOff);
    EXPECT_FLOAT_EQ(params.airGround().groundTime, 0.0f);
}

} // namespace
