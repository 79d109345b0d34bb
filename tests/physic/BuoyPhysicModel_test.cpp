/*
 * Puts buoy models into the physics engine and checks their trigger spheres, the messages they
 * post and how they follow their entity. AddModel builds a model's actors and RemoveModel takes
 * them away, so the actor getters are read between the two. In the crossing tests a gravity-free
 * box is teleported into a sphere, the engine is stepped so that the trigger can fire, and
 * flushMessages runs before the recorded messages are counted.
 */
#include "physic/BuoyPhysicModel.h"
#include "physic/PhysicMessages.h"
#include "support/PhysicFixture.h"

using namespace ptest;

namespace {

// Gravity is off so that the box stays where a test puts it and cannot drop out of a sphere
// between steps.
NxActor* boardShapedVisitor(ProbeModel& m, int type, const NxVec3& pos)
{
    NxActor* a = dynamicBox(m, type, 2, pos, NxVec3(0.15f, 0.05f, 0.7f), 10.0f, 1);
    a->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    return a;
}

// Leaves out shapes that are not spheres, while codes() takes every shape. Lists of equal length
// from both therefore also prove that the trigger holds spheres only.
std::vector<float> radii(NxActor* actor)
{
    std::vector<float> out;
    for (NxU32 i = 0; i < actor->getNbShapes(); ++i)
        if (NxSphereShape* s = actor->getShapes()[i]->isSphere())
            out.push_back(s->getRadius());
    return out;
}

std::vector<int> codes(NxActor* actor)
{
    std::vector<int> out;
    for (NxU32 i = 0; i < actor->getNbShapes(); ++i)
        out.push_back(getShapeCode(*actor->getShapes()[i]));
    return out;
}

int typeOf(NxActor* actor)
{
    return static_cast<PhysicActorUserData*>(actor->userData)->type;
}

} // namespace

TEST_F(PhysicsTest, BuoyTriggersByKind)
{
    struct Case {
        int kind;
        int type;
        std::vector<float> radii;
        std::vector<int> codes;
    };
    // Radii and codes are matched by position: for kind 0 the 3.0 sphere carries code 11 and the
    // 12.0 sphere code 12. Kind 1 is left out because it has no trigger actor.
    const Case cases[] = {
        {0, PHYSIC_OBJECT_START_BUOY, {3.0f, 12.0f}, {11, 12}},
        {2, PHYSIC_OBJECT_FINISH_BUOY, {3.5f}, {7}},
        {3, PHYSIC_OBJECT_FINISH_BUOY, {3.5f}, {0}},
        {4, PHYSIC_OBJECT_START_BUOY, {3.5f, 12.0f}, {11, 12}},
        {5, PHYSIC_OBJECT_PLAIN_BUOY, {12.0f}, {12}},
    };
    for (const Case& c : cases) {
        RefPtr<BuoyPhysicModel> buoy(new BuoyPhysicModel(nullptr, c.kind, Point3D(4, 5, 6), Point3D(), Matrix4()));
        engine->AddModel(buoy.get());
        NxActor* trigger = buoy->getTriggerActor();
        ASSERT_NE(trigger, nullptr) << c.kind;
        EXPECT_EQ(typeOf(trigger), c.type) << c.kind;
        EXPECT_EQ(radii(trigger), c.radii) << c.kind;
        EXPECT_EQ(codes(trigger), c.codes) << c.kind;
        EXPECT_STREQ(trigger->getName(), "buoy");
        EXPECT_EQ(trigger->getGroup(), 3);
        EXPECT_EQ(trigger->getGlobalPosition(), NxVec3(4, 5, 6));
        // The flags are compared whole, so an added leave or stay flag would fail here. Reporting
        // on entry alone lets one passage give one message, however many steps the board stays
        // inside.
        EXPECT_EQ(trigger->getShapes()[0]->getFlags(), NxU32(NX_TRIGGER_ON_ENTER | NX_SF_VISUALIZATION));
        if (c.kind == 3 || c.kind == 5) {
            EXPECT_EQ(buoy->getGateActor(), nullptr);
        }
        engine->RemoveModel(buoy.get());
        // The RefPtr keeps the model alive after its removal, so the getter can still be asked and
        // must answer null, not the old actor.
        EXPECT_EQ(buoy->getTriggerActor(), nullptr);
    }
}

