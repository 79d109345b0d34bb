// The helicopter entity without models: creation, hover sway and its fading, velocity, the
// render toggle, the cabin model's rider, the downwash decision, yaw and the parameter record.
#include "HeliTestWorld.h"

#include "heli/HelicopterEntity.h"

#include <cmath>

using namespace helitest;

namespace {

// The sway the helicopter shows at phase t (unfaded).
Point3D swayAt(float t)
{
    // At phase 0 this gives (0, 0.08, 0.05), so an unfaded sway is not zero at the start, and a
    // zero offset there means that something suppressed it.
    return Point3D(std::sin(t / 100.0f) * 0.002f, std::cos(t / 80.0f) * 0.08f,
                   std::sin(t / 50.0f) * 0.11f + std::cos(t / 35.0f) * 0.05f);
}

// A tolerance of 0 demands exact equality, which the tests use where the sway must be gone and not
// merely small.
void expectNear(const Point3D& a, const Point3D& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(HeliTest, TheFactoryMakesAHelicopterWithItsStatesAndVariant)
{
    struct Case {
        const char* model;
        int variant;
    } cases[] = {{"heli", 1}, {"heli_ec", 0}, {"heli_ch", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // Each row replaces the helicopter of the row before under the same entity name, so the
        // checks below always read the newest one.
        ASSERT_NE(make(c.model, Point3D(1.5f, 80.0f, -2.0f)), nullptr);
        EXPECT_EQ(heli->getModelVariant(), c.variant);
        EXPECT_EQ(heli->getParams()->modelVariant, c.variant);
        EXPECT_NE(lastStdout.find("helipos physik init: 1.5 : 80 : -2"), std::string::npos) << lastStdout;
        for (const char* state : {"LiftOff", "SDP", "FreerideInsertion", "FreerideRun", "ChaseCam"})
            EXPECT_NE(heli->findState(state), nullptr) << state;
        // The states are registered at creation but none is entered; a helicopter stays without a
        // current state until one is set.
        EXPECT_EQ(heli->getCurrentState(), nullptr);
        EXPECT_TRUE(heli->castsShadow());
        EXPECT_TRUE(heli->isMotionBlurred());
        EXPECT_EQ(heli->getRenderOrder(), AbstractEntity::kRenderOrderHelicopter);
        EXPECT_EQ(heli->getBodyModel(), nullptr); // no models without a GL context
    }
}

TEST_F(HeliTest, AnUnknownModelIsLoggedAndFliesAsVariantZero)
{
    // make() captures stdout itself and GoogleTest allows one capturer per stream, so only stderr
    // may be captured around it.
    testing::internal::CaptureStderr();
    make("heli_xx");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(heli.get(), nullptr);
    EXPECT_NE(err.find("unknown model \"heli_xx\""), std::string::npos) << err;
    EXPECT_EQ(heli->getModelVariant(), HelicopterEntity::kVariantEc);
    // A frame must also run for the fallback variant, not just the construction.
    heli->FrameMove();
}

TEST_F(HeliTest, StandingStillGivesZeroVelocityAndFullSway)
{
    make();
    // The jump from 100 to 130 builds up movement, so the zero below is reached by decay and is
    // not just the initial value.
    heli->setPosition(Point3D(0.0f, 130.0f, 0.0f)); // one large step first
    heli->FrameMove();
    EXPECT_GT(heli->getMovement(), 0.0f);
    ticks(5);
    // The exact comparison needs the decay to stop at 0 instead of leaving a remainder or going
    // negative.
    EXPECT_EQ(heli->getMovement(), 0.0f);
    const Point3D v = heli->getVelocity();
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    expectNear(heli->getSwayOffset(), swayAt(heli->getSwayPhase()), 1e-6f);
    // Keeps the comparison above from being met by two zero vectors: after six ticks the phase is
    // 4.32 and the offset about (0, 0.08, 0.059), some 0.1 long.
    EXPECT_GT(std::sqrt(heli->getSwayOffset().magsquared()), 0.01f);
}

TEST_F(HeliTest, AMoveBelowAHundredthIsHovering)
{
    make();
    heli->setPosition(heli->getPosition() + Point3D(0.0f, 0.0f, 0.009f));
    heli->FrameMove();
    EXPECT_EQ(heli->getVelocity().z, 0.0f);
    heli->setPosition(heli->getPosition() + Point3D(0.0f, 0.0f, 0.5f));
    heli->FrameMove();
    // The result is 0.5 and not 0.509: the hovering frame reports no velocity but still takes the
    // new position as the base for the next difference.
    EXPECT_FLOAT_EQ(heli->getVelocity().z, 0.5f);
}

TEST_F(HeliTest, FlyingFiftyUnitsFadesTheSwayAndHoveringBringsItBack)
{
    make();
    // 30 steps of 2 make 60 units, more than the fade needs, so the movement has to be held at its
    // maximum.
    for (int i = 0; i < 30; ++i) {
        heli->setPosition(heli->getPosition() + Point3D(2.0f, 0.0f, 0.0f));
        heli->FrameMove();
    }
    EXPECT_EQ(heli->getMovement(), HelicopterEntity::kMaxMovement);
    expectNear(heli->getSwayOffset(), Point3D(), 0.0f);
    // Five still frames must bring even the full movement back to 0, so the sway returns much
    // faster than these 30 frames of flight took.
    ticks(5);
    EXPECT_EQ(heli->getMovement(), 0.0f);
    expectNear(heli->getSwayOffset(), swayAt(heli->getSwayPhase()), 1e-6f);
}

// An integer phase advanced by interval x 0.09 never moves at the 8 ms tick, and the sway stood
// still; the fraction is kept.
TEST_F(HeliTest, TheSwayMovesAtTheNormalTick)
{
    make();
    ticks(1);
    EXPECT_FLOAT_EQ(heli->getSwayPhase(), 0.72f);
    const Point3D first = heli->getSwayOffset();
    ticks(100);
    // 101 ticks of 0.72 add up to 72.72; the tolerance is wider than above because the rounding of
    // each float addition accumulates.
    EXPECT_NEAR(heli->getSwayPhase(), 72.72f, 1e-3f);
    // The z offset goes from about 0.052 at phase 0.72 to about 0.085 at 72.72, well over the
    // required change.
    EXPECT_GT(std::fabs(heli->getSwayOffset().z - first.z), 0.01f);
    interval = 16;
    ticks(1);
    EXPECT_NEAR(heli->getSwayPhase(), 74.16f, 1e-3f);
}

TEST_F(HeliTest, TheSwayPhaseWrapsAbove36000)
{
    make();
    interval = 100000; // 9000 of phase per tick
    ticks(4);
    // Four ticks reach 36000 exactly, which is still kept, because only a phase above the limit
    // wraps.
    EXPECT_FLOAT_EQ(heli->getSwayPhase(), 36000.0f);
    ticks(1);
    // The phase restarts at 0 and does not carry the excess over: 45000 becomes 0, not 9000.
    EXPECT_EQ(heli->getSwayPhase(), 0.0f);
}

TEST_F(HeliTest, WithRenderingToggledOffNothingHappens)
{
    make();
    ticks(2);
    const float phase = heli->getSwayPhase();
    const int wind = heli->getWindCounter();
    const int updates = downwash->updates;
    // The toggle is shared by all helicopters, not held by this one; the fixture sets it back to 1
    // so that later tests are not affected.
    HelicopterEntity::renderEnabled() = 0;
    heli->setPosition(heli->getPosition() + Point3D(5.0f, 0.0f, 0.0f));
    heli->FrameMove();
    heli->Render();
    EXPECT_EQ(heli->getVelocity().x, 0.0f);
    EXPECT_EQ(heli->getSwayPhase(), phase);
    EXPECT_EQ(heli->getWindCounter(), wind);
    EXPECT_EQ(downwash->updates, updates);
    EXPECT_EQ(downwash->renders, 0);
}

TEST_F(HeliTest, TheWindCounterCyclesThroughNineImages)
{
    make();
    ticks(8);
    // The counter runs from 0 to 8, so the ninth tick returns it to 0.
    EXPECT_EQ(heli->getWindCounter(), 8);
    ticks(1);
    EXPECT_EQ(heli->getWindCounter(), 0);
}

TEST_F(HeliTest, TheCabinModelSwaysOnlyWithoutARider)
{
    make("heli_ch");
    ticks(3);
    EXPECT_GT(heli->getSwayOffset().magsquared(), 0.0f);
    heli->setRiderAttached(true);
    ticks(1);
    // The rider's flag cuts the sway within one tick instead of fading it, and clearing the flag
    // restores it just as quickly.
    expectNear(heli->getSwayOffset(), Point3D(), 0.0f);
    heli->setRiderAttached(false);
    ticks(1);
    EXPECT_GT(heli->getSwayOffset().magsquared(), 0.0f);

    make("heli"); // the rider's flag stops only the cabin model's sway
    heli->setRiderAttached(true);
    ticks(1);
    EXPECT_GT(heli->getSwayOffset().magsquared(), 0.0f);
}

TEST_F(HeliTest, GroundCloserThanTwentyStirsTheSnow)
{
    make("heli", Point3D(3.0f, 19.9f, 4.0f));
    heli->FrameMove();
    EXPECT_TRUE(downwash->running);
    EXPECT_TRUE(heli->downwashActive());
    expectNear(downwash->ground, Point3D(3.0f, 0.0f, 4.0f), 1e-5f);
    EXPECT_NEAR(downwash->height, 19.9f, 1e-4f);
    // The limit is exclusive: over ground at height 0, a distance of 19.9 runs the downwash and
    // exactly 20 stops it.
    heli->setPosition(Point3D(3.0f, 20.0f, 4.0f));
    heli->FrameMove();
    EXPECT_FALSE(downwash->running);
    EXPECT_FALSE(heli->downwashActive());
    ground = nullptr; // no ground hit at all
    // A height of 5 would be close enough, so it is the missing ray hit alone that keeps the
    // downwash off.
    heli->setPosition(Point3D(3.0f, 5.0f, 4.0f));
    heli->FrameMove();
    EXPECT_FALSE(downwash->running);
    // The downwash is updated on each of the three frames, including the two in which it is
    // stopped.
    EXPECT_EQ(downwash->updates, 3);
}

TEST_F(HeliTest, YawClampsItsInputAndTurnsByIntervalOver64)
{
    // The input is limited to 0.1 either way before scaling: 0.5 becomes 0.1, and 0.1 x 8 / 64 =
    // 0.0125, while 0.1 x 32 / 64 = 0.05.
    struct Case {
        float input;
        int interval;
        float angle;
    } cases[] = {{0.05f, 8, 0.00625f}, {0.5f, 8, 0.0125f}, {-3.0f, 8, -0.0125f}, {0.1f, 32, 0.05f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        make();
        // The service reads this member at call time, so it must be set before yaw() but may be
        // set after the helicopter is made.
        interval = c.interval;
        heli->yaw(c.input);
        heli->updateAxes();
        const Point3D f = heli->getForward();
        EXPECT_NEAR(std::atan2(-f.x, f.z), c.angle, 1e-5f); // a positive angle turns towards -x
        EXPECT_FLOAT_EQ(heli->getPosition().y, 100.0f);
    }
}

TEST_F(HeliTest, ThePositionAndTheTouchedGroundFlagReachTheParameters)
{
    make();
    heli->setPosition(Point3D(7.0f, 60.0f, 8.0f));
    heli->FrameMove();
    EXPECT_EQ(heli->getParams()->position.x, 7.0f);
    EXPECT_EQ(heli->getParams()->position.y, 60.0f);
    // The flag is expected in the parameters at once, without another frame.
    heli->setTouchedGround(true);
    EXPECT_TRUE(heli->getParams()->touchedGround);
    EXPECT_FLOAT_EQ(heli->getHeightAboveTerrain(), 60.0f);
}

TEST_F(HeliTest, TheCamerasAndTheRiderSeeItThroughTheirSeams)
{
    make("heli_ch");
    ticks(2);
    // Starting from the base pointer matters: a dynamic_cast to an interface the helicopter no
    // longer implements still compiles, and only the null checks below would show the loss.
    AbstractEntity* e = heli.get();
    auto* carrier = dynamic_cast<RiderCarrier*>(e);
    auto* hover = dynamic_cast<HoverSwaySource*>(e);
    ASSERT_NE(carrier, nullptr);
    ASSERT_NE(hover, nullptr);
    EXPECT_EQ(carrier->getModelVariant(), RiderCarrier::kCabinVariant);
    expectNear(hover->getSwayOffset(), heli->getSwayOffset(), 0.0f);
}

} // namespace
