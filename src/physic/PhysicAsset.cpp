#include "physic/PhysicAsset.h"

#include "physic/PhysicModel.h"
#include "physic/collada/PhysicsLibrary.h"
#include "utils/Assert.h"

using namespace nx;

PhysicAsset::PhysicAsset(nxml::Library* library) : library_(library)
{
    QB_ASSERT(library_ != nullptr);
}

// The library goes with the asset. What instancing created does not depend on it: the runtime
// copies the names, cooked meshes belong to the runtime and materials to the scene, and the
// actors and joints belong to the models they were instanced into.
PhysicAsset::~PhysicAsset() = default;

void PhysicAsset::Instantiate(PhysicModel* model, const float matrix[16], NxActorGroup actorGroup,
                              NxCollisionGroup shapeGroup)
{
    QB_ASSERT(model != nullptr);
    QB_ASSERT(model->getScene() != nullptr);
    PhysicAssetInstanceCallback callback(model, shapeGroup, actorGroup);
    callback.setPose(matrix);
    nxml::instanceLibrary(library_.get(), PhysicModel::sdk_, model->getScene(), &callback);
    model->AddAsset(this);
}

PhysicAssetInstanceCallback::PhysicAssetInstanceCallback(PhysicModel* model, NxCollisionGroup shapeGroup,
                                                         NxActorGroup actorGroup)
    : model_(model), shapeGroup_(shapeGroup), actorGroup_(actorGroup)
{
}

void PhysicAssetInstanceCallback::setPose(const float matrix[16])
{
    // Column-major: element (row r, column c) is at 4c + r.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            rotation_(row, col) = matrix[4 * col + row];
    translation_ = NxVec3(matrix[12], matrix[13], matrix[14]);
}

int PhysicAssetInstanceCallback::onActor(NxActor* actor, const nxml::String& name)
{
    const NxMat34 filePose = actor->getGlobalPose();
    const NxMat34 placed(rotation_ * filePose.M, rotation_ * filePose.t + translation_);
    model_->RegisterActor(actor, name.isEmpty() ? nullptr : name.c_str());
    actor->setGlobalPose(placed);
    if (actorGroup_ != 0)
        actor->setGroup(actorGroup_);
    const NxU32 count = actor->getNbShapes();
    NxShape* const* shapes = actor->getShapes();
    for (NxU32 i = 0; i < count; ++i) {
        shapes[i]->setFlag(NX_SF_VISUALIZATION, true);
        if (shapeGroup_ != 0)
            shapes[i]->setGroup(shapeGroup_);
    }
    return static_cast<int>(count);
}

void PhysicAssetInstanceCallback::onJoint(NxJoint* joint, const nxml::String& name)
{
    model_->RegisterJoint(joint, name.isEmpty() ? nullptr : name.c_str());

    // A side without an actor holds on to the world, and its frame is given in world
    // coordinates: those of the file. The bodies have been moved by the instance pose, so that
    // frame has to move with them, or the joint would drag its body back to where the file put it.
    NxActor* actors[2] = {nullptr, nullptr};
    joint->getActors(&actors[0], &actors[1]);
    NxD6Joint* d6 = joint->isD6Joint();
    if (!d6 || (actors[0] && actors[1]))
        return;
    NxD6JointDesc desc;
    d6->saveToDesc(desc);
    for (int i = 0; i < 2; ++i) {
        if (actors[i])
            continue;
        desc.localAnchor[i] = rotation_ * desc.localAnchor[i] + translation_;
        desc.localAxis[i] = rotation_ * desc.localAxis[i];
        desc.localNormal[i] = rotation_ * desc.localNormal[i];
    }
    d6->loadFromDesc(desc);
}
