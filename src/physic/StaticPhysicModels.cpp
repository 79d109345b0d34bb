/*
 * Builds the physics bodies of the scenery: rocks, static trigger meshes, tree logs and a flat
 * ground plane. Descriptions without a body give fixed actors; only the logs have one and can
 * move. Meshes are loaded in Init, which has to run before actors that use them are added, and
 * Destroy releases actors ahead of the meshes they refer to. Contacts and triggers come back
 * through OnContact and OnTrigger, which thaw logs or notify the entity's state.
 */
#include "physic/StaticPhysicModels.h"

#include "entity/AbstractEntity.h"
#include "physic/NxUtils.h"
#include "physic/PhysicGroups.h"
#include "physic/PhysicMath.h"
#include "physic/runtime/NxPhysics.h"
#include "utils/Log.h"

using namespace nx;

namespace {

std::string referencePath(const std::string& file)
{
    return PhysicModel::getMediaDir() + "referenceobj/" + file;
}

} // namespace

// ---- rocks ----

BumpPhysicModel::BumpPhysicModel(AbstractEntity* owner, float scale) : PhysicModel(owner, "bump"), scale_(scale)
{
    shape_.setToDefault();
}

// Loads the rock mesh once into shape_, which AddBump then reuses for each rock. If loading fails
// the error is logged and AddBump does nothing.
void BumpPhysicModel::Init()
{
    setShapeCode(shape_, 13);
    shape_.meshFlags |= NX_MESH_SMOOTH_SPHERE_COLLISIONS;
    path_ = referencePath("rock.obj");
    meshLoaded_ = NxUtils::LoadObjMesh(shape_, sdk_, path_, "RockRef", scale_);
    if (!meshLoaded_)
        logMessage(&LOG_ERROR, "BumpPhysicModel: no rock mesh in %s, the rocks do not collide", path_.c_str());
}

void BumpPhysicModel::AddBump(const Matrix4& placement)
{
    if (!meshLoaded_)
        return;
    NxActorDesc desc;
    desc.shapes.push_back(&shape_);
    NxActor* actor = CreateActor(desc, 0, PHYSIC_OBJECT_BUMP);
    if (!actor)
        return;
    actor->setName("bump");
    NxShape* shape = actor->getShapes()[0];
    // The actor stays at the identity and the shape carries the placement.
    shape->setLocalPose(glMatrixToNxMat34(placement));
    shape->setGroup(COLLISION_GROUP_GROUND);
    actor->setGroup(ACTOR_GROUP_GROUND);
    actors_.push_back(actor);
}

void BumpPhysicModel::Destroy()
{
    // Rocks go before the mesh, since their shapes still refer to it.
    for (NxActor* actor : actors_)
        ReleaseActor(actor);
    actors_.clear();
    ReleaseTriangleMesh(shape_.meshData);
    meshLoaded_ = false;
}

// ---- static meshes ----

StaticPhysicModel::StaticPhysicModel(AbstractEntity* owner) : PhysicModel(owner, "StaticModel") {}

// Only stores its arguments, so a wrong file or group shows up in Init and not in the result. The
// material description is kept by pointer and must stay alive until Init has read it.
bool StaticPhysicModel::SetMesh(const std::string& file, const std::string& group, const NxMaterialDesc* material)
{
    file_ = file;
    group_ = group;
    material_ = material;
    return true;
}

// Before Init the placement is just remembered, and Init applies it when the actor exists.
void StaticPhysicModel::SetPose(const Matrix4& placement)
{
    placement_ = placement;
    // The placement is the shape's local pose (the actor stays at the identity), so a late move
    // replaces it rather than adding to it.
    if (actor_)
        actor_->getShapes()[0]->setLocalPose(glMatrixToNxMat34(placement_));
}

