/*
 * Files terrain chunks in a grid of cells and draws the visible ones grouped by effect. A chunk
 * added to the map stays referenced until it is removed, the map is initialised again or it is
 * destroyed. update culls the grid and sorts the visible chunks into one draw list per effect id;
 * render then walks these lists, so it shows what the last update found. init has to come first,
 * since it sizes both the grid and the lists.
 */
#include "terrain/Map.h"

#include "gfx/Effect.h"
#include "gfx/EffectFactory.h"
#include "gfx/SceneView.h"
#include "utils/Assert.h"

#include <GL/glew.h>

#include <algorithm>

int Map::renderSwitch = 1;
int Map::updateSwitch = 1;

Map::Map() : container_(new Container) {}

Map::~Map()
{
    drawLists_.clear();
    releaseFiledChunks();
}

void Map::releaseFiledChunks()
{
    // The container only keeps pointers; the references taken by addChunk are dropped here.
    Cell* nodes = container_->getNodes();
    for (unsigned i = 0; i < container_->getNumNodes(); ++i) {
        // The swap empties the cell first, so no cell still lists a chunk whose reference is gone.
        std::vector<GeoChunk*> items;
        items.swap(nodes[i].items_);
        for (GeoChunk* chunk : items)
            chunk->release();
    }
}

void Map::init(float width, float height)
{
    // Registered once per map even if the terrain initialises again.
    Tweaker::instance()->removeOwner(&tweakables_);
    tweakables_.add("render", &renderSwitch, 0, 1, 1, "General");
    tweakables_.add("update", &updateSwitch, 0, 1, 1, "General");

    // The lists may hold chunks that the new grid no longer files; drop both together.
    drawLists_.clear();
    releaseFiledChunks();
    container_->init(Point3D(0.0f, 0.0f, 0.0f), width, height, kCellSize, kCellSize);
    boundsDirty_ = true;
    // An effect id is the index of its list, and a negative count gives no lists; update asserts
    // that the ids it meets fit this size.
    drawLists_.assign(static_cast<size_t>(std::max(fx::GetNumEffects(), 0)), DrawList());
}

bool Map::addChunk(GeoChunk* chunk)
{
    if (!chunk || !container_->insert(chunk))
        return false;
    chunk->addRef();
    boundsDirty_ = true;
    return true;
}

bool Map::removeChunk(GeoChunk* chunk)
{
    if (!chunk || !container_->getNode(chunk->boundingBox_.center()))
        return false;
    boundsDirty_ = true;
    if (!container_->remove(chunk))
        return false;
    // Last, since it may free the chunk.
    chunk->release();
    return true;
}

void Map::update(SceneView* camera)
{
    // With the switch off the lists keep the last result, so render goes on drawing that same set.
    if (updateSwitch == 0)
        return;
    if (boundsDirty_) {
        container_->updateBounds();
        boundsDirty_ = false;
    }
    container_->cull(camera);

    // A copy: the visible list belongs to the container and changes with its next cull.
    const std::vector<Cell*> visible = container_->getVisibleList();
    for (DrawList& list : drawLists_)
        list.clear();
    for (Cell* cell : visible) {
        for (GeoChunk* chunk : cell->items_) {
            if (!chunk->effect_)
                continue;
            const size_t id = static_cast<size_t>(chunk->effect_->GetId());
            QB_ASSERT(id < drawLists_.size());
            // The list takes a reference of its own, so a chunk removed between update and render
            // can still be drawn.
            drawLists_[id].emplace_back(chunk);
        }
    }
}

void Map::render(int /*pass*/)
{
    if (renderSwitch == 0)
        return;
    glDisable(GL_BLEND);
    for (size_t j = 0; j < drawLists_.size(); ++j) {
        Effect* effect = fx::GetByIndex(static_cast<unsigned>(j));
        QB_ASSERT(effect);
        const DrawList& list = drawLists_[j];
        if (list.empty())
            continue;
        effect->Begin();
        for (const RefPtr<GeoChunk>& chunk : list) {
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glMultMatrixf(chunk->worldMatrix_.element(0));
            effect->SetParams(chunk->params_);
            effect->Render(chunk.get());
            glMatrixMode(GL_MODELVIEW);
            glPopMatrix();
        }
        effect->End();
    }
}
