#pragma once
// What the screen-seam adapters share: the hub's HUD manager, when there is one, and a call on one
// of its screens that is skipped while the screen (or the hub) is missing.

#include "core/GameEngine.h"
#include "ui/HUDManager.h"

namespace screenhooks {

inline HUDManager* hud()
{
    return GameEngine::exists() ? GameEngine::instance()->getHUDManager() : nullptr;
}

// Calls f on the HUD manager's screen when there is one.
template <class Screen, class F> void on(Screen* (HUDManager::*get)() const, F f)
{
    if (HUDManager* h = hud())
        if (Screen* s = (h->*get)())
            f(*s);
}

} // namespace screenhooks
