/*
 * Runs small scenes and checks what they report: contact events between actor groups, trigger
 * events, ray hits and debug lines. Stepping the scene fills the fixture's contact and trigger
 * lists, which keep growing until a test clears them, so the tests clear them before the step they
 * want to look at. Ray casts and the debug view are asked for directly on the scene. Scenes are
 * laid out so that times, distances and forces can be worked out by hand.
 */
#include "RuntimeFixture.h"

#include <algorithm>

using namespace rtest;

namespace {

// Counts the events in which the actor stands in either slot and at least one of the given bits is
// set, so a combined mask counts events of either kind.
int count(const std::vector<ContactEvent>& events, NxActor* a, NxU32 flag)
{
    return int(std::count_if(events.begin(), events.end(), [&](const ContactEvent& e) {
        return (e.actors[0] == a || e.actors[1] == a) && (e.events & flag);
    }));
}

} // namespace

TEST_F(RuntimeTest, ContactPairFlagsDecideTheEvents)
{
    // Flags belong to pairs of actor groups, so the groups set on the actors below decide what is
    // reported. The pair (0, 1) is given no flags here, which is why the loner stays silent
    // although it lies on the floor.
    scene->setActorGroupPairFlags(1, 2, NX_NOTIFY_ON_TOUCH);
    scene->setActorGroupPairFlags(2, 3, NX_NOTIFY_ALL);
    NxActor* floor = ground();
    floor->setGroup(1);
    NxActor* resting = box(NxVec3(0, 0.5f, 0), NxVec3(0.5f), 10);
    resting->setGroup(2);
    NxActor* block = box(NxVec3(5, 0.5f, 0), NxVec3(0.5f), 0); // static, group 3
    block->setGroup(3);
    NxActor* faller = box(NxVec3(5, 2.0f, 0), NxVec3(0.5f), 10);
    faller->setGroup(2);
    NxActor* loner = box(NxVec3(10, 0.5f, 0), NxVec3(0.5f), 10); // group 0: no reports
    (void)loner;

    // The faller's underside starts 0.5 m above the block and needs about 0.32 s, or 40 steps, to
    // land. That leaves some 80 of the 120 steps in touch, well over the 50 asked for below.
    step(0.008f, 120);
    // (1, 2) = touching only: one report per step while resting, never start or end.
    EXPECT_GE(count(contacts.events, resting, NX_NOTIFY_ON_TOUCH), 100);
    EXPECT_EQ(count(contacts.events, resting, NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH), 0);
    // (2, 3): exactly one start, touching after it.
    EXPECT_EQ(count(contacts.events, block, NX_NOTIFY_ON_START_TOUCH), 1);
    EXPECT_EQ(count(contacts.events, block, NX_NOTIFY_ON_END_TOUCH), 0);
    EXPECT_GT(count(contacts.events, block, NX_NOTIFY_ON_TOUCH), 50);
    EXPECT_EQ(std::count_if(contacts.events.begin(), contacts.events.end(),
                            [&](const ContactEvent& e) { return e.actors[0] == loner || e.actors[1] == loner; }),
              0);

    // A resting pair reports its weight and the shapes in touch; actors[0] is the older actor.
    contacts.events.clear();
    step();
    // The floor was created first, so the resting box is looked for in the second slot.
    auto it = std::find_if(contacts.events.begin(), contacts.events.end(),
                           [&](const ContactEvent& e) { return e.actors[1] == resting; });
    ASSERT_NE(it, contacts.events.end());
    EXPECT_EQ(it->actors[0], floor);
    EXPECT_NEAR(it->normalForce.y, -10 * 9.81f, 1.0f); // on the floor, pushed down
    ASSERT_EQ(it->shapePairs.size(), 1u);
    EXPECT_EQ(it->shapePairs[0].first, floor->getShapes()[0]);
    EXPECT_EQ(it->shapePairs[0].second, resting->getShapes()[0]);
    EXPECT_GE(it->points, 1);

    // Lifting the faller away ends its contact with one end event.
    contacts.events.clear();
    faller->setGlobalPosition(NxVec3(5, 5, 0));
    faller->setLinearVelocity(NxVec3(0, 5, 0));
    // The jump to y = 5 leaves a gap of 3.5 m above the block, so the pair is apart in this step.
    // The list is not cleared before the next one, so a count still at 1 there means the end was
    // not repeated.
    step();
    EXPECT_EQ(count(contacts.events, block, NX_NOTIFY_ON_END_TOUCH), 1);
    step();
    EXPECT_EQ(count(contacts.events, block, NX_NOTIFY_ON_END_TOUCH), 1);
}

