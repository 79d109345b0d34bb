/*
 * Runs the physics engine on a live scene and checks its collision rules, its step order, the
 * delivery of contacts and triggers, and the life of models, actors and joints. Probe models and
 * entity states write what they hear as text lines into one shared list, calls(), and the tests
 * step the scene and then count, filter or compare those lines. The exact wording and order of the
 * lines is therefore part of what is tested. Tests interested only in later events clear the list
 * first.
 */
#include "support/PhysicFixture.h"

#include <algorithm>
#include <set>

using namespace ptest;

namespace {

// Matches whole lines only, so a report with another side, type or value does not count.
int count(const std::string& text)
{
    return int(std::count(calls().begin(), calls().end(), text));
}

// The calls that start with a prefix, in order.
std::vector<std::string> callsOf(const std::string& prefix)
{
    // The prefix must stand at the very start, so "ground contact" does not pick up a board's
    // report about the ground. A bare model name also returns its Init and Destroy lines.
    std::vector<std::string> out;
    for (const auto& c : calls())
        if (c.compare(0, prefix.size(), prefix) == 0)
            out.push_back(c);
    return out;
}

NxActor* floatingBoard(ProbeModel& m, const NxVec3& pos)
{
    NxActor* a = dynamicBox(m, PHYSIC_OBJECT_BOARD, 2, pos, NxVec3(0.15f, 0.05f, 0.7f), 10.0f, 1);
    // Without gravity the board stays where a test puts it; otherwise it would fall between steps
    // and could leave the volume being tested.
    a->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    return a;
}

} // namespace

TEST_F(PhysicsTest, SceneGetsTheGameCollisionRules)
{
    NxScene* scene = engine->getScene();
    // Which groups below 14 each group does not meet.
    const std::map<int, std::set<int>> apart = {
        {0, {5, 7, 13}},
        {1, {2, 3, 4, 5, 6, 9, 11, 12}},
        {2, {1, 3, 5, 6, 9, 11, 12}},
        {3, {1, 2, 3, 4, 5, 6, 9, 11, 12}},
        {4, {1, 3, 4, 5, 6, 9, 11, 12}},
        {5, {0, 1, 2, 3, 4, 5, 6, 7, 9, 11, 12}},
        {6, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13}},
        {7, {0, 5, 6, 12, 13}},
        {8, {6, 12}},
        {9, {1, 2, 3, 4, 5, 6, 11}},
        {10, {}},
        {11, {1, 2, 3, 4, 5, 6, 9, 12}},
        {12, {1, 2, 3, 4, 5, 6, 7, 8, 11, 12}},
        {13, {0, 6, 7, 13}},
    };
    // Runs over all 32 groups in both orders. Groups from 14 up have no row in the table and are
    // separated from nothing.
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b) {
            bool collide = true;
            // The range check comes first because at() throws for a group without a row.
            if (a < 14 && apart.at(a).count(b))
                collide = false;
            // A pair is apart if either row lists the other group: 8 and 12, for instance, must
            // not meet whichever of them is asked first.
            if (b < 14 && apart.at(b).count(a))
                collide = false;
            EXPECT_EQ(scene->getGroupCollisionFlag(NxCollisionGroup(a), NxCollisionGroup(b)), collide) << a << "-" << b;
        }
    // The camera sphere's group meets only the ground and group 10 below 14; group 10 meets all.
    for (int g = 0; g < 32; ++g) {
        // States these two groups' rules independently of the table, so a mistake made in both the
        // table and the engine for them would still be noticed.
        EXPECT_EQ(scene->getGroupCollisionFlag(6, NxCollisionGroup(g)), g == 0 || g == 10 || g >= 14) << g;
        EXPECT_TRUE(scene->getGroupCollisionFlag(10, NxCollisionGroup(g))) << g;
    }

    EXPECT_EQ(scene->getActorGroupPairFlags(1, 2), NxU32(NX_NOTIFY_ON_TOUCH));
    EXPECT_EQ(scene->getActorGroupPairFlags(2, 1), NxU32(NX_NOTIFY_ON_TOUCH));
    EXPECT_EQ(scene->getActorGroupPairFlags(2, 3), NxU32(NX_NOTIFY_ALL));
    EXPECT_EQ(scene->getActorGroupPairFlags(1, 3), NxU32(NX_NOTIFY_ALL));
    EXPECT_EQ(scene->getActorGroupPairFlags(4, 2), NxU32(NX_NOTIFY_ALL));
    // Pairs expected to have no notification at all, so touching actors of these groups produce no
    // contact report. Colliding and reporting are set separately.
    for (auto [a, b] : {std::pair<int, int>{0, 4}, {3, 3}, {1, 1}, {2, 2}, {1, 4}, {3, 4}, {0, 2}})
        EXPECT_EQ(scene->getActorGroupPairFlags(NxActorGroup(a), NxActorGroup(b)), 0u) << a << "-" << b;

    // The start values differ from the expected ones, so the checks below cannot pass unless
    // getTiming fills them in.
    NxReal maxStep = 0;
    NxU32 maxIter = 0;
    NxTimeStepMethod method = NX_TIMESTEP_VARIABLE;
    scene->getTiming(maxStep, maxIter, method);
    // The update interval is in milliseconds and the scene's step in seconds: an interval of 20
    // would have to give 0.02.
    EXPECT_FLOAT_EQ(maxStep, GameEngine::instance()->getUpdateInterval() / 1000.0f);
    EXPECT_EQ(maxIter, 8u);
    EXPECT_EQ(method, NX_TIMESTEP_FIXED);
    EXPECT_FLOAT_EQ(engine->getSDK()->getParameter(NX_SKIN_WIDTH), 0.01f);
    EXPECT_FLOAT_EQ(engine->getSDK()->getParameter(NX_BOUNCE_THRESHOLD), 0.0f);
}

