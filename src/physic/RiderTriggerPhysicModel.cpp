/*
 * Tracks the rider's two hands with small trigger bodies and reports when they touch the ground.
 * Init makes one body per hand, and UpdateHands then moves them to the finger bones, saving the
 * positions and clearing the contact flag. OnTrigger relies on those saved positions to find the
 * ground point below the hand, which it passes to the rider's physics owner. After Destroy the
 * character model is forgotten and UpdateHands does nothing.
 */
#include "physic/RiderTriggerPhysicModel.h"

#include "utils/Log.h"

#include "entity/AbstractEntity.h"
#include "physic/PhysicMath.h"
#include "physic/RiderPhysicOwner.h"
#include "physic/runtime/NxPhysics.h"

#include <cstdio>

using namespace nx;

namespace {

constexpr NxActorGroup kHandActorGroup = 2;
constexpr NxCollisionGroup kHandShapeGroup = 2;
constexpr int kCoreShapeCode = -1;
constexpr int kTriggerSolverIterations = 30;

} // namespace

// Makes a body of two concentric spheres: a core that takes no part in collisions and a trigger
// sphere that reports overlaps. The trigger's shape code is the hand kind, which OnTrigger
// compares to tell left from right. Returns null when the description is invalid or creation
// fails.
NxActor* CreateTriggerActor(PhysicModel& model, const char* name, int kind, NxMaterialIndex material, NxActor* current)
{
    (void)current;
    NxSphereShapeDesc core;
    core.radius = RiderTriggerPhysicModel::kCoreRadius;
    core.shapeFlags = NX_SF_DISABLE_COLLISION;
    core.materialIndex = material;
    core.group = kHandShapeGroup;
    setShapeCode(core, kCoreShapeCode);
    NxSphereShapeDesc trigger;
    trigger.radius = RiderTriggerPhysicModel::kTriggerRadius;
    trigger.shapeFlags = NX_TRIGGER_ENABLE | NX_SF_VISUALIZATION;
    trigger.materialIndex = material;
    trigger.group = kHandShapeGroup;
    setShapeCode(trigger, kind);
    NxBodyDesc body;
    body.mass = 1.0f;
    // Zero inertia asks the SDK to work it out from the shapes and the mass.
    body.massSpaceInertia = NxVec3(0, 0, 0);
    body.linearDamping = 0.0f;
    body.angularDamping = 0.0f;
    body.solverIterationCount = kTriggerSolverIterations;
    body.wakeUpCounter = 0.4f;
    // Negative values here and in the two sleep thresholds select the SDK's own defaults.
    body.maxAngularVelocity = -1.0f;
    body.sleepLinearVelocity = -1.0f;
    body.sleepAngularVelocity = -1.0f;
    body.flags = NX_BF_VISUALIZATION;
    NxActorDesc desc;
    // The descriptor holds pointers to these locals, so the body and both shapes must live until
    // the actor has been created.
    desc.body = &body;
    desc.shapes.push_back(&core);
    desc.shapes.push_back(&trigger);
    NxActor* actor = desc.isValid() ? model.CreateActor(desc, kind, PHYSIC_OBJECT_HAND_TRIGGER) : nullptr;
    if (!actor) {
        logOutput(LOG_ERROR, "\nTriggerActor creation failed - invalid Description!\n");
        return nullptr;
    }
    actor->setName(name);
    actor->setGroup(kHandActorGroup);
    NxShape* const* shapes = actor->getShapes();
    for (NxU32 i = 0; i < actor->getNbShapes(); ++i)
        shapes[i]->setGroup(kHandShapeGroup);
    actor->setGlobalOrientationQuat(NxQuat());
    // The body is dynamic but weightless, so it does not fall away between two calls of
    // UpdateHands.
    actor->clearBodyFlag(NX_BF_KINEMATIC);
    actor->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    return actor;
}