void StaticPhysicModel::Init()
{
    NxTriangleMeshShapeDesc shape;
    path_ = referencePath(file_);
    if (!NxUtils::LoadObjMesh(shape, sdk_, path_, group_, scale_)) {
        logMessage(&LOG_ERROR, "StaticPhysicModel: no mesh %s in %s", group_.c_str(), path_.c_str());
        material_ = nullptr;
        return;
    }
    // Recorded straight after loading, so that the failure paths below can release the mesh
    // through Destroy.
    mesh_ = shape.meshData;
    shape.meshFlags |= NX_MESH_SMOOTH_SPHERE_COLLISIONS;
    setShapeCode(shape, 0);
    if (material_) {
        if (NxMaterial* material = getScene()->createMaterial(*material_))
            shape.materialIndex = materialIndex_ = material->getMaterialIndex();
        material_ = nullptr; // read during Init only
    }
    if (!shape.isValid()) {
        logMessage(&LOG_ERROR, "StaticPhysicModel: triDesc.isValid() failed for %s", path_.c_str());
        Destroy();
        return;
    }
    NxActorDesc desc;
    desc.shapes.push_back(&shape);
    actor_ = CreateActor(desc, 0, PHYSIC_OBJECT_TRIGGER);
    if (!actor_) {
        Destroy();
        return;
    }
    actor_->setName("static");
    actor_->getShapes()[0]->setLocalPose(glMatrixToNxMat34(placement_));
    actor_->setGroup(ACTOR_GROUP_TRIGGER);
}

// Also serves as the clean-up for an Init that stopped halfway, when there may be a mesh and a
// material but no actor.
void StaticPhysicModel::Destroy()
{
    ReleaseActor(actor_);
    actor_ = nullptr;
    ReleaseTriangleMesh(mesh_);
    // The mesh's own surface goes with it.
    if (materialIndex_ && getScene())
        getScene()->releaseMaterial(*getScene()->getMaterialFromIndex(materialIndex_));
    materialIndex_ = 0;
}

// Hands the trigger to the entity's current state, with the other entity as its source. Events
// without an entity on both sides are dropped.
void StaticPhysicModel::OnTrigger(const PhysicTriggerInfo& info)
{
    if (!info.other || !info.other->entity || !getEntity())
        return;
    if (EntityState* state = getEntity()->getCurrentState())
        state->trigger(info.other->entity, &info, 0);
}

// ---- tree logs ----

TreeLogPhysicModel::TreeLogPhysicModel(AbstractEntity* owner) : PhysicModel(owner, "TreeLogPhysicModel") {}

// Makes a heavy, strongly damped log that starts frozen on all axes and stays put until OnContact
// frees it.
void TreeLogPhysicModel::Init()
{
    NxBodyDesc body;
    body.mass = 800.0f;
    body.linearDamping = 4.0f;
    body.angularDamping = 4.0f;
    body.flags = NX_BF_FROZEN | NX_BF_VISUALIZATION;
    body.solverIterationCount = 4;
    NxCapsuleShapeDesc capsule;
    capsule.radius = 0.20625f;
    // The height lies between the centres of the two end caps, so the whole log is 5.85 + 2 *
    // 0.20625 = 6.2625 long.
    capsule.height = 5.85f;
    capsule.shapeFlags = NX_SF_VISUALIZATION;
    capsule.group = COLLISION_GROUP_LOG;
    capsule.density = 1.0f;
    NxActorDesc desc;
    desc.body = &body;
    desc.shapes.push_back(&capsule);
    // Without an entity the log is placed at the identity pose.
    if (getEntity())
        desc.globalPose = glMatrixToNxMat34(getEntity()->getWorldMatrix());
    actor_ = CreateActor(desc, 0, PHYSIC_OBJECT_TREE_LOG);
    if (actor_)
        actor_->setGroup(ACTOR_GROUP_TRIGGER);
}

void TreeLogPhysicModel::Destroy()
{
    ReleaseActor(actor_);
    actor_ = nullptr;
}

namespace {
// NX_BF_FROZEN combines these six flags. Testing them singly makes a body held on just one axis
// count as frozen.
bool anyFreezeFlag(const NxActor& actor)
{
    for (NxBodyFlag flag : {NX_BF_FROZEN_POS_X, NX_BF_FROZEN_POS_Y, NX_BF_FROZEN_POS_Z, NX_BF_FROZEN_ROT_X,
                            NX_BF_FROZEN_ROT_Y, NX_BF_FROZEN_ROT_Z})
        if (actor.readBodyFlag(flag))
            return true;
    return false;
}
} // namespace

bool TreeLogPhysicModel::isFrozen() const
{
    return actor_ && anyFreezeFlag(*actor_);
}

