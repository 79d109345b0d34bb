/*
 * Checks how single actors behave in a simulated scene: coming to rest, mass and inertia, damping,
 * speed caps, force modes, body flags and sleep. A test places bodies with the fixture's helpers,
 * sets their state, advances the scene with step and compares poses and velocities with values
 * worked out by hand. step takes a time step in seconds and a count, so step(0.008f, 125) is one
 * second. Gravity, damping and flags must be set before the step they are meant to affect.
 */
#include "RuntimeFixture.h"

#include <cmath>

using namespace rtest;

TEST_F(RuntimeTest, SphereDroppedOnPlaneComesToRest)
{
    ground();
    NxActor* ball = sphere(NxVec3(0, 3, 0), 0.5f, 2);
    step(0.008f, 500);
    // At rest the centre lies one radius above the plane, so at 0.5. The 500 steps cover 4 s,
    // enough to fall 2.5 m, lose any bounce and then stay slow long enough to fall asleep.
    EXPECT_NEAR(ball->getGlobalPosition().y, 0.5f, 0.02f);
    EXPECT_LT(ball->getLinearVelocity().magnitude(), 0.05f);
    EXPECT_TRUE(ball->isSleeping());
}

TEST_F(RuntimeTest, InvalidDescriptionsAreRefusedAndReported)
{
    NxSphereShapeDesc zeroRadius;
    zeroRadius.radius = 0;
    NxSphereShapeDesc good;
    NxPlaneShapeDesc plane;
    NxBodyDesc massless; // mass 0 and no density below
    NxBodyDesc heavy;
    heavy.mass = 5;

    // A row breaks one rule and keeps the rest valid, so a failure can be pinned to that rule. The
    // radius 0 row has no body, which makes the actor static and keeps mass out of it.
    struct Case {
        const char* what;
        std::vector<NxShapeDesc*> shapes;
        const NxBodyDesc* body;
        NxReal density;
    } cases[] = {
        {"radius 0", {&zeroRadius}, nullptr, 0},
        {"no shapes", {}, &heavy, 0},
        {"dynamic without mass or density", {&good}, &massless, 0},
        {"plane on a dynamic actor", {&good, &plane}, &heavy, 0},
    };
    for (const Case& c : cases) {
        NxActorDesc desc;
        desc.shapes = c.shapes;
        desc.body = c.body;
        desc.density = c.density;
        size_t before = output.errors.size();
        EXPECT_EQ(scene->createActor(desc), nullptr) << c.what;
        EXPECT_EQ(output.errors.size(), before + 1) << c.what;
    }
    EXPECT_EQ(scene->getNbActors(), 0u);

    // Density instead of mass is fine: a unit sphere of density 1.
    NxActorDesc byDensity;
    byDensity.shapes.push_back(&good);
    byDensity.body = &massless;
    byDensity.density = 1;
    NxActor* a = scene->createActor(byDensity);
    ASSERT_NE(a, nullptr);
    // The sphere keeps its default radius of 1, so the volume is 4/3 x pi = 4.18879 and density 1
    // gives the same mass. A solid sphere's inertia is 2/5 x m x r squared, here about 1.6755.
    EXPECT_NEAR(a->getMass(), 4.18879f, 1e-4f);
    EXPECT_NEAR(a->getMassSpaceInertiaTensor().x, 0.4f * 4.18879f, 1e-4f);
}

TEST_F(RuntimeTest, CompoundMassFrameIsSeparateFromActorFrame)
{
    // Two equal spheres at x = 0 and x = 2: the centre of mass lies at x = 1 in the actor frame.
    NxSphereShapeDesc a, b;
    a.radius = b.radius = 0.5f;
    b.localPose.t = NxVec3(2, 0, 0);
    NxBodyDesc body;
    body.mass = 10;
    NxActorDesc desc;
    desc.body = &body;
    desc.shapes = {&a, &b};
    desc.globalPose.t = NxVec3(5, 5, 5);
    NxActor* actor = scene->createActor(desc);
    ASSERT_NE(actor, nullptr);
    // Equal spheres share the 10 kg evenly: (0 + 2) / 2 = 1 in the actor frame, and with the actor
    // at x = 5 the world position is 6.
    EXPECT_NEAR(actor->getCMassLocalPosition().x, 1, 1e-5f);
    EXPECT_NEAR(actor->getCMassGlobalPosition().x, 6, 1e-5f);
    EXPECT_NEAR(actor->getGlobalPosition().x, 5, 1e-5f);
    // Spinning about the centre of mass keeps it in place while the actor origin moves.
    scene->setGravity(NxVec3());
    actor->setAngularVelocity(NxVec3(0, 1, 0));
    actor->setAngularDamping(0);
    step(0.008f, 50);
    EXPECT_NEAR(actor->getCMassGlobalPosition().x, 6, 1e-3f);
    EXPECT_NEAR(actor->getGlobalPosition().distance(NxVec3(6, 5, 5)), 1, 1e-3f);
    // Moving the mass frame keeps the actor where it is.
    NxVec3 before = actor->getGlobalPosition();
    actor->setCMassOffsetLocalPosition(NxVec3(0, 0, 0));
    EXPECT_NEAR(actor->getGlobalPosition().distance(before), 0, 1e-5f);
    EXPECT_NEAR(actor->getCMassGlobalPosition().distance(before), 0, 1e-5f);
}

