/*
 * Checks the trigger volumes that react when bodies enter or stay in them: base camps, the alien
 * trigger, bonuses and drop targets. Tests add a trigger model at a pose, let weightless visitor
 * bodies start inside or get moved in, and step the scene. Camps and the alien trigger answer with
 * posted messages, which are read after flushMessages, while a bonus calls its owner's state and
 * leaves lines in the shared call log. The number of steps matters, since some triggers report
 * once on entry and others on each step.
 */
#include "physic/PhysicMessages.h"
#include "physic/TriggerPhysicModels.h"
#include "support/PhysicFixture.h"

using namespace ptest;

namespace {

// A visitor of an object type that floats where it is put.
NxActor* visitor(ProbeModel& m, int type, const NxVec3& pos)
{
    NxActor* a = dynamicBox(m, type, 2, pos, NxVec3(0.2f, 0.2f, 0.2f), 10.0f, 1);
    // Without gravity the visitor stays at the height it was given, so the number of steps spent
    // inside a trigger is known exactly.
    a->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    return a;
}

// The shape must be a sphere: isSphere returns null for other kinds, and the result is used
// unchecked.
float radiusOf(NxActor* actor, int shape = 0)
{
    return actor->getShapes()[shape]->isSphere()->getRadius();
}

} // namespace

TEST_F(PhysicsTest, BoardEnteringABaseCampPostsOneMessage)
{
    TestEntity* base = entity("Basis2Trigger");
    base->setPosition(Point3D(100, 20, 50));
    RefPtr<BasisTriggerPhysicModel> model(new BasisTriggerPhysicModel(base, 2));
    // The pose is set before AddModel, so the actor is built at the camp's place.
    model->SetPose(poseAt(100, 20, 50));
    engine->AddModel(model.get());
    ASSERT_NE(model->getActor(), nullptr);
    EXPECT_FLOAT_EQ(radiusOf(model->getActor()), 40.0f);
    EXPECT_STREQ(model->getActor()->getName(), "basistrigger");
    EXPECT_EQ(model->getActor()->getGroup(), 3);
    EXPECT_EQ(static_cast<PhysicActorUserData*>(model->getActor()->userData)->type, PHYSIC_OBJECT_TRIGGER);
    // Reporting on entry and not on stay is what limits a visit to one message.
    EXPECT_TRUE(model->getActor()->getShapes()[0]->getFlag(NX_TRIGGER_ON_ENTER));
    EXPECT_FALSE(model->getActor()->getShapes()[0]->getFlag(NX_TRIGGER_ON_STAY));

    // Both visitors start at the origin, about 114 from the camp's centre and well outside its
    // radius of 40. The first step runs with them outside, so that the later move counts as an
    // entry.
    ProbeModel* ragdoll =
        probe("ragdoll", [](ProbeModel& m) { return visitor(m, PHYSIC_OBJECT_RAGDOLL, NxVec3(0, 0, 0)); });
    ProbeModel* board = probe("board", [](ProbeModel& m) { return visitor(m, PHYSIC_OBJECT_BOARD, NxVec3(0, 0, 0)); });
    step();
    // A ragdoll part inside posts nothing; the board, once, however long it stays.
    ragdoll->actor->setGlobalPosition(NxVec3(110, 20, 50));
    step(3);
    flushMessages();
    EXPECT_TRUE(messages->all<MsgFR_BasisTriggered>().empty());
    // The offset from the centre is (-10, 5, 10), a distance of 15, so the board is inside from
    // the first of the five steps.
    board->actor->setGlobalPosition(NxVec3(90, 25, 60));
    step(5);
    flushMessages();
    const auto posted = messages->all<MsgFR_BasisTriggered>();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->base, 2);
    // The message carries the camp's own position, 100 and 50, not the board's 90 and 60.
    EXPECT_FLOAT_EQ(posted[0]->position.x, 100.0f);
    EXPECT_FLOAT_EQ(posted[0]->position.z, 50.0f);

    engine->RemoveModel(model.get());
    EXPECT_EQ(model->getActor(), nullptr);
}

TEST_F(PhysicsTest, BaseCampRadiusFollowsTheVariant)
{
    // Variants 0 and 7 stand for values outside 1 to 4 and fall back to a radius of 20, the same
    // as variant 4.
    const std::pair<int, float> radii[] = {{1, 30}, {2, 40}, {3, 50}, {4, 20}, {0, 20}, {7, 20}};
    for (auto [variant, radius] : radii) {
        // Checks the static lookup first and then the sphere actually built, so the two cannot
        // drift apart.
        EXPECT_FLOAT_EQ(BasisTriggerPhysicModel::radiusOf(variant), radius);
        RefPtr<BasisTriggerPhysicModel> model(new BasisTriggerPhysicModel(nullptr, variant));
        engine->AddModel(model.get());
        EXPECT_FLOAT_EQ(radiusOf(model->getActor()), radius) << variant;
        engine->RemoveModel(model.get());
    }
}

