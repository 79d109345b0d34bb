#pragma once
// Static scenery drawn by the terrain's geometry map: copies of a model's geometry chunks placed
// in the world and filed in the map cell under the centre of their box. Every entity that places
// a model this way (buildings, camps, rocks, totems, broken trees, bonus icons) keeps one set per
// model and empties it when it is destroyed, which takes exactly its chunks out of the map again.
//
// The set holds the terrain and the map its chunks went into by reference, so a world torn down
// in any order (or a second world loaded over it) still takes them out of that map. Main thread
// only.

#include "gfx/EffectParams.h"
#include "utils/Math3D.h"
#include "utils/Referenced.h"

#include <string>
#include <vector>

class Cal3DObject;
class Effect;
class GeoChunk;
class Map;
class Terrain;

// A new chunk sharing the source's vertex and index buffers and render range, with a copy of its
// effect and parameters; box and matrix are the caller's.
RefPtr<GeoChunk> copyGeoChunk(const GeoChunk& source);

// Loads a static model "cal/<name>.cfg" through the resource engine's cache (another resource
// class there is fatal), names it after the entity, shows mesh set 0 in all 32 slots and starts
// the animation cycle (no delay, weight 1).
RefPtr<Cal3DObject> loadStaticModel(const std::string& file, const std::string& entityName, int cycle);

// What a chunk copy is drawn with when the model's own look is not wanted (rocks).
struct StaticChunkLook {
    Effect* effect = nullptr;             // null: the source chunk's effect
    const EffectParams* params = nullptr; // null: a copy of the source chunk's parameters
};

class StaticChunkSet {
  public:
    using Look = StaticChunkLook;

    // terrain may be null: the chunks are then kept but filed nowhere.
    explicit StaticChunkSet(Terrain* terrain = nullptr);
    // Takes the chunks out of the map (see clear).
    ~StaticChunkSet();
    StaticChunkSet(const StaticChunkSet&) = delete;
    StaticChunkSet& operator=(const StaticChunkSet&) = delete;

    // Only while the set is empty.
    void setTerrain(Terrain* terrain);

    // One copy per geometry chunk of the model, in the model's order: it shares the chunk's
    // vertex and index buffers and render range, its matrix is the placement converted to the
    // model files' axes (swizzleModelMatrix) unless placementIsModelAxes, its box is the model's
    // chunk box moved (not turned or scaled) so that its centre is centre. Each copy is filed in
    // the map cell under that centre; a centre outside the map files nothing (the copy is kept
    // and drawn by nobody). Answers how many copies were filed.
    int add(const Cal3DObject& model, const Matrix4& placement, const Point3D& centre, const Look& look = Look(),
            bool placementIsModelAxes = false);
    // As add with a box of its own for every copy (the box's centre picks the cell).
    int addWithBox(const Cal3DObject& model, const Matrix4& placement, const BoundingBox& box,
                   const Look& look = Look(), bool placementIsModelAxes = false);

    // Takes every filed copy out of its cell and forgets all copies. A cell that refuses a copy
    // it was given is fatal ("success").
    void clear();

    // The copies, in the order they were made.
    const std::vector<RefPtr<GeoChunk>>& chunks() const { return chunks_; }
    int filedCount() const;
    Terrain* getTerrain() const;

  private:
    RefPtr<Terrain> terrain_;
    RefPtr<Map> map_;
    std::vector<RefPtr<GeoChunk>> chunks_;
    std::vector<bool> filed_;
};
