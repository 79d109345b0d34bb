// The rider entity without its skinned model: creation through the factory, configuration and
// ghost handling, the hand-over operations, the states and the per-tick order, on a physics
// engine of its own.
#include "RiderTestWorld.h"
#include "support/PhysicFixture.h"

#include "debug/Tweaker.h"
#include "entity/EntityFactory.h"
#include "physic/BoardPhysicModel.h"
#include "physic/RiderRagdoll.h"
#include "rider/RiderCarrier.h"
#include "rider/RiderEntity.h"
#include "rider/RiderGamePlayParams.h"

#include <gtest/gtest.h>

using namespace ridertest;

namespace {

// A helicopter as the rider's "heli" state sees it.
class FakeHelicopter : public AbstractEntity, public RiderCarrier {
  public:
    QB_ENTITY_TYPE(FakeHelicopter, "FakeHelicopter")
    void Init(const char*, float, float, float) override {}
    void Render() override {}
    int getModelVariant() const override { return variant; }
    // Keeps only the latest value, which lets a test see the flag raised, clear it by hand and see
    // whether it is raised again.
    void setRiderAttached(bool on) override { attached = on; }
    // With no sway, the expected seat is just the helicopter's position plus fixed offsets along
    // its axes.
    Point3D getSwayOffset() const override { return Point3D(); }
    int variant = 2;
    bool attached = false;
};

// Runs riders on a physics engine without any ground, so each actor and model counted in the
// engine belongs to a rider. The riders are owned by the vector, and the world's table only points
// to them.
class RiderEntityTest : public ptest::PhysicsTest {
  protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        world.reset(new TestWorld);
        world->physics = engine.get();
    }
    // Riders take their models out of the engine when they are destroyed, so they go first, then
    // the world that serves them, and the engine last.
    void TearDown() override
    {
        riders.clear();
        world.reset();
        PhysicsTest::TearDown();
    }
    // Creates the rider through the factory, as the game would by type name, and keeps what it
    // prints in stdoutText. The returned pointer is borrowed from the riders vector and is valid
    // only until that is cleared. Each call uses the name "rider0" again and replaces the table
    // entry.
    RiderEntity* make(const Point3D& at = Point3D(0, 5, 0), EntityParams* params = nullptr, bool activate = true)
    {
        testing::internal::CaptureStdout();
        AbstractEntity* e = EntityFactory::instance()->createEntity("Rider", "rider0", "jorry", at, nullptr, params);
        auto* rider = dynamic_cast<RiderEntity*>(e);
        // The reference is taken before activation, so the rider is already owned when
        // onActivation runs. If the cast fails, a null entry is stored and null is returned.
        riders.emplace_back(rider);
        world->entities["rider0"] = rider;
        if (rider && activate)
            rider->onActivation();
        stdoutText = testing::internal::GetCapturedStdout();
        return rider;
    }
    // A group that does not exist counts as 0, so sizes can be compared before and after without
    // caring whether the group was ever made.
    size_t groupSize(const std::string& group)
    {
        auto it = Tweaker::instance()->groups().find(group);
        return it == Tweaker::instance()->groups().end() ? 0 : it->second.size();
    }

    std::unique_ptr<TestWorld> world;
    std::vector<RefPtr<RiderEntity>> riders;
    std::string stdoutText;
};

// Pins the defaults that the other tests build on: paused state, board 1, protection 1.0 with an
// impact limit of 30000, and a board held kinematic.
TEST_F(RiderEntityTest, InitLeavesARiderWithoutConfigurationPausedOnBoardOne)
{
    RiderEntity* rider = make();
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(std::string(rider->getTypeName()), "Rider");
    for (const char* state : {"heli", "ride", "replay", "paused"})
        EXPECT_NE(rider->findState(state), nullptr) << state;
    EXPECT_EQ(rider->getStateName(), "paused");
    EXPECT_EQ(rider->getBoardType(), 1);
    EXPECT_FLOAT_EQ(rider->getImpactProtection(), 1.0f);
    EXPECT_FLOAT_EQ(rider->getParams()->impact().limit, 30000.0f);
    EXPECT_TRUE(rider->castsShadow());
    EXPECT_EQ(rider->getRenderOrder(), AbstractEntity::kRenderOrderDefault);
    EXPECT_EQ(rider->getRiderName(), "player");
    EXPECT_EQ(rider->getTrailId(), -1);
    EXPECT_NE(rider->getRagdoll(), nullptr);
    EXPECT_NE(stdoutText.find("no ghost rider"), std::string::npos);
    EXPECT_NE(stdoutText.find("Loading BOARD: 1 with SPEED: 0.5 & HANDLING: 0.5"), std::string::npos);
    EXPECT_NE(stdoutText.find("// BUILD CHARACTER-DOLL //"), std::string::npos);
    ASSERT_NE(rider->getBoardModel(), nullptr);
    EXPECT_TRUE(rider->getBoardModel()->IsKinematic());
    // Held and disabled are asked separately: changing the state can end the second, while
    // enablePhysics is what ends the first.
    EXPECT_TRUE(rider->isPhysicsHeld());
    EXPECT_TRUE(rider->isPhysicsDisabled());
}

