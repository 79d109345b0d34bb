#pragma once
// The pieces the level-of-detail renderer draws: the 76-byte terrain vertex, one patch slot
// (35 x 35 vertices with its geometry) and the least-recently-used cache that maps quadtree
// nodes to slots.

#include "gfx/EffectSlots.h"
#include "gfx/GeoChunk.h"
#include "gfx/IndexBuffer.h"
#include "gfx/VertexBuffer.h"
#include "gfx/VertexDescription.h"
#include "utils/Referenced.h"

#include <cstdint>
#include <list>
#include <utility>

// Everything the terrain effects read per vertex, so drawing needs no per-vertex work on the
// processor.
struct TerrainVertex {
    float x, y, z;    // world x, height, world z
    float nx, ny, nz; // the field's stored normal
    float r, g, b, a; // curvature in r, g, b; ice share (on ice) or 0 in a
    float h1, h0;     // secondary colour: horizon layer 1, horizon layer 0 (byte / 255)
    float morph;      // secondary colour: next coarser level's height minus this height
    float u, v;       // texture set 0: column / (w - 1), row / (h - 1)
    float rock;       // texture set 1: 1 - rock share on rock, else 1
    float tx, ty, tz; // the normal crossed with (1, 0, 0), normalised

    // Position, normal, colour, secondary colour (3 floats), 2-D set 0, 1-D set 1, tangent.
    static const VertexDescription& GetVertexDescription();
};
static_assert(sizeof(TerrainVertex) == 76, "the terrain vertex is 76 bytes");

// One of the renderer's 50 patch slots. Vertex (row r, column c), 0 <= r, c <= 34, is at index
// 35 r + c; the outer ring is the skirt.
struct TerrainChunk {
    // The effect parameter that carries the morph factor (a float) to the terrain effect.
    static constexpr int MorphFactor = EffectSlot::kTerrainMorph;
    static constexpr int kSide = 35;
    static constexpr int kNumVertices = kSide * kSide;
    static constexpr int kIceIndices = kSide * kSide * 12;

    RefPtr<VertexBuffer> vb_; // static, TerrainVertex format, 1225 vertices
    bool hasIce = false;      // the ice triangle list is not empty
    RefPtr<IndexBuffer> iceIb_;
    RefPtr<GeoChunk> iceGeo_; // vb_ + iceIb_, range (0, ice index count)
    bool isFinest = false;    // both sample steps are 1
    bool snowOnly = false;    // no texel the patch's pixels read shows rock (RockFreeArea)
    float morphFactor = 0.0f;
    RefPtr<GeoChunk> terrainGeo_; // vb_ + the shared index list; params_ carries MorphFactor
    // The base pass draws the shared list's triangles reordered: the cells whose pixels read no
    // rock first, with the snow-only program (snowGeo_), then the others (rockGeo_). Each part's
    // params_ carries MorphFactor and kTerrainSnowOnly; an empty part has first_ == last_.
    RefPtr<IndexBuffer> baseIb_;
    RefPtr<GeoChunk> snowGeo_; // vb_ + baseIb_, range (0, snow index count)
    RefPtr<GeoChunk> rockGeo_; // vb_ + baseIb_, range (snow index count, kSharedIndices)
};

// Node id -> slot, most recently used first. The renderer creates one entry per slot; with at
// most 49 requests per tick and 50 entries, a slot requested in a tick is never reused within
// that tick.
class TerrainChunkCache : public Referenced {
  public:
    static constexpr std::uint32_t INVALID_CACHE_ID = 0xFFFFFFFFu;

    // Puts an entry holding no node at the front.
    void addSlot(TerrainChunk* slot);
    // The slot holding the node, moved to the front; null when none does.
    // Asserts "aID < INVALID_CACHE_ID".
    TerrainChunk* find(std::uint32_t aID);
    // Reuses the least recently used slot for the node and moves it to the front; the caller
    // fills it. Asserts "aID != INVALID_CACHE_ID".
    TerrainChunk* acquire(std::uint32_t aID);
    // Every entry forgets its node; the order stays.
    void invalidateAll();

    const std::list<std::pair<std::uint32_t, TerrainChunk*>>& entries() const { return chunks_; }

  private:
    std::list<std::pair<std::uint32_t, TerrainChunk*>> chunks_;
};
