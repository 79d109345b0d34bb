#include "HubServices.h"

namespace hub {

void installServices()
{
    installForestServices(true);
    installHeliServices(true);
    installMeshServices(true);
    installRiderServices(true);
    installWorldEntityServices(true);
}

void uninstallServices()
{
    installForestServices(false);
    installHeliServices(false);
    installMeshServices(false);
    installRiderServices(false);
    installWorldEntityServices(false);
}

} // namespace hub
