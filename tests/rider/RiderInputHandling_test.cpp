// The ride control against a recording board: steering, jumps, push-offs, the critical-low hold,
// slides, stance, braking and the board's crash layouts, with the gameplay values set by hand.
#include "RecordingBoard.h"
#include "RiderTestWorld.h"

#include "input/AbstractController.h"
#include "rider/RiderGamePlayParams.h"
#include "rider/RiderInputHandling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace ridertest;

namespace {

// The right stick as a table sets it.
class StickController : public AbstractController {
  public:
    // Ignores the point it is given and copies the test's values into the right stick, counting
    // the call so a test can tell whether the stick was polled at all.
    bool update(Point3D) override
    {
        right_analog_X_axis_ = x;
        right_analog_Y_axis_ = y;
        ++updates;
        return true;
    }
    float x = 0.0f, y = 0.0f;
    int updates = 0;
};

// Runs the ride control alone: no physics step and no rider tick, so ground time, air time and
// speed range keep the values a test gives them. What the control decides is read from the calls
// the board recorded.
class RideControlTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // Tests with a table call SetUp again for each row, so all state is renewed here. The
        // board is assigned in place, which keeps its address the same for the control that points
        // to it.
        board = RecordingBoard();
        stick.x = stick.y = 0.0f;
        world.ground = [](float, float) { return 0.0f; };
        testing::internal::CaptureStdout();
        params.reset(new RiderGamePlayParams("rider0", "player"));
        testing::internal::GetCapturedStdout();
        ride.reset(new RiderInputHandling(&board, params.get()));
        // 3000 is past the 2000 at which steering is fully faded in, so tests that do not set a
        // ground time get the whole steer.
        ground(3000.0f);
    }
    void ground(float groundTime)
    {
        params->airGround().status = AirGroundParams::kOnGround;
        params->airGround().groundTime = groundTime;
        params->airGround().airTime = 0.0f;
    }
    void air(float airTime)
    {
        params->airGround().status = AirGroundParams::kInAir;
        params->airGround().airTime = airTime;
    }
    // Each update counts as 8 ms, which is where the tick numbers in the tests come from.
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            ride->update(&stick, rotation, Point3D());
    }

    TestWorld world;
    std::unique_ptr<RiderGamePlayParams> params;
    RecordingBoard board;
    // Declared after the parameters and the board it points to, so it is destroyed before them.
    std::unique_ptr<RiderInputHandling> ride;
    StickController stick;
    Matrix4 rotation; // nose along -z
};

} // namespace

// The steer grows with the time on the ground and is full from 2000 ms: 500 / 2000 gives 0.25, and
// 5000 stays capped at 1.
TEST_F(RideControlTest, SteeringFadesInAfterLanding)
{
    stick.x = 1.0f;
    const float cases[][2] = {{500.0f, 0.25f}, {1000.0f, 0.5f}, {2000.0f, 1.0f}, {5000.0f, 1.0f}};
    for (const auto& c : cases) {
        ground(c[0]);
        tick();
        EXPECT_FLOAT_EQ(params->control().steer, c[1]) << c[0];
        EXPECT_FLOAT_EQ(board.input[BoardControlInput::kSteer], c[1]) << c[0];
    }
    // One poll for each tick, and each of the four rows ticks once.
    EXPECT_EQ(stick.updates, 4);
}

TEST_F(RideControlTest, JumpTakesOffWithTheGroundChargeWithinTheGrace)
{
    // Indexed by the speed range: range 0 jumps with 0.2, ranges 3 and 4 with 0.6, ranges 5 and 6
    // with the full 1.0.
    const float factors[] = {0.2f, 0.4f, 0.5f, 0.6f, 0.6f, 1.0f, 1.0f};
    for (int range = 0; range <= 6; ++range) {
        SCOPED_TRACE(range);
        board.clear();
        ground(3000.0f);
        params->speed().speedRange = range;
        ride->setButtonStatus(RiderInputHandling::kJumpButton, true);
        // 40 ticks charge the jump for 320 ms, which has to bring the charge above 0.5.
        tick(40);
        const float charge = params->airGround().jumpCharge;
        ASSERT_GT(charge, 0.5f);
        // The button is still down for one tick in the air. The charge read on the ground must
        // come through unchanged, as the release afterwards is expected to use exactly that value.
        air(150.0f);
        tick();
        ride->setButtonStatus(RiderInputHandling::kJumpButton, false);
        tick();
        ASSERT_EQ(board.named("AddUpwardForce").size(), 1u);
        char expected[64];
        std::snprintf(expected, sizeof expected, "AddUpwardForce %g %g", charge, factors[range]);
        EXPECT_EQ(board.named("AddUpwardForce")[0], expected);
        // The charge is spent by the jump, so the next one starts from zero.
        EXPECT_EQ(params->airGround().jumpCharge, 0.0f);
    }

    // 250 ms after the lip is too late.
    board.clear();
    ground(3000.0f);
    ride->setButtonStatus(RiderInputHandling::kJumpButton, true);
    tick(40);
    // Charged just as above, so only the air time differs: the grace ends somewhere between the
    // 150 that still jumps and this 250.
    air(250.0f);
    ride->setButtonStatus(RiderInputHandling::kJumpButton, false);
    tick();
    EXPECT_EQ(board.count("AddUpwardForce"), 0);
}