TEST_F(RiderEntityTest, AConfigurationGivesItsBoardAndMoreProtection)
{
    // The configuration has to be in place before make, because the board and the protection are
    // settled while the rider is created and activated.
    world->hasConfiguration = true;
    world->configuration.board = 7;
    RiderEntity* rider = make();
    EXPECT_EQ(rider->getBoardType(), 7);
    EXPECT_FLOAT_EQ(rider->getImpactProtection(), 0.4f);
    // The limit is not simply the factor times 30000, which would be 12000 for 0.4.
    EXPECT_FLOAT_EQ(rider->getParams()->impact().limit, 18000.0f);
    EXPECT_NE(stdoutText.find("Loading BOARD: 7 with SPEED: 0.6 & HANDLING: 0.8"), std::string::npos);
    EXPECT_NE(stdoutText.find("Rider Impact Protection Factor: 0.4"), std::string::npos);
}

// An int 1 or a bool true makes a ghost and an int 0 does not. The string "1" is of a type the
// parameter does not take, so it leaves a normal rider and logs a message.
TEST_F(RiderEntityTest, GhostsByIntOrBoolHaveNoRagdoll)
{
    const struct {
        std::any value;
        bool ghost;
    } cases[] = {
        {std::any(1), true}, {std::any(true), true}, {std::any(0), false}, {std::any(std::string("1")), false}};
    for (const auto& c : cases) {
        EntityParams params{{"ghost", c.value}};
        // Set up before make, since the message about the type is written during creation.
        LogCapture log;
        RiderEntity* rider = make(Point3D(0, 5, 0), &params);
        EXPECT_EQ(rider->isGhost(), c.ghost);
        EXPECT_EQ(rider->getRagdoll() == nullptr, c.ghost);
        EXPECT_EQ(stdoutText.find("///////G/H/O/S/T/R/I/D/E/R///////") != std::string::npos, c.ghost);
        EXPECT_EQ(rider->getBoardModel()->isGhost(), c.ghost);
        if (c.value.type() == typeid(std::string)) {
            EXPECT_NE(log.take().find("unexpected type"), std::string::npos);
        }
        // The next case makes another "rider0", so this one is destroyed first.
        riders.clear();
    }
}

