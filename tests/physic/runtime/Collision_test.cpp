#include "RuntimeFixture.h"

#include "physic/PhysicEngine.h"

#include <algorithm>

using namespace rtest;

TEST_F(RuntimeTest, GroupTableIsSymmetric)
{
    PhysicEngine::applyGroupCollisionTable(*scene); // the game's table
    for (int g = 0; g < 32; ++g)
        for (int h = 0; h < 32; ++h)
            ASSERT_EQ(scene->getGroupCollisionFlag(g, h), scene->getGroupCollisionFlag(h, g)) << g << " " << h;
    EXPECT_TRUE(scene->getGroupCollisionFlag(6, 0));
    EXPECT_TRUE(scene->getGroupCollisionFlag(6, 10));
    EXPECT_FALSE(scene->getGroupCollisionFlag(6, 1));
    EXPECT_FALSE(scene->getGroupCollisionFlag(3, 3));
    EXPECT_TRUE(scene->getGroupCollisionFlag(2, 2));
    EXPECT_TRUE(scene->getGroupCollisionFlag(20, 6));
}

TEST_F(RuntimeTest, GroupSixFallsThroughGroupOneAndRestsOnGroupZero)
{
    PhysicEngine::applyGroupCollisionTable(*scene); // the game's table
    ground(0);
    NxActor* board = box(NxVec3(0, 0.5f, 0), NxVec3(1, 0.5f, 1), 80, 1);
    NxActor* cam = sphere(NxVec3(0, 3, 0), 0.3f, 1, 6);
    step(0.008f, 300);
    EXPECT_NEAR(board->getGlobalPosition().y, 0.5f, 0.02f);
    EXPECT_NEAR(cam->getGlobalPosition().y, 0.3f, 0.02f); // through the board, onto the ground

    // Changing a shape's group at run time takes effect: group 10 meets group 6 again.
    board->getShapes()[0]->setGroup(10);
    cam->setGlobalPosition(NxVec3(0, 3, 0));
    cam->setLinearVelocity(NxVec3());
    step(0.008f, 300);
    EXPECT_NEAR(cam->getGlobalPosition().y, 1.3f, 0.02f);
}

TEST_F(RuntimeTest, GroupsFilterShapePairsInsideCompounds)
{
    // A compound with a group-1 box underneath and a group-2 sphere on top, dropped onto a group-1 floor
    // with 1-1 switched off: only the sphere could stop it, and it is above the box, so the body falls
    // until the sphere... never touches: it falls through.
    scene->setGroupCollisionFlag(1, 1, false);
    ground(1);
    NxBoxShapeDesc b;
    b.dimensions = NxVec3(0.5f);
    b.group = 1;
    NxSphereShapeDesc s;
    s.radius = 0.3f;
    s.group = 2;
    s.localPose.t = NxVec3(0, -1, 0);
    NxBodyDesc body;
    body.mass = 10;
    NxActorDesc desc;
    desc.body = &body;
    desc.shapes = {&b, &s};
    desc.globalPose.t = NxVec3(0, 3, 0);
    NxActor* a = scene->createActor(desc);
    ASSERT_NE(a, nullptr);
    step(0.008f, 300);
    // The sphere (group 2) stands on the floor; the box (group 1) hangs 1 m above it, untouched.
    EXPECT_NEAR(a->getGlobalPosition().y, 1.3f, 0.03f);
}

TEST_F(RuntimeTest, CollisionOffAndNoResponse)
{
    ground();
    // Collision off on the only shape: falls through, yet ray casts still find it.
    NxActor* ghost = sphere(NxVec3(0, 1, 0), 0.5f, 1);
    ghost->getShapes()[0]->setFlag(NX_SF_DISABLE_COLLISION, true);
    // No response: contacts are reported, but the floor does not hold it.
    NxActor* phantom = sphere(NxVec3(3, 1, 0), 0.5f, 1);
    phantom->raiseActorFlag(NX_AF_DISABLE_RESPONSE);
    phantom->setGroup(2);
    scene->getActors()[0]->setGroup(1);
    scene->setActorGroupPairFlags(1, 2, NX_NOTIFY_ON_TOUCH);
    step(0.008f, 120);
    EXPECT_LT(ghost->getGlobalPosition().y, -1);
    EXPECT_LT(phantom->getGlobalPosition().y, -1);
    bool reported = std::any_of(contacts.events.begin(), contacts.events.end(),
                                [&](const ContactEvent& e) { return e.actors[1] == phantom; });
    EXPECT_TRUE(reported);
}

TEST_F(RuntimeTest, ShapeChangesAtRunTime)
{
    ground();
    NxActor* ball = sphere(NxVec3(0, 0.5f, 0), 0.5f, 1);
    step(0.008f, 50);
    ball->getShapes()[0]->isSphere()->setRadius(1);
    step(0.008f, 200);
    EXPECT_NEAR(ball->getGlobalPosition().y, 1, 0.02f);

    NxActor* crate = box(NxVec3(3, 0.5f, 0), NxVec3(0.5f), 10);
    step(0.008f, 50);
    crate->getShapes()[0]->isBox()->setDimensions(NxVec3(0.5f, 0.01f, 0.5f)); // a thin board
    step(0.008f, 200);
    EXPECT_NEAR(crate->getGlobalPosition().y, 0.01f, 0.01f);
    crate->getShapes()[0]->isBox()->setDimensions(NxVec3(0.5f, 0.001f, 0.5f)); // thinner still
    step(0.008f, 200);
    EXPECT_NEAR(crate->getGlobalPosition().y, 0.001f, 0.01f);
    EXPECT_GT(crate->getGlobalPosition().y, -0.005f);

    // A shape moved inside its actor moves the collision: the crate now stands on a leg 1 m below.
    NxSphereShapeDesc leg;
    leg.radius = 0.1f;
    NxShape* legShape = crate->createShape(leg);
    ASSERT_NE(legShape, nullptr);
    legShape->setLocalPosition(NxVec3(0, -1, 0));
    EXPECT_EQ(crate->getNbShapes(), 2u);
    step(0.008f, 200);
    EXPECT_GT(crate->getGlobalPosition().y, 0.5f);
    crate->releaseShape(*legShape);
    EXPECT_EQ(crate->getNbShapes(), 1u);
    step(0.008f, 300);
    EXPECT_LT(crate->getGlobalPosition().y, 0.1f);
}