TEST_F(RuntimeTest, CompoundContactsNameTheirShapes)
{
    scene->setActorGroupPairFlags(1, 2, NX_NOTIFY_ON_TOUCH);
    NxActor* floor = ground();
    floor->setGroup(1);
    // A board: a thin box and two balls underneath at its ends; only the balls touch the floor.
    NxBoxShapeDesc deck;
    // These are half extents. The deck's underside is 0.01 below the board's origin and the balls
    // reach 0.08 below it, so at rest the deck hangs 0.07 clear of the floor.
    deck.dimensions = NxVec3(0.13f, 0.01f, 0.6f);
    NxSphereShapeDesc front, back;
    front.radius = back.radius = 0.05f;
    front.localPose.t = NxVec3(0, -0.03f, -0.6f);
    back.localPose.t = NxVec3(0, -0.03f, 0.6f);
    front.userData = reinterpret_cast<void*>(2);
    back.userData = reinterpret_cast<void*>(7);
    NxBodyDesc body;
    body.mass = 80;
    body.massSpaceInertia = NxVec3(80);
    NxActorDesc desc;
    desc.body = &body;
    desc.shapes = {&deck, &front, &back};
    desc.globalPose.t = NxVec3(0, 0.2f, 0);
    desc.group = 2;
    NxActor* board = scene->createActor(desc);
    ASSERT_NE(board, nullptr);
    // The balls start 0.12 m above the floor and land after about 0.16 s; the rest of the 0.8 s
    // lets the board settle, so the force read later is its weight.
    step(0.008f, 100);
    contacts.events.clear();
    contacts.pairs.clear();
    step();
    // Two balls touch, yet there is one event: contacts are gathered per pair of actors, with the
    // shapes listed inside.
    ASSERT_EQ(contacts.events.size(), 1u);
    const ContactEvent& e = contacts.events[0];
    // The queued copy's stream is still readable after the fetch, until the next simulate.
    ASSERT_EQ(contacts.pairs.size(), 1u);
    // The stream is walked in levels: shape pairs, then patches sharing a normal, then points.
    // Each getter reads the element its level last moved to, so it may be called only after the
    // matching goNext call returned true.
    NxContactStreamIterator later(contacts.pairs[0].stream);
    EXPECT_EQ(later.getNumPairs(), 2u);
    int points = 0;
    while (later.goNextPair())
        while (later.goNextPatch()) {
            EXPECT_NEAR(later.getPatchNormal().y, -1, 1e-3f); // from the board towards the floor
            while (later.goNextPoint()) {
                ++points;
                EXPECT_NEAR(later.getPoint().y, 0, 0.01f);
                EXPECT_LT(later.getSeparation(), 0.01f);
                EXPECT_GT(later.getPointNormalForce(), 0);
            }
        }
    EXPECT_EQ(points, e.points);
    ASSERT_EQ(e.shapePairs.size(), 2u);
    std::vector<void*> codes;
    for (auto& pair : e.shapePairs) {
        EXPECT_EQ(pair.first, floor->getShapes()[0]);
        EXPECT_EQ(&pair.second->getActor(), board);
        codes.push_back(pair.second->userData);
    }
    // Sorting makes the check independent of the order in which the two shape pairs were reported.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<void*>{reinterpret_cast<void*>(2), reinterpret_cast<void*>(7)}));
    EXPECT_NEAR(e.normalForce.magnitude(), 80 * 9.81f, 5);
}

