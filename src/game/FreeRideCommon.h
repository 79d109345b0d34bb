#pragma once
// What the run's states share: the hub, the interface root's calls (skipped without a root, as
// in a program without a window) and the world's riders.

#include "EngineAccess.h"

#include "core/GameEngine.h"
#include "rider/RiderEntity.h"
#include "ui/HUDManager.h"
#include "ui/hud/UI3DObject.h"
#include "world/WorldManager.h"

namespace freeride {

inline void hideRideScreens()
{
    if (HUDManager* screens = engine().getHUDManager())
        screens->hideRideHUDs();
}

inline RiderEntity* rider0Of(WorldManager* world)
{
    return world ? dynamic_cast<RiderEntity*>(world->getRider0()) : nullptr;
}

} // namespace freeride
