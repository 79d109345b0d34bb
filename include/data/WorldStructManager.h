#pragma once
// The engine-wide list of world records: lists, creates, loads, saves and deletes world files
// and lets the current world put its clouds and assets into the running world. One manager,
// created by the hub; the newest is reached through WorldStructManager::instance().

#include "data/WorldStruct.h"

#include <string>
#include <vector>

class WorldManager;

class WorldStructManager {
  public:
    WorldStructManager();
    ~WorldStructManager();
    WorldStructManager(const WorldStructManager&) = delete;
    WorldStructManager& operator=(const WorldStructManager&) = delete;

    static WorldStructManager* instance();
    // The index of the current world record (-1 at program start).
    static int currentIndex();

    void setWorldManager(WorldManager* world) { worldManager_ = world; }
    // Lists the ".qbw" files of directory; the current index becomes 0, the records stay.
    void listWorldFiles(const std::string& directory);
    int getNumFiles() const { return static_cast<int>(worldFiles_.size()); }
    // Listed file name i (std::out_of_range when there is none).
    std::string getFileName(int i) const { return worldFiles_.at(static_cast<std::size_t>(i)); }
    int getNumWorlds() const { return static_cast<int>(worlds_.size()); }
    // Appends a new world named name (setName), makes it current, returns its index.
    int newWorld(const std::string& name);
    // Empties the records, then reads DataDirectory + fileName: its index (0), or -1 (nothing
    // held).
    int loadWorld(const std::string& fileName);
    WorldStruct* getCurrentWorld();
    // The four operations on the current record do nothing without one.
    bool saveCurrent();
    bool saveCurrentAs(const std::string& name);
    void addCurrentClouds();
    // With a running world: hands it to the current record's assets and adds them all.
    void addCurrentAssets();
    // Takes the scene's entity of that name out of the running world (nothing when absent).
    void removeEntityFromWorld(const std::string& name);
    bool deleteWorldFile(const std::string& fileName);

  private:
    std::vector<std::string> worldFiles_;
    std::vector<WorldStruct> worlds_;
    WorldManager* worldManager_ = nullptr;
};
