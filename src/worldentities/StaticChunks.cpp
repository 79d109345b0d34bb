/*
 * Places a model in the world as separate copies of its geometry chunks and files them in the
 * terrain's map. StaticChunkSet keeps chunks_ and filed_ as parallel arrays, so clear() can take
 * out just the chunks that addChunk() accepted. The terrain has to be set while the set is empty,
 * and the destructor empties the set through clear().
 */
#include "worldentities/StaticChunks.h"

#include "gfx/GeoChunk.h"
#include "mesh/Cal3DObject.h"
#include "services/ResourceEngine.h"
#include "terrain/Map.h"
#include "terrain/Terrain.h"
#include "utils/Assert.h"

// The bounding box and world matrix are not copied; the caller sets them for each placement, so
// one model's chunks can stand in several places.
RefPtr<GeoChunk> copyGeoChunk(const GeoChunk& source)
{
    RefPtr<GeoChunk> chunk(new GeoChunk);
    chunk->vb_ = source.vb_;
    chunk->ib_ = source.ib_;
    chunk->first_ = source.first_;
    chunk->last_ = source.last_;
    chunk->effect_ = source.effect_;
    chunk->params_ = source.params_;
    return chunk;
}

RefPtr<Cal3DObject> loadStaticModel(const std::string& file, const std::string& entityName, int cycle)
{
    RefPtr<Cal3DObject> model(ResourceEngine::instance()->get<Cal3DObject>(file));
    model->m_EntityName = entityName;
    for (int slot = 0; slot < Cal3DObject::kSlotsPerSet; ++slot)
        model->AssignMaterialSet(slot, 0);
    model->UpdateMaterials();
    model->BlendCycle(cycle, 1.0f, 0.0f);
    return model;
}

StaticChunkSet::StaticChunkSet(Terrain* terrain)
{
    setTerrain(terrain);
}

StaticChunkSet::~StaticChunkSet()
{
    clear();
}

void StaticChunkSet::setTerrain(Terrain* terrain)
{
    // Filed chunks must leave through the map_ that took them, so the terrain may change only
    // while the set is empty.
    QB_ASSERT(chunks_.empty());
    terrain_ = terrain;
    map_ = terrain ? terrain->getMap() : nullptr;
}

Terrain* StaticChunkSet::getTerrain() const
{
    return terrain_.get();
}

int StaticChunkSet::add(const Cal3DObject& model, const Matrix4& placement, const Point3D& centre, const Look& look,
                        bool placementIsModelAxes)
{
    BoundingBox box = model.m_ChunkBox;
    box.moveCenterTo(centre);
    return addWithBox(model, placement, box, look, placementIsModelAxes);
}

int StaticChunkSet::addWithBox(const Cal3DObject& model, const Matrix4& placement, const BoundingBox& box,
                               const Look& look, bool placementIsModelAxes)
{
    Matrix4 matrix = placement;
    if (!placementIsModelAxes)
        swizzleModelMatrix(matrix);
    int filed = 0;
    for (const RefPtr<GeoChunk>& source : model.GetChunks()) {
        RefPtr<GeoChunk> chunk = copyGeoChunk(*source);
        chunk->boundingBox_ = box;
        chunk->SetWorldMatrix(matrix);
        if (look.effect)
            chunk->effect_ = look.effect;
        if (look.params)
            chunk->params_ = *look.params;
        // Without a map, or when the map refuses it, the chunk is still kept but counts as not
        // filed.
        const bool inMap = map_ && map_->addChunk(chunk.get());
        chunks_.push_back(chunk);
        filed_.push_back(inMap);
        if (inMap)
            ++filed;
    }
    return filed;
}

void StaticChunkSet::clear()
{
    for (size_t i = 0; i < chunks_.size(); ++i) {
        // A true flag implies that map_ was set when the chunk was added, so map_ needs no null
        // test below.
        if (!filed_[i])
            continue;
        const bool success = map_->removeChunk(chunks_[i].get());
        QB_ASSERT(success);
    }
    chunks_.clear();
    filed_.clear();
}

int StaticChunkSet::filedCount() const
{
    int n = 0;
    for (bool f : filed_)
        n += f ? 1 : 0;
    return n;
}