TEST_F(RuntimeTest, TriggersReportEnterStayLeaveInOrder)
{
    // Without gravity the ball flies straight through the volume's centre.
    scene->setGravity(NxVec3());
    NxSphereShapeDesc volume;
    volume.radius = 1;
    volume.shapeFlags = NX_TRIGGER_ENABLE | NX_SF_VISUALIZATION;
    NxSphereShapeDesc second = volume;
    second.localPose.t = NxVec3(0, 0, 5); // far away: never entered
    NxActorDesc desc;
    desc.shapes = {&volume, &second};
    NxActor* zone = scene->createActor(desc);
    ASSERT_NE(zone, nullptr);

    NxActor* mover = sphere(NxVec3(-3, 0, 0), 0.2f, 1);
    mover->setLinearVelocity(NxVec3(5, 0, 0)); // crosses the 2 m sphere in about 0.5 s
    std::vector<NxTriggerFlag> seen;
    for (int i = 0; i < 150; ++i) {
        // Clearing before each step and appending afterwards keeps the statuses in time order,
        // with nothing counted twice.
        triggers.events.clear();
        step();
        for (auto& e : triggers.events) {
            EXPECT_EQ(e.trigger, zone->getShapes()[0]);
            EXPECT_EQ(e.other, mover->getShapes()[0]);
            seen.push_back(e.status);
        }
    }
    // The spheres overlap while the mover's centre goes from x = -1.2 to 1.2, which takes 0.48 s
    // at 5 m/s. The limit of 40 leaves room for that estimate.
    ASSERT_GE(seen.size(), 40u);
    EXPECT_EQ(seen.front(), NX_TRIGGER_EVENT_ENTER);
    EXPECT_EQ(seen.back(), NX_TRIGGER_EVENT_LEAVE);
    // With stays alone between the two ends, there was exactly one enter and one leave.
    for (size_t i = 1; i + 1 < seen.size(); ++i)
        EXPECT_EQ(seen[i], NX_TRIGGER_EVENT_STAY);
}

TEST_F(RuntimeTest, TriggerFlagsAndGroupsSelectEvents)
{
    // An enter-only trigger with collision off (as the game's tree triggers) reports entering once;
    // a body in a group the table keeps apart from the trigger's is not seen.
    scene->setGroupCollisionFlag(4, 5, false);
    NxSphereShapeDesc volume;
    volume.radius = 2;
    volume.shapeFlags = NX_TRIGGER_ON_ENTER | NX_SF_DISABLE_COLLISION;
    volume.group = 4;
    NxActorDesc desc;
    desc.shapes = {&volume};
    NxActor* zone = scene->createActor(desc);
    NxActor* seen = sphere(NxVec3(0, 0, 0), 0.2f, 1);
    // Both balls start inside the volume but 0.5 apart, more than the sum of their radii (0.4), so
    // they do not push each other. Only the group, 5 against 0 by default, tells them apart.
    NxActor* unseen = sphere(NxVec3(0.5f, 0, 0), 0.2f, 1, 5);
    scene->setGravity(NxVec3());
    step(0.008f, 10);
    ASSERT_EQ(triggers.events.size(), 1u);
    EXPECT_EQ(triggers.events[0].trigger, zone->getShapes()[0]);
    EXPECT_EQ(triggers.events[0].other, seen->getShapes()[0]);
    EXPECT_EQ(triggers.events[0].status, NX_TRIGGER_EVENT_ENTER);
    (void)unseen;

    // A trigger on a moving actor (the hands) meets static ground.
    triggers.events.clear();
    NxActor* floor = ground();
    NxSphereShapeDesc hand;
    hand.radius = 0.1f;
    hand.shapeFlags = NX_TRIGGER_ENABLE;
    NxBodyDesc body;
    body.mass = 1;
    NxActorDesc handDesc;
    handDesc.body = &body;
    handDesc.shapes = {&hand};
    // The hand reaches 0.05 below the ground plane and is far from the first trigger. That trigger
    // also cuts the plane, but both belong to static actors, and the single event expected below
    // shows that such a pair is not reported.
    handDesc.globalPose.t = NxVec3(10, 0.05f, 0);
    NxActor* handActor = scene->createActor(handDesc);
    handActor->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    step();
    ASSERT_EQ(triggers.events.size(), 1u);
    EXPECT_EQ(triggers.events[0].other, floor->getShapes()[0]);
    // Released shapes vanish from the trigger state without a leave.
    triggers.events.clear();
    scene->releaseActor(*floor);
    step();
    // The hand's flags ask for leave events as well, so an empty list means none was raised, not
    // that one was filtered out.
    EXPECT_TRUE(triggers.events.empty());
}

