#pragma once
// Collision for the forest. Only the trees near the rider can be hit, so the model keeps a pool of
// ten kinematic tree actors and moves them onto the trees nearest the rider once per frame. A tree
// actor is a solid capsule (radius 0.75, height 9) inside a trigger capsule (radius 2.25): touching
// the solid one throws snow spray, being inside the trigger posts MsgTree_TreeHitRider.
//
// The forest manager creates the model (without an owner entity), adds it to the physics engine and
// calls UpdateNearTrees from its per-frame update.

#include "physic/PhysicModel.h"
#include "physic/runtime/NxMaterial.h"
#include "utils/Math3D.h"

#include <cstdint>
#include <vector>

struct ForestTree;
struct ForestNodePolicy;
template <class Item, class NodePolicy> class SpatialContainer;

namespace nx {
class NxActor;
}

class ForestPhysicModel : public PhysicModel {
  public:
    static constexpr int kPoolSize = 10;
    static constexpr float kTreeDiameter = 1.5f; // solid radius d / 2, trigger radius 1.5 d
    static constexpr float kTreeHeight = 9.0f;
    // Where idle pool actors wait at first.
    static constexpr float kParkingHeight = 1.0e6f;

    // Name "forest"; owner may be null (the forest manager passes none).
    explicit ForestPhysicModel(AbstractEntity* owner);

    // Creates the tree material (once) and the ten pool actors at the parking pose.
    void Init() override;
    // Releases the pool actors and empties the pool.
    void Destroy() override;
    // The board, a ragdoll part or a hand of an entity touching a tree: snow spray at the tree.
    void OnContact(const PhysicContactInfo& info) override;
    // The board, a ragdoll part or a hand of an entity inside a trigger capsule: one
    // MsgTree_TreeHitRider per physics step, however many of them are inside.
    void OnTrigger(const PhysicTriggerInfo& info) override;

    // Moves the pool actors onto the trees nearest the position among the 3 x 3 cells of the
    // container around it (cells outside the grid are skipped). The actors used come last in the
    // pool afterwards; actors not needed keep their poses. A tree's planting scale is taken out
    // of its matrix, so every capsule keeps its size.
    void UpdateNearTrees(SpatialContainer<ForestTree, ForestNodePolicy>& container, const Point3D& position);

    // In the order they will be handed out next.
    const std::vector<nx::NxActor*>& getPool() const { return pool_; }
    nx::NxMaterialIndex getTreeMaterial() const { return material_; }

  private:
    nx::NxActor* createTreeActor();

    std::vector<nx::NxActor*> pool_;
    nx::NxMaterialIndex material_ = 0;
    bool hasMaterial_ = false;
    // The step in which the last tree-hit message was posted.
    bool posted_ = false;
    uint32_t postedStep_ = 0;
    // A tree of the cells around the rider: ordered by squared distance, then by its place in
    // the cell walk, so equal distances keep the cells' order.
    struct Candidate {
        float distance2;
        uint32_t order;
        const ForestTree* tree;
        bool operator<(const Candidate& o) const
        {
            return distance2 != o.distance2 ? distance2 < o.distance2 : order < o.order;
        }
    };
    // Kept between updates to spare an allocation per frame.
    std::vector<Candidate> candidates_;
};
