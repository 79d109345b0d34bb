// The terrain's graphics engine, entities, physics and camera, answered from the hub.
#include "core/HubServices.h"

#include "core/GameEngine.h"
#include "terrain/TerrainServices.h"

namespace hub {

namespace {

TerrainServices make()
{
    TerrainServices s;
    s.graphics = []() -> GraphicsEngine* { return running() ? running()->getGraphicsEngine() : nullptr; };
    s.findObject = [](const std::string& name) -> AbstractEntity* {
        return running() ? running()->getObject(name) : nullptr;
    };
    s.physics = []() -> PhysicEngine* { return running() ? running()->getPhysicEngine() : nullptr; };
    s.camera = []() -> SceneView* { return running() ? running()->getSceneView() : nullptr; };
    return s;
}

} // namespace

void installTerrainServices(bool on)
{
    ::installTerrainServices(on ? &make : nullptr);
}

} // namespace hub
