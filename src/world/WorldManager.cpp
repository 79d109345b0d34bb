/*
 * Loads a world's terrain and keeps the riders, entities and single named actors that take part in
 * the running game. Adding and removing go through the engine from GraphicsEngine::game, which has
 * to be set before these calls. The terrain and the two lists hold references, while the slots for
 * rider0, alien0 and the replay ghost are bare pointers. Removal checks the scene first, so an
 * entity that is not in it causes a warning and no fatal error.
 */
#include "world/WorldManager.h"

#include "data/TerrainStruct.h"
#include "services/DataDirectory.h"
#include "services/StatusCallback.h"
#include "utils/Assert.h"
#include "utils/Log.h"
#include "world/GraphicsEngine.h"

#include <cstdio>

namespace {

// The running game's scene lives in its graphics engine.
GraphicsEngine* graphics()
{
    return GraphicsEngine::game();
}

// Takes entity out of the scene when the scene holds that very entity under its name. The
// scene treats removing an unknown name as fatal; an entity the world lists may already be gone
// (removeHeli0, removeUfo) or may never have been registered (its name was taken).
void removeFromScene(AbstractEntity* entity)
{
    if (!entity)
        return;
    GraphicsEngine* g = graphics();
    if (g->getObject(entity->getName()) == entity)
        g->removeObject(entity->getName());
    else
        logMessage(LOG_WARNING, "WorldManager: %s is not in the scene", entity->getName().c_str());
}

void line(const char* text)
{
    logOutput(LOG_PROGRESS, "%s\n", text);
}

} // namespace

WorldManager::WorldManager() = default;

WorldManager::~WorldManager()
{
    // The scene is cleaned before the lists are cleared, because removeFromScene reads each
    // entity's name and the references here keep the entities alive until then.
    if (terrain_)
        removeFromScene(terrain_.get());
    for (const RefPtr<AbstractEntity>& e : entities_)
        removeFromScene(e.get());
    for (const RefPtr<AbstractEntity>& r : riders_)
        removeFromScene(r.get());
    entities_.clear();
    riders_.clear();
    terrain_ = nullptr;
}

// Kept for terrains loaded later and passed to the present one. Before the first load the cast
// yields null and the callback is only stored.
void WorldManager::setLoadScreen(StatusCallback* callback)
{
    statusCallback_ = callback;
    if (WorldTerrain* t = dynamic_cast<WorldTerrain*>(terrain_.get()))
        t->setStatusCallback(callback);
}

void WorldManager::loadWorld(const std::string& name)
{
    TerrainStruct terrainSet;
    DataDirectory::setDirectory("../Media/worlddata");
    const std::string path = DataDirectory::makePath(name) + ".qbt";
    // The name is tested first, so a refused name is not opened at all. Either failure puts the
    // default mountain in place, and loading goes on with that.
    if (!isSafeDataName(name) || !readTerrainFile(path, terrainSet)) {
        logMessage(LOG_ERROR, "Cannot open file %s!", path.c_str());
        setDefaultMountain(terrainSet);
    }
    terrainSet.dump();
    // Set after the dump: the log shows the setting as it was read, while the terrain is eroded
    // whatever that setting said.
    terrainSet.erosion.enabled = true;

    // A terrain of an earlier load leaves the scene: two terrains would both be drawn and the
    // second could not even be registered under the same name.
    if (terrain_) {
        removeFromScene(terrain_.get());
        terrain_ = nullptr;
    }
    // At this point an earlier terrain is already gone, so returning here or after the failed cast
    // leaves the world without one.
    const TerrainMaker makeTerrain = terrainMaker();
    if (!makeTerrain) {
        logMessage(LOG_ERROR, "WorldManager: no terrain entity available, world %s has no terrain", name.c_str());
        return;
    }
    terrain_ = makeTerrain("terrain");
    WorldTerrain* terrain = dynamic_cast<WorldTerrain*>(terrain_.get());
    if (!terrain) {
        logMessage(LOG_ERROR, "WorldManager: the terrain maker made no terrain");
        terrain_ = nullptr;
        return;
    }
    // Set before load, so that the callback is in place while the terrain is being built.
    if (statusCallback_)
        terrain->setStatusCallback(statusCallback_);
    terrain_->Init("terrain", 0.0f, 0.0f, 0.0f);
    terrain->load(name, terrainSet, 4097, 4097);
    terrain_->setRenderOrder(AbstractEntity::kRenderOrderTerrain);
    // Registered last, so the scene receives the terrain only once it is loaded and has its render
    // order.
    graphics()->RegisterObject(terrain_);
}

void WorldManager::addRider(AbstractEntity* rider)
{
    // The list takes its reference before registration, so the world holds the rider even if the
    // scene refuses its name.
    riders_.push_back(rider);
    graphics()->RegisterObject(rider);
    MsgWorld_RiderJoinedGame* msg = new MsgWorld_RiderJoinedGame;
    msg->rider = rider;
    MessageQueue::current()->post(msg, false);
}

