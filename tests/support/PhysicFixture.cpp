/*
 * Gives each test its own physics engine and models that build one actor each, and turns what the
 * models and entity states are told into lines of one shared list. A test adds probes, steps the
 * engine and then reads the list, or flushes the message queue and looks at what the recorder
 * received. The list and the queue both outlive a test, so SetUp empties them before the test
 * begins.
 */
#include "PhysicFixture.h"

namespace ptest {

// The static is built on first use and shared by the whole process. Lines written during TearDown,
// such as a probe's deletion, stay in it until the next SetUp clears them.
std::vector<std::string>& calls()
{
    static std::vector<std::string> log;
    return log;
}

namespace {
std::string typeText(const PhysicActorUserData* d)
{
    return d ? std::to_string(d->type) : "null";
}
} // namespace

void ProbeModel::OnContact(const PhysicContactInfo& info)
{
    calls().push_back(getName() + " contact side " + std::to_string(info.side) + " own " +
                      std::to_string(info.ownType) + " other " + std::to_string(info.otherType));
    // Moving the action out and clearing the member first makes it run once and lets it set a new
    // onReport for a later report. Contacts and triggers share the member, so whichever comes
    // first uses it up.
    if (onReport) {
        auto action = std::move(onReport);
        onReport = nullptr;
        action();
    }
}

void ProbeModel::OnTrigger(const PhysicTriggerInfo& info)
{
    calls().push_back(getName() + " trigger own " + typeText(info.own) + "/" + std::to_string(info.ownShape) +
                      " other " + typeText(info.other) + "/" + std::to_string(info.otherShape));
    if (onReport) {
        auto action = std::move(onReport);
        onReport = nullptr;
        action();
    }
}

void RecordingState::collide(AbstractEntity* other, const PhysicContactInfo* info)
{
    calls().push_back(owner_ + " state collide " + (other ? other->getName() : "null") + " side " +
                      std::to_string(info->side));
    if (auto action = onCall)
        action(); // a copy: the action may replace the member
}

void RecordingState::trigger(AbstractEntity* other, const PhysicTriggerInfo* info, int value)
{
    calls().push_back(owner_ + " state trigger " + (other ? other->getName() : "null") + " shape " +
                      std::to_string(info->ownShape) + " value " + std::to_string(value));
    if (auto action = onCall)
        action(); // a copy: the action may replace the member
}

TestEntity::TestEntity(const std::string& name) : AbstractEntity(name)
{
    RecordingState* s = new RecordingState(name);
    AddState(s);
    // This is the name RecordingState passes to its base class. TestEntity::state() casts the
    // current state unchecked, so it relies on this one staying current.
    setState("Recording");
}

NxActor* staticBox(PhysicModel& m, int type, NxActorGroup group, const NxVec3& pos, const NxVec3& half,
                   NxCollisionGroup shapeGroup)
{
    NxBoxShapeDesc box;
    box.dimensions = half;
    box.group = shapeGroup;
    NxActorDesc desc;
    desc.globalPose.t = pos;
    desc.shapes.push_back(&box);
    NxActor* a = m.CreateActor(desc, 0, type);
    if (a)
        a->setGroup(group);
    return a;
}

NxActor* dynamicBox(PhysicModel& m, int type, NxActorGroup group, const NxVec3& pos, const NxVec3& half, float mass,
                    NxCollisionGroup shapeGroup)
{
    NxBoxShapeDesc box;
    box.dimensions = half;
    box.group = shapeGroup;
    NxBodyDesc body;
    body.mass = mass;
    NxActorDesc desc;
    // The body makes the actor a moving one; staticBox leaves it out.
    desc.body = &body;
    desc.globalPose.t = pos;
    desc.shapes.push_back(&box);
    NxActor* a = m.CreateActor(desc, 0, type);
    if (a)
        a->setGroup(group);
    return a;
}

NxActor* staticPlane(PhysicModel& m, int type, NxActorGroup group, float height)
{
    NxPlaneShapeDesc plane;
    NxActorDesc desc;
    desc.globalPose.t = NxVec3(0, height, 0);
    desc.shapes.push_back(&plane);
    NxActor* a = m.CreateActor(desc, 0, type);
    if (a)
        a->setGroup(group);
    return a;
}

NxActor* triggerSphere(PhysicModel& m, int type, NxActorGroup group, const NxVec3& pos, float radius, NxU32 flags,
                       int shapeCode)
{
    NxSphereShapeDesc sphere;
    sphere.radius = radius;
    // Replaces the description's default flags instead of adding to them, so the caller passes the
    // full set.
    sphere.shapeFlags = flags;
    setShapeCode(sphere, shapeCode);
    NxActorDesc desc;
    desc.globalPose.t = pos;
    desc.shapes.push_back(&sphere);
    NxActor* a = m.CreateActor(desc, 0, type);
    if (a)
        a->setGroup(group);
    return a;
}

void PhysicsTest::SetUp()
{
    MessageQueue* queue = GameEngine::instance()->getMessageQueue();
    queue->flush(); // whatever earlier tests left
    messages = new MessageRecorder;
    queue->addSubscriber(messages.get());
    engine = std::make_unique<PhysicEngine>();
    PhysicModel::setMediaDir(qbtest::mediaDir());
    calls().clear();
}

void PhysicsTest::TearDown()
{
    // The engine goes first, while the recorder still listens and the entities that own models are
    // alive. The flush then delivers what is still queued before the recorder is unsubscribed.
    engine.reset();
    GameEngine::instance()->getMessageQueue()->flush();
    GameEngine::instance()->getMessageQueue()->removeSubscriber(messages.get());
    entities.clear();
    PhysicModel::setMediaDir("");
}

void PhysicsTest::step(int count)
{
    for (int i = 0; i < count; ++i) {
        engine->Simulate();
        engine->FetchResults();
    }
}

void PhysicsTest::flushMessages()
{
    GameEngine::instance()->getMessageQueue()->flush();
}

ProbeModel* PhysicsTest::probe(const std::string& name, ProbeModel::Builder build, AbstractEntity* owner)
{
    // The builder is only stored here; the probe's actor stays null until Init runs it.
    ProbeModel* m = new ProbeModel(owner, name, std::move(build));
    engine->AddModel(m);
    return m;
}

ProbeModel* PhysicsTest::ground(float height)
{
    return probe("ground", [height](ProbeModel& m) { return staticPlane(m, PHYSIC_OBJECT_GROUND, 1, height); });
}

ProbeModel* PhysicsTest::board(const NxVec3& pos, AbstractEntity* owner)
{
    return probe(
        "board",
        [pos](ProbeModel& m) {
            // Half extents: the board is 0.3 wide, 0.1 high and 1.4 long. Its position is captured
            // by value because the stored builder outlives the reference passed in.
            return dynamicBox(m, PHYSIC_OBJECT_BOARD, 2, pos, NxVec3(0.15f, 0.05f, 0.7f), 10.0f, 1);
        },
        owner);
}

TestEntity* PhysicsTest::entity(const std::string& name)
{
    TestEntity* e = new TestEntity(name);
    entities.emplace_back(e);
    return e;
}

} // namespace ptest
