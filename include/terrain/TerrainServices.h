#pragma once
// What the terrain asks of the running game: the graphics engine's shadow casters, the scene's
// entities, the physics engine and the scene's camera. The hub installs its answers while
// it runs (installTerrainServices); without a hub there are none.

#include <functional>
#include <string>

class AbstractEntity;
class PhysicEngine;
class SceneView;

struct TerrainServices {
    // The graphics engine's shadow-caster table: its count and the name at an index ("NULL" past it).
    std::function<int()> shadowCasterCount;
    std::function<std::string(int index)> shadowCasterName;
    std::function<AbstractEntity*(const std::string& name)> findObject;
    std::function<PhysicEngine*()> physics;
    std::function<SceneView*()> camera;
};

// The services of the terrain (process-wide, main thread only).
TerrainServices& terrainServices();
// Makes the services the terrain uses from now on (null: none) and uses them.
void installTerrainServices(TerrainServices (*make)());
