#pragma once
// The figures' animation clips, described as a few postures each. A clip's keys are spread evenly
// over its duration and it ends on its first key, so every clip loops without a jump.

#include "CalBiped.h"

#include <string>
#include <vector>

namespace mediagen::cal {

struct ClipSpec {
    std::string name; // file name without extension
    float duration = 1.6f;
    std::vector<Posture> keys;
};

// The rider's and the alien's 55 clips, in the order of their configuration files' `animation`
// lines (the game addresses them by that position).
std::vector<ClipSpec> riderClips();
// The door figure: stand in the door, lean out, look down, crouch, jump.
std::vector<ClipSpec> doorFigureClips();
// The pilot in his seat: idle, flying, looking around.
std::vector<ClipSpec> pilotClips();

Clip makeClip(const Skeleton& skeleton, const BipedBuild& build, const ClipSpec& spec);

} // namespace mediagen::cal