TEST_F(PhysicsTest, StepsAlternateBetweenSimulateAndFetch)
{
    EXPECT_FALSE(engine->isSimulating());
    engine->Simulate();
    EXPECT_TRUE(engine->isSimulating());
    EXPECT_TRUE(engine->FetchResults());
    EXPECT_FALSE(engine->isSimulating());
    // Fetching without a running step trips an assertion. The death happens in a child process, so
    // this process is still idle and can start the next step.
    EXPECT_DEATH(engine->FetchResults(), "is_simulating_");
    engine->Simulate();
    // The leading exclamation mark in the pattern tells this assertion from the one that guards
    // FetchResults.
    EXPECT_DEATH(engine->Simulate(), "!is_simulating_");
    // Finishes the step begun above, so that the fixture is not torn down in the middle of one.
    engine->FetchResults();
}

TEST_F(PhysicsTest, GroundContactReachesOnlyTheOtherModel)
{
    ground();
    board(NxVec3(0, 0.05f, 0)); // created after the ground: the pair's second actor
    step(10);
    // In these lines "own" is the listener's object type and "other" the type it touched. Asking
    // for only five reports in ten steps leaves room for steps in which the board is not in
    // contact.
    EXPECT_GE(count("board contact side 1 own 2 other 1"), 5);
    EXPECT_EQ(callsOf("ground contact").size(), 0u);
    // Dispatch must leave the queue empty, or old reports would go out again with the next step.
    EXPECT_EQ(engine->pendingContacts(), 0u);
}

TEST_F(PhysicsTest, ContactOfTwoModelsReachesBothInPairOrder)
{
    probe("block",
          [](ProbeModel& m) { return staticBox(m, PHYSIC_OBJECT_TRIGGER, 3, NxVec3(0, 0, 0), NxVec3(2, 1, 2)); });
    // The block reaches up 1 from its centre, so its top is at y = 1, and 1.05 puts the board on
    // it just as 0.05 puts it on the ground.
    board(NxVec3(0, 1.05f, 0));
    step(10);
    // One list for both models keeps the order of arrival, which separate counts would lose.
    std::vector<std::string> reports;
    for (const auto& c : calls())
        if (c.find(" contact ") != std::string::npos)
            reports.push_back(c);
    ASSERT_GE(reports.size(), 4u);
    // Goes through the list in twos, the first actor's report and then the second's. A single line
    // left at the end is not checked.
    for (size_t i = 0; i + 1 < reports.size(); i += 2) {
        EXPECT_EQ(reports[i], "block contact side 0 own 6 other 2");
        EXPECT_EQ(reports[i + 1], "board contact side 1 own 2 other 6");
    }
}

