/*
 * Keeps the snow tracks and draws the triangles stored in the attached grid's cells. createTrack
 * and loadTrack both go through takeFromPool and then list the track in tracks_; releaseTrack
 * moves it from there to free_ for reuse. The grid has to be attached first, because a track gets
 * its slot and grid when it is taken. For drawing, update culls the grid for the camera, then
 * render copies the visible cells into one vertex buffer.
 */
#include "terrain/SnowTrailManager.h"

#include "gfx/Effect.h"
#include "gfx/EffectFactory.h"
#include "gfx/EffectSlots.h"
#include "gfx/GeoChunk.h"
#include "gfx/Texture.h"
#include "gfx/VertexBuffer.h"
#include "gfx/VertexComposer.h"
#include "services/ResourceEngine.h"
#include "terrain/SnowTrailContainer.h"
#include "utils/FileKind.h"
#include "utils/Log.h"
#include "utils/Profiler.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>

namespace {

// The vertex buffer's layout: the stored vertex reordered (44 bytes).
struct TrailGpuVertex {
    float position[3];
    float uv[2];
    float normal[3];
    float tangent[3];

    static const VertexDescription& GetVertexDescription()
    {
        // The static keeps the address given to the buffer valid, and the component check makes a
        // second call add nothing. The components must be added in the order of the fields above.
        static VertexDescription description;
        if (description.NumComponents() == 0)
            description.Add(VertexComponent::Position3D())
                .Add(VertexComponent::TexCoord2D0())
                .Add(VertexComponent::Normal())
                .Add(VertexComponent::Tangent());
        return description;
    }
};

Texture2* loadTexture(const char* name)
{
    ResourceEngine* resources = ResourceEngine::instance();
    Texture2* texture =
        resources ? dynamic_cast<Texture2*>(resources->getResourceWithArgs(name, 0, 1, std::string())) : nullptr;
    if (!texture)
        logMessage(LOG_ERROR, "SnowTrailManager: cannot load %s; the trails are drawn without it", name);
    return texture;
}

unsigned int glName(const RefPtr<Texture2>& texture)
{
    return texture ? texture->GetName() : 0u;
}

void copyVertex(TrailGpuVertex& out, const TrailVertex& in)
{
    out.position[0] = in.position.x;
    out.position[1] = in.position.y;
    out.position[2] = in.position.z;
    out.uv[0] = in.u;
    out.uv[1] = in.v;
    out.normal[0] = in.normal.x;
    out.normal[1] = in.normal.y;
    out.normal[2] = in.normal.z;
    out.tangent[0] = in.tangent.x;
    out.tangent[1] = in.tangent.y;
    out.tangent[2] = in.tangent.z;
}

} // namespace

SnowTrailManager::SnowTrailManager()
{
    VertexComposer<TrailGpuVertex>::Check();
    vb_ = new VertexBuffer(VertexBuffer::Stream);
    vb_->SetVertexDescription(&TrailGpuVertex::GetVertexDescription());
    // Vertices are taken in threes across the joined lists, so each list must hold whole
    // triangles; 7 vertices in one would shift the corners of all that follow.
    vb_->SetPrimitiveType(GL_TRIANGLES);
    normalMap_ = loadTexture("spur_nm.png");
    heightMap_ = loadTexture("spur_hm.png");
    baseMap_ = loadTexture("spur_bm.png");
    effect_ = fx::Get("BumpEffect");
}

SnowTrailManager::~SnowTrailManager() = default;

void SnowTrailManager::attachContainer(SnowTrailContainer* grid)
{
    grid_ = grid;
}

SnowTrailContainer* SnowTrailManager::getContainer() const
{
    return grid_.get();
}

SnowTrack* SnowTrailManager::takeFromPool(unsigned reserve)
{
    SnowTrack* track = nullptr;
    if (!free_.empty()) {
        track = free_.back();
        free_.pop_back();
    } else {
        // pool_ owns the track, and the unique_ptr keeps its address fixed while the vector grows;
        // tracks_ and free_ hold bare pointers.
        pool_.push_back(std::make_unique<SnowTrack>());
        track = pool_.back().get();
    }
    // counter_ is only read here; the caller advances it once the track is accepted, or two tracks
    // would share an id.
    const unsigned id = counter_;
    const unsigned slots = grid_ ? grid_->maxTrails() : 0u;
    // The slot is the id wrapped to the grid's size: with 100 slots, id 205 gets slot 5, as id 105
    // did. Without slots the modulo is skipped and the track gets no grid.
    track->reset(id, slots ? id % slots : 0u, slots ? grid_.get() : nullptr);
    track->reserve(reserve);
    return track;
}

void SnowTrailManager::returnToPool(SnowTrack* track)
{
    free_.push_back(track);
}

SnowTrack* SnowTrailManager::createTrack(unsigned reserve)
{
    SnowTrack* track = takeFromPool(reserve);
    ++counter_;
    tracks_.push_back(track);
    return track;
}

