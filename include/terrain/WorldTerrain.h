#pragma once
// What the world manager needs of the terrain entity; the terrain entity class implements it
// beside AbstractEntity. It lives with the terrain so that the terrain need not know the manager.

#include <string>

class AbstractEntity;
class StatusCallback;
struct TerrainStruct;

class WorldTerrain {
  public:
    virtual ~WorldTerrain() = default;
    // Receives the loading progress (null: silent).
    virtual void setStatusCallback(StatusCallback* callback) = 0;
    // Builds (or reads from its caches) the terrain of the world from the terrain set.
    virtual bool load(const std::string& worldName, TerrainStruct& terrainSet, int width, int height) = 0;
};

// Makes a new terrain entity (an AbstractEntity that is also a WorldTerrain) with an instance
// name. The terrain subsystem installs it; without one, the world manager builds no terrain.
using TerrainMaker = AbstractEntity* (*)(const std::string& instanceName);
void setTerrainMaker(TerrainMaker maker);
// The maker installed last; null without one.
TerrainMaker terrainMaker();
