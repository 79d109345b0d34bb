#include "RuntimeFixture.h"

using namespace rtest;

TEST_F(RuntimeTest, SubstepCountsFollowTheTimeStep)
{
    struct Case {
        NxReal dt;
        NxU32 substeps;
    } cases[] = {{0.008f, 1}, {0.016f, 2}, {0.024f, 3}, {0.004f, 1}, {0.1f, 8}, {0.064f, 8}, {0.011f, 1}, {0.013f, 2}};
    for (const Case& c : cases) {
        step(c.dt);
        EXPECT_EQ(scene->getLastSubstepCount(), c.substeps) << "dt " << c.dt;
    }
}

TEST_F(RuntimeTest, StepCountAdvancesOncePerFetchedStepAndIsCurrentInReports)
{
    EXPECT_EQ(scene->getStepCount(), 0u);
    struct CountingTriggers : NxUserTriggerReport {
        NxScene* scene = nullptr;
        std::vector<NxU32> seen;
        void onTrigger(NxShape&, NxShape&, NxTriggerFlag) override { seen.push_back(scene->getStepCount()); }
    } counting;
    counting.scene = scene;
    scene->setUserTriggerReport(&counting);
    scene->setGravity(NxVec3());
    NxSphereShapeDesc volume;
    volume.radius = 2;
    volume.shapeFlags = NX_TRIGGER_ON_STAY | NX_TRIGGER_ON_ENTER | NX_SF_VISUALIZATION;
    NxActorDesc desc;
    desc.shapes = {&volume};
    ASSERT_NE(scene->createActor(desc), nullptr);
    sphere(NxVec3(0, 0, 0), 0.2f, 1);

    step(0.024f); // three sub-steps are still one step
    EXPECT_EQ(scene->getStepCount(), 1u);
    scene->fetchResults(NX_RIGID_BODY_FINISHED, true); // nothing pending: no step
    EXPECT_EQ(scene->getStepCount(), 1u);
    step(0.008f, 2);
    EXPECT_EQ(scene->getStepCount(), 3u);
    EXPECT_EQ(counting.seen, (std::vector<NxU32>{1, 2, 3}));
}

TEST_F(RuntimeTest, FreeFallAdvancesByWholeSubsteps)
{
    NxActor* ball = sphere(NxVec3(0, 100, 0), 0.5f, 1);
    step(0.024f);
    // Three sub-steps of semi-implicit Euler: v = 3 g h, y = y0 - g h^2 (1 + 2 + 3).
    const NxReal g = 9.81f, h = 0.008f;
    EXPECT_NEAR(ball->getLinearVelocity().y, -3 * g * h, 1e-4f);
    EXPECT_NEAR(ball->getGlobalPosition().y, 100 - g * h * h * 6, 1e-4f);
}

TEST_F(RuntimeTest, SimulateOnlyRecordsAndFetchRunsTheStep)
{
    NxActor* ball = sphere(NxVec3(0, 10, 0), 0.5f, 1);
    scene->simulate(0.008f);
    EXPECT_EQ(ball->getGlobalPosition().y, 10.0f);
    scene->simulate(0.008f); // refused: a step is pending
    EXPECT_EQ(output.errors.size(), 1u);
    EXPECT_TRUE(scene->fetchResults(NX_RIGID_BODY_FINISHED, true));
    EXPECT_LT(ball->getGlobalPosition().y, 10.0f);
    EXPECT_EQ(scene->getLastSubstepCount(), 1u);
    EXPECT_TRUE(scene->fetchResults(NX_RIGID_BODY_FINISHED, true)); // nothing pending
}

TEST_F(RuntimeTest, RunsAreDeterministic)
{
    auto run = [this]() {
        ground();
        std::vector<NxActor*> bodies;
        for (int i = 0; i < 12; ++i)
            bodies.push_back(i % 2 ? sphere(NxVec3(0.3f * i, 1 + i, 0.1f * i), 0.4f, 1 + i)
                                   : box(NxVec3(0.2f * i, 1 + i, -0.1f * i), NxVec3(0.3f, 0.2f, 0.4f), 2));
        step(0.016f, 200);
        std::vector<float> state;
        for (NxActor* a : bodies) {
            NxMat34 p = a->getGlobalPose();
            state.insert(state.end(), {p.t.x, p.t.y, p.t.z, p.M(0, 0), p.M(1, 2)});
        }
        while (scene->getNbActors())
            scene->releaseActor(*scene->getActors()[0]);
        return state;
    };
    std::vector<float> first = run();
    // A fresh SDK and scene must give bit-identical results.
    TearDown();
    SetUp();
    EXPECT_EQ(run(), first);
}

// A board-like body (a box with a ball under each corner, one actor) slides and turns over the
// ground, its shapes touching it at once: its path must not depend on what else the world holds
// or has held. Before it, other balls come to rest on the ground elsewhere; in one world some of
// them are taken away while the board already slides, which reorders the runtime's store of
// contacts. The board's pose after the slide is the same, bit for bit, as in the world where the
// balls stay.
TEST_F(RuntimeTest, ABodyRidesTheSameWhateverElseTheWorldHoldsOrHeld)
{
    auto ride = [this](bool takeAway) {
        ground();
        std::vector<NxActor*> balls;
        for (int i = 0; i < 8; ++i)
            balls.push_back(sphere(NxVec3(40.0f + 3.0f * float(i), 0.5f, 0.0f), 0.5f, 1.0f));
        step(0.016f, 5);
        NxBodyDesc body;
        body.mass = 5.0f;
        body.linearVelocity = NxVec3(4.0f, 0.0f, 1.0f);
        body.angularVelocity = NxVec3(0.0f, 1.5f, 0.0f);
        NxBoxShapeDesc deck;
        deck.dimensions = NxVec3(0.15f, 0.02f, 0.8f);
        NxSphereShapeDesc corner[4];
        NxActorDesc a;
        a.body = &body;
        a.shapes.push_back(&deck);
        for (int c = 0; c < 4; ++c) {
            corner[c].radius = 0.05f;
            corner[c].localPose.t = NxVec3(c % 2 ? 0.12f : -0.12f, -0.03f, c / 2 ? 0.7f : -0.7f);
            a.shapes.push_back(&corner[c]);
        }
        a.globalPose.t = NxVec3(0.0f, 0.12f, 0.0f);
        NxActor* board = scene->createActor(a);
        EXPECT_NE(board, nullptr);
        step(0.016f, 20);
        if (takeAway)
            for (int i : {0, 2, 3, 6})
                scene->releaseActor(*balls[std::size_t(i)]);
        step(0.016f, 150);
        const NxMat34 p = board->getGlobalPose();
        const NxVec3 v = board->getLinearVelocity();
        std::vector<float> state = {p.t.x, p.t.y, p.t.z, v.x, v.y, v.z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                state.push_back(p.M(r, c));
        while (scene->getNbActors())
            scene->releaseActor(*scene->getActors()[0]);
        return state;
    };
    const std::vector<float> kept = ride(false);
    TearDown();
    SetUp();
    const std::vector<float> taken = ride(true);
    EXPECT_GT(kept[0], 1.0f) << "the board slid";
    EXPECT_EQ(kept, taken);
}