TEST_F(RuntimeTest, DampingFollowsTheRuntimeLaw)
{
    scene->setGravity(NxVec3());
    NxActor* ball = sphere(NxVec3(), 0.5f, 1);
    ball->setLinearDamping(4);
    ball->setAngularDamping(30);
    ball->setLinearVelocity(NxVec3(10, 0, 0));
    ball->setAngularVelocity(NxVec3(0, 2, 0));
    step(0.008f, 125);
    // The law multiplies velocity by 1 - damping x dt once a step: 0.968 to the power 125 turns 10
    // m/s into about 0.172. A continuous decay, exp(-4), would leave 0.183 and miss the tolerance.
    // The spin's factor is 0.76, so practically nothing of it remains.
    EXPECT_NEAR(ball->getLinearVelocity().x, 10 * std::pow(1 - 4 * 0.008f, 125.0f), 1e-3f);
    EXPECT_NEAR(ball->getAngularVelocity().y, 2 * std::pow(1 - 30 * 0.008f, 125.0f), 1e-6f);
}

TEST_F(RuntimeTest, AngularVelocityIsCapped)
{
    scene->setGravity(NxVec3());
    NxActor* ball = sphere(NxVec3(), 0.5f, 1);
    EXPECT_FLOAT_EQ(ball->getMaxAngularVelocity(), 7); // the SDK default
    ball->setAngularDamping(0);
    ball->setMaxAngularVelocity(6);
    ball->setAngularVelocity(NxVec3(0, 20, 0));
    step();
    EXPECT_NEAR(ball->getAngularVelocity().magnitude(), 6, 1e-4f);
    // The torque is at right angles to the spin about y, so the axis tilts while the body is
    // pushed. The cap has to hold for the length of the vector, not for a single component; 6.0001
    // leaves room for rounding.
    for (int i = 0; i < 50; ++i) {
        ball->addTorque(NxVec3(30, 0, 30));
        step();
        ASSERT_LE(ball->getAngularVelocity().magnitude(), 6.0001f);
    }
}

TEST_F(RuntimeTest, ForceModesChangeVelocityAsTheyShould)
{
    scene->setGravity(NxVec3());
    // Expected speeds for an 80 kg box and a 0.024 s step. Force and acceleration are multiplied
    // by the step (800 / 80 x 0.024 = 0.24), an impulse is divided by mass alone (800 / 80 = 10),
    // and a velocity change is taken as it is.
    struct Case {
        NxForceMode mode;
        NxReal amount, expected;
    } cases[] = {
        {NX_FORCE, 800, 800 / 80.0f * 0.024f},
        {NX_ACCELERATION, 10, 10 * 0.024f},
        {NX_IMPULSE, 800, 10},
        {NX_VELOCITY_CHANGE, 5, 5},
        {NX_SMOOTH_IMPULSE, 800, 10},
        {NX_SMOOTH_VELOCITY_CHANGE, 5, 5},
    };
    for (const Case& c : cases) {
        NxActor* body = box(NxVec3(0, 0, 0), NxVec3(0.5f), 80);
        body->setAngularDamping(0);
        body->addForce(NxVec3(c.amount, 0, 0), c.mode);
        step(0.024f);
        EXPECT_NEAR(body->getLinearVelocity().x, c.expected, 1e-4f) << "mode " << c.mode;
        step(0.024f); // accumulated forces are gone after the step
        EXPECT_NEAR(body->getLinearVelocity().x, c.expected, 1e-4f) << "mode " << c.mode;
        scene->releaseActor(*body);
    }
    // A local force at an off-centre point also spins the body.
    NxActor* body = box(NxVec3(0, 0, 0), NxVec3(0.5f), 80);
    body->setAngularDamping(0);
    // 80 / 80 gives 1 m/s along z. The lever (1, 0, 0) crossed with (0, 0, 80) is (0, -80, 0),
    // hence a negative spin about y.
    body->addForceAtLocalPos(NxVec3(0, 0, 80), NxVec3(1, 0, 0), NX_IMPULSE);
    step();
    EXPECT_NEAR(body->getLinearVelocity().z, 1, 1e-4f);
    EXPECT_LT(body->getAngularVelocity().y, -0.1f);
    // Static and kinematic actors ignore forces.
    body->raiseBodyFlag(NX_BF_KINEMATIC);
    body->addForce(NxVec3(1000, 0, 0), NX_IMPULSE);
    step();
    // The body still moved at 1 m/s when it became kinematic; that speed must be gone, as well as
    // the new impulse ignored.
    EXPECT_EQ(body->getLinearVelocity().magnitude(), 0);
}