TEST_F(RideControlTest, NoJumpWhileBraking)
{
    ride->setButtonStatus(RiderInputHandling::kBrakeButton, true);
    // The brake needs a few ticks to build up past 0.01 before the jump is tried, and its button
    // stays down through the whole charge and release.
    tick(5);
    ASSERT_GT(ride->brakeAmount, 0.01f);
    ride->setButtonStatus(RiderInputHandling::kJumpButton, true);
    tick(40);
    ride->setButtonStatus(RiderInputHandling::kJumpButton, false);
    tick();
    EXPECT_EQ(board.count("AddUpwardForce"), 0);
}

// The first multiple of 8 ms past 750 is 752, or 94 ticks, since 93 ticks make only 744.
TEST_F(RideControlTest, PushOffEvery750MsUpTo101Pushes)
{
    params->speed().speedRange = 0;
    ride->setButtonStatus(RiderInputHandling::kJumpButton, true);
    tick(94 * 10);
    EXPECT_EQ(board.count("SetForwardVelocity"), 10); // one per 752 ms
    // A hundred more intervals would bring the count to 110, but it stops at 101.
    tick(94 * 100);
    EXPECT_EQ(board.count("SetForwardVelocity"), 101);
    tick(94 * 5);
    EXPECT_EQ(board.count("SetForwardVelocity"), 101);
    // A single tick at a higher speed range frees the push-offs again, so one more interval at
    // range 0 gives number 102.
    params->speed().speedRange = 3;
    tick();
    params->speed().speedRange = 0;
    tick(94);
    EXPECT_EQ(board.count("SetForwardVelocity"), 102);
}

TEST_F(RideControlTest, CriticalLowHoldsTheBoardUntilAPushOff)
{
    params->speed().criticalLow = true;
    tick(3);
    EXPECT_EQ(board.count("SetKinematic 1"), 3);
    EXPECT_TRUE(params->control().hold);
    board.clear();
    ride->setButtonStatus(RiderInputHandling::kJumpButton, true);
    // One tick is enough: a push-off out of the critical low does not wait for the 750 ms. It must
    // free the board in the same tick and not hold it again.
    tick();
    EXPECT_EQ(board.calls.size() > 0, true);
    EXPECT_EQ(board.count("SetKinematic 0"), 1);
    EXPECT_EQ(board.count("SetForwardVelocity"), 1);
    EXPECT_EQ(board.count("SetKinematic 1"), 0);
    EXPECT_FALSE(params->speed().criticalLow);
    EXPECT_FALSE(params->control().hold);
}

TEST_F(RideControlTest, SteeringIntoASlideIsDropped)
{
    // With this drift only a steer to the positive side is dropped to 0, while the opposite steer
    // passes in full, so the rider can still steer out of the slide.
    params->physics().driftFactor = 0.9f;
    stick.x = 1.0f;
    tick();
    EXPECT_EQ(board.named("Steer").back(), "Steer 0");
    stick.x = -1.0f;
    tick();
    EXPECT_EQ(board.named("Steer").back(), "Steer -1");
}

TEST_F(RideControlTest, FakeyAfter125MsBackAtOnce)
{
    params->physics().velocity = Point3D(0.0f, 0.0f, 5.0f); // travelling tail first
    // 15 ticks are 120 ms, just short of the limit, and the 16th makes 128. The way back needs
    // only a single tick.
    tick(15);
    EXPECT_FALSE(params->control().fakey);
    tick();
    EXPECT_TRUE(params->control().fakey);
    EXPECT_EQ(params->control().getFakeyFactor(), -1);
    params->physics().velocity = Point3D(0.0f, 0.0f, -5.0f);
    tick();
    EXPECT_FALSE(params->control().fakey);
}

