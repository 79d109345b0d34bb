/*
 * Keeps the worlds open in the editor, the world files found on disk and a current index shared by
 * the whole process. Saving and adding clouds or assets go through getCurrentWorld() and do
 * nothing when it finds no world. Work on the running scene also needs worldManager_.
 */
#include "data/WorldStructManager.h"

#include "data/EditorFileManager.h"
#include "data/RecordWorld.h"
#include "services/DataDirectory.h"
#include "utils/Log.h"

namespace {
WorldStructManager* g_worldManager = nullptr;
int g_currentWorld = -1;
} // namespace

WorldStructManager::WorldStructManager()
{
    g_worldManager = this;
}

WorldStructManager::~WorldStructManager()
{
    // The pointer is dropped, not deleted: the manager does not own that object.
    worldManager_ = nullptr;
    if (g_worldManager == this)
        g_worldManager = nullptr;
}

WorldStructManager* WorldStructManager::instance()
{
    return g_worldManager;
}

int WorldStructManager::currentIndex()
{
    return g_currentWorld;
}

void WorldStructManager::listWorldFiles(const std::string& directory)
{
    worldFiles_.clear();
    // The open worlds are kept, so if there are any, the first one becomes current.
    g_currentWorld = 0;
    EditorFileManager::instance().listFiles(directory, ".qbw", worldFiles_);
}

int WorldStructManager::newWorld(const std::string& name)
{
    worlds_.emplace_back();
    // Goes through setName so that the asset prefix is set together with the name.
    worlds_.back().setName(name);
    g_currentWorld = static_cast<int>(worlds_.size()) - 1;
    return g_currentWorld;
}

int WorldStructManager::loadWorld(const std::string& fileName)
{
    // Emptied before the load, so after a failure no world is open and getCurrentWorld returns
    // null.
    worlds_.clear();
    g_currentWorld = 0;
    WorldStruct world;
    if (!world.load(fileName))
        return -1;
    worlds_.push_back(world);
    return static_cast<int>(worlds_.size()) - 1;
}

WorldStruct* WorldStructManager::getCurrentWorld()
{
    if (g_currentWorld < 0 || g_currentWorld >= static_cast<int>(worlds_.size()))
        return nullptr;
    return &worlds_[static_cast<std::size_t>(g_currentWorld)];
}

bool WorldStructManager::saveCurrent()
{
    WorldStruct* w = getCurrentWorld();
    return w ? w->save() : false;
}

bool WorldStructManager::saveCurrentAs(const std::string& name)
{
    WorldStruct* w = getCurrentWorld();
    if (!w)
        return false;
    w->setName(name);
    return w->save();
}

void WorldStructManager::addCurrentClouds()
{
    if (WorldStruct* w = getCurrentWorld())
        w->addAllClouds();
}

void WorldStructManager::addCurrentAssets()
{
    WorldStruct* w = getCurrentWorld();
    if (!w || !worldManager_)
        return;
    // The assets must know the world manager before they are added to it, so this comes first.
    w->assets.setWorldManager(worldManager_);
    w->addAllAssets();
}

void WorldStructManager::removeEntityFromWorld(const std::string& name)
{
    // Goes to whichever RecordWorld is installed; the built-in one ignores the request.
    if (worldManager_)
        recordWorld().removeEntity(worldManager_, name);
}

bool WorldStructManager::deleteWorldFile(const std::string& fileName)
{
    if (!isSafeDataName(fileName)) {
        logMessage(LOG_ERROR, "World file \"%s\" not deleted: not a usable file name", fileName.c_str());
        return false;
    }
    // Affects the disk only. An open world and the listed file names remain until they are loaded
    // or listed again.
    return EditorFileManager::instance().deleteFile(DataDirectory::makePath(fileName));
}
