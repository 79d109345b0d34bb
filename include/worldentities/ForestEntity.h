#pragma once
// One rectangular forest area of a world. The asset manager creates it, hands it the area and
// the forest parameters (setParameters), puts it at the area's centre and calls growTrees, which
// scatters trees over the area on a jittered grid that widens with altitude, keeping places of
// suitable surface and slope, and hands every tree to the terrain's tree store (the forest
// manager), which draws them and gives the ones near the rider collision. The entity draws
// nothing; it keeps its trees to take them out of that store again when it is destroyed.

#include "entity/AbstractEntity.h"
#include "forest/ForestTreeStore.h"
#include "world/WorldEntities.h"

#include <vector>

class Terrain;

class ForestEntity : public AbstractEntity, public ForestEntityControl {
  public:
    // No tree above this height.
    static constexpr float kTreeLine = 1500.0f;
    // The grid advances at least this far per cell (below it the planting never ends).
    static constexpr float kMinStep = 1.0f;

    ForestEntity();
    // Takes every tree out of the store it went into ("success" is fatal) and frees it.
    ~ForestEntity() override;
    QB_ENTITY_TYPE(ForestEntity, "Forest")

    // Needs the terrain (fatal "terrain_" without one); state "idle". Plants nothing.
    void Init(const char* name, float x, float y, float z) override;
    void Render() override {}
    void FrameMove() override;

    // width and length outside 0 .. the height field's columns / rows store 100; gradients
    // outside 0 .. 1 store 0.9 (max) and 0.1 (min); density and max trees as given.
    void setParameters(float width, float length, float density, float maxTrees, float maxGradient,
                       float minGradient) override;
    // Plants the trees (project random generator), writes "growing trees done..", state "idle".
    void growTrees() override;

    // The planting rule of one place: snow, or rock or ice with a share of at most 0.5 around it;
    // a slope measure g strictly between the gradients; fewer than maxTrees planted so far.
    static bool accepts(int surfaceKind, float share, float g, float minGradient, float maxGradient, float count,
                        float maxTrees);

    float getWidth() const { return width_; }
    float getLength() const { return length_; }
    // During and after growing: the last grid step.
    float getDensity() const { return density_; }
    float getMaxTrees() const { return maxTrees_; }
    float getMaxGradient() const { return maxGradient_; }
    float getMinGradient() const { return minGradient_; }
    const std::vector<ForestTree*>& getTrees() const { return trees_; }

  private:
    void plant(const Matrix4& transform);

    float length_ = 0.0f;
    float width_ = 0.0f;
    float density_ = 0.0f;
    float maxGradient_ = 0.9f;
    float minGradient_ = 0.1f;
    float maxTrees_ = 10.0f;
    RefPtr<Terrain> terrain_;
    RefPtr<ForestTreeStore> store_;
    std::vector<ForestTree*> trees_;
};
