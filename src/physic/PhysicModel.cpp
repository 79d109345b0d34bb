/*
 * Common base of the physics models: it creates and releases actors and joints in the scene, finds
 * them by name, and passes contacts and triggers on to the owning entity's current state. An actor
 * made or registered here carries a heap record in its userData that leads from the runtime back
 * to the model and entity, and ReleaseActor frees that record. ReleaseAll covers only registered
 * objects; what comes from CreateActor or CreateJoint alone has to be released by whoever asked
 * for it.
 */
#include "physic/PhysicModel.h"

#include "entity/AbstractEntity.h"
#include "physic/PhysicAsset.h"
#include "physic/PhysicMessages.h"
#include "physic/runtime/NxPhysics.h"
#include "services/MessageQueue.h"
#include "services/ResourceEngine.h"

#include <cstdint>

using namespace nx;

NxPhysicsSDK* PhysicModel::sdk_ = nullptr;

namespace {
// A function-local static is built on first use, so the folder can be set even while other static
// objects are still being constructed.
std::string& mediaDirOverride()
{
    static std::string dir;
    return dir;
}
} // namespace

// A shape's userData holds the code itself, not an address, so it must never be dereferenced. A
// null userData reads as code 0.
int getShapeCode(const NxShape& shape)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(shape.userData));
}

void setShapeCode(NxShape& shape, int code)
{
    shape.userData = reinterpret_cast<void*>(static_cast<std::intptr_t>(code));
}

void setShapeCode(NxShapeDesc& desc, int code)
{
    desc.userData = reinterpret_cast<void*>(static_cast<std::intptr_t>(code));
}

void postPhysicMessage(GSMessage* message)
{
    RefPtr<GSMessage> hold(message); // released here when there is no queue
    if (MessageQueue* queue = MessageQueue::current())
        queue->post(message, false);
}

std::string PhysicModel::getMediaDir()
{
    if (!mediaDirOverride().empty())
        return mediaDirOverride();
    // The game's media folder is the resource engine's; without one, the folder beside the game's.
    ResourceEngine* resources = ResourceEngine::instance();
    return resources ? resources->getMediaPath() : std::string("../Media/");
}

void PhysicModel::setMediaDir(const std::string& dir)
{
    mediaDirOverride() = dir;
}

PhysicModel::PhysicModel(AbstractEntity* owner, const std::string& name) : name_(name), pEntity_(owner) {}

// Only the containers are emptied. Actors and joints still in the scene are not released here, so
// ReleaseAll has to run earlier.
PhysicModel::~PhysicModel()
{
    actorMap_.clear();
    jointMap_.clear();
    actors_.clear();
    joints_.clear();
    assets_.clear();
}

// Returns null without a scene or when the runtime refuses the description. The record is attached
// only after creation succeeds, so nothing has to be undone on failure.
NxActor* PhysicModel::CreateActor(const NxActorDesc& desc, int kind, int type)
{
    if (!pScene_)
        return nullptr;
    NxActor* actor = pScene_->createActor(desc);
    if (!actor)
        return nullptr;
    actor->userData = new PhysicActorUserData{kind, type, this, pEntity_, actor};
    return actor;
}

void PhysicModel::ReleaseActor(NxActor* actor)
{
    if (!actor)
        return;
    // The record belongs to the actor and goes with it. Clearing the pointer before the release
    // keeps code reached from there from seeing freed memory.
    delete static_cast<PhysicActorUserData*>(actor->userData);
    actor->userData = nullptr;
    actor->getScene().releaseActor(*actor);
}

NxJoint* PhysicModel::CreateJoint(const NxJointDesc& desc)
{
    return pScene_ ? pScene_->createJoint(desc) : nullptr;
}

void PhysicModel::ReleaseJoint(NxJoint* joint)
{
    if (joint)
        joint->getScene().releaseJoint(*joint);
}

// The caller's pointer is null afterwards in every case, even without a scene.
void PhysicModel::ReleaseTriangleMesh(NxTriangleMesh*& mesh)
{
    if (mesh && pScene_)
        pScene_->getPhysicsSDK().releaseTriangleMesh(*mesh);
    mesh = nullptr;
}

// Attaches a new record of kind 0 and particle type, replacing the userData the actor had, and
// puts the actor on the list that SetFrozen and ReleaseAll walk. The name is optional and serves
// only the lookup.
void PhysicModel::RegisterActor(NxActor* actor, const char* name)
{
    if (!actor)
        return;
    actor->userData = new PhysicActorUserData{0, PHYSIC_OBJECT_PARTICLE, this, pEntity_, actor};
    actors_.push_back(actor);
    if (name)
        actorMap_.emplace(name, actor);
}

void PhysicModel::RegisterJoint(NxJoint* joint, const char* name)
{
    if (!joint)
        return;
    joints_.push_back(joint);
    if (name)
        jointMap_.emplace(name, joint);
}

PhysicActorUserData* PhysicModel::GetActorData(const std::string& name) const
{
    auto it = actorMap_.find(name);
    return it == actorMap_.end() ? nullptr : static_cast<PhysicActorUserData*>(it->second->userData);
}

NxJoint* PhysicModel::GetJoint(const std::string& name) const
{
    auto it = jointMap_.find(name);
    return it == jointMap_.end() ? nullptr : it->second;
}

void PhysicModel::SetFrozen(bool frozen)
{
    for (NxActor* actor : actors_) {
        // The frozen flag is a body flag, and static actors have no body to carry it.
        if (!actor->isDynamic())
            continue;
        if (frozen)
            actor->raiseBodyFlag(NX_BF_FROZEN);
        else
            actor->clearBodyFlag(NX_BF_FROZEN);
    }
}

void PhysicModel::ReleaseAll()
{
    // The lists are emptied as well: a model that is added again after its removal must not
    // release these actors a second time.
    // Joints before the actors they join: the runtime's joint release still reads its actors.
    for (NxJoint* joint : joints_)
        ReleaseJoint(joint);
    for (NxActor* actor : actors_)
        ReleaseActor(actor);
    actors_.clear();
    joints_.clear();
    actorMap_.clear();
    jointMap_.clear();
}

void PhysicModel::AddAsset(PhysicAsset* asset)
{
    if (!asset)
        return;
    assets_.emplace_back(asset);
    // Instancing one asset several times in a row keeps one reference.
    assets_.unique();
}

// The OnContact hook runs first, even for a disabled model. The entity's state hears of the
// contact only when the other actor has a record, whose entity may still be null.
void PhysicModel::HandleContact(const PhysicContactInfo& info)
{
    OnContact(info);
    if (!enabled_ || !pEntity_ || !info.other)
        return;
    if (EntityState* state = pEntity_->getCurrentState())
        state->collide(info.other->entity, &info);
}

// Stricter than HandleContact: the state is told only when the other actor also has an entity.
void PhysicModel::HandleTrigger(const PhysicTriggerInfo& info)
{
    OnTrigger(info);
    if (!enabled_ || !pEntity_ || !info.other || !info.other->entity)
        return;
    if (EntityState* state = pEntity_->getCurrentState())
        state->trigger(info.other->entity, &info, 0);
}
