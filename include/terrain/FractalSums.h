#pragma once
// Multifractal sums over improvedNoise2: the fractal signals the mountain's height functions
// choose from by type number (0..5). Each call takes the sample point (x, y) and returns one
// value. Octave frequencies grow by the lacunarity; octave i is weighted by
// lacunarity^(-i * H) from a 10-entry exponent table, so at most 10 octaves are summed (larger
// octave counts act as 10). A fractional octave count adds the remainder octave scaled by the
// fraction. The exponent tables are cached per thread and refreshed whenever H or the lacunarity
// change, so the sums are pure functions of their arguments and safe on any thread.

namespace qb::terrain {
constexpr int kFractalTableSize = 10;
}

// Type 0, single precision: ridges where the noise crosses zero, each octave weighted by the
// previous one (times gain, clamped to 0..1); stops early once that weight is at most 0.001.
float ridgedMultifractal(float x, float y, float H, float lacunarity, float octaves, float offset, float gain);

// Type 1: heterogeneous sum whose octave weights follow the running value; stops early once the
// weight falls to 0.001.
float hybridMultifractal(float x, float y, double H, double lacunarity, double octaves, double offset, double gain);

// Type 2: each octave scaled by the value so far.
float heteroTerrain(float x, float y, double H, double lacunarity, double octaves, double offset);

// Type 3: product of (octave + 1); a fractional octave's term is added, not multiplied.
float multiplicativeMultifractal(float x, float y, double H, double lacunarity, double octaves);

// Type 4: fractional Brownian motion (plain octave sum).
float fractalBrownianMotion(float x, float y, double H, double lacunarity, double octaves);

// Type 5: the octave sum of absolute values.
float absoluteOctaveSum(float x, float y, double H, double lacunarity, double octaves);
