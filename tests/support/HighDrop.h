#pragma once
// The scout's way to a drop point high above the base camp, found as a player finds one: the
// pointer goes over the view (the scout picks the terrain under every pointer position and prints
// the point), the helicopter is sent toward the high snow by clicks on the reachable snow nearest
// to it, and a point high enough is clicked until the scout chooses it. The game's standard output
// must be line-buffered (kLineBufferedOutput) so that each pick is read as it is made.

#include "support/E2eDriver.h"

#include <string>
#include <vector>

namespace qbtest::e2e {

// The environment entry that makes the game's standard output line-buffered (coreutils' stdbuf
// library); empty when the library is missing.
std::vector<std::string> lineBufferedOutput();

// High snow of the default world, east of the first base camp and within a kilometre of it.
constexpr float kHighSnowX = -1660.0f, kHighSnowZ = -1540.0f;
// A run shows its statistics beyond 100 height metres; the drop point lies this much above the
// camp so that the ride down has room to get there.
constexpr float kHighAboveCamp = 150.0f;

// The terrain point the scout picked for a pointer position (hit false: sky or nothing loaded).
struct Pick {
    ScreenPoint at{0, 0};
    bool hit = false;
    float x = 0, y = 0, z = 0;
};
// Whether a pick lies where the scout could drop: inside the playable square and under the first
// camp's helicopter ceiling.
bool droppableSpot(const Pick& pick);
// Moves the pointer there and reads the scout's pick; false when the scout did not judge it (the
// pointer over a window, another camera).
bool pickAt(GameProcess& game, const ScreenPoint& at, Pick& pick);

// Waits (up to some twenty seconds) until the scout's view rests: the same pointer position low in
// the view picks the same point twice, a second apart (or nothing twice).
void waitUntilTheViewRests(GameProcess& game);

// Where the scouting helicopter hovers after a flight to the ground point (x, z): some way out from
// the snow along its normal, so on a slope it stops off the point, above the lower snow. False
// when the field could not be read.
bool hoverOver(float x, float z, float& hoverX, float& hoverZ);

// The highest ground of the default world's field as the game loads it; false when it could not
// be read.
bool summitOfTheWorld(float& x, float& y, float& z);

// One left click of the scout: its report, and whether it chose the point or sent the helicopter.
struct ScoutClick {
    bool reported = false, chosen = false, flies = false;
    ClickReport r;
};
ScoutClick scoutClick(GameProcess& game, const ScreenPoint& at);

// A run from the drop point must show more than 100 height metres: an unsteered board released
// there runs straight down its fall line this far before the ground rises again.
constexpr float kMinRunDrop = 160.0f;

// Flies the scout toward (kHighSnowX, kHighSnowZ) and chooses a droppable point at least
// minHeight high from which a board runs at least minRunDrop down (0: any point); the chosen
// point in x, y, z. The helicopter control must have been given.
bool chooseHighDropPoint(GameProcess& game, float minHeight, float& x, float& y, float& z,
                         float minRunDrop = kMinRunDrop);

} // namespace qbtest::e2e
