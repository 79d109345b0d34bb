/*
 * Keeps the terrains open in the editor and the names of the terrain files found on disk. The
 * current terrain is chosen by an index that lives outside the object, and the save functions act
 * on whatever getCurrentTerrain() finds there. instance() is null until a manager has been
 * constructed, and again once the registered one is destroyed.
 */
#include "data/TerrainStructManager.h"

#include "data/EditorFileManager.h"
#include "services/DataDirectory.h"
#include "utils/Log.h"

namespace {
TerrainStructManager* g_manager = nullptr;
int g_current = -1;
} // namespace

TerrainStructManager::TerrainStructManager()
{
    g_manager = this;
}

TerrainStructManager::~TerrainStructManager()
{
    if (g_manager == this)
        g_manager = nullptr;
}

TerrainStructManager* TerrainStructManager::instance()
{
    return g_manager;
}

int TerrainStructManager::currentIndex()
{
    return g_current;
}

void TerrainStructManager::clear()
{
    terrainFiles_.clear();
    terrains_.clear();
    // Index 0 of an empty list selects nothing: getCurrentTerrain sees 0 >= 0 and returns null.
    g_current = 0;
}

void TerrainStructManager::listTerrainFiles(const std::string& directory)
{
    clear();
    EditorFileManager::instance().listFiles(directory, ".qbt", terrainFiles_);
}

int TerrainStructManager::newTerrain(const std::string& name)
{
    terrains_.emplace_back();
    terrains_.back().terrain_name = name;
    g_current = static_cast<int>(terrains_.size()) - 1;
    return g_current;
}

int TerrainStructManager::loadTerrain(const std::string& fileName)
{
    // Runs before the load, so a failed load leaves no terrain open. The file listing is emptied
    // as well and has to be fetched again.
    clear();
    TerrainStruct terrain;
    if (!terrain.load(fileName))
        return -1;
    terrains_.push_back(terrain);
    g_current = static_cast<int>(terrains_.size()) - 1;
    return g_current;
}

// The pointer refers to an element of the list, so do not keep it across newTerrain, loadTerrain
// or clear.
TerrainStruct* TerrainStructManager::getCurrentTerrain()
{
    if (g_current < 0 || g_current >= static_cast<int>(terrains_.size()))
        return nullptr;
    return &terrains_[static_cast<std::size_t>(g_current)];
}

bool TerrainStructManager::saveCurrent()
{
    TerrainStruct* t = getCurrentTerrain();
    return t ? t->save() : false;
}

bool TerrainStructManager::saveCurrentAs(const std::string& name)
{
    TerrainStruct* t = getCurrentTerrain();
    if (!t)
        return false;
    // The new name stays on the terrain even if the save fails.
    t->setName(name);
    return t->save();
}

bool TerrainStructManager::deleteTerrainFile(const std::string& fileName)
{
    if (!isSafeDataName(fileName)) {
        logMessage(LOG_ERROR, "Terrain set not deleted: \"%s\" is not a usable file name", fileName.c_str());
        return false;
    }
    return EditorFileManager::instance().deleteFile(DataDirectory::makePath(fileName));
}
