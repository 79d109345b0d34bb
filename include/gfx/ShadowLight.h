#pragma once
// The sun's view that the shadow pass draws a caster through: a 15 degree frustum from 7 to 20
// units, its eye 10 units from the look-at point where the caster's shadow centre sits. The
// ground's projector must see the caster at the same size for its shadow to be the caster's own.

#include <cmath>

namespace shadowlight {

constexpr double kFov = 15.0; // degrees
constexpr float kAspect = 1.0f;
constexpr double kNear = 7.0;
constexpr double kFar = 20.0;
constexpr float kEyeDistance = 10.0f;

// Half the width of what the pass's texture holds at the look-at point.
inline double halfExtentAtCaster()
{
    return double(kEyeDistance) * std::tan(kFov * 0.5 * 3.14159265358979323846 / 180.0);
}

} // namespace shadowlight
