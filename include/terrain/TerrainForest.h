#pragma once
// The forest standing on a terrain, as the terrain sees it: the terrain makes it when it is built,
// sizes it to the field, hands it the camera and draws it after the ground. The forest installs
// the maker (its manager registers itself); without one the terrain stands bare.

#include "utils/Math3D.h"
#include "utils/Referenced.h"

class ForestManager;
class SceneView;

class TerrainForest {
  public:
    virtual ~TerrainForest() = default;
    virtual void init(const Point3D& origin, float width, float depth) = 0;
    virtual void Update(SceneView* camera) = 0;
    // The forest's off-screen work for the frame about to be drawn, before any of it is drawn;
    // render does what is still left.
    virtual void renderOffscreen() {}
    virtual void render() = 0;
};

// One made forest: what keeps it alive, the terrain's view of it, and the manager itself for the
// terrain's callers (the forest entities, the cameras).
struct MadeTerrainForest {
    RefPtr<Referenced> holder;
    TerrainForest* forest = nullptr;
    ForestManager* manager = nullptr;
};

using TerrainForestMaker = MadeTerrainForest (*)();
void setTerrainForestMaker(TerrainForestMaker maker);
// A new forest from the installed maker; an empty one without.
MadeTerrainForest makeTerrainForest();