TEST_F(RiderEntityTest, PausedFollowsTheBoardButKeepsItsRotation)
{
    RiderEntity* rider = make();
    Matrix4 turned;
    // Rider and board get different turns, 1.0 and -0.5, so the check can tell whose rotation was
    // kept.
    Matrix4::fromEuler(turned, 0.0f, 1.0f, 0.0f);
    rider->setTransform(Point3D(3, 4, 5), turned);
    Matrix4 boardPose;
    Matrix4::fromEuler(boardPose, 0.0f, -0.5f, 0.0f);
    // Elements 12 to 14 of the matrix hold the translation.
    boardPose.m[12] = 7.0f;
    boardPose.m[13] = 8.0f;
    boardPose.m[14] = 9.0f;
    rider->getBoardModel()->SetPose(boardPose, true);
    rider->FrameMove();
    EXPECT_FLOAT_EQ(rider->getPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(rider->getPosition().z, 9.0f);
    // These four elements are the ones a turn about y changes, holding its cosine and sine. For
    // the rider's 1.0 the cosine is about 0.54, for the board's -0.5 about 0.88.
    for (int i : {0, 2, 8, 10})
        EXPECT_NEAR(rider->getRotation().m[i], turned.m[i], 1e-5f) << i;
    EXPECT_TRUE(rider->getBoardModel()->IsKinematic());
}

// A run hands its whole start transform over as the pose: the world matrix must not carry its
// translation twice (a replay recorded that doubled place as its start block).
TEST_F(RiderEntityTest, TheTransformTakesOnlyThePosesRotation)
{
    RiderEntity* rider = make();
    Matrix4 start;
    Matrix4::fromEuler(start, 0.0f, 0.7f, 0.0f);
    start.m[12] = -2436.5f;
    start.m[13] = 310.0f;
    start.m[14] = 3395.75f;
    // The translation goes in twice, as the point and inside the matrix. If both were applied, x
    // would come out as -4873 instead of -2436.5.
    rider->setTransform(Point3D(start.m[12], start.m[13], start.m[14]), start);
    const Matrix4& world = rider->getWorldMatrix();
    for (int i : {12, 13, 14})
        EXPECT_FLOAT_EQ(world.m[i], start.m[i]) << i;
    for (int i : {0, 2, 8, 10})
        EXPECT_FLOAT_EQ(world.m[i], start.m[i]) << i;
    // The board must be moved to the same place, because a paused rider takes its position from
    // the board on the next tick.
    const Matrix4 board = rider->getBoardModel()->GetWorldMatrix();
    EXPECT_FLOAT_EQ(board.m[12], start.m[12]);
    EXPECT_FLOAT_EQ(board.m[14], start.m[14]);
}

TEST_F(RiderEntityTest, InTheCabinTheRiderSitsUpAndForwardTurnedAround)
{
    RefPtr<FakeHelicopter> heli(new FakeHelicopter);
    Matrix4 heading;
    Matrix4::fromEuler(heading, 0.0f, 0.7f, 0.0f);
    heli->setRotation(heading);
    heli->setPosition(Point3D(100, 50, -20));
    // The rider is never handed the helicopter directly; it can reach it only through this entry,
    // which must exist before the state is entered and ticked.
    world->entities["heli0"] = heli.get();
    RiderEntity* rider = make();
    rider->setState("heli");
    rider->FrameMove();
    EXPECT_TRUE(heli->attached);
    EXPECT_TRUE(rider->isInHelicopter());
    // The axes are derived from the rotation, so they are brought up to date before they are read.
    heli->updateAxes();
    // The seat is 0.2 along the helicopter's up axis and 4.3 along its forward axis. The heading
    // is a pure turn about y, so the height comes to about 50.2 and the 4.3 lies in the horizontal
    // plane.
    const Point3D expected = Point3D(100, 50, -20) + heli->getUp() * 0.2f + heli->getForward() * 4.3f;
    EXPECT_NEAR(rider->getPosition().x, expected.x, 1e-3f);
    EXPECT_NEAR(rider->getPosition().y, expected.y, 1e-3f);
    EXPECT_NEAR(rider->getPosition().z, expected.z, 1e-3f);
    rider->updateAxes();
    EXPECT_NEAR(rider->getForward().dot(heli->getForward()), -1.0f, 0.01f); // axes are fast-normalised
    EXPECT_TRUE(rider->getBoardModel()->IsKinematic());

    heli->attached = false;
    rider->FrameMove();
    EXPECT_TRUE(heli->attached); // raised again every tick
    // Leaving the state must lower the flag at once, without waiting for another tick.
    rider->setState("ride");
    EXPECT_FALSE(heli->attached);
}

TEST_F(RiderEntityTest, HandOverSwitchesThePhysics)
{
    RiderEntity* rider = make();
    rider->setState("ride");
    EXPECT_FALSE(rider->isPhysicsDisabled());
    EXPECT_FALSE(rider->getBoardModel()->IsKinematic());
    // Set by hand so that enablePhysics has something to clear.
    rider->getParams()->control().hold = true;
    rider->disablePhysics();
    EXPECT_TRUE(rider->isPhysicsDisabled());
    EXPECT_TRUE(rider->getBoardModel()->IsKinematic());
    rider->enablePhysics();
    EXPECT_FALSE(rider->isPhysicsHeld());
    EXPECT_FALSE(rider->getParams()->control().hold);
    rider->setState("paused");
    EXPECT_TRUE(rider->isPhysicsDisabled());

    // Score and crash state are spoiled first, so the defaults seen after resetRun can only come
    // from the reset.
    rider->getParams()->score().addScore(500);
    rider->getParams()->crash().state = CrashParams::kLying;
    rider->resetRun();
    EXPECT_EQ(rider->getParams()->score().getScore(), 0);
    EXPECT_EQ(rider->getParams()->crash().state, CrashParams::kRiding);
    EXPECT_FLOAT_EQ(rider->getParams()->impact().limit, 30000.0f);
    EXPECT_TRUE(rider->getContacts().empty());

    // 1 and 6 give different animation numbers, while 7 has none and gives -1.
    EXPECT_EQ(RiderEntity::pausedPoseAnimation(1), 25);
    EXPECT_EQ(RiderEntity::pausedPoseAnimation(6), 27);
    EXPECT_EQ(RiderEntity::pausedPoseAnimation(7), -1);
    // The line runs along x through the origin, so the point at height 3 is 3 away from it.
    EXPECT_FLOAT_EQ(RiderEntity::pointLineDistance(Point3D(0, 3, 0), Point3D(), Point3D(2, 0, 0)), 3.0f);
}

// The body-touch flag of a report that arrives between two ticks must reach the balance rule of
// the next tick before it is cleared.
TEST_F(RiderEntityTest, ABodyTouchReportBailsTheRider)
{
    RiderEntity* rider = make();
    rider->setState("ride");
    LogCapture log;
    int bailTick = -1;
    // The bound of 200 only ends the loop if the rider never bails; bailTick then stays -1 and the
    // check below fails.
    for (int tick = 1; tick <= 200 && bailTick < 0; ++tick) {
        rider->addContactPoint(0, rider->getPosition(), Point3D(0, 100, 0), Point3D());
        // The report is repeated before each tick because FrameMove clears the touch flag, and the
        // balance rule needs the touch to last.
        rider->updateBoardBase(RiderPhysicOwner::kOtherOnGround, rider->getPosition(), Point3D());
        rider->FrameMove();
        EXPECT_FALSE(rider->getParams()->physics().fakeBodyTouch);
        if (rider->getParams()->crash().state == CrashParams::kBailing)
            bailTick = tick;
    }
    EXPECT_EQ(bailTick, 76); // one tick later than on the parameters alone: contacts count from the next
    EXPECT_NE(log.take().find("bailed because of: body out of balance"), std::string::npos);

    // A contact without any board base counts as an obstacle hit. It stays readable until the next
    // FrameMove, which clears it.
    rider->updateBoardBase(RiderPhysicOwner::kNoBoardBase, Point3D(), Point3D());
    EXPECT_TRUE(rider->hasHitObstacle());
    rider->FrameMove();
    EXPECT_FALSE(rider->hasHitObstacle());
}

TEST_F(RiderEntityTest, CreateAndDestroyLeaveNothingBehind)
{
    // One rider is made and destroyed before the counts are taken, so anything set up once on
    // first use is already part of the baseline.
    make();
    riders.clear();
    const size_t models = engine->getModels().size();
    const size_t heli = groupSize("heli"), general = groupSize("General");
    EXPECT_EQ(models, 0u);
    for (int i = 0; i < 3; ++i) {
        RiderEntity* rider = make();
        EXPECT_EQ(engine->getModels().size(), 2u); // board and ragdoll (no model: no hand triggers)
        rider->setState("ride");
        rider->enablePhysics();
        // The rider is driven for a moment, so that destroying one in use is covered and not only
        // one that was just made.
        step(3);
        rider->FrameMove();
        EXPECT_EQ(rider->getTrailId(), -1);
        riders.clear();
        EXPECT_EQ(engine->getModels().size(), models);
        EXPECT_EQ(engine->getScene()->getNbActors(), 0u);
    }
    // Whatever entries a rider adds to these tweak groups must go with it, or the groups would
    // grow with each rider.
    EXPECT_EQ(groupSize("heli"), heli);
    EXPECT_EQ(groupSize("General"), general);
}

// Counts its applications and the ticks it is given.
class CountingItem : public RiderTimedItem {
  public:
    // The counter belongs to the test and must outlive the item. Here the item is gone after its
    // second tick, well before the test's local ends, although the rider itself lives until
    // TearDown.
    CountingItem(int count, int* applied) : RiderTimedItem(count), applied_(applied) {}
    void apply(RiderGamePlayParams&) override { ++*applied_; }

  private:
    int* applied_;
};

// A count of 2 means two applications: the first tick applies the item and keeps it, the second
// applies it and removes it within the same tick.
TEST_F(RiderEntityTest, TimedItemsWorkForTheirCountThenGo)
{
    RiderEntity* rider = make();
    int applied = 0;
    rider->timedItems().emplace_back(new CountingItem(2, &applied));
    rider->FrameMove();
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(rider->timedItems().size(), 1u);
    rider->FrameMove();
    EXPECT_EQ(applied, 2);
    EXPECT_TRUE(rider->timedItems().empty());
    const Point3D p = rider->getPosition();
    // The box is laid around the current position, reaching 2 to the side in x and 1 below it in
    // y.
    EXPECT_FLOAT_EQ(rider->getBoundingBox().max.x - p.x, 2.0f);
    EXPECT_FLOAT_EQ(rider->getBoundingBox().min.y - p.y, -1.0f);
}

TEST_F(RiderEntityTest, TheChaseCameraReadsTheRidersMotion)
{
    RiderEntity* rider = make();
    // The values are written straight into the parameters and read back without a tick in between,
    // as FrameMove could recompute them.
    rider->getParams()->physics().velocity = Point3D(1, 2, 3);
    rider->getParams()->physics().driftFactor = 0.25f;
    rider->getParams()->speed().speedRange = 3;
    rider->getParams()->control().fakey = true;
    RiderMotion m;
    rider->getRiderMotion(m);
    EXPECT_FLOAT_EQ(m.velocity.z, 3.0f);
    EXPECT_FLOAT_EQ(m.driftFactor, 0.25f);
    EXPECT_EQ(m.speedRange, 3);
    EXPECT_FLOAT_EQ(m.fakeyFactor, -1.0f);
    // The ragdoll has not been moved since creation, so its up axis still points straight up.
    EXPECT_NEAR(m.ragdollUp.y, 1.0f, 1e-3f);
}

} // namespace
