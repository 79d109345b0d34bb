/*
 * Chooses the terrain patches for a camera and keeps their vertices and indices ready to draw.
 * update() empties renderList, lets the selector pick quadtree nodes and calls getChunk for each
 * one, which finds a cached slot or refills the least recently used. The slots and their buffers
 * are created once in the constructor; the cache only relabels them. init() must supply a height
 * field before update() can list anything.
 */
#include "terrain/ChunkLODTerrain.h"

#include "gfx/SceneView.h"
#include "terrain/HeightField.h"
#include "utils/Assert.h"
#include "utils/Profiler.h"

#include <GL/glew.h>

#include <cstring>

ChunkLODTerrain::ChunkLODTerrain() : quadTree_(new QuadTree), cache_(new TerrainChunkCache)
{
    // Every patch has the same vertex grid, so one triangle list serves the terrain geometry of
    // all slots.
    const std::vector<std::uint16_t> indices = buildSharedIndices();
    sharedIndices_ = new IndexBuffer(IndexBuffer::Static, 2);
    sharedIndices_->SetNumIndices(int(indices.size()));
    std::memcpy(sharedIndices_->Lock(), indices.data(), indices.size() * sizeof indices[0]);
    sharedIndices_->Unlock();
    sharedIndices_->Upload();

    for (TerrainChunk& slot : slots_) {
        slot.vb_ = new VertexBuffer(VertexBuffer::Static);
        slot.vb_->SetVertexDescription(&TerrainVertex::GetVertexDescription());
        slot.vb_->SetNumVertices(TerrainChunk::kNumVertices);
        slot.iceIb_ = new IndexBuffer(IndexBuffer::Static, 2);
        slot.iceIb_->SetNumIndices(TerrainChunk::kIceIndices);
        slot.iceGeo_ = new GeoChunk;
        // Ice is drawn from the patch's own vertices; only its triangle list is separate.
        slot.iceGeo_->vb_ = slot.vb_;
        slot.iceGeo_->ib_ = slot.iceIb_;
        slot.terrainGeo_ = new GeoChunk;
        slot.terrainGeo_->vb_ = slot.vb_;
        slot.terrainGeo_->ib_ = sharedIndices_;
        // Holds the shared triangles in an order of its own for each patch, snow-only cells first,
        // so snowGeo_ and rockGeo_ can draw two ranges of one buffer.
        slot.baseIb_ = new IndexBuffer(IndexBuffer::Static, 2);
        slot.baseIb_->SetNumIndices(kSharedIndices);
        for (RefPtr<GeoChunk>* part : {&slot.snowGeo_, &slot.rockGeo_}) {
            *part = new GeoChunk;
            (*part)->vb_ = slot.vb_;
            (*part)->ib_ = slot.baseIb_;
        }
        slot.snowGeo_->params_.Set(EffectSlot::kTerrainSnowOnly, true);
        slot.rockGeo_->params_.Set(EffectSlot::kTerrainSnowOnly, false);
        cache_->addSlot(&slot);
    }
    tweakables_.add("LOD Threshold", &lodThreshold, 0.0f, 1000.0f, 1.0f, "Terrain");
}

ChunkLODTerrain::~ChunkLODTerrain() = default;

bool ChunkLODTerrain::init(HeightField* field, SurfaceDB* surfaces)
{
    field_ = field;
    surfaces_ = surfaces;
    // Slots are found by node id alone. Without this, a node of the new field could match an old
    // id and show the former terrain.
    cache_->invalidateAll();
    visibleNodes_.clear();
    renderList.clear();
    if (field)
        quadTree_->init(*field, QuadTree::kMinSplit, QuadTree::kLeafSize);
    else
        quadTree_ = new QuadTree;
    return false;
}

void ChunkLODTerrain::update(SceneView* camera)
{
    visibleNodes_.clear();
    renderList.clear();

    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Without a camera 60 stands in, so screenScale_ is set even on a call that selects nothing.
    const float fov = camera ? camera->getFieldOfView() : 60.0f;
    screenScale_ = ChunkLODSelector::screenScale(viewport[2], viewport[3], fov);

    if (!camera || !field_)
        return;
    {
        QB_PROFILE("ChunkLODTerrain_cullNode");
        selector_.select(*quadTree_, *camera, screenScale_, lodThreshold, visibleNodes_);
    }
    // Each visible node needs a slot of its own; with more nodes than slots, acquire() would take
    // back one that is already in renderList.
    QB_ASSERT(visibleNodes_.size() < 50);

    QB_PROFILE("ChunkLODTerrain_requestChunkForNodes");
    const Point3D eye = camera->getEyePosition();
    for (QuadTreeNode* node : visibleNodes_) {
        TerrainChunk* slot = getChunk(*node);
        const float e = ChunkLODSelector::projectedError(*node, eye, screenScale_);
        // Worked out anew on each update, for cached slots too, because the projected error
        // depends on the eye position.
        slot->morphFactor = ChunkLODSelector::morphFactor(e, lodThreshold);
        for (GeoChunk* geo : {slot->terrainGeo_.get(), slot->snowGeo_.get(), slot->rockGeo_.get()})
            geo->params_.Set(TerrainChunk::MorphFactor, slot->morphFactor);
    }
}