SnowTrack* SnowTrailManager::findTrack(int id)
{
    logOutput(LOG_DEBUG, "NSOWTRAIL%d\n", id);
    SnowTrack* found = nullptr;
    for (SnowTrack* track : tracks_) {
        logOutput(LOG_DEBUG, "FOR LOOP NSTRAIl%u\n", track->getId());
        // Widening to long long keeps a negative id from matching: as unsigned, -1 would equal
        // 4294967295. The loop runs on after a hit, so each track is logged and the first match
        // stays.
        if (!found && static_cast<long long>(track->getId()) == id)
            found = track;
    }
    return found;
}

void SnowTrailManager::releaseTrack(SnowTrack* track)
{
    // A null, unknown or already released pointer is not in the list and is ignored. The slot's
    // triangles are not touched here; clearTrack is a separate call.
    auto it = std::find(tracks_.begin(), tracks_.end(), track);
    if (it == tracks_.end())
        return;
    tracks_.erase(it);
    returnToPool(track);
}

void SnowTrailManager::clearTrack(unsigned slot)
{
    if (grid_)
        grid_->clearTrack(slot);
}

SnowTrack* SnowTrailManager::loadTrack(const std::string& path)
{
    if (path.empty())
        return nullptr;
    // Read whole through the capped reader: a huge or sparse file is refused, named in the log,
    // before a node is read.
    std::string bytes;
    const bool read = readRegularFile(path, SnowTrack::kMaxFileBytes, bytes, "Snow-track file");
    logOutput(LOG_DEBUG, " Snow file name open? %s %d\n", path.c_str(), read ? 1 : 0);
    if (!read) {
        logOutput(LOG_ERROR, "Error Reading Snow Trail File : %s\n", path.c_str());
        return nullptr;
    }
    logOutput(LOG_DEBUG, " Snow file ok\n");
    logOutput(LOG_DEBUG, " SnowTrail * const trail = trailPool_.construct(); \n");
    SnowTrack* track = takeFromPool(0);
    logOutput(LOG_DEBUG, " trail->read(snow_file); \n");
    // A damaged file keeps nothing: the track goes back and the id is not used.
    if (!track->load(bytes)) {
        returnToPool(track);
        logMessage(LOG_WARNING, "SnowTrailManager: %s is not a snow-track file or is damaged", path.c_str());
        logOutput(LOG_ERROR, "Error Reading Snow Trail File : %s\n", path.c_str());
        return nullptr;
    }
    logOutput(LOG_DEBUG, " trail->setContainer( container_.get() ); \n");
    logOutput(LOG_DEBUG, " trail->setID( (trailIdCount_++) %% container_->maxTrails() ); \n");
    ++counter_;
    logOutput(LOG_DEBUG, " trails_.push_back( trail ); \n");
    tracks_.push_back(track);
    logOutput(LOG_PROGRESS, "Snow Trail File : %s  %u\n", path.c_str(), track->getId());
    return track;
}

void SnowTrailManager::update(SceneView* camera)
{
    QB_PROFILE("SnowTrailManager_update");
    if (grid_)
        grid_->cull(camera);
}

// Counts first, then copies in the same order, so the buffer is sized once and filled exactly:
// lists of 6 and 9 vertices give 15. The cells must not change between the two passes.
std::size_t SnowTrailManager::fillVertexBuffer()
{
    if (!grid_)
        return 0;
    const std::vector<TrailCell*> visible = grid_->getVisibleCells();
    std::size_t count = 0;
    for (const TrailCell* cell : visible)
        for (const std::vector<TrailVertex>& list : cell->lists)
            count += list.size();
    // Leaves before the buffer is touched; &vertices[0] below needs at least one vertex.
    if (count == 0)
        return 0;
    vb_->SetNumVertices(static_cast<int>(count));
    {
        VertexAccessor<TrailGpuVertex> vertices(vb_.get());
        TrailGpuVertex* out = &vertices[0];
        for (const TrailCell* cell : visible)
            for (const std::vector<TrailVertex>& list : cell->lists)
                for (const TrailVertex& v : list)
                    copyVertex(*out++, v);
    }
    vb_->MarkDirty(0, static_cast<int>(count));
    return count;
}

void SnowTrailManager::render()
{
    QB_PROFILE("SnowTrailManager_render");
    // Runs before the effect check, so lastVertices_ is current even when there is no effect to
    // draw with.
    lastVertices_ = fillVertexBuffer();
    if (lastVertices_ == 0 || !effect_)
        return;

    RefPtr<GeoChunk> chunk(new GeoChunk);
    chunk->vb_ = vb_;
    chunk->effect_ = effect_;
    chunk->params_.Set(EffectSlot::kBaseMap, glName(baseMap_));
    chunk->params_.Set(EffectSlot::kHeightMap, glName(heightMap_));
    chunk->params_.Set(EffectSlot::kNormalMap, glName(normalMap_));

    glDisable(GL_CULL_FACE);
    // Depth is still tested but not written, so overlapping trails blend instead of hiding one
    // another.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(SnowTrailContainer::polygonOffsetFactor(), SnowTrailContainer::polygonOffsetUnits());

    effect_->Begin();
    effect_->SetParams(chunk->params_);
    effect_->Render(chunk.get());
    effect_->End();

    // Sets fixed values rather than the caller's: culling ends up on and blending off, whatever
    // they were before. The blend function and offset amounts stay as set here.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}
