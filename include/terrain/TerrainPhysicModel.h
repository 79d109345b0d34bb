#pragma once
// The ground of the physics scene: one static actor (object type 1, actor group 1) whose shapes are
// runtime height fields built from the terrain's height field. The terrain entity makes one per
// loaded terrain, adds it to the physics engine and then adds the whole field as one block.
//
// Heights are stored as 16-bit samples between the block's lowest and highest vertex (about 1.5 cm
// steps for a 1000 m range); the shape is placed so that every sample lands on its vertex.

#include "physic/PhysicModel.h"
#include "physic/runtime/NxMaterial.h"

#include <vector>

class HeightField;

namespace nx {
class NxActor;
class NxHeightField;
class NxShape;
} // namespace nx

class TerrainPhysicModel : public PhysicModel {
  public:
    struct Block {
        const HeightField* field;
        nx::NxHeightField* heightField;
        nx::NxShape* shape;
    };

    explicit TerrainPhysicModel(AbstractEntity* owner);
    // Creates the snow material (dynamic friction 0.35, static 0.1) and the hole material.
    void Init() override;
    // Releases the ground actor and the height fields made for it.
    void Destroy() override;

    // Adds the vertices between columns x0 and x1 and rows z0 and z1 (corners in any order, the end
    // ones clamped to the field) as one more shape of the ground actor; adjacent blocks share their
    // border vertices. The terrain passes (field, 0, 0, width, height): the whole field.
    void AddHeightField(const HeightField& field, unsigned x0, unsigned z0, unsigned x1, unsigned z1);

    nx::NxActor* getActor() const { return actor_; }
    const std::vector<Block>& getBlocks() const { return blocks_; }
    nx::NxMaterialIndex getGroundMaterial() const { return groundMaterial_; }
    nx::NxMaterialIndex getHoleMaterial() const { return holeMaterial_; }

  private:
    nx::NxActor* actor_ = nullptr;
    std::vector<Block> blocks_;
    nx::NxMaterialIndex groundMaterial_ = 0;
    nx::NxMaterialIndex holeMaterial_ = 0;
};
