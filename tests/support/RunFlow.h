#pragma once
// Small helpers of the free-ride run's game-flow tests (the game of GameFlow): the snow height,
// the helicopter the drop-point selection leaves at the drop point, and counting log lines.

#include "utils/Math3D.h"

#include <string>

class HelicopterEntity;
class WorldManager;

namespace qbtest {

// The terrain's height at (x, z) in the hub's world.
float snowAt(float x, float z);
// "heli0" of the world, made at drop (render order 7) when there is none.
HelicopterEntity* ensureHeli(WorldManager& world, const Point3D& drop);
// How often part occurs in text (overlapping occurrences count).
int countIn(const std::string& text, const std::string& part);

} // namespace qbtest
