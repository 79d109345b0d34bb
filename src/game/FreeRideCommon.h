#pragma once
// What the run's states share: the hub, the interface root's calls (skipped without a root, as
// in a program without a window) and the world's riders.

#include "core/GameEngine.h"
#include "rider/RiderEntity.h"
#include "ui/hud/HUDManager.h"
#include "ui/hud/UI3DObject.h"
#include "world/WorldManager.h"

namespace freeride {

inline GameEngine& engine()
{
    return *GameEngine::instance();
}

template <class Call> void onUI(Call&& call)
{
    if (UI3DObject* ui = engine().getUI())
        call(*ui);
}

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
