// Board contacts, tracks and the model's pose on a rider without its model, with contacts
// handed in as the board reports them and the snow marks recorded.
#include "RiderTestWorld.h"
#include "support/PhysicFixture.h"

#include "entity/EntityFactory.h"
#include "rider/RiderEntity.h"
#include "rider/RiderGamePlayParams.h"
#include "rider/RiderSnowMarks.h"
#include "sound/SoundInputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace ridertest;

namespace {

// Keeps what the rider asks to be drawn: for a spray only its kind, for a track node both edge
// points and the width.
class RecordingMarks : public RiderSnowMarks {
  public:
    struct Node {
        int track;
        Point3D right, left;
        float width;
    };
    void spraySurface(int kind, const Point3D&, float, float, const Point3D&) override { sprays.push_back(kind); }
    void addTrackNode(int track, const Point3D& r, const Point3D& l, float width) override
    {
        nodes.push_back(Node{track, r, l, width});
    }
    std::vector<int> sprays;
    std::vector<Node> nodes;
};

// Puts a rider half a unit above flat ground at height 0, with the marks recorded. Tests set its
// parameters directly, hand in contacts or run the pose, and then read the parameters and marks.
class RiderContactsTest : public ptest::PhysicsTest {
  protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        world.reset(new TestWorld);
        world->physics = engine.get();
        world->ground = [](float, float) { return 0.0f; };
        // The service holds a plain pointer to a member of this fixture.
        riderServices().snowMarks = &marks;
        testing::internal::CaptureStdout();
        AbstractEntity* e =
            EntityFactory::instance()->createEntity("Rider", "rider0", "jorry", Point3D(0, 0.5f, 0), nullptr, nullptr);
        testing::internal::GetCapturedStdout();
        rider = dynamic_cast<RiderEntity*>(e);
        // The cast gives null if no rider was created; stopping here keeps the lines below from
        // using it.
        ASSERT_TRUE(rider.get() != nullptr);
        world->entities["rider0"] = rider.get();
        rider->updateAxes();
        params = rider->getParams();
        params->airGround().status = AirGroundParams::kOnGround;
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the rider before the world, and the world
        // before the physics engine it points to.
        rider = nullptr;
        world.reset();
        PhysicsTest::TearDown();
    }
    void contact(int kind, const Point3D& at)
    {
        // The last two arguments are the same for every contact, so tests differ only in kind and
        // place.
        rider->addContactPoint(kind, at, Point3D(0, 100, 0), Point3D(1, 0, 0));
    }
    void process()
    {
        testing::internal::CaptureStdout();
        // Uses up the contacts handed in before it. Called again without new ones, it finds the
        // rider in the air.
        rider->processContacts();
        testing::internal::GetCapturedStdout();
    }
    void pose(int ticks = 1)
    {
        testing::internal::CaptureStdout();
        // Each pass is one 8 ms tick, so pose(25) covers 200 ms.
        for (int i = 0; i < ticks; ++i)
            rider->updateModelPose(false);
        testing::internal::GetCapturedStdout();
    }

    std::unique_ptr<TestWorld> world;
    RecordingMarks marks;
    RefPtr<RiderEntity> rider;
    RiderGamePlayParams* params = nullptr;
};

} // namespace

TEST_F(RiderContactsTest, ContactsSetGroundEdgesSpraysAndTrack)
{
    contact(2, Point3D(0.3f, 0.0f, 0.5f));
    contact(2, Point3D(0.9f, 0.0f, 0.5f)); // the same kind again: not counted
    contact(5, Point3D(-0.3f, 0.0f, -0.5f));
    // Starts in the air so that the contacts make a landing: process has to clear the air status
    // and set landed.
    params->airGround().status = AirGroundParams::kInAir;
    process();
    EXPECT_FALSE(params->airGround().isOnAir());
    EXPECT_TRUE(params->airGround().landed);
    // Three contacts give two sprays, since the second one of kind 2 is dropped. For the same
    // reason the right edge stays at x 0.3 and not 0.9.
    EXPECT_EQ(marks.sprays.size(), 2u);
    EXPECT_NEAR(params->rightEdgePoint.x, 0.3f, 1e-5f);
    EXPECT_NEAR(params->leftEdgePoint.x, -0.3f, 1e-5f);
    ASSERT_EQ(marks.nodes.size(), 1u);
    EXPECT_EQ(marks.nodes[0].track, RiderSnowMarks::kEdgeTrack);
    EXPECT_FLOAT_EQ(marks.nodes[0].width, 1.0f); // standing: 10 x 0 + 1
    // The ground is at 0, so the track point is placed 0.01 above it.
    EXPECT_FLOAT_EQ(marks.nodes[0].right.y, 0.01f);

    // No contact: in the air.
    process();
    EXPECT_TRUE(params->airGround().isOnAir());
}

