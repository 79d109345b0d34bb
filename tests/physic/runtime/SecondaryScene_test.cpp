#include "RuntimeFixture.h"

using namespace rtest;

TEST_F(RuntimeTest, SecondSceneHasItsOwnGravityTimingAndRules)
{
    NxSceneDesc desc;
    desc.gravity = NxVec3(0, -2, 0);
    desc.maxTimestep = 1.0f / 60;
    desc.maxIter = 8;
    desc.timeStepMethod = NX_TIMESTEP_VARIABLE;
    desc.simType = NX_SIMULATION_HW; // simulated in software like every scene
    NxScene* second = sdk->createScene(desc);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(sdk->getNbScenes(), 2u);
    second->setGroupCollisionFlag(1, 1, false);

    NxSphereShapeDesc s;
    s.radius = 0.5f;
    s.group = 1;
    NxBodyDesc body;
    body.mass = 1;
    NxActorDesc a;
    a.body = &body;
    a.shapes.push_back(&s);
    a.globalPose.t = NxVec3(0, 10, 0);
    NxActor* upper = second->createActor(a);
    a.globalPose.t = NxVec3(0, 9, 0);
    NxActor* lower = second->createActor(a);
    NxActor* main = sphere(NxVec3(0, 10, 0), 0.5f, 1); // in the game's scene, gravity -9.81
    lower->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);

    for (int i = 0; i < 125; ++i) {
        second->simulate(0.008f);
        second->fetchResults(NX_RIGID_BODY_FINISHED, true);
        step();
    }
    // One second: the second scene's gravity is 2, the main scene's 9.81; group 1 meets not itself.
    EXPECT_NEAR(upper->getLinearVelocity().y, -2, 0.01f);
    EXPECT_NEAR(main->getLinearVelocity().y, -9.81f, 0.01f);
    EXPECT_LT(upper->getGlobalPosition().y, lower->getGlobalPosition().y); // passed through
    EXPECT_EQ(second->getLastSubstepCount(), 1u);

    // Fluids are not simulated: refused and reported.
    size_t before = output.errors.size();
    NxFluidDesc fluid;
    EXPECT_EQ(second->createFluid(fluid), nullptr);
    EXPECT_EQ(output.errors.size(), before + 1);
    sdk->releaseScene(*second);
    EXPECT_EQ(sdk->getNbScenes(), 1u);
}
