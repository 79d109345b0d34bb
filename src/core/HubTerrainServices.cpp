// The terrain's shadow casters, entities, physics and camera, answered from the hub.
#include "core/HubServices.h"

#include "core/GameEngine.h"
#include "terrain/TerrainServices.h"
#include "world/GraphicsEngine.h"

namespace hub {

namespace {

TerrainServices makeTerrainServices()
{
    // Starts from a default TerrainServices, so a field not set below keeps its default. The
    // lambdas capture nothing and answer zero, "NULL" or null once no hub runs.
    TerrainServices s;
    s.shadowCasterCount = [] {
        GraphicsEngine* g = running() ? running()->getGraphicsEngine() : nullptr;
        return g ? g->getNumShadowCasters() : 0;
    };
    s.shadowCasterName = [](int i) {
        // Preset, so a caller gets the text "NULL" and not an empty name when there is no graphics
        // engine. The index goes on to the engine without a range check here.
        std::string name = "NULL";
        if (GraphicsEngine* g = running() ? running()->getGraphicsEngine() : nullptr)
            g->getShadowCasterName(name, i);
        return name;
    };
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
    ::installTerrainServices(on ? &makeTerrainServices : nullptr);
}

} // namespace hub
