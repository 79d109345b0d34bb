#pragma once
// Physics tests: a physics engine of its own per test (the hub exists for its message queue),
// probe models that build one actor each and record what reaches them, an entity whose state
// records what it is told, and a recorder of the messages the models post.

#include "TestSupport.h"
#include "core/GameEngine.h"
#include "entity/AbstractEntity.h"
#include "physic/PhysicEngine.h"
#include "physic/PhysicModel.h"
#include "physic/runtime/NxPhysics.h"
#include "services/MessageQueue.h"
#include "utils/Math3D.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ptest {

using namespace nx;

// A pose at (x, y, z), unturned.
inline Matrix4 poseAt(float x, float y, float z)
{
    Matrix4 m;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// Every call a probe, a state or the recorder receives, as text, in order.
std::vector<std::string>& calls();

// Builds its actor in Init with the given description maker; releases it in Destroy.
class ProbeModel : public PhysicModel {
  public:
    using Builder = std::function<NxActor*(ProbeModel&)>;
    ProbeModel(AbstractEntity* owner, const std::string& name, Builder build)
        : PhysicModel(owner, name), build_(std::move(build))
    {
    }
    ~ProbeModel() override { calls().push_back(getName() + " deleted"); }
    void Init() override
    {
        calls().push_back(getName() + " Init");
        actor = build_(*this);
    }
    void Destroy() override
    {
        calls().push_back(getName() + " Destroy");
        ReleaseActor(actor);
        actor = nullptr;
    }
    void OnContact(const PhysicContactInfo& info) override;
    void OnTrigger(const PhysicTriggerInfo& info) override;
    void setEnabled(bool on) { enabled_ = on; }

    // Runs once on the next report this model receives.
    std::function<void()> onReport;
    NxActor* actor = nullptr;

  private:
    Builder build_;
};

// Records collide and trigger calls; may run an action on them.
class RecordingState : public EntityState {
  public:
    explicit RecordingState(std::string owner) : EntityState("Recording"), owner_(std::move(owner)) {}
    void enter() override {}
    void exit() override {}
    void collide(AbstractEntity* other, const PhysicContactInfo* info) override;
    void trigger(AbstractEntity* other, const PhysicTriggerInfo* info, int value) override;
    std::function<void()> onCall;

  private:
    std::string owner_;
};

class TestEntity : public AbstractEntity {
  public:
    TestEntity() = default;
    explicit TestEntity(const std::string& name);
    QB_ENTITY_TYPE(TestEntity, "TestEntity")
    void Init(const char*, float, float, float) override {}
    void Render() override {}
    RecordingState* state() const { return static_cast<RecordingState*>(getCurrentState()); }
};

class MessageRecorder : public MessageSubscriber {
  public:
    void receive(GSMessage* message) override { received.push_back(RefPtr<GSMessage>(message)); }
    template <class M> std::vector<M*> all() const
    {
        std::vector<M*> out;
        for (const auto& m : received)
            if (M* typed = m->as<M>())
                out.push_back(typed);
        return out;
    }
    std::vector<RefPtr<GSMessage>> received;
};

// Actor makers for probes.
NxActor* staticBox(PhysicModel& m, int type, NxActorGroup group, const NxVec3& pos, const NxVec3& half,
                   NxCollisionGroup shapeGroup = 0);
NxActor* dynamicBox(PhysicModel& m, int type, NxActorGroup group, const NxVec3& pos, const NxVec3& half,
                    float mass = 10.0f, NxCollisionGroup shapeGroup = 0);
NxActor* staticPlane(PhysicModel& m, int type, NxActorGroup group, float height = 0.0f);
NxActor* triggerSphere(PhysicModel& m, int type, NxActorGroup group, const NxVec3& pos, float radius, NxU32 flags,
                       int shapeCode = 0);

class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // One engine step per count (Simulate + FetchResults).
    void step(int count = 1);
    // Delivers the queued messages to the recorder.
    void flushMessages();
    // Adds a probe (the engine keeps it; the returned pointer stays valid while it is listed).
    ProbeModel* probe(const std::string& name, ProbeModel::Builder build, AbstractEntity* owner = nullptr);
    ProbeModel* ground(float height = 0.0f);
    ProbeModel* board(const NxVec3& pos, AbstractEntity* owner = nullptr);
    // An entity with a recording state.
    TestEntity* entity(const std::string& name);

    std::unique_ptr<PhysicEngine> engine;
    RefPtr<MessageRecorder> messages;
    std::vector<RefPtr<TestEntity>> entities;
};

} // namespace ptest
