#pragma once
// A physic asset: a physical set-up (bodies with their shapes and materials, joints) read from a
// physics asset file (".pml") and held as a physics library. The resource engine loads it through
// PXLLoader. An entity that wants the set-up in the world instantiates the asset into one of its
// physic models: the library's actors and joints are created in the model's scene at the entity's
// pose, registered with the model by name and put into the groups the entity asks for. They
// belong to the model from then on and leave the scene with PhysicEngine::RemoveModel.

#include "physic/collada/PhysicsBuilder.h"
#include "physic/runtime/NxFoundation.h"
#include "services/ResourceEngine.h"

#include <memory>

class PhysicModel;

namespace nxml {
class Library;
} // namespace nxml

class PhysicAsset : public Resource {
  public:
    // Takes the library over (it must not be null); it is freed with the asset.
    explicit PhysicAsset(nxml::Library* library);
    ~PhysicAsset() override;
    PhysicAsset(const PhysicAsset&) = delete;
    PhysicAsset& operator=(const PhysicAsset&) = delete;

    // Creates the library's actors and joints in the model's scene, each body placed by matrix
    // (4 x 4, column-major: rotation in the upper-left 3 x 3 block, translation in elements
    // 12-14) on top of its pose in the file. The actors are registered with the model under their
    // body names, the joints under theirs. actorGroup / shapeGroup, when not 0, replace the
    // groups of the new actors / of all their shapes. The model keeps a reference to the asset
    // (one for a run of instancings of the same asset). The model must have been added to the
    // physics engine (it needs its scene): anything else is a broken invariant.
    void Instantiate(PhysicModel* model, const float matrix[16], nx::NxActorGroup actorGroup,
                     nx::NxCollisionGroup shapeGroup);

    nxml::Library* getLibrary() const { return library_.get(); }

  private:
    std::unique_ptr<nxml::Library> library_;
};

// Places, registers and groups what one instancing creates; lives only during Instantiate.
class PhysicAssetInstanceCallback : public PMLInstanceCallback {
  public:
    PhysicAssetInstanceCallback(PhysicModel* model, nx::NxCollisionGroup shapeGroup, nx::NxActorGroup actorGroup);

    // The instance pose from a column-major 4 x 4 matrix.
    void setPose(const float matrix[16]);

    // Moves the actor by the instance pose, registers it, applies the groups and shows its shapes
    // in the debug view. Answers the number of its shapes.
    int onActor(nx::NxActor* actor, const nxml::String& name) override;
    // Registers the joint. A side held by the world (a static body of the file) is moved by the
    // instance pose as well, so the joint holds where its bodies now are.
    void onJoint(nx::NxJoint* joint, const nxml::String& name) override;

  private:
    PhysicModel* model_;
    nx::NxMat33 rotation_; // identity
    nx::NxVec3 translation_;
    nx::NxCollisionGroup shapeGroup_; // 0: the shapes keep their groups
    nx::NxActorGroup actorGroup_;     // 0: the actor keeps its group
};
