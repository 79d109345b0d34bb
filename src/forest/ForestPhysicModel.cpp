#include "forest/ForestPhysicModel.h"

#include "forest/ForestTree.h"
#include "physic/PhysicGroups.h"
#include "physic/PhysicMath.h"
#include "physic/PhysicMessages.h"
#include "physic/SnowSpray.h"
#include "physic/runtime/NxPhysics.h"
#include "utils/Log.h"
#include "utils/Profiler.h"

#include <algorithm>

using namespace nx;

namespace {

constexpr NxU32 kTreeSolverIterations = 30;
constexpr float kTreeMass = 1.0f;
constexpr float kTreeRestitution = 0.1f;
// Trigger on enter, leave and stay, visualisation, no collision response (31).
constexpr NxU32 kTriggerFlags = NX_TRIGGER_ENABLE | NX_SF_VISUALIZATION | NX_SF_DISABLE_COLLISION;

bool isRiderPart(const PhysicActorUserData* other)
{
    return other && other->entity &&
           (other->type == PHYSIC_OBJECT_BOARD || other->type == PHYSIC_OBJECT_RAGDOLL ||
            other->type == PHYSIC_OBJECT_HAND_TRIGGER);
}

// The rotation of a tree's matrix without its planting scale (Gram-Schmidt on its axis images), so
// that the capsules keep their size and the runtime gets a true rotation. A degenerate matrix
// stands upright.
NxMat33 unscaledRotation(const NxMat33& m)
{
    NxVec3 x = m.getColumn(0), y = m.getColumn(1);
    if (x.normalize() <= 0)
        return NxMat33();
    y -= x * x.dot(y);
    if (y.normalize() <= 0)
        return NxMat33();
    return NxMat33::fromColumns(x, y, x.cross(y));
}

} // namespace

ForestPhysicModel::ForestPhysicModel(AbstractEntity* owner) : PhysicModel(owner, "forest") {}

void ForestPhysicModel::Init()
{
    if (!getScene())
        return;
    if (!hasMaterial_) {
        NxMaterialDesc desc;
        desc.restitution = kTreeRestitution;
        desc.frictionCombineMode = NX_CM_AVERAGE;
        desc.restitutionCombineMode = NX_CM_AVERAGE;
        if (NxMaterial* m = getScene()->createMaterial(desc)) {
            material_ = m->getMaterialIndex();
            hasMaterial_ = true;
        }
    }
    for (int i = 0; i < kPoolSize; ++i)
        if (NxActor* actor = createTreeActor())
            pool_.push_back(actor);
}

NxActor* ForestPhysicModel::createTreeActor()
{
    NxBodyDesc body;
    body.mass = kTreeMass;
    body.solverIterationCount = kTreeSolverIterations;
    body.flags |= NX_BF_KINEMATIC;

    NxCapsuleShapeDesc solid;
    solid.radius = kTreeDiameter * 0.5f;
    solid.height = kTreeHeight;
    solid.shapeFlags = NX_SF_VISUALIZATION;
    solid.group = COLLISION_GROUP_TREE;
    solid.materialIndex = material_;

    NxCapsuleShapeDesc trigger;
    trigger.radius = kTreeDiameter * 1.5f;
    trigger.height = kTreeHeight;
    trigger.shapeFlags = kTriggerFlags;
    trigger.group = COLLISION_GROUP_TREE;

    NxActorDesc desc;
    desc.globalPose.t = NxVec3(0, kParkingHeight, 0);
    desc.body = &body;
    desc.shapes.push_back(&solid);
    desc.shapes.push_back(&trigger);
    NxActor* actor = CreateActor(desc, 0, PHYSIC_OBJECT_BUMP);
    if (!actor) {
        logMessage(&LOG_ERROR, "ForestPhysicModel: a tree actor was refused");
        return nullptr;
    }
    actor->setGroup(ACTOR_GROUP_TREE);
    for (NxU32 i = 0; i < actor->getNbShapes(); ++i)
        actor->getShapes()[i]->setGroup(COLLISION_GROUP_TREE);
    return actor;
}

void ForestPhysicModel::Destroy()
{
    for (NxActor* actor : pool_)
        ReleaseActor(actor);
    pool_.clear();
}

void ForestPhysicModel::UpdateNearTrees(ForestContainer& container, const Point3D& position)
{
    QB_PROFILE("ForestPhysicModel_UpdateNearTrees");
    const unsigned W = container.getNumNodesWidth(), H = container.getNumNodesHeight();
    const float areaWidth = container.getAreaWidth(), areaDepth = container.getAreaDepth();
    if (W == 0 || H == 0 || !(areaWidth > 0) || !(areaDepth > 0))
        return;
    const Point3D& origin = container.getOrigin();
    const float fc = (position.x - origin.x + areaWidth * 0.5f) * static_cast<float>(W) / areaWidth;
    const float fr = (position.z - origin.z + areaDepth * 0.5f) * static_cast<float>(H) / areaDepth;
    // Far off the grid (or not a number) no cell around the position exists.
    if (!(fc > -2.0f && fc < static_cast<float>(W) + 2.0f && fr > -2.0f && fr < static_cast<float>(H) + 2.0f))
        return;
    const long c = static_cast<long>(fc), r = static_cast<long>(fr);

    // The 3 x 3 cells through the container's own look-up, which refuses cells outside the grid:
    // plain index arithmetic would run a column past the edge into the next row.
    candidates_.clear();
    uint32_t order = 0;
    for (long row = r - 1; row <= r + 1; ++row)
        for (long column = c - 1; column <= c + 1; ++column) {
            const ForestContainer::Node* cell = container.getCell(row, column);
            if (!cell)
                continue;
            for (const ForestTree* tree : cell->items_) {
                const Point3D foot(tree->matrix.m[12], tree->matrix.m[13], tree->matrix.m[14]);
                candidates_.push_back({foot.dist2(position), order++, tree});
            }
        }

    // Only the nearest pool-size trees matter; the order key makes the choice stable.
    const size_t n = std::min(candidates_.size(), pool_.size());
    std::partial_sort(candidates_.begin(), candidates_.begin() + static_cast<long>(n), candidates_.end());
    for (size_t i = 0; i < n; ++i) {
        const NxMat34 pose = glMatrixToNxMat34(candidates_[i].tree->matrix);
        pool_[i]->setGlobalPose(NxMat34(unscaledRotation(pose.M), pose.t));
    }
    // The actors just used go to the back: the next update hands out the others first.
    std::rotate(pool_.begin(), pool_.begin() + static_cast<long>(n), pool_.end());
}

void ForestPhysicModel::OnContact(const PhysicContactInfo& info)
{
    if (!isRiderPart(info.other) || !info.own || !info.own->actor)
        return;
    const Point3D tree = toPoint3D(info.own->actor->getGlobalPosition());
    emitSnowSpray({15, 0.1f, 0.5f, tree + Point3D(0, 1, 0), Point3D(0, 1, 0), Point3D(0, 1, 0), true, 0});
}

// The runtime reports a trigger pair for every rider actor inside on every step (the board, a
// dozen ragdoll bodies and two hands at once); one message per step is what the run's
// tree-contact time counts.
void ForestPhysicModel::OnTrigger(const PhysicTriggerInfo& info)
{
    if (!isRiderPart(info.other) || !getScene())
        return;
    const uint32_t step = getScene()->getStepCount();
    if (posted_ && postedStep_ == step)
        return;
    posted_ = true;
    postedStep_ = step;
    postPhysicMessage(new MsgTree_TreeHitRider);
}