TEST_F(PhysicsTest, AlienTriggerPostsEveryStepAnythingStaysInside)
{
    TestEntity* alien = entity("AlienTrigger");
    alien->setPosition(Point3D(5, 0, 5));
    RefPtr<AlienTriggerPhysicModel> model(new AlienTriggerPhysicModel(alien, 1.0f));
    model->SetPose(poseAt(5, 0, 5));
    engine->AddModel(model.get());
    EXPECT_FLOAT_EQ(radiusOf(model->getActor()), 10.0f);
    EXPECT_STREQ(model->getActor()->getName(), "alientrigger");

    // A ragdoll part is used on purpose: the base camp ignores this type, while the alien trigger
    // accepts it. It starts about 45 from the centre, outside the radius of 10.
    ProbeModel* thing =
        probe("thing", [](ProbeModel& m) { return visitor(m, PHYSIC_OBJECT_RAGDOLL, NxVec3(50, 0, 0)); });
    step();
    thing->actor->setGlobalPosition(NxVec3(8, 0, 5));
    // At 3 from the centre the visitor is inside for three steps, which gives the three messages
    // expected below. The two steps after it leaves must add none.
    step(3);
    thing->actor->setGlobalPosition(NxVec3(50, 0, 0));
    step(2);
    flushMessages();
    const auto posted = messages->all<MsgFR_AlienTriggered>();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_FLOAT_EQ(posted[0]->position.x, 5.0f);

    // Moving the trigger moves its sphere, not twice the distance.
    model->SetPose(poseAt(40, 0, 0));
    EXPECT_NEAR(model->getActor()->getShapes()[0]->getGlobalPosition().x, 40.0f, 1e-4f);
}

TEST_F(PhysicsTest, BonusHandsVisitorsToItsStateWithTheTag)
{
    TestEntity* bonus = entity("bonus");
    TestEntity* rider = entity("rider");
    RefPtr<BonusPhysicModel> model(new BonusPhysicModel(bonus, 5));
    model->triggerTag_ = 9;
    model->SetPose(poseAt(0, 0, 0));
    engine->AddModel(model.get());
    EXPECT_FLOAT_EQ(radiusOf(model->getActor()), 1.0f);
    EXPECT_STREQ(model->getActor()->getName(), "bonus");

    // An actor without an owner entity: nothing reaches the state.
    ProbeModel* stray =
        probe("stray", [](ProbeModel& m) { return visitor(m, PHYSIC_OBJECT_PARTICLE, NxVec3(0, 0, 0)); });
    step(2);
    EXPECT_EQ(std::count_if(calls().begin(), calls().end(),
                            [](const std::string& c) { return c.rfind("bonus state", 0) == 0; }),
              0);
    // The stray body is taken out so that the reports counted next can come from the rider's board
    // alone.
    engine->RemoveModel(stray);

    // The board of a rider: the state hears each report twice, with the tag and with 0.
    probe(
        "board", [](ProbeModel& m) { return visitor(m, PHYSIC_OBJECT_BOARD, NxVec3(0, 0.5f, 0)); }, rider);
    // Drops the lines logged so far. The expected list is compared exactly, so older entries would
    // break it.
    calls().clear();
    step(2);
    // Two steps with two calls each make four lines. In each pair the call with triggerTag_, 9
    // here, comes before the one with 0.
    const std::vector<std::string> expected = {
        "bonus state trigger rider shape 0 value 9", "bonus state trigger rider shape 0 value 0",
        "bonus state trigger rider shape 0 value 9", "bonus state trigger rider shape 0 value 0"};
    std::vector<std::string> heard;
    // The log is shared with the other probes, so lines are picked by their prefix; rfind with
    // position 0 matches at the start of the string.
    for (const auto& c : calls())
        if (c.rfind("bonus state", 0) == 0)
            heard.push_back(c);
    EXPECT_EQ(heard, expected);
}

// The column stands on the model's pose: a sphere at its foot, a capsule in the middle and a
// sphere on top. With the pose at height 100 and a capsule 30 high, the centres lie at 100, 100 +
// 15 = 115 and 100 + 30 = 130.
TEST_F(PhysicsTest, DropTargetIsAColumnOfThreeTriggers)
{
    RefPtr<SDPTargetTriggerPhysicModel> model(new SDPTargetTriggerPhysicModel(nullptr, 0));
    model->SetPose(poseAt(10, 100, -10));
    engine->AddModel(model.get());
    NxActor* actor = model->getActor();
    ASSERT_NE(actor, nullptr);
    ASSERT_EQ(actor->getNbShapes(), 3u);
    EXPECT_EQ(static_cast<PhysicActorUserData*>(actor->userData)->type, PHYSIC_OBJECT_DROP_TARGET);
    EXPECT_FLOAT_EQ(radiusOf(actor, 0), 10.0f);
    // The null check has to come first, because the two lines below use the capsule pointer
    // directly.
    ASSERT_NE(actor->getShapes()[1]->isCapsule(), nullptr);
    EXPECT_FLOAT_EQ(actor->getShapes()[1]->isCapsule()->getRadius(), 5.0f);
    EXPECT_FLOAT_EQ(actor->getShapes()[1]->isCapsule()->getHeight(), 30.0f);
    EXPECT_FLOAT_EQ(radiusOf(actor, 2), 10.0f);
    EXPECT_NEAR(actor->getShapes()[0]->getGlobalPosition().y, 100.0f, 1e-4f);
    EXPECT_NEAR(actor->getShapes()[1]->getGlobalPosition().y, 115.0f, 1e-4f);
    EXPECT_NEAR(actor->getShapes()[2]->getGlobalPosition().y, 130.0f, 1e-4f);
    EXPECT_NEAR(actor->getShapes()[2]->getGlobalPosition().x, 10.0f, 1e-4f);
    for (NxU32 i = 0; i < 3; ++i)
        EXPECT_TRUE(actor->getShapes()[i]->getFlag(NX_TRIGGER_ON_STAY));
}
