/*
 * Gives a buoy its physical presence: trigger spheres that notice a passing board and, for some
 * kinds, a mesh that can be hit. Init picks the parts by kind, and each shape gets a code that
 * OnTrigger later uses to decide which message to post. Both actors are optional, so the methods
 * that move them check each one.
 */
#include "physic/BuoyPhysicModel.h"

#include "physic/NxUtils.h"
#include "physic/PhysicGroups.h"
#include "physic/PhysicMath.h"
#include "physic/PhysicMessages.h"
#include "physic/runtime/NxPhysics.h"
#include "utils/Log.h"

#include <vector>

using namespace nx;

BuoyPhysicModel::BuoyPhysicModel(AbstractEntity* owner, int kind, const Point3D& position, const Point3D& gateLine,
                                 const Matrix4& matrix)
    : PhysicModel(owner, "buoy"), kind_(kind), position_(position), gateLine_(gateLine), matrix_(matrix)
{
}

NxActor* BuoyPhysicModel::makeTrigger(int type, std::initializer_list<std::pair<float, int>> spheres)
{
    // Sized in full beforehand, because the actor description keeps pointers to the elements and a
    // growing vector would move them.
    std::vector<NxSphereShapeDesc> shapes(spheres.size());
    NxActorDesc desc;
    size_t i = 0;
    for (const auto& [radius, code] : spheres) {
        NxSphereShapeDesc& s = shapes[i++];
        s.shapeFlags = NX_TRIGGER_ON_ENTER | NX_SF_VISUALIZATION;
        s.radius = radius;
        setShapeCode(s, code);
        s.name = "buoy";
        desc.shapes.push_back(&s);
    }
    desc.name = "buoy";
    desc.globalPose.t = toNx(position_);
    NxActor* actor = CreateActor(desc, 0, type);
    if (!actor)
        return nullptr;
    actor->setName("buoy");
    actor->setGroup(ACTOR_GROUP_TRIGGER);
    return actor;
}

NxActor* BuoyPhysicModel::makeGate(int type, const char* file, const char* group, float scale, int code, bool smooth)
{
    NxTriangleMeshShapeDesc mesh;
    const std::string path = getMediaDir() + "referenceobj/" + file;
    if (!NxUtils::LoadObjMesh(mesh, sdk_, path, group, scale)) {
        // An installation fault; the buoy still works as a trigger, it only cannot be hit.
        logMessage(&LOG_ERROR, "BuoyPhysicModel: no mesh %s in %s", group, path.c_str());
        return nullptr;
    }
    // Kept so that Destroy can release the mesh, which does not go away with its actor. If the
    // actor is refused below, the mesh is released at once.
    gateMesh_ = mesh.meshData;
    if (smooth)
        mesh.meshFlags |= NX_MESH_SMOOTH_SPHERE_COLLISIONS;
    setShapeCode(mesh, code);
    NxActorDesc desc;
    desc.name = "buoy";
    desc.globalPose.t = toNx(position_);
    desc.shapes.push_back(&mesh);
    // The cone stays where it is put (its owner teleports it), so a static actor serves it: the
    // runtime keeps triangle meshes on static actors only.
    NxActor* actor = CreateActor(desc, 0, type);
    if (!actor) {
        ReleaseTriangleMesh(gateMesh_);
        return nullptr;
    }
    actor->setName("buoy");
    actor->setGroup(ACTOR_GROUP_TRIGGER);
    actor->getShapes()[0]->setGroup(COLLISION_GROUP_BUOY_MESH);
    return actor;
}

// The number beside each radius is the shape code: 11 reports a start, 7 a finish, and the others
// post nothing. Kind 0 thus announces the rider within 3 units, while its 12-unit sphere stays
// silent in OnTrigger. Kind 1 has only a mesh, kinds 3 and 5 only a trigger, and an unknown kind
// gets neither.
void BuoyPhysicModel::Init()
{
    switch (kind_) {
    case 0:
        trigger_ = makeTrigger(PHYSIC_OBJECT_START_BUOY, {{3.0f, 11}, {12.0f, 12}});
        gate_ = makeGate(PHYSIC_OBJECT_START_BUOY, "start.obj", "StartRef", 0.1f, 11, true);
        break;
    case 1:
        gate_ = makeGate(PHYSIC_OBJECT_CONE_BUOY, "bcone.obj", "BConeRef", 0.025f, 5, false);
        break;
    case 2:
        trigger_ = makeTrigger(PHYSIC_OBJECT_FINISH_BUOY, {{3.5f, 7}});
        gate_ = makeGate(PHYSIC_OBJECT_FINISH_BUOY, "ziel.obj", "ZielRef", 0.1f, 7, true);
        break;
    case 3:
        trigger_ = makeTrigger(PHYSIC_OBJECT_FINISH_BUOY, {{3.5f, 0}});
        break;
    case 4:
        trigger_ = makeTrigger(PHYSIC_OBJECT_START_BUOY, {{3.5f, 11}, {12.0f, 12}});
        gate_ = makeGate(PHYSIC_OBJECT_START_BUOY, "ziel.obj", "ZielRef", 0.1f, 11, true);
        break;
    case 5:
        trigger_ = makeTrigger(PHYSIC_OBJECT_PLAIN_BUOY, {{12.0f, 12}});
        break;
    default:
        logMessage(&LOG_ERROR, "BuoyPhysicModel: unknown buoy kind %d", kind_);
        break;
    }
}

void BuoyPhysicModel::Destroy()
{
    ReleaseActor(trigger_);
    trigger_ = nullptr;
    ReleaseActor(gate_);
    gate_ = nullptr;
    // Comes last, as the gate's shape uses the mesh until its actor is gone.
    ReleaseTriangleMesh(gateMesh_);
}

void BuoyPhysicModel::SetPosition(float x, float y, float z)
{
    // Stored as well as applied, so a position set before Init is used when the actors are
    // created.
    position_.set(x, y, z);
    if (gate_)
        gate_->setGlobalPosition(NxVec3(x, y, z));
    if (trigger_)
        trigger_->setGlobalPosition(NxVec3(x, y, z));
}

// Takes only the rotation from the matrix; the translation is dropped, as SetPosition is in charge
// of that. The rotation goes to the first shape of each actor, not to the actor itself.
void BuoyPhysicModel::SetPose(const Matrix4& matrix)
{
    Matrix4 model = matrix;
    swizzleModelMatrix(model);
    const NxMat33 orientation = glMatrixToNxMat34(model).M;
    if (gate_)
        gate_->getShapes()[0]->setLocalOrientation(orientation);
    if (trigger_)
        trigger_->getShapes()[0]->setLocalOrientation(orientation);
}

void BuoyPhysicModel::OnTrigger(const PhysicTriggerInfo& info)
{
    // Only boards count; other objects entering the spheres are ignored.
    if (!info.other || info.other->type != PHYSIC_OBJECT_BOARD)
        return;
    if (info.ownShape == 11)
        postPhysicMessage(new MsgBuoy_RiderPassedByStartBuoy(getEntity(), info.other->entity));
    else if (info.ownShape == 7)
        postPhysicMessage(new MsgBuoy_RiderPassedByFinishLineBuoy(getEntity(), info.other->entity));
}
