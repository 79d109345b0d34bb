#include "entity/WorldEntityServices.h"

#include "core/GameEngine.h"
#include "forest/ForestManager.h"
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
    // The terrain's forest draws and collides the trees.
    s.forestStore = [](Terrain* terrain) -> ForestTreeStore* {
        return terrain ? terrain->getForestManager() : nullptr;
    };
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
