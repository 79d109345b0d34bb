/*
 * Sums octaves of improvedNoise2 into one value per point, in six variants. Each variant takes its
 * octave weights, lacunarity to the power -i * H, from a table and multiplies the coordinates by
 * the lacunarity from one octave to the next. They differ in how an octave enters the result:
 * added, multiplied in, or scaled by what the lower octaves gave. The tables are the only state
 * kept between calls, one per function and thread.
 */
#include "terrain/FractalSums.h"

#include "utils/Noise.h"

#include <cmath>

using qb::terrain::kFractalTableSize;

namespace {

// The exponent table of one sum, rebuilt whenever H or the lacunarity differ from the values it
// was built for. One per thread: the contour pass samples from several threads at once.
struct ExponentTable {
    // Needed because H and lacunarity start at 0: a first call with both 0 would otherwise match
    // and return an unfilled table.
    bool filled = false;
    double H = 0, lacunarity = 0;
    double e[kFractalTableSize];

    // With h = 1 and lac = 2 the weights are 1, 0.5, 0.25 and so on. Callers that alternate
    // parameters within one sum rebuild the table on every call.
    const double* get(double h, double lac)
    {
        if (!filled || h != H || lac != lacunarity) {
            for (int i = 0; i < kFractalTableSize; ++i)
                e[i] = std::pow(lac, -i * h);
            filled = true;
            H = h;
            lacunarity = lac;
        }
        return e;
    }
};

// Single precision variant of the ridged sum: i * H is rounded to float before the power.
struct FloatExponentTable {
    bool filled = false;
    float H = 0, lacunarity = 0;
    float e[kFractalTableSize];

    const float* get(float h, float lac)
    {
        if (!filled || h != H || lac != lacunarity) {
            for (int i = 0; i < kFractalTableSize; ++i)
                e[i] = std::pow(lac, -static_cast<float>(i * h));
            filled = true;
            H = h;
            lacunarity = lac;
        }
        return e;
    }
};

inline float noise(double x, double y)
{
    // The double precision sums round their coordinates only here, so the rounding does not build
    // up from octave to octave.
    return improvedNoise2(static_cast<float>(x), static_cast<float>(y));
}

// Octave counts beyond the table act as the table's size; the fractional part of a count that is
// cut this way is dropped with it.
inline double boundOctaves(double octaves)
{
    return octaves > kFractalTableSize ? kFractalTableSize : octaves;
}

} // namespace

float ridgedMultifractal(float x, float y, float H, float lacunarity, float octaves, float offset, float gain)
{
    thread_local FloatExponentTable table;
    const float* e = table.get(H, lacunarity);
    if (octaves > kFractalTableSize)
        octaves = kFractalTableSize;

    float s = offset - std::fabs(improvedNoise2(x, y));
    s = s * s;
    float result = s;
    for (int i = 1; i < octaves; ++i) {
        // The previous octave's signal weights this one, so detail gathers on the ridges. With
        // offset 1 and gain 2, noise of 0.5 gives s = 0.25 and w = 0.5.
        float w = s * gain;
        if (w > 1.0f)
            w = 1.0f;
        if (w < 0.0f)
            w = 0.0f;
        x *= lacunarity;
        y *= lacunarity;
        s = offset - std::fabs(improvedNoise2(x, y));
        s = s * s * w;
        result += s * e[i];
        if (w <= 0.001f)
            return result;
    }
    return result;
}