// Braking picks its row by the board's travel against its nose and side and by the steer, and
// turns the board through that row's one call on every tick of the brake, no other turn besides.
// Straight down the nose without a turning steer the board is held straight (a slight steer
// below the turning threshold turns it gently); a travel that fits no row leaves it unturned.
TEST_F(RideControlTest, BrakeRowsInOrder)
{
    // Comparisons with NaN are false, so such a travel fits no row and the brake kind stays 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Point3D velocity;
        float steer;
        int kind;
        const char* call; // the board call that turns the board (its name)
        float value;
    };
    // A diagonal travel has a cosine of 0.7071 to both the nose and the side, so g is about 58.6.
    // The sign in the table tells which way the board is turned.
    const float g = 200.0f * (1.0f - 0.7071f);
    const Case cases[] = {
        {Point3D(1, 0, -1), 0.0f, 2, "SetAngularVelocityAlong", g},
        {Point3D(1, 0, 1), 0.0f, 2, "SetAngularVelocityAlong", -g},
        {Point3D(-1, 0, 1), 0.0f, 1, "SetAngularVelocityAlong", g},
        {Point3D(-1, 0, -1), 0.0f, 1, "SetAngularVelocityAlong", -g},
        {Point3D(1, 0, 0), 0.5f, 3, "SetSpinRate", 0.0f},
        {Point3D(-1, 0, 0), 0.0f, 4, "SetSpinRate", 0.0f},
        {Point3D(0, 0, -1), 0.5f, 1, "SetSpinRate", -100.0f},
        {Point3D(0, 0, -1), -0.5f, 2, "SetSpinRate", 100.0f},
        {Point3D(1, 0, -1), 0.5f, 1, "SetSpinRate", -100.0f},
        {Point3D(0, 0, -1), 0.0f, 5, "SetSpinRate", 0.0f},
        {Point3D(0, 0, -1), 0.05f, 5, "SetSpinRate", -20.0f},
        {Point3D(nan, nan, nan), 0.0f, 0, nullptr, 0.0f},
    };
    const int ticks = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " steer " << c.steer);
        // A fresh control for each row, so no brake button, brake amount or recorded call carries
        // over from the row before.
        SetUp();
        // The travel is given through the board, not through the parameters' velocity.
        board.velocity = c.velocity;
        stick.x = c.steer;
        ride->setButtonStatus(RiderInputHandling::kBrakeButton, true);
        tick(ticks);
        EXPECT_EQ(params->control().brakeKind, c.kind);
        // Both turning calls are counted together. With the named one also at one per tick, this
        // shows that the other was never used.
        const int turns = board.count("SetSpinRate") + board.count("SetAngularVelocityAlong");
        if (!c.call) {
            EXPECT_EQ(turns, 0);
            continue;
        }
        const std::vector<std::string> calls = board.named(c.call);
        EXPECT_EQ(calls.size(), static_cast<size_t>(ticks));
        EXPECT_EQ(turns, ticks);
        // The value is the last word of the recorded call, so it is read from behind the last
        // space, whatever arguments come before it.
        for (const std::string& call : calls)
            EXPECT_NEAR(std::stof(call.substr(call.rfind(' ') + 1)), c.value, 0.05f) << call;
    }
}

TEST_F(RideControlTest, CrashLayoutsAtTheEndOfEachState)
{
    struct Case {
        int state;
        float radius, com, ballHeight, friction[3], linear, angular, max;
        bool slide;
    };
    const Case cases[] = {
        {CrashParams::kBailing, 0.4f, 0.25f, 0.25f, {0, 0, 50}, 0.2f, 0.1f, 5, false},
        {CrashParams::kRecovering, 0.1f, 0.0f, 0.5f, {0, 1, 1}, 0.2f, 0.1f, 3, false},
        {CrashParams::kLying, 0.1f, 0.25f, 0.5f, {0, 0, 0.1f}, 0.5f, 0.001f, 10, true},
        {CrashParams::kGettingUp, 0.5f, -0.25f, 0.5f, {0, 0, 20}, 3.0f, 0.1f, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        SetUp();
        params->crash().state = c.state;
        // Progress 1 is the end of the state, where the layout must have reached the table's
        // values exactly.
        params->crash().progress = 1.0f;
        tick(2); // the first tick of a state counts as progress 0
        // The board keeps the latest value under each call's name, so this reads the second tick
        // and not the first.
        EXPECT_FLOAT_EQ(board.last["SetCentreBallRadius"], c.radius);
        EXPECT_FLOAT_EQ(board.last["SetCentreOfMassOffset"], c.com);
        EXPECT_FLOAT_EQ(board.last["SetCentreBallPosition"], c.ballHeight);
        EXPECT_EQ(board.friction, std::vector<float>(c.friction, c.friction + 3));
        EXPECT_FLOAT_EQ(board.last["SetLinearDampingScaled"], c.linear);
        EXPECT_FLOAT_EQ(board.last["SetAngularDampingScaled"], c.angular);
        EXPECT_FLOAT_EQ(board.last["SetMaxAngularVelocity"], c.max);
        // Only the lying and getting-up rows check the slide values; for the other two they are
        // left open.
        if (c.slide) {
            EXPECT_EQ(board.slide, std::vector<float>({0.0f, 1.0f}));
        }
    }
}

TEST_F(RideControlTest, ButtonsAndStickWithoutController)
{
    stick.x = 0.8f;
    ride->setButtonStatus(RiderInputHandling::kJumpButton, true);
    // The button arms the jump at once, before any update runs.
    EXPECT_TRUE(ride->jumpArmed);
    ride->setButtonStatus(7, true); // not a ride button
    // Without a controller the update must leave the board alone even though a jump is armed.
    ride->update(nullptr, rotation, Point3D());
    EXPECT_EQ(board.calls.size(), 0u);
    EXPECT_EQ(stick.updates, 0);
}
