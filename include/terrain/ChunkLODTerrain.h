#pragma once
// Chunked level-of-detail drawing of the terrain's height field. A quadtree covers the field;
// every node can be drawn as the same 35 x 35 vertex patch taken at the node's sample step.
// Each tick `update` selects, against the camera, the nodes whose projected error is small
// enough (at most 49), fetches a built patch for each from a cache of 50 slots or fills a slot
// anew, and gives each a morph factor; the vertices carry the height difference to the next
// coarser level, so the terrain's vertex program can blend towards it. The outer ring of every
// patch (the skirt) hangs 20 units down and hides the cracks between neighbours of different
// steps. Finest patches also get a triangle list of the cells that touch ice.
//
// Triangles split every cell along the diagonal from sample (col, row) to (col + 1, row + 1),
// the diagonal of HeightField::getInterpolatedHeight and of the physics ground, so what is drawn
// is what the rider stands on; the morph deltas and the ice cells use the same diagonal.
//
// The terrain entity owns one, calls init after every (re)generation or load of the field,
// writes lodThreshold, calls update every tick (repeating it in a tick is harmless) and draws
// renderList. Main thread only.

#include "debug/Tweaker.h"
#include "terrain/ChunkLODSelector.h"
#include "terrain/QuadTree.h"
#include "terrain/RockFreeArea.h"
#include "terrain/TerrainChunk.h"
#include "utils/Referenced.h"

#include <array>
#include <cstdint>
#include <vector>

class HeightField;
class SceneView;
class SurfaceDB;

class ChunkLODTerrain : public Referenced {
  public:
    static constexpr std::size_t kNumSlots = 50;
    static constexpr int kSharedIndices = 6912;
    // How far the skirt ring hangs below the patch edge.
    static constexpr float kSkirtDepth = 20.0f;

    // Builds the shared index list, the cache and the 50 slots with their buffers and geometry,
    // and registers the tweakable "LOD Threshold" (group "Terrain"). Needs a current GL context.
    ChunkLODTerrain();
    ~ChunkLODTerrain() override;
    ChunkLODTerrain(const ChunkLODTerrain&) = delete;
    ChunkLODTerrain& operator=(const ChunkLODTerrain&) = delete;

    // Stores both pointers (neither owned; the surface database is kept for its owner only),
    // forgets every cached patch and rebuilds the quadtree from the field's current heights.
    // Returns false. The sides must be 2^k + 1 samples with k >= 5 (the game's 2049): then every
    // node that can be drawn (a render leaf, or any node above one) is at least 32 samples wide,
    // which a 33-sample patch needs for a step of at least 1; other sizes stop at the fill's
    // step assertion.
    bool init(HeightField* field, SurfaceDB* surfaces);
    // The per-tick selection: the screen scale from the GL viewport and the camera's field of
    // view, the nodes, a slot for each (filled when the cache misses) and its morph factor.
    // Selects nothing before init or without a camera.
    void update(SceneView* camera);

    // Pixels; 5 after construction (full detail), 10 at the lowest detail setting.
    float lodThreshold = 5.0f;
    // Where the maps show no rock (the terrain builds it with its maps): a filled patch is marked
    // snowOnly when its texels plus one around lie in it. Empty, it marks none.
    RockFreeArea rockFree;
    // The slots of the nodes the last update selected, in the same order; valid until the next.
    std::vector<TerrainChunk*> renderList;

    const std::vector<QuadTreeNode*>& getVisibleNodes() const { return visibleNodes_; }
    QuadTree* getQuadTree() const { return quadTree_.get(); }
    TerrainChunkCache* getCache() const { return cache_.get(); }
    IndexBuffer* getSharedIndexBuffer() const { return sharedIndices_.get(); }
    TerrainChunk& getSlot(std::size_t i) { return slots_[i]; }
    // The screen scale K of the last update.
    float getScreenScale() const { return screenScale_; }
    HeightField* getField() const { return field_; }
    SurfaceDB* getSurfaces() const { return surfaces_; }
    // Slot fills since construction (cache misses).
    unsigned getFillCount() const { return fills_; }

    // ---- the patch contents (no GL; the fill and the tests use them) ----

    // The shared triangle list: every cell of the 35 x 35 patch but the four skirt corners, each
    // split along its (c, c + 36) diagonal, counter-clockwise seen from above: 6912 indices.
    static std::vector<std::uint16_t> buildSharedIndices();
    // The shared list's triangles for the node's patch in the same order within two groups: the
    // cells whose pixels read only texels the area marks free of rock (the texels the cell's
    // corners lie on plus one before, what the bilinear filter reads), then the others. Writes
    // kSharedIndices indices and returns how many the first group holds. An empty area marks
    // no cell.
    static int splitBySnow(const RockFreeArea& area, const QuadTreeNode& node, std::uint16_t* out);

    struct FillResult {
        bool isFinest = false;
        int iceCount = 0; // indices written
    };
    // Writes the node's 1225 vertices and its ice triangles (at most 32 * 32 * 6 indices; only
    // finest patches have any). Asserts "stepX != 0" and "stepY != 0" (the x and z steps):
    // every drawn node must be at least 32 samples wide.
    static FillResult fillChunkVertices(const HeightField& field, const QuadTreeNode& node, TerrainVertex* vertices,
                                        std::uint16_t* iceIndices);
    // The height the next coarser level (sample spacing S) draws at the sample, minus the
    // sample's own height: 0 on that level's samples. The last column and row use the coarse
    // cell before them.
    static float morphDelta(const HeightField& field, int col, int row, int S);

  private:
    // The slot holding the node, filled when the cache missed; appended to renderList.
    TerrainChunk* getChunk(const QuadTreeNode& node);
    void fillChunk(TerrainChunk& slot, const QuadTreeNode& node);

    RefPtr<QuadTree> quadTree_;
    std::vector<QuadTreeNode*> visibleNodes_;
    RefPtr<TerrainChunkCache> cache_;
    std::array<TerrainChunk, kNumSlots> slots_;
    HeightField* field_ = nullptr;
    SurfaceDB* surfaces_ = nullptr;
    float screenScale_ = 0.0f;
    RefPtr<IndexBuffer> sharedIndices_;
    ChunkLODSelector selector_;
    unsigned fills_ = 0;
    TweakableOwner tweakables_;
};
