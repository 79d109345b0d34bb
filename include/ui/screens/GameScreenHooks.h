#pragma once
// Joins the in-game screens, the menus' windows and the drop-zone label to the game states'
// screen seams. Called once by the main program before the game's states are registered; every
// adapter finds its screen through the hub's HUD manager when it is used, so a screen that is
// not there (no hub yet, or a test without one) is skipped like a screen not built.

void installGameScreenHooks();

// The end-of-run screens alone (installGameScreenHooks installs them too).
void installEndOfRunScreenHooks();
