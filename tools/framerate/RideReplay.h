#pragma once
// The ride scripts/framerate measures and the game's picture check draws: a replay that starts
// the rider at rest at a fixed point of the default world, on 20-25 degree snow above open snow
// that runs into the forest, and steers it in slow, even turns for its whole length. It is made
// from the height field each time (nothing recorded is kept), so the same field gives the same
// replay byte for byte.

#include "game/Replay.h"

class HeightField;

namespace qb::framerate {

// The start: a point of the default world (metres) and how long the replay runs.
struct RideStart {
    float x = 0, z = 0;
    // Added to the fall line's heading (radians): the board starts across the slope by this much.
    float headingOffset = 0;
    float seconds = 0;
    // Full steering share and the period of one left-right pair of turns (seconds).
    float steer = 0, turnPeriod = 0;
};
RideStart defaultRideStart();

// The replay of that ride over the field: the start block the rider's pose a little above the
// snow facing down the fall line, every entry one 8 ms tick. False when the point lies off the
// field or on flat ground.
bool rideReplay(const HeightField& field, const RideStart& start, ReplayRecord& record);

} // namespace qb::framerate