// No step is run in this test, so ray casts have to see shapes as soon as they are created.
TEST_F(RuntimeTest, RaysReportEveryShapeOnceNearestFirst)
{
    NxActor* floor = ground();
    floor->getShapes()[0]->userData = reinterpret_cast<void*>(1);
    NxSphereShapeDesc volume;
    volume.radius = 2;
    volume.shapeFlags = NX_TRIGGER_ENABLE;
    volume.userData = reinterpret_cast<void*>(12);
    NxSphereShapeDesc hidden; // excluded from ray casts
    hidden.radius = 1;
    hidden.shapeFlags = NX_SF_DISABLE_RAYCASTING;
    // The hidden sphere's top is at y = 9, so without its flag it would be the first hit, at
    // distance 11.
    hidden.localPose.t = NxVec3(0, 5, 0);
    NxActorDesc desc;
    desc.shapes = {&volume, &hidden};
    desc.globalPose.t = NxVec3(0, 3, 0);
    ASSERT_NE(scene->createActor(desc), nullptr);

    HitList list;
    NxRay down(NxVec3(0, 20, 0), NxVec3(0, -1, 0));
    // The ray both enters and leaves the trigger sphere, yet it counts once, at the entry point y
    // = 5. Trigger shapes are hit like others.
    EXPECT_EQ(scene->raycastAllShapes(down, list, NX_ALL_SHAPES), 2u);
    ASSERT_EQ(list.hits.size(), 2u);
    EXPECT_EQ(list.hits[0].shape->userData, reinterpret_cast<void*>(12));
    EXPECT_NEAR(list.hits[0].distance, 15, 1e-3f);
    EXPECT_NEAR(list.hits[0].worldImpact.y, 5, 1e-3f);
    EXPECT_EQ(list.hits[1].shape->userData, reinterpret_cast<void*>(1));
    EXPECT_NEAR(list.hits[1].distance, 20, 1e-3f);
    EXPECT_NEAR(list.hits[1].worldNormal.y, 1, 1e-4f);

    // An endless ray (the game passes the largest float) still works; a group mask filters.
    list.hits.clear();
    EXPECT_EQ(scene->raycastAllShapes(down, list, NX_ALL_SHAPES, 0xffffffff, NX_MAX_REAL), 2u);
    list.hits.clear();
    // Neither actor has a body, so both are static and this filter leaves nothing to hit.
    EXPECT_EQ(scene->raycastAllShapes(down, list, NX_DYNAMIC_SHAPES), 0u);
    // Shapes of compounds are hit one by one.
    NxActor* a = sphere(NxVec3(0, 30, 0), 0.5f, 1);
    NxSphereShapeDesc extra;
    extra.radius = 0.5f;
    extra.localPose.t = NxVec3(0, 2, 0);
    // Added to a live actor, this sphere sits at y = 32, so the ray from y = 25 meets it at 6.5,
    // after the first one at 4.5.
    a->createShape(extra);
    list.hits.clear();
    NxRay up(NxVec3(0, 25, 0), NxVec3(0, 1, 0));
    EXPECT_EQ(scene->raycastAllShapes(up, list, NX_DYNAMIC_SHAPES), 2u);
    ASSERT_EQ(list.hits.size(), 2u);
    EXPECT_EQ(list.hits[0].shape, a->getShapes()[0]);
    EXPECT_NEAR(list.hits[0].distance, 4.5f, 1e-3f);
    EXPECT_EQ(list.hits[1].shape, a->getShapes()[1]);
}

TEST_F(RuntimeTest, DebugViewIsRecordedAtFetchWhenSwitchedOn)
{
    ground();
    sphere(NxVec3(0, 1, 0), 0.5f, 1);
    step();
    EXPECT_EQ(scene->getDebugRenderable()->getNbLines(), 0u);
    sdk->setParameter(NX_VISUALIZATION_SCALE, 1);
    // The new scale shows in the lines only after another step, because they are recorded when
    // results are fetched.
    step();
    const NxDebugRenderable* view = scene->getDebugRenderable();
    EXPECT_GT(view->getNbLines(), 40u);
}
