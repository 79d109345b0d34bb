/*
 * Checks the holder of the secondary physics scene: who creates and deletes it, how it behaves
 * before it is initialised, which shapes collide in it and how it divides time. The holder is one
 * shared object reached through instance(), so the fixture destroys it before and after each test.
 * Time advances by pairs of simulate and fetchResults, and the fetch is also where registered
 * changers are applied.
 */
#include "physic/HardwarePhysic.h"

#include "physic/PhysicGroups.h"
#include "support/PhysicFixture.h"

#include <cmath>
#include <string>

using namespace ptest;

namespace {

class CountingChanger : public HwActorChanger {
  public:
    void apply() override { ++applied; }
    int applied = 0;
};

// A dynamic box of the secondary scene.
NxActor* secondaryBox(NxScene& scene, const NxVec3& position, NxCollisionGroup group, bool dynamic = true)
{
    // The descriptions refer to box and body by address, so both must live until createActor
    // returns. A null body makes the actor static. Dimensions are half sizes, which gives a cube
    // one unit wide.
    NxBoxShapeDesc box;
    box.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
    box.group = group;
    NxBodyDesc body;
    body.mass = 1.0f;
    NxActorDesc desc;
    desc.body = dynamic ? &body : nullptr;
    desc.globalPose.t = position;
    desc.shapes.push_back(&box);
    return scene.createActor(desc);
}

// Each test owns the holder: whatever an earlier engine left is removed, and the test's own
// engine (created by the fixture) is not the one that made it, so the holder is built anew.
class HardwarePhysicTest : public PhysicsTest {
  protected:
    void SetUp() override
    {
        GameEngine::instance(); // the hub's own engine makes its holder first
        HardwarePhysic::destroy();
        PhysicsTest::SetUp();
    }
    // The final destroy removes a holder that a test made by hand. It also runs when none is left,
    // as after the test that resets the engine itself.
    void TearDown() override
    {
        PhysicsTest::TearDown();
        HardwarePhysic::destroy();
    }
    void stepSecondary(int count, float seconds)
    {
        for (int i = 0; i < count; ++i) {
            HardwarePhysic::instance()->simulate(seconds);
            HardwarePhysic::instance()->fetchResults();
        }
    }
};

} // namespace

TEST_F(HardwarePhysicTest, TheEngineMakesAFluidSceneOfItsRuntimeAndDeletesItFirst)
{
    ASSERT_TRUE(HardwarePhysic::exists());
    HardwarePhysic* hw = HardwarePhysic::instance();
    EXPECT_TRUE(hw->isReady());
    ASSERT_NE(hw->getScene(), nullptr);
    EXPECT_NE(hw->getScene(), engine->getScene());
    EXPECT_EQ(hw->getSDK(), engine->getSDK());
    EXPECT_EQ(hw->getSceneType(), HardwarePhysic::FLUID);
    NxVec3 g;
    hw->getScene()->getGravity(g);
    EXPECT_FLOAT_EQ(g.y, -9.81f);
    NxReal maxStep = 0;
    NxU32 iterations = 0;
    NxTimeStepMethod method = NX_TIMESTEP_FIXED;
    hw->getScene()->getTiming(maxStep, iterations, method);
    EXPECT_FLOAT_EQ(maxStep, 1.0f / 60.0f);
    EXPECT_EQ(iterations, 8u);
    EXPECT_EQ(method, NX_TIMESTEP_VARIABLE);
    // Fluids are refused by the runtime.
    EXPECT_EQ(hw->createFluid(100), nullptr);
    EXPECT_EQ(hw->getFluidParticleCount(), 0u);

    // The capture has to begin before the reset, because the holder's destructor prints while the
    // engine is being deleted. Searching for the line lets other shutdown output pass.
    testing::internal::CaptureStdout();
    engine.reset();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("HardwarePhysic::~HardwarePhysic()\n"), std::string::npos);
    EXPECT_FALSE(HardwarePhysic::exists());
}

