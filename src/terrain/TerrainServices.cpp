/*
 * Keeps one shared set of service callbacks, built on first use from the installed factory or from
 * inert defaults; installing a factory assigns over it, so references already handed out see the
 * new set.
 */
#include "terrain/TerrainServices.h"

namespace {

TerrainServices (*g_installed)() = nullptr;

// Without a running game: no shadow casters, entities, physics or camera.
TerrainServices none()
{
    TerrainServices s;
    s.shadowCasterCount = [] { return 0; };
    s.shadowCasterName = [](int) { return std::string("NULL"); };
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

// Passing null brings the defaults back.
void installTerrainServices(TerrainServices (*make)())
{
    g_installed = make;
    terrainServices() = make ? make() : none();
}
