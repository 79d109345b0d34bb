#pragma once
// The system's gradient noise: Perlin's improved noise in three and two dimensions. Terrain
// generation, erosion, the surface database and the clouds all depend on its exact values, so the
// arithmetic is fixed (32-bit floats throughout) and the gradient table is our own variant: hash
// values 12..15 pick (1,1,0), (-1,1,0), (0,1,-1), (0,-1,-1).
//
// Both functions are pure and may be called from any thread. Values lie about in -1..1, are 0 at
// every integer lattice point and repeat with period 256 along every axis.

float improvedNoise3(float x, float y, float z);

// improvedNoise3(x, y, 0), evaluated without the third axis.
float improvedNoise2(float x, float y);

namespace qb::noise {
// The 256-entry permutation table (for tests).
const int* permutation();
} // namespace qb::noise