TerrainChunk* ChunkLODTerrain::getChunk(const QuadTreeNode& node)
{
    TerrainChunk* slot;
    {
        QB_PROFILE("ChunkLODTerrain_requestChunkForNodes_request");
        slot = cache_->find(std::uint32_t(node.id));
    }
    if (!slot) {
        QB_PROFILE("ChunkLODTerrain_fillChunk");
        // The slot has its new id now but still the contents of its former node, so fillChunk must
        // follow at once.
        slot = cache_->acquire(std::uint32_t(node.id));
        fillChunk(*slot, node);
    }
    renderList.push_back(slot);
    return slot;
}

void ChunkLODTerrain::fillChunk(TerrainChunk& slot, const QuadTreeNode& node)
{
    QB_ASSERT(slot.vb_->GetNumVertices() == TerrainChunk::kNumVertices);
    QB_ASSERT(slot.iceIb_->GetNumIndices() == TerrainChunk::kIceIndices);
    FillResult result;
    {
        VertexAccessor<TerrainVertex> vertices(slot.vb_.get());
        auto* ice = static_cast<std::uint16_t*>(slot.iceIb_->Lock());
        result = fillChunkVertices(*field_, node, &vertices[0], ice);
        slot.iceIb_->Unlock();
    }
    slot.isFinest = result.isFinest;
    // Texel i of the maps lies at vertex i: the filter reads one texel before a patch's first vertex.
    const int snow = splitBySnow(rockFree, node, static_cast<std::uint16_t*>(slot.baseIb_->Lock()));
    slot.baseIb_->Unlock();
    // The cells' texels together are the patch's: every cell snow only is the patch snow only.
    slot.snowOnly = snow == kSharedIndices;
    slot.baseIb_->Upload();
    // snow counts indices, not triangles, and the ranges are half-open. With 600 snow indices,
    // snowGeo_ covers 0 to 599 and rockGeo_ starts at 600; if one kind is absent, its range is
    // empty.
    slot.snowGeo_->first_ = 0;
    slot.snowGeo_->last_ = snow;
    slot.rockGeo_->first_ = snow;
    slot.rockGeo_->last_ = kSharedIndices;
    slot.hasIce = result.iceCount > 0;
    slot.iceGeo_->first_ = 0;
    slot.iceGeo_->last_ = result.iceCount;
    slot.vb_->Invalidate();
    // Only the written indices go to the card; nothing draws past them.
    slot.iceIb_->UploadRange(0, result.iceCount);
    ++fills_;
}

// ---- cache ----

void TerrainChunkCache::addSlot(TerrainChunk* slot)
{
    // The invalid id marks a slot without contents; find() asserts that it is never asked for that
    // id.
    chunks_.emplace_front(INVALID_CACHE_ID, slot);
}

TerrainChunk* TerrainChunkCache::find(std::uint32_t aID)
{
    QB_ASSERT(aID < INVALID_CACHE_ID);
    for (auto it = chunks_.begin(); it != chunks_.end(); ++it) {
        if (it->first == aID) {
            // Moves the hit to the front by relinking, without a copy, which keeps the list in
            // order of last use.
            chunks_.splice(chunks_.begin(), chunks_, it);
            QB_ASSERT(chunks_.front().first == aID);
            return chunks_.front().second;
        }
    }
    return nullptr;
}

TerrainChunk* TerrainChunkCache::acquire(std::uint32_t aID)
{
    QB_ASSERT(aID != INVALID_CACHE_ID);
    QB_ASSERT(!chunks_.empty());
    // The back entry has gone unused the longest. With ids 7, 3, 9 from front to back, acquire(5)
    // relabels 9 and leaves 5, 7, 3.
    auto last = std::prev(chunks_.end());
    last->first = aID;
    chunks_.splice(chunks_.begin(), chunks_, last);
    return chunks_.front().second;
}

// Only the ids are reset; the slots stay in the list with their buffers, and each later find()
// misses until a slot is acquired again.
void TerrainChunkCache::invalidateAll()
{
    for (auto& entry : chunks_)
        entry.first = INVALID_CACHE_ID;
}
