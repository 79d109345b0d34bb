#include "terrain/TerrainServices.h"

namespace {

TerrainServices (*g_installed)() = nullptr;

// Without a running game: no graphics engine, entities, physics or camera.
TerrainServices none()
{
    TerrainServices s;
    s.graphics = []() -> GraphicsEngine* { return nullptr; };
    s.findObject = [](const std::string&) -> AbstractEntity* { return nullptr; };
    s.physics = []() -> PhysicEngine* { return nullptr; };
    s.camera = []() -> SceneView* { return nullptr; };
    return s;
}

} // namespace

TerrainServices& terrainServices()
{
    static TerrainServices services = g_installed ? g_installed() : none();
    return services;
}

void installTerrainServices(TerrainServices (*make)())
{
    g_installed = make;
    terrainServices() = make ? make() : none();
}
