#include "core/HubServices.h"

#include "core/GameEngine.h"
#include "physic/PhysicView.h"

namespace hub {

namespace {

SceneView* sceneView()
{
    return GameEngine::exists() ? GameEngine::instance()->getSceneView() : nullptr;
}

} // namespace

void installServices()
{
    setPhysicsViewSource(&sceneView);
    installForestServices(true);
    installHeliServices(true);
    installMeshServices(true);
    installParticleWorlds(true);
    installRiderBodyWorld(true);
    installRiderServices(true);
    installTerrainServices(true);
    installWorldEntityServices(true);
}

void uninstallServices()
{
    setPhysicsViewSource(nullptr);
    installForestServices(false);
    installHeliServices(false);
    installMeshServices(false);
    installParticleWorlds(false);
    installRiderBodyWorld(false);
    installRiderServices(false);
    installTerrainServices(false);
    installWorldEntityServices(false);
}

} // namespace hub