TEST_F(RiderContactsTest, MissingEdgePointAndNanAndBadKinds)
{
    contact(3, Point3D(-0.4f, 0.0f, 0.0f));
    process();
    // The one contact leaves the right edge without a point of its own. It gets one 0.2 away in x
    // and in z: -0.4 + 0.2 = -0.2 and 0 + 0.2 = 0.2.
    EXPECT_NEAR(params->rightEdgePoint.x, -0.2f, 1e-5f);
    EXPECT_NEAR(params->rightEdgePoint.z, 0.2f, 1e-5f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Capturing starts after the valid contact, so the text covers only the three bad ones.
    LogCapture log;
    contact(3, Point3D(0.3f, nan, 0.0f)); // a point that is not one
    contact(120, Point3D(0, 0, 0));       // beyond the marks: ignored
    contact(-1, Point3D(0, 0, 0));
    process();
    const std::string text = log.take();
    EXPECT_EQ(count(text, "CONTACTPOINTS NAN ALERT !!!!!!!!!!!!!!!"), 1);
    EXPECT_EQ(count(text, "contact kind 120 ignored"), 1);
    EXPECT_EQ(count(text, "contact kind -1 ignored"), 1);
}

TEST_F(RiderContactsTest, RockBailsAndHardSurfacesLeaveNoTrack)
{
    // One row: surface kind, its share at the contact, and whether a track and a bail must follow.
    struct Case {
        int kind;
        float share;
        bool track;
        bool bail;
    };
    // The rows sit on both sides of the limits, which belong to the lower side. Kind 1 leaves a
    // track at 0.5 and bails at 0.51; kind 2 leaves a track at 0.6 and loses it at 0.61 without a
    // bail.
    const Case cases[] = {
        {0, 1.0f, true, false}, {1, 0.5f, true, false},   {1, 0.51f, false, true},
        {2, 0.6f, true, false}, {2, 0.61f, false, false},
    };
    for (const Case& c : cases) {
        // Names the row in a failure as one number: kind 1 with share 0.51 shows as about 10.51.
        SCOPED_TRACE(c.kind * 10 + c.share);
        marks.nodes.clear();
        // Undoes the bail of the row before, which would otherwise make the next row look like a
        // bail.
        params->crash().state = CrashParams::kRiding;
        world->surfaceKind = c.kind;
        world->surfaceShare = c.share;
        contact(1, Point3D(0.3f, 0.0f, 0.0f));
        contact(4, Point3D(-0.3f, 0.0f, 0.0f));
        process();
        EXPECT_EQ(marks.nodes.size(), c.track ? 1u : 0u);
        EXPECT_EQ(params->crash().state == CrashParams::kBailing, c.bail);
    }
}

TEST_F(RiderContactsTest, TrackWidthGrowsWithSpeedAndHandTracksNeedATerrain)
{
    params->speed().speed = 70.0f / 3.6f; // half of full speed
    rider->updateBoardBase(1, Point3D(0.0f, 0.0f, 0.0f), Point3D());
    ASSERT_EQ(marks.nodes.size(), 1u);
    EXPECT_EQ(marks.nodes[0].track, RiderSnowMarks::kHandTrack1);
    // Half of full speed gives 10 x 0.5 + 1 = 6.
    EXPECT_NEAR(marks.nodes[0].width, 6.0f, 1e-3f);
    // Without a ground function no node is added, so the count stays at the one from before.
    world->ground = nullptr;
    rider->updateBoardBase(3, Point3D(0.0f, 0.0f, 0.0f), Point3D());
    EXPECT_EQ(marks.nodes.size(), 1u);
}

TEST_F(RiderContactsTest, StillInFreshSnowSinksAndSpeedLiftsOut)
{
    // Standing still on the ground for 25 ticks sinks the rider by 0.2, and the model's height
    // drops by the same amount, from 0.5 to 0.3.
    pose(25);
    EXPECT_NEAR(params->sinkDepth, 0.2f, 1e-5f);
    EXPECT_NEAR(rider->getLocalMatrix().m[13], 0.5f - 0.2f, 1e-5f);
    params->speed().speed = 140.0f / 3.6f;
    pose(25);
    EXPECT_NEAR(params->sinkDepth, 0.0f, 1e-5f);
    // Speed 0 would sink the rider on the ground; in the air the depth must stay 0.
    params->airGround().status = AirGroundParams::kInAir;
    params->speed().speed = 0.0f;
    pose(25);
    EXPECT_NEAR(params->sinkDepth, 0.0f, 1e-5f);
}

TEST_F(RiderContactsTest, LandingBumpFadesAndComesOncePer2000Ms)
{
    params->speed().speed = 140.0f / 3.6f; // no sinking of its own
    params->speed().speedRange = 4;
    // 260 x 8 = 2080 ms, more than the 2000 ms that must lie between two bumps.
    pose(260); // long after any earlier landing
    params->airGround().landed = true;
    pose();
    // One tick adds only a twentieth of the bump to the depth, 0.42 / 20 = 0.021, hence the factor
    // 20.
    EXPECT_NEAR(params->sinkDepth * 20.0f, 0.42f, 1e-4f); // 0.5, less this tick's 0.08
    params->airGround().landed = false;
    pose();
    // The bump has fallen by another 0.08 to 0.34, and the depth holds the sum of both ticks: 0.76
    // / 20 = 0.038.
    EXPECT_NEAR(params->sinkDepth * 20.0f, 0.42f + 0.34f, 1e-4f);
    pose(100); // 800 ms later another landing: no new bump
    params->airGround().landed = true;
    pose();
    EXPECT_NEAR(params->sinkDepth, 0.0f, 1e-5f);
    params->airGround().landed = false;
    // The next landing comes 253 ticks, or 2024 ms, after the first but only 1208 ms after the
    // ignored one. So the wait runs from the last bump, and an ignored landing does not restart
    // it.
    pose(150); // past 2000 ms: the next one bumps again
    params->airGround().landed = true;
    pose();
    EXPECT_NEAR(params->sinkDepth * 20.0f, 0.42f, 1e-4f);
}

TEST_F(RiderContactsTest, SoundSnapshotFromTheParameters)
{
    params->speed().speed = 70.0f / 3.6f;
    params->control().brakeAmount = 0.4f;
    params->control().drift = 0.3f;
    params->control().steer = -0.7f;
    params->crash().state = CrashParams::kLying;
    params->flips().level = 2;
    params->spins().level = 3;
    params->grabs().kind = 1;
    params->score().addScore(1000);
    // The displayed score trails the real one: after this single 8 ms update it shows 4 of the
    // 1000.
    params->score().update(8);
    params->airGround().restart = 1;
    // Strong enough to start the carving bonus: one update shows two letters and pays 300, which
    // gives the text length 2 and the score 1300 below.
    params->edgeTracker().carvingStrength = 0.95f;
    params->bonusEvents().update();
    snd::RiderSoundState s;
    params->fillSoundState(s);
    EXPECT_NEAR(s.speed, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(s.brake, 0.4f);
    EXPECT_FLOAT_EQ(s.driftControl, 0.3f);
    EXPECT_FLOAT_EQ(s.lateral, -0.7f);
    // A rider who is lying counts as bailing for the sound.
    EXPECT_EQ(s.bailing, 1);
    EXPECT_EQ(s.flipLevel, 2);
    EXPECT_EQ(s.spinLevel, 3);
    EXPECT_EQ(s.grabLevel, 1);
    EXPECT_EQ(s.displayedScore, 4);
    EXPECT_EQ(s.score, 1300); // and the bonus letter's 300
    EXPECT_EQ(s.bonusTextLength, 2);
    EXPECT_EQ(s.restartSignal, 1);
    EXPECT_EQ(s.speedBonusCount, 0);
    EXPECT_EQ(s.rocketBag, 0.0f);
}

TEST_F(RiderContactsTest, ChaseCameraGetsTheBoardVelocity)
{
    // Three different values, so a mixed-up component would show in the check of z.
    params->physics().velocity = Point3D(1, 2, 3);
    RiderMotion m;
    rider->getRiderMotion(m);
    EXPECT_EQ(m.boardVelocity.z, 3.0f); // no board yet: the stored velocity
}
