#include "core/HubServices.h"

#include "avalanche/AvalancheSystemEntity.h"
#include "core/GameEngine.h"
#include "input/InputEngine.h"
#include "physic/PhysicView.h"

namespace hub {

GameEngine* running()
{
    return GameEngine::exists() ? GameEngine::instance() : nullptr;
}

namespace {

SceneView* sceneView()
{
    return GameEngine::exists() ? GameEngine::instance()->getSceneView() : nullptr;
}

PhysicEngine* physics()
{
    return GameEngine::exists() ? GameEngine::instance()->getPhysicEngine() : nullptr;
}

bool avalancheAsked()
{
    InputEngine* input = GameEngine::exists() ? GameEngine::instance()->getInputEngine() : nullptr;
    return input && input->isAction("TriggerAvalanche");
}

} // namespace

void installServices()
{
    setPhysicsViewSource(&sceneView);
    AvalancheSystemEntity::setGamePhysicsSource(&physics);
    AvalancheSystemEntity::setTriggerSource(&avalancheAsked);
    installForestServices(true);
    installHeliServices(true);
    installMeshServices(true);
    installParticleWorlds(true);
    installRiderBodyWorld(true);
    installRiderServices(true);
    installTerrainServices(true);
    installUIServices(true);
    installWorldEntityServices(true);
}

void uninstallServices()
{
    setPhysicsViewSource(nullptr);
    AvalancheSystemEntity::setGamePhysicsSource(nullptr);
    AvalancheSystemEntity::setTriggerSource(nullptr);
    installForestServices(false);
    installHeliServices(false);
    installMeshServices(false);
    installParticleWorlds(false);
    installRiderBodyWorld(false);
    installRiderServices(false);
    installTerrainServices(false);
    installUIServices(false);
    installWorldEntityServices(false);
}

namespace {

// Installed once, before main: every answer asks whether a hub runs when it is asked, so the folders
// get the same services whether the hub is made before or after they first ask (tests make it
// late, on first use).
struct Registrar {
    Registrar() { installServices(); }
} g_registrar;

} // namespace

} // namespace hub