TEST_F(PhysicsTest, TriggerEventsReachTheVolumeThenTheVisitorEveryStepInside)
{
    // The last argument, 7, is the value that comes back after the slash: "6/7" is the volume's
    // type and value, "2/0" the board's.
    probe("volume", [](ProbeModel& m) {
        return triggerSphere(m, PHYSIC_OBJECT_TRIGGER, 3, NxVec3(0, 5, 0), 1.0f, NX_TRIGGER_ENABLE, 7);
    });
    ProbeModel* b = probe("board", [](ProbeModel& m) { return floatingBoard(m, NxVec3(20, 5, 0)); });
    step();
    EXPECT_TRUE(callsOf("volume trigger").empty());

    // Moved straight into the centre of the volume, so all three following steps see it inside and
    // each must give one pair of lines.
    b->actor->setGlobalPosition(NxVec3(0, 5, 0));
    step(3);
    const std::vector<std::string> expected = {
        "volume trigger own 6/7 other 2/0", "board trigger own 2/0 other 6/7",  "volume trigger own 6/7 other 2/0",
        "board trigger own 2/0 other 6/7",  "volume trigger own 6/7 other 2/0", "board trigger own 2/0 other 6/7",
    };
    EXPECT_EQ(callsOf("volume trigger").size() + callsOf("board trigger").size(), expected.size());
    std::vector<std::string> triggers;
    for (const auto& c : calls())
        if (c.find(" trigger ") != std::string::npos)
            triggers.push_back(c);
    // Entering and staying are reported with the same words, so the first pair looks like the two
    // after it.
    EXPECT_EQ(triggers, expected);

    // Leaving is not reported.
    calls().clear();
    b->actor->setGlobalPosition(NxVec3(20, 5, 0));
    step(2);
    // NX_TRIGGER_ENABLE asks the runtime for leave events too, so their absence here is the
    // engine's doing and not the shape's.
    EXPECT_TRUE(callsOf("volume").empty());
    EXPECT_EQ(engine->pendingTriggers(), 0u);
}

TEST_F(PhysicsTest, GroundInsideATriggerIsNeverCalled)
{
    ground();
    // A moving volume (like the helicopter's): the runtime sees no overlap of two static actors.
    probe("volume", [](ProbeModel& m) {
        NxSphereShapeDesc sphere;
        sphere.radius = 2.0f;
        sphere.shapeFlags = NX_TRIGGER_ENABLE;
        NxBodyDesc body;
        body.mass = 1.0f;
        NxActorDesc desc;
        // The body description is what makes the actor dynamic. Both descriptions are locals
        // referred to by address, so the actor has to be created before the lambda returns.
        desc.body = &body;
        desc.shapes.push_back(&sphere);
        NxActor* a = m.CreateActor(desc, 0, PHYSIC_OBJECT_TRIGGER);
        // Keeps the sphere overlapping the ground during both steps.
        a->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
        return a;
    });
    step(2);
    EXPECT_EQ(count("volume trigger own 6/0 other 1/0"), 2);
    EXPECT_TRUE(callsOf("ground").size() == 1u); // only its Init
}

TEST_F(PhysicsTest, EntityStatesHearWhatTheirModelsHear)
{
    TestEntity* rider = entity("rider");
    TestEntity* bonus = entity("bonus");
    ground();
    board(NxVec3(0, 0.05f, 0), rider);
    probe(
        "volume",
        [](ProbeModel& m) {
            // Reports entering only, which is why exactly one line is expected for each side
            // although the scene steps three times.
            return triggerSphere(m, PHYSIC_OBJECT_TRIGGER, 3, NxVec3(0, 0, 0), 2.0f, NX_TRIGGER_ON_ENTER);
        },
        bonus);
    step(3);
    // A contact with the ground: the ground has no entity, the state still hears it.
    EXPECT_GE(count("rider state collide null side 1"), 2);
    // The bonus volume hears the rider's board enter; the rider's state hears the volume's entity.
    EXPECT_EQ(count("bonus state trigger rider shape 0 value 0"), 1);
    EXPECT_EQ(count("rider state trigger bonus shape 0 value 0"), 1);
    // A visitor without an entity (a probe of no owner) reaches the volume's model, not its state.
    ProbeModel* stray = probe("stray", [](ProbeModel& m) { return floatingBoard(m, NxVec3(30, 5, 0)); });
    step();
    calls().clear();
    // One metre from the centre of a volume of radius 2, so the stray enters it on the next step.
    // The list was cleared just before, which leaves only this visit in it.
    stray->actor->setGlobalPosition(NxVec3(0, 1, 0));
    step();
    EXPECT_EQ(count("volume trigger own 6/0 other 2/0"), 1);
    EXPECT_EQ(count("bonus state trigger null shape 0 value 0"), 0);
    // Broader than the line above: the bonus state must hear nothing whatever, not merely no null
    // visitor.
    EXPECT_EQ(callsOf("bonus state").size(), 0u);
}