TEST_F(RuntimeTest, FrozenBodyKeepsItsPoseAndStillCollides)
{
    NxActor* log = box(NxVec3(0, 2, 0), NxVec3(2, 0.2f, 0.5f), 800);
    log->raiseBodyFlag(NX_BF_FROZEN);
    NxActor* ball = sphere(NxVec3(0.5f, 3, 0), 0.2f, 50);
    step(0.008f, 300);
    NxMat34 pose = log->getGlobalPose();
    EXPECT_NEAR(pose.t.distance(NxVec3(0, 2, 0)), 0, 1e-5f);
    EXPECT_TRUE(pose.M.isIdentity());
    // The log's top is at 2 + 0.2 and the ball's radius is 0.2, which gives 2.4.
    EXPECT_NEAR(ball->getGlobalPosition().y, 2.4f, 0.02f); // resting on the log
    // Set free, the log falls.
    log->clearBodyFlag(NX_BF_FROZEN);
    step(0.008f, 30);
    EXPECT_LT(log->getGlobalPosition().y, 1.9f);
}

TEST_F(RuntimeTest, GravityCanBeSwitchedOffPerBody)
{
    NxActor* floating = sphere(NxVec3(0, 5, 0), 0.5f, 1);
    floating->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    NxActor* falling = sphere(NxVec3(3, 5, 0), 0.5f, 1);
    step(0.008f, 20);
    EXPECT_EQ(floating->getGlobalPosition().y, 5.0f);
    EXPECT_LT(falling->getGlobalPosition().y, 4.9f);
}

TEST_F(RuntimeTest, KinematicSwitchKeepsMassAndCarriesALoad)
{
    NxActor* platform = box(NxVec3(0, 1, 0), NxVec3(2, 0.1f, 2), 200);
    NxVec3 inertia = platform->getMassSpaceInertiaTensor();
    platform->raiseBodyFlag(NX_BF_KINEMATIC);
    EXPECT_TRUE(platform->readBodyFlag(NX_BF_KINEMATIC));
    EXPECT_FLOAT_EQ(platform->getMass(), 200);
    EXPECT_EQ(platform->getMassSpaceInertiaTensor(), inertia);
    NxActor* load = box(NxVec3(0, 1.4f, 0), NxVec3(0.3f), 20);
    step(0.008f, 100); // the load settles; the kinematic platform does not fall
    EXPECT_NEAR(platform->getGlobalPosition().y, 1, 1e-6f);
    NxReal settled = load->getGlobalPosition().y;
    EXPECT_NEAR(settled, 1.4f, 0.02f);

    // Moving the platform 1 m along x over two seconds (in 24 ms steps, easing in and out so friction
    // can follow) carries the load along.
    for (int i = 1; i <= 84; ++i) {
        // u ends at exactly 1, and u x u x (3 - 2u) starts and ends with zero speed. Over 84 x
        // 0.024 = 2.016 s the peak acceleration is 6 / 2.016 squared, about 1.5 m/s squared, which
        // friction has to pass on to the load.
        NxReal u = NxReal(i) / 84;
        platform->moveGlobalPosition(NxVec3(u * u * (3 - 2 * u), 1, 0));
        step(0.024f);
    }
    EXPECT_NEAR(platform->getGlobalPosition().x, 1, 1e-5f);
    EXPECT_NEAR(load->getGlobalPosition().x, 1, 0.01f);
    EXPECT_NEAR(load->getGlobalPosition().y, settled, 0.02f);

    // Switching every step, as the board does, is harmless; the body falls once it stays dynamic.
    for (int i = 0; i < 10; ++i) {
        platform->clearBodyFlag(NX_BF_KINEMATIC);
        platform->raiseBodyFlag(NX_BF_KINEMATIC);
        step();
    }
    EXPECT_NEAR(platform->getGlobalPosition().y, 1, 1e-6f);
    platform->clearBodyFlag(NX_BF_KINEMATIC);
    EXPECT_FLOAT_EQ(platform->getMass(), 200);
    EXPECT_EQ(platform->getMassSpaceInertiaTensor(), inertia);
    step(0.008f, 20);
    EXPECT_LT(platform->getGlobalPosition().y, 0.95f);
}

TEST_F(RuntimeTest, SleepThresholdZeroNeverSleepsAndWakeUpWakes)
{
    ground();
    NxActor* sleeper = sphere(NxVec3(0, 0.5f, 0), 0.5f, 1);
    NxActor* awake = sphere(NxVec3(3, 0.5f, 0), 0.5f, 1);
    // A speed cannot lie below zero, so with both thresholds at zero the ball stays awake even
    // when it has come to rest.
    awake->setSleepLinearVelocity(0);
    awake->setSleepAngularVelocity(0);
    step(0.008f, 200);
    EXPECT_TRUE(sleeper->isSleeping());
    EXPECT_FALSE(awake->isSleeping());
    // The 0.4 is the wake counter in seconds. isSleeping must change at once, without a step; 200
    // steps are 1.6 s, well past the counter, so the ball falls asleep again.
    sleeper->wakeUp(0.4f);
    EXPECT_FALSE(sleeper->isSleeping());
    step(0.008f, 200);
    EXPECT_TRUE(sleeper->isSleeping());
}
