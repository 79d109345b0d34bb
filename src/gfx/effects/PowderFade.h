#pragma once
// How far from the eye the loose powder shows: the powder program and the terrain programs that
// lay the powder themselves fade it over (d^2 - kStart^2) / kLength^2, from kStart to about
// kStart + kLength / 2 metres.

namespace powderfade {

constexpr float kStart = 50.0f;
constexpr float kLength = 50.0f;

} // namespace powderfade
