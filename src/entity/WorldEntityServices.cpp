#include "entity/WorldEntityServices.h"

#include "core/GameEngine.h"
#include "game/GameState.h"
#include "game/GameStateManager.h"
#include "terrain/Terrain.h"

namespace {

GameEngine* hub()
{
    return GameEngine::exists() ? GameEngine::instance() : nullptr;
}

WorldEntityServices makeHubServices()
{
    WorldEntityServices s;
    s.physics = [] {
        GameEngine* h = hub();
        return h ? h->getPhysicEngine() : nullptr;
    };
    s.terrain = []() -> Terrain* {
        GameEngine* h = hub();
        return h ? h->getTerrain() : nullptr;
    };
    s.gameStateName = []() -> std::string {
        GameEngine* h = hub();
        GameStateManager* m = h ? h->getGameStateManager() : nullptr;
        GameState* state = m ? m->getCurrentState() : nullptr;
        return state ? state->getName() : std::string();
    };
    // No forest manager is installed yet: forests keep their trees to themselves.
    s.forestStore = [](Terrain*) -> ForestTreeStore* { return nullptr; };
    return s;
}

} // namespace

WorldEntityServices& worldEntityServices()
{
    static WorldEntityServices services = makeHubServices();
    return services;
}

void resetWorldEntityServices()
{
    worldEntityServices() = makeHubServices();
}
