#include "core/HubServices.h"

namespace hub {

void installServices()
{
    installForestServices(true);
    installHeliServices(true);
    installMeshServices(true);
    installParticleWorlds(true);
    installRiderServices(true);
    installTerrainServices(true);
    installWorldEntityServices(true);
}

void uninstallServices()
{
    installForestServices(false);
    installHeliServices(false);
    installMeshServices(false);
    installParticleWorlds(false);
    installRiderServices(false);
    installTerrainServices(false);
    installWorldEntityServices(false);
}

} // namespace hub