TEST_F(PhysicsTest, BoardPassingGatesPostsStartAndFinishOnce)
{
    TestEntity* rider = entity("rider0");
    TestEntity* first = entity("course;0");
    TestEntity* last = entity("course;2");
    RefPtr<BuoyPhysicModel> start(new BuoyPhysicModel(first, 0, Point3D(0, 0, 0), Point3D(), Matrix4()));
    RefPtr<BuoyPhysicModel> finish(new BuoyPhysicModel(last, 2, Point3D(0, 0, 100), Point3D(), Matrix4()));
    engine->AddModel(start.get());
    engine->AddModel(finish.get());

    ProbeModel* part =
        probe("part", [](ProbeModel& m) { return boardShapedVisitor(m, PHYSIC_OBJECT_RAGDOLL, NxVec3(50, 0, 0)); });
    ProbeModel* board = probe(
        "board", [](ProbeModel& m) { return boardShapedVisitor(m, PHYSIC_OBJECT_BOARD, NxVec3(-50, 0, 0)); }, rider);
    // Both boxes start 50 units off the course, outside even the 12-unit sphere, so the later
    // moves count as entering.
    step();

    // Inside the large picking sphere only: nothing.
    board->actor->setGlobalPosition(NxVec3(0, 0, -8));
    // At z = -8 the box reaches no nearer than -7.3, which is within 12 of the start buoy but
    // clear of its 3-unit gate sphere.
    step(2);
    // Through the start gate and on, then a ragdoll part through the finish: nothing for the part.
    board->actor->setGlobalPosition(NxVec3(0, 0, 0));
    step(3);
    board->actor->setGlobalPosition(NxVec3(0, 0, 50));
    // This is the exact centre of the finish sphere, so only the part's type can keep it from
    // posting.
    part->actor->setGlobalPosition(NxVec3(0, 0, 100));
    step(2);
    flushMessages();
    ASSERT_EQ(messages->all<MsgBuoy_RiderPassedByStartBuoy>().size(), 1u);
    EXPECT_EQ(messages->all<MsgBuoy_RiderPassedByStartBuoy>()[0]->buoy, first);
    EXPECT_EQ(messages->all<MsgBuoy_RiderPassedByStartBuoy>()[0]->rider, rider);
    EXPECT_TRUE(messages->all<MsgBuoy_RiderPassedByFinishLineBuoy>().empty());

    board->actor->setGlobalPosition(NxVec3(0, 0, 101));
    step(3);
    flushMessages();
    ASSERT_EQ(messages->all<MsgBuoy_RiderPassedByFinishLineBuoy>().size(), 1u);
    EXPECT_EQ(messages->all<MsgBuoy_RiderPassedByFinishLineBuoy>()[0]->buoy, last);
    // Recorded messages survive a flush, so the count stays at one unless the start gate fired
    // again.
    EXPECT_EQ(messages->all<MsgBuoy_RiderPassedByStartBuoy>().size(), 1u);
}

TEST_F(PhysicsTest, LoneBuoyIsAStartGate)
{
    TestEntity* lone = entity("lone;0");
    RefPtr<BuoyPhysicModel> buoy(new BuoyPhysicModel(lone, 4, Point3D(10, 0, 0), Point3D(), Matrix4()));
    engine->AddModel(buoy.get());
    ProbeModel* board =
        probe("board", [](ProbeModel& m) { return boardShapedVisitor(m, PHYSIC_OBJECT_BOARD, NxVec3(-50, 0, 0)); });
    step();
    board->actor->setGlobalPosition(NxVec3(10, 0, 1));
    step(2);
    flushMessages();
    EXPECT_EQ(messages->all<MsgBuoy_RiderPassedByStartBuoy>().size(), 1u);
    EXPECT_TRUE(messages->all<MsgBuoy_RiderPassedByFinishLineBuoy>().empty());
}

TEST_F(PhysicsTest, BuoysMoveAndTurnWithTheirEntity)
{
    RefPtr<BuoyPhysicModel> flag(new BuoyPhysicModel(nullptr, 5, Point3D(), Point3D(), Matrix4()));
    engine->AddModel(flag.get());
    flag->SetPosition(7, 8, 9);
    EXPECT_EQ(flag->getTriggerActor()->getGlobalPosition(), NxVec3(7, 8, 9));

    // The pose turns the first shape by the entity's matrix in the model files' axes.
    Matrix4 turn;
    Matrix4::fromEuler(turn, 0, 0.5f, 0);
    // The pose turns the shape inside its actor; the actor keeps the position set above.
    flag->SetPose(turn);
    Matrix4 model = turn;
    swizzleModelMatrix(model);
    const NxMat33 local = flag->getTriggerActor()->getShapes()[0]->getLocalOrientation();
    // Matrix4 stores one column after another, so row 0, column 2 is m[8].
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(local(r, c), model.m[4 * c + r], 1e-5f) << r << c;
    EXPECT_EQ(flag->getTriggerActor()->getGlobalPosition(), NxVec3(7, 8, 9));
}
