/*
 * Looks up a camera's target by name on every call; find tolerates a missing one, require makes it
 * fatal.
 */
#include "camera/FollowedEntity.h"

#include "utils/Assert.h"
#include "utils/Log.h"

bool FollowedEntity::find(CameraServices& services, const std::string& name, CameraTarget& out)
{
    if (services.findTarget(name, out)) {
        missing_ = false;
        return true;
    }
    // Only the first miss in a row warns; a successful lookup rearms the warning.
    if (!missing_)
        logMessage(&LOG_WARNING, "%s: target \"%s\" is gone; the camera holds its view", camera_, name.c_str());
    missing_ = true;
    return false;
}

void FollowedEntity::require(CameraServices& services, const std::string& name, CameraTarget& out)
{
    if (!services.findTarget(name, out))
        QB_FATAL("0");
}
