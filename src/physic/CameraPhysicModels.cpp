/*
 * Gives the camera and the helicopter a physics body each: a tiny sphere for contacts plus larger
 * trigger spheres, on a gravity-free actor. Init builds the actor, SetPose moves it and Destroy
 * gives it back. Camera reports go on to the scene view, while the helicopter passes on only
 * triggers against the ground, to its entity's current state.
 */
#include "physic/CameraPhysicModels.h"

#include "entity/AbstractEntity.h"
#include "gfx/SceneView.h"
#include "physic/PhysicGroups.h"
#include "physic/PhysicMath.h"
#include "physic/PhysicView.h"
#include "physic/runtime/NxPhysics.h"
#include "utils/Log.h"

using namespace nx;

namespace {

// The camera manager, when there is one.
SceneView* cameraManager()
{
    return physicsView();
}

// Resets the whole descriptor first, so anything else, such as a local offset, has to be set after
// this call.
void sphere(NxSphereShapeDesc& desc, float radius, NxU32 flags, const char* name)
{
    desc.setToDefault();
    desc.radius = radius;
    desc.shapeFlags = flags;
    desc.name = name;
}

} // namespace

// ---- camera ----

CameraPhysicModel::CameraPhysicModel(AbstractEntity* owner, int value) : PhysicModel(owner, "cam"), value_(value) {}

void CameraPhysicModel::Init()
{
    NxBodyDesc body;
    body.mass = 1000.0f;
    NxSphereShapeDesc centre, trigger;
    sphere(centre, 0.01f, NX_SF_VISUALIZATION, "cam");
    // Trigger on enter, leave and stay, visualisation, and invisible to ray casts (79).
    sphere(trigger, 5.0f, NX_TRIGGER_ENABLE | NX_SF_VISUALIZATION | NX_SF_DISABLE_RAYCASTING, "cam");
    NxActorDesc desc;
    // Elements 12 to 14 of the column-major matrix are the translation. The rotation is not used
    // here; it arrives with the next SetPose.
    desc.globalPose.t = NxVec3(placement_.m[12], placement_.m[13], placement_.m[14]);
    desc.body = &body;
    // The centre goes in first because its collision group is set below through shape index 0; the
    // trigger sphere keeps the default group.
    desc.shapes.push_back(&centre);
    desc.shapes.push_back(&trigger);
    if (!desc.isValid())
        logMessage(&LOG_ERROR, "CameraPhysicModel: ActorDesc.isValid() failed");

    actor_ = CreateActor(desc, 0, PHYSIC_OBJECT_CAMERA);
    if (!actor_)
        return;
    actor_->setName("cam");
    actor_->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    // Contacts are reported but never push the sphere: the camera goes where its owner puts it.
    actor_->raiseActorFlag(NX_AF_DISABLE_RESPONSE);
    actor_->clearBodyFlag(NX_BF_KINEMATIC);
    actor_->getShapes()[0]->setGroup(COLLISION_GROUP_CAMERA);
    actor_->setGroup(ACTOR_GROUP_RIDER);
}

void CameraPhysicModel::Destroy()
{
    ReleaseActor(actor_);
    // With the pointer null, SetPose stops touching the actor until the next Init.
    actor_ = nullptr;
}

void CameraPhysicModel::SetPose(const Matrix4& matrix)
{
    // Kept even without an actor, so a pose given before Init decides where the actor is created.
    placement_ = matrix;
    if (actor_)
        actor_->setGlobalPose(glMatrixToNxMat34(matrix));
}

void CameraPhysicModel::OnContact(const PhysicContactInfo& info)
{
    if (SceneView* camera = cameraManager())
        camera->onContact(info);
}

// The view learns only that some trigger fired, not which shapes or actors took part.
void CameraPhysicModel::OnTrigger(const PhysicTriggerInfo&)
{
    if (SceneView* camera = cameraManager())
        camera->onTrigger();
}

// ---- helicopter ----

HeliPhysicModel::HeliPhysicModel(AbstractEntity* owner, const Point3D& position, const Point3D& point,
                                 const Matrix4& matrix, int variant)
    : PhysicModel(owner, "heli"), position_(position), point_(point), matrix_(matrix), variant_(variant)
{
    // The entity hears only what OnTrigger passes on (ground under the helicopter).
    enabled_ = false;
}

void HeliPhysicModel::Init()
{
    const bool large = variant_ == 2;
    NxBodyDesc body;
    body.mass = 1000.0f;
    NxSphereShapeDesc centre, near, ahead;
    const NxU32 triggerFlags = NX_TRIGGER_ENABLE | NX_SF_VISUALIZATION;
    sphere(centre, 0.01f, NX_SF_VISUALIZATION, "heli");
    sphere(near, large ? 6.0f : 4.0f, triggerFlags, "heli");
    sphere(ahead, large ? 7.0f : 5.0f, triggerFlags, "heli");
    // Six units along the actor's own z axis, so the sphere swings round with the helicopter. With
    // radius 5 it covers z from 1 to 11, with radius 7 from -1 to 13.
    ahead.localPose.t = NxVec3(0, 0, 6);
    NxActorDesc desc;
    desc.globalPose.t = toNx(position_);
    desc.body = &body;
    // The order fixes the indices used later: 0 receives the collision group, 1 is the sphere that
    // SetTriggerRadius resizes.
    desc.shapes.push_back(&centre);
    desc.shapes.push_back(&near);
    desc.shapes.push_back(&ahead);

    actor_ = CreateActor(desc, 0, PHYSIC_OBJECT_HELICOPTER);
    if (!actor_)
        return;
    actor_->setName("heli");
    actor_->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    actor_->clearBodyFlag(NX_BF_KINEMATIC);
    actor_->getShapes()[0]->setGroup(COLLISION_GROUP_HELICOPTER);
    actor_->setGroup(ACTOR_GROUP_RIDER);
}

void HeliPhysicModel::Destroy()
{
    ReleaseActor(actor_);
    actor_ = nullptr;
}

void HeliPhysicModel::SetPose(Matrix4 matrix)
{
    if (!actor_)
        return;
    // Through a quaternion, so that a matrix with some scale or shear still gives a rotation.
    NxMat34 pose = glMatrixToNxMat34(matrix);
    NxQuat q = pose.M.toQuat();
    // Only a unit quaternion turns back into a pure rotation matrix.
    q.normalize();
    pose.M.fromQuat(q);
    actor_->clearBodyFlag(NX_BF_KINEMATIC);
    actor_->setGlobalPose(pose);
    actor_->setGlobalPosition(pose.t);
}

// Resizes the near sphere only; the one ahead keeps its radius. The change is lost when Init
// builds a new actor.
void HeliPhysicModel::SetTriggerRadius(float radius)
{
    if (!actor_ || actor_->getNbShapes() < 2)
        return;
    if (NxSphereShape* s = actor_->getShapes()[1]->isSphere())
        s->setRadius(radius);
}

void HeliPhysicModel::OnTrigger(const PhysicTriggerInfo& info)
{
    if (!info.other || info.other->type != PHYSIC_OBJECT_GROUND || !getEntity())
        return;
    // The info lives only for the duration of the dispatch, so a state that needs it later must
    // copy it.
    if (EntityState* state = getEntity()->getCurrentState())
        state->trigger(nullptr, &info, 0);
}