float hybridMultifractal(float xf, float yf, double H, double lacunarity, double octaves, double offset, double gain)
{
    thread_local ExponentTable table;
    const double* e = table.get(H, lacunarity);
    octaves = boundOctaves(octaves);
    const double remainder = octaves - std::trunc(octaves);
    double x = xf, y = yf;

    double result = noise(x, y) + offset;
    double w = gain * result;
    x *= lacunarity;
    y *= lacunarity;
    int i = 1;
    // The weight is tested before it is capped at 1, and a negative one also ends the loop. With
    // gain 1, a first result of 0.8 and s = 0.4, the second octave adds 0.32 and leaves w = 0.32.
    for (; w > 0.001 && i < octaves; ++i) {
        if (w > 1.0)
            w = 1.0;
        const double s = (noise(x, y) + offset) * e[i];
        result += w * s;
        w *= gain * s;
        x *= lacunarity;
        y *= lacunarity;
    }
    // The loop can end with i equal to the table size when the count has a fraction; the second
    // test keeps e[i] inside the table.
    if (remainder != 0.0 && i < kFractalTableSize)
        result += remainder * noise(x, y) * e[i];
    return static_cast<float>(result);
}

float heteroTerrain(float xf, float yf, double H, double lacunarity, double octaves, double offset)
{
    thread_local ExponentTable table;
    const double* e = table.get(H, lacunarity);
    octaves = boundOctaves(octaves);
    const double remainder = octaves - std::trunc(octaves);
    double x = xf, y = yf;

    double v = noise(x, y) + offset;
    x *= lacunarity;
    y *= lacunarity;
    int i = 1;
    for (; i < octaves; ++i) {
        // Each octave is scaled by the sum so far, so low ground stays smooth: with a noise term
        // of 1 and weight 0.5, v = 0.5 gains 0.25 but v = 2 gains 1.
        v += (noise(x, y) + offset) * e[i] * v;
        x *= lacunarity;
        y *= lacunarity;
    }
    if (remainder != 0.0 && i < kFractalTableSize)
        v += remainder * (noise(x, y) + offset) * e[i] * v;
    return static_cast<float>(v);
}

float multiplicativeMultifractal(float xf, float yf, double H, double lacunarity, double octaves)
{
    thread_local ExponentTable table;
    const double* e = table.get(H, lacunarity);
    octaves = boundOctaves(octaves);
    const double remainder = octaves - std::trunc(octaves);
    double x = xf, y = yf;

    double v = 1.0;
    int i = 0;
    for (; i < octaves; ++i) {
        // Each factor varies around 1, so noise of 0 leaves v alone. Noise of 0.5 at weight 1,
        // then -0.5 at weight 0.5, gives 1.5 * 0.75 = 1.125.
        v *= noise(x, y) * e[i] + 1.0;
        x *= lacunarity;
        y *= lacunarity;
    }
    if (remainder != 0.0 && i < kFractalTableSize)
        return static_cast<float>(v + (noise(x, y) * e[i] * remainder + 1.0));
    return static_cast<float>(v);
}

float fractalBrownianMotion(float xf, float yf, double H, double lacunarity, double octaves)
{
    thread_local ExponentTable table;
    const double* e = table.get(H, lacunarity);
    octaves = boundOctaves(octaves);
    const double remainder = octaves - std::trunc(octaves);
    double x = xf, y = yf;

    double v = 0.0;
    int i = 0;
    for (; i < octaves; ++i) {
        v += noise(x, y) * e[i];
        x *= lacunarity;
        y *= lacunarity;
    }
    if (remainder != 0.0 && i < kFractalTableSize)
        v += remainder * noise(x, y) * e[i];
    return static_cast<float>(v);
}

float absoluteOctaveSum(float xf, float yf, double H, double lacunarity, double octaves)
{
    thread_local ExponentTable table;
    const double* e = table.get(H, lacunarity);
    octaves = boundOctaves(octaves);
    const double remainder = octaves - std::trunc(octaves);
    double x = xf, y = yf;

    double v = 0.0;
    int i = 0;
    for (; i < octaves; ++i) {
        // The absolute value is taken per octave, so octaves of opposite sign add up instead of
        // cancelling.
        v += std::fabs(noise(x, y) * e[i]);
        x *= lacunarity;
        y *= lacunarity;
    }
    if (remainder != 0.0 && i < kFractalTableSize)
        v += std::fabs(remainder * noise(x, y) * e[i]);
    return static_cast<float>(v);
}