// A touch by the board, the ragdoll or a hand frees this log, and a free log frees the logs it
// touches. If the board hits log A, A thaws; when A then meets log B, B thaws too. Two frozen logs
// resting together leave each other frozen.
void TreeLogPhysicModel::OnContact(const PhysicContactInfo& info)
{
    if (!actor_ || !info.other)
        return;
    const int other = info.other->type;
    if (other == PHYSIC_OBJECT_BOARD || other == PHYSIC_OBJECT_RAGDOLL || other == PHYSIC_OBJECT_HAND_TRIGGER)
        actor_->clearBodyFlag(NX_BF_FROZEN);
    // Read after the clearing above, so a log freed by this very contact passes the test.
    if (anyFreezeFlag(*actor_))
        return;
    if (other == PHYSIC_OBJECT_TREE_LOG && info.other->actor)
        info.other->actor->clearBodyFlag(NX_BF_FROZEN);
}

void TreeLogPhysicModel::SetPose(const Matrix4& matrix)
{
    if (actor_)
        actor_->setGlobalPose(glMatrixToNxMat34(matrix));
}

Matrix4 TreeLogPhysicModel::GetPose() const
{
    return actor_ ? nxMat34ToGlMatrix(actor_->getGlobalPose()) : Matrix4();
}

bool TreeLogPhysicModel::IsMoving() const
{
    if (!actor_ || anyFreezeFlag(*actor_))
        return false;
    // The square is compared, so the threshold is a speed of about 0.032. Pure spinning does not
    // count as moving.
    return actor_->getLinearVelocity().magnitudeSquared() > 0.001f;
}

// ---- dummy plane ----

MiscGeoPhysicModel::MiscGeoPhysicModel(AbstractEntity* owner) : PhysicModel(owner, "MiscGeo") {}

// Replaces an earlier plane, so at most one exists at a time. Without a scene the call does
// nothing and an existing plane stays.
void MiscGeoPhysicModel::CreateDummyPlane(float x, float y, float z)
{
    if (!getScene())
        return;
    ReleaseDummyPlane();
    NxMaterialDesc snow;
    snow.dynamicFriction = 0.02f;
    snow.staticFriction = 0.15f;
    snow.restitution = 0.0f;
    // Averaging mixes the snow with the other surface: against a dynamic friction of 0.1 that also
    // averages, the contact gets (0.02 + 0.1) / 2 = 0.06.
    snow.frictionCombineMode = NX_CM_AVERAGE;
    snow.restitutionCombineMode = NX_CM_AVERAGE;
    NxMaterial* material = getScene()->createMaterial(snow);
    NxPlaneShapeDesc plane;
    plane.normal = NxVec3(0, 1, 0);
    plane.d = 0;
    plane.shapeFlags = NX_SF_VISUALIZATION;
    if (material)
        plane.materialIndex = material->getMaterialIndex();
    NxActorDesc desc;
    desc.globalPose.t = NxVec3(x, y, z);
    desc.shapes.push_back(&plane);
    if (desc.isValid())
        plane_ = CreateActor(desc, 0, PHYSIC_OBJECT_GROUND);
    // The earlier plane was released above, so null here means creation failed. The new material
    // is then given back, because ReleaseDummyPlane returns early without a plane.
    if (!plane_) {
        if (material)
            getScene()->releaseMaterial(*material);
        return;
    }
    // 0 records that there is no material to release later.
    material_ = material ? material->getMaterialIndex() : 0;
    plane_->setName("DummyPlane");
    plane_->setGroup(ACTOR_GROUP_GROUND);
    for (NxU32 i = 0; i < plane_->getNbShapes(); ++i)
        plane_->getShapes()[i]->setGroup(COLLISION_GROUP_GROUND);
}

void MiscGeoPhysicModel::ReleaseDummyPlane()
{
    if (!plane_)
        return;
    ReleaseActor(plane_);
    plane_ = nullptr;
    // The plane's material goes with it, so planes made again and again leave nothing behind.
    if (material_)
        getScene()->releaseMaterial(*getScene()->getMaterialFromIndex(material_));
    material_ = 0;
}

void MiscGeoPhysicModel::Destroy()
{
    ReleaseDummyPlane();
}