TEST_F(PhysicsTest, DisabledModelKeepsReportsFromItsEntity)
{
    TestEntity* rider = entity("rider");
    ground();
    ProbeModel* b = board(NxVec3(0, 0.05f, 0), rider);
    b->setEnabled(false);
    step(3);
    // Disabling stops only the step from model to entity: the model itself goes on receiving its
    // contacts.
    EXPECT_GE(count("board contact side 1 own 2 other 1"), 2);
    EXPECT_EQ(callsOf("rider state").size(), 0u);
}

TEST_F(PhysicsTest, ModelsAreAddedAndRemovedByReference)
{
    // Removing null must be accepted without effect.
    engine->RemoveModel(nullptr);

    // Held by a plain pointer on purpose, so that the engine's references are the only ones and
    // the model's deletion can be observed.
    ProbeModel* empty = new ProbeModel(nullptr, "empty", [](ProbeModel&) { return nullptr; });
    engine->AddModel(empty);
    engine->AddModel(empty);
    // Adding the same model again makes a second list entry and a second Init; duplicates are not
    // filtered out.
    EXPECT_EQ(engine->getModels().size(), 2u);
    EXPECT_EQ(count("empty Init"), 2);
    EXPECT_EQ(empty->getScene(), engine->getScene());
    EXPECT_EQ(PhysicModel::sdk_, engine->getSDK());

    engine->RemoveModel(empty); // the engine held the only references
    EXPECT_TRUE(engine->getModels().empty());
    // One removal clears both entries but calls Destroy once, and deletion comes last. The pointer
    // is dead from here on.
    EXPECT_EQ(calls(), (std::vector<std::string>{"empty Init", "empty Init", "empty Destroy", "empty deleted"}));

    // A model without a scene makes no actor.
    RefPtr<ProbeModel> loose(new ProbeModel(nullptr, "loose", nullptr));
    NxBoxShapeDesc box;
    NxActorDesc desc;
    desc.shapes.push_back(&box);
    EXPECT_EQ(loose->CreateActor(desc, 0, 6), nullptr);
}

TEST_F(PhysicsTest, RegisteredActorsAreReleasedOnceWithTheModel)
{
    NxScene* scene = engine->getScene();
    const NxU32 before = scene->getNbActors();
    RefPtr<ProbeModel> model(new ProbeModel(nullptr, "asset", [](ProbeModel&) { return nullptr; }));
    engine->AddModel(model.get());

    NxBoxShapeDesc box;
    NxBodyDesc body;
    body.mass = 1;
    NxActorDesc dynamic;
    dynamic.body = &body;
    dynamic.shapes.push_back(&box);
    NxActorDesc fixed;
    fixed.shapes.push_back(&box);
    NxActor* a = scene->createActor(dynamic);
    NxActor* b = scene->createActor(dynamic);
    NxActor* c = scene->createActor(fixed);
    // Two actors share a name and the third has none. All three are registered and later released,
    // but the lookup by name finds only the first "Box01".
    model->RegisterActor(a, "Box01");
    model->RegisterActor(b, "Box01");
    model->RegisterActor(c, nullptr);
    ASSERT_NE(model->GetActorData("Box01"), nullptr);
    EXPECT_EQ(model->GetActorData("Box01")->actor, a);
    EXPECT_EQ(model->GetActorData("Box01")->type, 0);
    EXPECT_EQ(model->GetActorData("Box01")->model, model.get());
    EXPECT_EQ(model->GetActorData("Box02"), nullptr);
    EXPECT_EQ(model->getRegisteredActors().size(), 3u);

    // Freezing touches the dynamic actors only; thawing clears all six flags, frozen or not.
    b->raiseBodyFlag(NX_BF_FROZEN_POS_X);
    model->SetFrozen(true);
    for (NxBodyFlag f : {NX_BF_FROZEN_POS_X, NX_BF_FROZEN_POS_Y, NX_BF_FROZEN_POS_Z, NX_BF_FROZEN_ROT_X,
                         NX_BF_FROZEN_ROT_Y, NX_BF_FROZEN_ROT_Z})
        EXPECT_TRUE(a->readBodyFlag(f));
    EXPECT_FALSE(c->readBodyFlag(NX_BF_FROZEN_POS_X));
    model->SetFrozen(false);
    for (NxActor* x : {a, b})
        for (NxBodyFlag f : {NX_BF_FROZEN_POS_X, NX_BF_FROZEN_POS_Y, NX_BF_FROZEN_POS_Z, NX_BF_FROZEN_ROT_X,
                             NX_BF_FROZEN_ROT_Y, NX_BF_FROZEN_ROT_Z})
            EXPECT_FALSE(x->readBodyFlag(f));

    // Joints: one registered by name, one made and released by the model itself.
    NxD6JointDesc link;
    link.actor[0] = a;
    link.actor[1] = b;
    NxJoint* joint = model->CreateJoint(link);
    ASSERT_NE(joint, nullptr);
    // Registering gives the joint a name and leaves its release to the removal of the model, while
    // the spare one below is released by hand.
    model->RegisterJoint(joint, "Link");
    EXPECT_EQ(model->GetJoint("Link"), joint);
    NxJoint* spare = model->CreateJoint(link);
    EXPECT_EQ(scene->getNbJoints(), 2u);
    model->ReleaseJoint(spare);
    EXPECT_EQ(scene->getNbJoints(), 1u);

    EXPECT_EQ(scene->getNbActors(), before + 3);
    engine->RemoveModel(model.get());
    EXPECT_EQ(scene->getNbActors(), before);
    EXPECT_EQ(scene->getNbJoints(), 0u);
    // The model outlives its removal here, so its lookups must be empty instead of returning
    // released objects.
    EXPECT_EQ(model->GetJoint("Link"), nullptr);
    EXPECT_TRUE(model->getRegisteredActors().empty());
    EXPECT_EQ(model->GetActorData("Box01"), nullptr);

    // Added and removed again: nothing is released twice.
    engine->AddModel(model.get());
    engine->RemoveModel(model.get());
    EXPECT_EQ(scene->getNbActors(), before);
}

