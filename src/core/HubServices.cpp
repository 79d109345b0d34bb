#include "core/HubServices.h"

#include "avalanche/AvalancheSystemEntity.h"
#include "core/GameEngine.h"
#include "core/NetClientBoxes.h"
#include "input/InputEngine.h"
#include "physic/PhysicEngine.h"
#include "physic/PhysicView.h"
#include "world/EntityRecordWorld.h"

namespace hub {

GameEngine* running()
{
    return GameEngine::exists() ? GameEngine::instance() : nullptr;
}

int updateIntervalMs()
{
    GameEngine* h = running();
    return h ? static_cast<int>(h->getUpdateInterval()) : 8;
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

// The record managers place their entities into the world through this one.
EntityRecordWorld& entityRecordWorld()
{
    static EntityRecordWorld world;
    return world;
}

// The online client's boxes are the GUI toolkit's message boxes and the HUD's information line.
std::unique_ptr<NetClientView> makeNetClientBoxes()
{
    return std::make_unique<NetClientBoxes>();
}

bool avalancheAsked()
{
    InputEngine* input = GameEngine::exists() ? GameEngine::instance()->getInputEngine() : nullptr;
    return input && input->isAction("TriggerAvalanche");
}

} // namespace

void installServices()
{
    setRecordWorld(&entityRecordWorld());
    setNetClientViewMaker(&makeNetClientBoxes);
    setPhysicsViewSource(&sceneView);
    PhysicEngine::setTickLengthSource(&updateIntervalMs);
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
    setRecordWorld(nullptr);
    setNetClientViewMaker(nullptr);
    setPhysicsViewSource(nullptr);
    PhysicEngine::setTickLengthSource(nullptr);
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