TEST_F(HardwarePhysicTest, FetchBeforeInitSaysSoAndCallsNoChanger)
{
    // The engine has already made a ready holder; dropping it lets instance() return a bare one
    // without a scene.
    HardwarePhysic::destroy();
    HardwarePhysic* hw = HardwarePhysic::instance();
    CountingChanger changer;
    hw->addChanger(&changer);
    EXPECT_FALSE(hw->isReady());
    testing::internal::CaptureStdout();
    hw->simulate(0.008f);
    hw->fetchResults();
    // The comparison is exact: simulate and fetchResults together print the line once, not once
    // each.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "no hw-scene\n");
    EXPECT_EQ(changer.applied, 0);
    hw->debugRender(); // nothing to draw, no GL needed

    // Initialised: every fetch applies the changers, in order, until one is removed.
    ASSERT_TRUE(hw->init(engine->getSDK(), engine->getScene(), HardwarePhysic::RIGID));
    // A second init is refused. The changer added before the first one stays registered, as the
    // count of 3 below shows.
    EXPECT_FALSE(hw->init(engine->getSDK(), engine->getScene(), HardwarePhysic::RIGID));
    stepSecondary(3, 0.008f);
    EXPECT_EQ(changer.applied, 3);
    // The holder calls through this pointer and the changer lives on the test's stack, so it must
    // be removed before the test returns.
    hw->removeChanger(&changer);
    stepSecondary(1, 0.008f);
    EXPECT_EQ(changer.applied, 3);
}

TEST_F(HardwarePhysicTest, ShapesOfGroupOnePassThroughEachOtherOthersCollide)
{
    NxScene& scene = *HardwarePhysic::instance()->getScene();
    secondaryBox(scene, NxVec3(0, 0, 0), COLLISION_GROUP_BOARD, false);
    secondaryBox(scene, NxVec3(5, 0, 0), COLLISION_GROUP_GROUND, false);
    NxActor* ghost = secondaryBox(scene, NxVec3(0, 2, 0), COLLISION_GROUP_BOARD);
    NxActor* solid = secondaryBox(scene, NxVec3(5, 2, 0), COLLISION_GROUP_GROUND);
    ASSERT_TRUE(ghost && solid);
    // 125 steps of 8 ms make one second, in which a free body falls about 4.9. The ghost drops
    // from 2 to about -2.9, past the box at 0, while the solid one stops with its centre at 0.5 +
    // 0.5 = 1.
    stepSecondary(125, 0.008f);
    EXPECT_LT(ghost->getGlobalPosition().y, -1.0f);
    EXPECT_NEAR(solid->getGlobalPosition().y, 1.0f, 0.1f);
}

TEST_F(HardwarePhysicTest, CallsOfEightMillisecondsRunInRealTime)
{
    NxActor* body = secondaryBox(*HardwarePhysic::instance()->getScene(), NxVec3(0, 100, 0), COLLISION_GROUP_GROUND);
    ASSERT_NE(body, nullptr);
    stepSecondary(125, 0.008f);
    // One second of free fall is 0.5 * 9.81 = 4.905, with 1% or 0.049 allowed. If each call
    // advanced 1/60 s, 125 calls would make 2.08 s and a fall of about 21.
    const float fallen = 100.0f - body->getGlobalPosition().y;
    EXPECT_NEAR(fallen, 0.5f * 9.81f, 0.01f * 0.5f * 9.81f);
    // A longer call is split into equal sub-steps of at most 1/60 s.
    stepSecondary(1, 0.040f);
    // 0.040 s is 2.4 times 1/60 s, rounded up to 3 sub-steps of 13.3 ms.
    EXPECT_EQ(HardwarePhysic::instance()->getScene()->getLastSubstepCount(), 3u);
}

TEST_F(HardwarePhysicTest, SoftwareActorsGoToTheMainSceneInTheirGroup)
{
    NxBoxShapeDesc box;
    NxBodyDesc body;
    body.mass = 1.0f;
    NxActorDesc desc;
    desc.body = &body;
    desc.shapes.push_back(&box);
    const NxU32 before = engine->getScene()->getNbActors();
    // The group argument decides: box.group is left at its default, yet the new shape must report
    // the spray group.
    NxActor* actor = HardwarePhysic::instance()->createSoftwareActor(desc, COLLISION_GROUP_SPRAY);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(engine->getScene()->getNbActors(), before + 1);
    EXPECT_EQ(actor->getShapes()[0]->getGroup(), COLLISION_GROUP_SPRAY);
    // No model owns this actor, so the test releases it itself.
    engine->getScene()->releaseActor(*actor);
}
