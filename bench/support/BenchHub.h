#pragma once
// The running hub of the game-flow benchmarks: its window, the game's states and an idle state
// to park in, over the default world's packages. Made once per process.

#include "utils/Math3D.h"

class WorldManager;

namespace qbbench {

// The idle state the hub starts in and the benchmarks return to.
constexpr const char* kBenchIdle = "BenchIdle";

// False (and nothing made) without a display or the generated media.
bool ensureGameHub();

// In the hub: "Game" entered with the run's drop point, the helicopter the selection would leave
// there, "FreeRide" entered and the drop accepted, updated until "FreeRide_Run" is on top (at
// most 4 s). The game's world; null when the run did not reach the riding state.
WorldManager* enterRidingRun(const Point3D& drop);

} // namespace qbbench
