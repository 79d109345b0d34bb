#pragma once
// The editor's terrain sets: lists the terrain-set files of a folder, creates, loads, saves
// and deletes terrain sets. One manager per editor state; the newest is reached through
// TerrainStructManager::instance().

#include "data/TerrainStruct.h"

#include <string>
#include <vector>

class TerrainStructManager {
  public:
    // Both lists empty; becomes the instance. The current index is not touched: a later
    // manager starts with the index the previous one left, over an empty list.
    TerrainStructManager();
    ~TerrainStructManager();
    TerrainStructManager(const TerrainStructManager&) = delete;
    TerrainStructManager& operator=(const TerrainStructManager&) = delete;

    // The newest manager (null before the first).
    static TerrainStructManager* instance();
    // The index of the terrain set being edited (-1 at program start).
    static int currentIndex();

    // Empties both lists; current index 0.
    void clear();
    // clear(), then lists the ".qbt" files of directory.
    void listTerrainFiles(const std::string& directory);
    int getNumFiles() const { return static_cast<int>(terrainFiles_.size()); }
    // Listed file name i (std::out_of_range when there is none).
    std::string getFileName(int i) const { return terrainFiles_.at(static_cast<std::size_t>(i)); }
    // Appends a default terrain set named name, makes it current, returns its index.
    int newTerrain(const std::string& name);
    // clear(), then reads DataDirectory + fileName; on success appends it, makes it current and
    // returns its index (0); -1 otherwise (nothing held).
    int loadTerrain(const std::string& fileName);
    // The terrain set being edited, or null.
    TerrainStruct* getCurrentTerrain();
    // Writes the current terrain set (nothing without one). The writer's result, false
    // without a current set.
    bool saveCurrent();
    // Renames the current terrain set, then writes it.
    bool saveCurrentAs(const std::string& name);
    // Deletes DataDirectory + fileName; true when a file was deleted.
    bool deleteTerrainFile(const std::string& fileName);

  private:
    std::vector<std::string> terrainFiles_;
    std::vector<TerrainStruct> terrains_;
};