TEST_F(PhysicsTest, RemovalDuringDispatchWaitsUntilEveryReportIsOut)
{
    TestEntity* rider = entity("rider");
    ground();
    // A block flush with the ground, and the board lying across both: two contact pairs each step.
    ProbeModel* block = probe("block", [](ProbeModel& m) {
        return staticBox(m, PHYSIC_OBJECT_TRIGGER, 3, NxVec3(0, -0.5f, 0.5f), NxVec3(1, 0.5f, 0.5f));
    });
    ProbeModel* b = board(NxVec3(0, 0.05f, 0), rider);
    step(2);
    // Both pairs must really report in normal steps; otherwise the silence checked later would
    // prove nothing.
    ASSERT_GE(count("board contact side 1 own 2 other 1"), 1);
    ASSERT_GE(count("block contact side 0 own 6 other 2"), 1);

    // The rider's state removes the board model and the block at its first report.
    RefPtr<ProbeModel> keepBoard(b);
    RefPtr<ProbeModel> keepBlock(block);
    rider->state()->onCall = [&] {
        rider->state()->onCall = nullptr;
        engine->RemoveModel(b);
        engine->RemoveModel(block);
        // A second request for the same model while the first is waiting; the count of Destroy
        // lines below shows that it is carried out once.
        engine->RemoveModel(b);
        // Nothing is released while reports are still going out.
        EXPECT_NE(b->actor, nullptr);
        // Ground, block and board are all still listed, because the requests are only noted until
        // dispatch is over.
        EXPECT_EQ(engine->getModels().size(), 3u);
    };
    calls().clear();
    step();
    // The removals have been carried out by the time the step returns, with no further call
    // needed.
    EXPECT_EQ(count("board Destroy"), 1);
    EXPECT_EQ(count("block Destroy"), 1);
    // After the removal was asked for, neither model heard anything more.
    const auto firstDestroy = std::find(calls().begin(), calls().end(), "board Destroy");
    // Finds the rider state's first line, the point at which the removals were asked for.
    // Everything between it and the board's Destroy must come from other models.
    size_t removedAt = 0;
    for (size_t i = 0; i < calls().size(); ++i)
        if (calls()[i].rfind("rider state", 0) == 0) {
            removedAt = i;
            break;
        }
    for (auto it = calls().begin() + long(removedAt) + 1; it != firstDestroy; ++it)
        EXPECT_TRUE(it->rfind("board", 0) != 0 && it->rfind("block", 0) != 0) << *it;
    // Only the ground is left.
    EXPECT_EQ(engine->getModels().size(), 1u);
    EXPECT_EQ(b->actor, nullptr);

    calls().clear();
    // Further steps show that no report about the removed board is still queued or produced anew.
    step(2);
    EXPECT_TRUE(callsOf("board").empty());
}