// Sets the pose at once instead of sweeping to it as a kinematic move would. The actor must not be
// null; UpdateHands checks before calling.
void SetActorPoseDynamic(NxActor* actor, const Point3D& position, const Matrix4& orientation)
{
    if (actor->readBodyFlag(NX_BF_KINEMATIC))
        actor->clearBodyFlag(NX_BF_KINEMATIC);
    actor->setGlobalPose(NxMat34(NxMat33(nxQuatFromGLMatrix(orientation)), toNx(position)));
}

RiderTriggerPhysicModel::RiderTriggerPhysicModel(AbstractEntity* owner, RagdollSkeleton* model,
                                                 const std::string& characterName)
    : PhysicModel(owner, "ActorDoll"), model_(model), characterName_(characterName), world_(RiderBodyWorld::game())
{
}

void RiderTriggerPhysicModel::Init()
{
    logOutput(LOG_DEBUG, "RiderTriggerPhysicModel::Init!\n");
    NxMaterialDesc desc; // no friction, no bounce, averaging
    NxMaterial* material = getScene()->createMaterial(desc);
    // Index 0 is the scene's default material, used when none could be created.
    material_ = material ? material->getMaterialIndex() : 0;
    leftActor_ = CreateTriggerActor(*this, "LeftHandActor", kLeftHandKind, material_, leftActor_);
    rightActor_ = CreateTriggerActor(*this, "RightHandActor", kRightHandKind, material_, rightActor_);
    handContact_ = false;
}

void RiderTriggerPhysicModel::Destroy()
{
    logOutput(LOG_DEBUG, "RiderTriggerPhysicModel::Destroy!\n");
    // Clearing the model first turns later UpdateHands calls into no-ops. Init does not restore
    // it.
    model_ = nullptr;
    ReleaseActor(leftActor_);
    leftActor_ = nullptr;
    ReleaseActor(rightActor_);
    rightActor_ = nullptr;
}

void RiderTriggerPhysicModel::UpdateHands()
{
    if (!model_)
        return; // destroyed: the character model may be gone
    Matrix4 rotation;
    model_->GetBoneWorldTransform(characterName_, model_->GetBoneId("Bip01 L Finger2"), leftHand_, rotation);
    model_->GetBoneWorldTransform(characterName_, model_->GetBoneId("Bip01 R Finger2"), rightHand_, rotation);
    // Reset on each update, so the flag covers only the ground touches reported since the last
    // one.
    handContact_ = false;
    // Spheres look the same from all sides, so the bone rotation is dropped.
    const Matrix4 identity;
    if (leftActor_)
        SetActorPoseDynamic(leftActor_, leftHand_, identity);
    // Warns when the actor first goes missing, not on each tick that it stays missing.
    if (leftMissing_.check(!leftActor_) == LastingFault::kBegan)
        logOutput(LOG_WARNING, "NO valid LeftHandActor_\n");
    if (rightActor_)
        SetActorPoseDynamic(rightActor_, rightHand_, identity);
    if (rightMissing_.check(!rightActor_) == LastingFault::kBegan)
        logOutput(LOG_WARNING, "NO valid RightHandActor_\n");
}

// Reacts only to the ground. The contact point takes x and z from the saved finger position and y
// from the ground: a finger at (3, 1.2, 7) over ground at 0.9 gives (3, 0.9, 7).
void RiderTriggerPhysicModel::OnTrigger(const PhysicTriggerInfo& info)
{
    if (!info.other || info.other->type != PHYSIC_OBJECT_GROUND)
        return;
    int kind = RiderPhysicOwner::kOtherOnGround;
    Point3D point;
    if (info.ownShape == kLeftHandKind) {
        kind = RiderPhysicOwner::kLeftHandOnGround;
        point = leftHand_;
        handContact_ = true;
    } else if (info.ownShape == kRightHandKind) {
        kind = RiderPhysicOwner::kRightHandOnGround;
        point = rightHand_;
        handContact_ = true;
    }
    // Level ground at height 0 is the starting value for the lookup below.
    Point3D normal(0, 1, 0);
    float height = 0.0f;
    world_.groundAt(point.x, point.z, height, normal);
    point.y = height;
    if (RiderPhysicOwner* rider = RiderPhysicOwner::of(getEntity()))
        rider->updateBoardBase(kind, point, normal);
}