void WorldManager::removeRider(AbstractEntity* rider)
{
    if (!rider)
        return;
    RefPtr<AbstractEntity> keep(rider); // the list may hold the last reference
    // Drops each entry for this rider, so one added twice is gone after a single call.
    riders_.remove_if([rider](const RefPtr<AbstractEntity>& r) { return r.get() == rider; });
    removeFromScene(rider);
}

void WorldManager::addEntity(AbstractEntity* entity)
{
    entities_.push_back(entity);
    graphics()->RegisterObject(entity);
}

void WorldManager::removeEntity(AbstractEntity* entity)
{
    if (!entity)
        return;
    // Keeps the entity alive until both the scene and the list have let go of it.
    RefPtr<AbstractEntity> keep(entity);
    removeFromScene(entity);
    entities_.remove_if([entity](const RefPtr<AbstractEntity>& e) { return e.get() == entity; });
}

// Called before registering. The scene turns down a taken name merely by returning false, so the
// clash is made fatal here; the flush gets the refusal text out before that.
void WorldManager::nameTest(AbstractEntity* entity, const char* refusal)
{
    QB_ASSERT(entity);
    if (graphics()->getObject(entity->getName())) {
        line(refusal);
        std::fflush(stdout);
        QB_FATAL("entity name already in the scene");
    }
    logOutput(LOG_DEBUG, "entity does not exists in scene - adding now to\n");
}

// Registers with the scene but not in riders_. rider0_ counts no reference, so the entity lives on
// those held by the scene and others.
void WorldManager::setRider0(AbstractEntity* entity)
{
    nameTest(entity, "return from setRider0 since object already  rider0 exists in gameengine");
    graphics()->RegisterObject(entity);
    rider0_ = entity;
}

void WorldManager::setAlien0(AbstractEntity* entity)
{
    nameTest(entity, "return from setAlien0 since object already  rider0 exists in gameengine");
    graphics()->RegisterObject(entity);
    alien0obj_ = entity;
}

// Goes through addEntity, unlike setRider0, so entities_ holds a reference as well as the scene.
void WorldManager::setHeli0(AbstractEntity* entity)
{
    nameTest(entity, "return from heli0 since object already  heli0 exists in gameengine");
    addEntity(entity);
    heli0_ = entity;
}

void WorldManager::setUfo(AbstractEntity* entity)
{
    nameTest(entity, "return from ufo since object already  ufo exists in gameengine");
    addEntity(entity);
    ufo0obj_ = entity;
}

// Like setRider0, this registers with the scene alone and keeps a bare pointer.
void WorldManager::setReplayGhostRider0(AbstractEntity* entity)
{
    nameTest(entity, "return from setReplayGhostRider0 since object already exists in gameengine");
    graphics()->RegisterObject(entity);
    replayGhost0_ = entity;
}

// slot is a reference to the caller's field, so clearing it makes a second removal just log the
// "nothing" text.
void WorldManager::removeSlot(AbstractEntity*& slot, const char* removing, const char* nothing)
{
    if (!slot) {
        line(nothing);
        return;
    }
    // Read before the removal, which may release the last reference; afterwards the pointer is
    // only overwritten.
    logOutput(LOG_DEBUG, "RefCount before remove: %d\n", slot->getRefCount());
    removeFromScene(slot);
    line(removing);
    slot = nullptr;
}

void WorldManager::removeRider0()
{
    removeSlot(rider0_, "removing rider0 from gameengine",
               "trying to remove rider0 from gameengine, nothing to delete....");
}

void WorldManager::removeAlien0()
{
    removeSlot(alien0obj_, "removing alien0obj_ from gameengine",
               "trying to remove alien0obj_ from gameengine, nothing to delete....");
}

void WorldManager::removeReplayGhost()
{
    removeSlot(replayGhost0_, "removing replayGhost0_ from gameengine",
               "trying to remove replayGhost0_ from gameengine, nothing to delete....");
}

// Takes the helicopter out of the scene but not out of entities_, which keeps its reference until
// removeEntity or the destructor. Nothing is logged when the slot is empty.
void WorldManager::removeHeli0()
{
    if (heli0_) {
        removeFromScene(heli0_);
        logOutput(LOG_DEBUG, "removing heli0 from gameengine\n");
    }
    heli0_ = nullptr;
}

// Works as removeHeli0 does: the entity stays listed in entities_.
void WorldManager::removeUfo()
{
    if (ufo0obj_) {
        removeFromScene(ufo0obj_);
        logOutput(LOG_DEBUG, "removing ufo0obj_ from gameengine\n");
    }
    ufo0obj_ = nullptr;
}
