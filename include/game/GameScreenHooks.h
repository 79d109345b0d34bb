#pragma once
// Joins the in-game screens, the menus' windows and the drop-zone label to the game states'
// screen seams. Called once by the main program before the game's states are registered; every
// adapter finds its screen through the hub's HUD manager when it is used, so a screen that is
// not there (no hub yet, or a test without one) is skipped like a screen not built. The main
// menu joins its state through its maker as soon as the program starts.

#include "game/CampScreens.h"

#include <functional>
#include <memory>

// Makes the rider configurator's outfit editor (the editor's, which sits above the game).
using OutfitEditorMaker = std::function<std::unique_ptr<OutfitEditorScreen>()>;

void installGameScreenHooks(const OutfitEditorMaker& makeOutfitEditor);

// The challenge browser joins the browser state: the state's maker builds one when the hub and
// its message queue exist (installGameScreenHooks calls it).
void installChallengeBrowser();

class InterruptScreens;
// The adapter installGameScreenHooks installs for the ride's interruptions (base arrival, found
// equipment, unlocked song), over the HUD manager's screens.
InterruptScreens& hudInterruptScreens();

// The end-of-run screens alone (installGameScreenHooks installs them too).
void installEndOfRunScreenHooks();
