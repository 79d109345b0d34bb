#pragma once
// Obstacles with little or no game logic of their own: the rocks of a level (one shared mesh), the
// static collision meshes of huts, igloos, adverts, totems and broken trees, tree logs that roll
// once the rider touches them, and a flat ground plane for scenes without terrain.
//
// Meshes come from "referenceobj/" under the media folder (NxUtils::LoadObjMesh). A mesh that
// cannot be loaded is reported and its actor is not made. Placements are Matrix4 transforms; the
// static actors stay at the identity and the placement goes into the shape's local pose.

#include "physic/PhysicModel.h"
#include "physic/runtime/NxMaterial.h"
#include "physic/runtime/NxShape.h"
#include "utils/Math3D.h"

#include <string>
#include <vector>

namespace nx {
class NxActor;
}

// All rocks of a level: one static actor per rock (object type 13, actor group 1, shape code 13),
// sharing one mesh cooked from "rock.obj", group "RockRef", at the model's scale.
class BumpPhysicModel : public PhysicModel {
  public:
    BumpPhysicModel(AbstractEntity* owner, float scale);
    // Cooks the rock mesh (once per model).
    void Init() override;
    void Destroy() override;
    // One rock at the placement; needs the model in the engine. Nothing without a rock mesh.
    void AddBump(const Matrix4& placement);

    bool hasMesh() const { return meshLoaded_; }
    const std::vector<nx::NxActor*>& getActors() const { return actors_; }

  private:
    float scale_;
    std::string path_;
    nx::NxTriangleMeshShapeDesc shape_;
    bool meshLoaded_ = false;
    std::vector<nx::NxActor*> actors_;
};

// One static triangle-mesh actor (object type 6, actor group 3, actor name "static") cooked from a
// group of a reference mesh file. Owners set mesh, scale and placement before adding the model.
class StaticPhysicModel : public PhysicModel {
  public:
    explicit StaticPhysicModel(AbstractEntity* owner);
    // file is relative to "referenceobj/"; material (optional, read in Init only) gives the mesh its
    // own surface instead of the scene's default.
    bool SetMesh(const std::string& file, const std::string& group, const nx::NxMaterialDesc* material);
    void SetScale(float scale) { scale_ = scale; }
    // Stores the placement; once the actor exists the mesh moves there.
    void SetPose(const Matrix4& placement);
    void Init() override;
    void Destroy() override;
    // Hands a trigger event in which the mesh takes part to the owner's current state.
    void OnTrigger(const PhysicTriggerInfo& info) override;

    nx::NxActor* getActor() const { return actor_; }

  private:
    std::string file_;
    std::string group_;
    std::string path_;
    const nx::NxMaterialDesc* material_ = nullptr;
    Matrix4 placement_;
    float scale_ = 1.0f;
    nx::NxActor* actor_ = nullptr;
    nx::NxTriangleMesh* mesh_ = nullptr;
    nx::NxMaterialIndex materialIndex_ = 0;
};

// A tree log: a dynamic capsule (radius 0.20625, height 5.85, collision group 10; object type 14,
// actor group 3) that starts frozen at its owner's pose and is set free for good when the rider
// (board, ragdoll or hand) touches it; a free log frees the logs it touches.
class TreeLogPhysicModel : public PhysicModel {
  public:
    explicit TreeLogPhysicModel(AbstractEntity* owner);
    void Init() override;
    void Destroy() override;
    void OnContact(const PhysicContactInfo& info) override;

    void SetPose(const Matrix4& matrix);
    Matrix4 GetPose() const;
    // False while frozen; then whether the log moves faster than about 3 cm/s.
    bool IsMoving() const;
    bool isFrozen() const;
    nx::NxActor* getActor() const { return actor_; }

  private:
    nx::NxActor* actor_ = nullptr;
};

// A flat ground plane "DummyPlane" (object type 1, actor group 1) on request.
class MiscGeoPhysicModel : public PhysicModel {
  public:
    explicit MiscGeoPhysicModel(AbstractEntity* owner);
    // A plane through (x, y, z) facing up, with a slippery snow material of its own. A plane made
    // before is released first.
    void CreateDummyPlane(float x, float y, float z);
    void ReleaseDummyPlane();
    void Destroy() override;
    nx::NxActor* getPlane() const { return plane_; }

  private:
    nx::NxActor* plane_ = nullptr;
    nx::NxMaterialIndex material_ = 0;
};
