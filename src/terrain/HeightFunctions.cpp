/*
 * Computes procedural terrain heights. An integer hash gives noise at lattice points; this is
 * averaged over neighbours, interpolated bicubically and summed over octaves of rising frequency.
 * Callers reach a height function through sample or sample2, which apply its offset and scale
 * before calling getHeight or getHeight2. Composite functions own their inputs and query them
 * through the same sample calls, so transforms nest.
 */
#include "terrain/HeightFunctions.h"

#include "utils/Log.h"

#include "data/TerrainStruct.h"
#include "terrain/FractalSums.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace qb::terrain {

// The masked hash lies in 0..2^31-1, so the result lies in [-1, 1]. For (0, 0), n stays 0, v is
// 1376312589 and the result is about -0.2818. Points with equal ix + 57 * iy share a value, for
// example (57, 0) and (0, 1).
float latticeNoise(int ix, int iy)
{
    // 32-bit wrap-around arithmetic, done unsigned so that overflow is defined.
    std::uint32_t n = static_cast<std::uint32_t>(ix) + 57u * static_cast<std::uint32_t>(iy);
    n = (n << 13) ^ n;
    const std::uint32_t v = (n * (n * n * 15731u + 789221u) - 771171059u) & 0x7fffffffu;
    return 1.0f - static_cast<float>(static_cast<std::int32_t>(v)) / 1073741824.0f;
}

// The weights add up to 1 (4 * 0.125 + 4 * 0.0625 + 0.25), so the average keeps the hash's range.
float smoothedLatticeNoise(int ix, int iy)
{
    // Neighbour indices wrap like the hash itself does.
    auto at = [](std::int64_t x, std::int64_t y) {
        return latticeNoise(static_cast<int>(static_cast<std::uint32_t>(x)),
                            static_cast<int>(static_cast<std::uint32_t>(y)));
    };
    // Widened to 64 bits so that stepping past the smallest or largest int is not signed overflow;
    // at() then wraps the index back to 32 bits.
    const std::int64_t x = ix, y = iy;
    const float sides = at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1);
    const float corners = at(x - 1, y - 1) + at(x + 1, y - 1) + at(x - 1, y + 1) + at(x + 1, y + 1);
    return sides * 0.125f + corners * 0.0625f + latticeNoise(ix, iy) * 0.25f;
}

// Passes through b at t = 0 and c at t = 1, while a and d only shape the slopes. The curve can
// overshoot its inputs: 0, 1, 1, 0 at t = 0.5 gives 1.25.
float cubicInterpolate(float a, float b, float c, float d, float t)
{
    const float P = (d - c) - (a - b);
    const float Q = (a - b) - P;
    const float R = c - a;
    return P * t * t * t + Q * t * t + R * t + b;
}

namespace {
// Lattice index of a non-negative coordinate: truncation, wrapped to 32 bits like the hash.
// Coordinates beyond the 64-bit range (an absurd octave count) or NaN land on 0.
inline int latticeIndex(float v)
{
    // The negated test also catches NaN, which fails every comparison. Converting a float outside
    // the 64-bit range to an integer would be undefined.
    if (!(std::fabs(v) < 9.0e18f))
        return 0;
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::int64_t>(v)));
}

// Squares the base once per exponent bit and multiplies in the set bits: exponent 5 (binary 101)
// combines base and base^4. Exponents of 0 or less give 1, so the first octave has full weight.
float intPower(float base, int exponent)
{
    float result = 1.0f;
    while (exponent > 0) {
        if (exponent & 1)
            result *= base;
        base *= base;
        exponent >>= 1;
    }
    return result;
}
} // namespace

float bicubicNoise(float x, float y)
{
    const int ix = latticeIndex(x), iy = latticeIndex(y);
    // The fraction must come from the same truncation as latticeIndex. Coordinates should be
    // non-negative: -0.5 would give index 0 with fraction -0.5, outside the interpolation's 0..1
    // span.
    const float fx = x - std::trunc(x), fy = y - std::trunc(y);
    float rows[4];
    for (int j = 0; j < 4; ++j) {
        const int r = iy - 1 + j;
        // Interpolates along x in each of the four rows iy - 1 to iy + 2, then along y across
        // them. Each of the 16 smoothed values reads 9 hashes, so one call costs 144.
        rows[j] = cubicInterpolate(smoothedLatticeNoise(ix - 1, r), smoothedLatticeNoise(ix, r),
                                   smoothedLatticeNoise(ix + 1, r), smoothedLatticeNoise(ix + 2, r), fx);
    }
    return cubicInterpolate(rows[0], rows[1], rows[2], rows[3], fy);
}

} // namespace qb::terrain

using namespace qb::terrain;

// --- AbstractHeightFunction ------------------------------------------------------------------

float AbstractHeightFunction::getHeight(float, float) const
{
    return 0.0f;
}
float AbstractHeightFunction::getHeight2(float, float) const
{
    return 0.0f;
}
float AbstractHeightFunction::getHeight3(float, float) const
{
    return 0.0f;
}
void AbstractHeightFunction::configure(const TerrainStruct&) {}

// The offset is in the caller's units because it is subtracted before scaling: x = 13 with offset
// 10 and scale 2 queries getHeight at 6.
float AbstractHeightFunction::sample(float x, float z) const
{
    return getHeight((x - offsetX_) * scale_, scale_ * (z - offsetZ_));
}

float AbstractHeightFunction::sample2(float x, float z) const
{
    return getHeight2((x - offsetX_) * scale_, scale_ * (z - offsetZ_));
}

void AbstractHeightFunction::setTransform(float scale, float offsetX, float offsetZ)
{
    scale_ = scale;
    offsetX_ = offsetX;
    offsetZ_ = offsetZ;
}

void AbstractHeightFunction::getTransform(float& scale, float& offsetX, float& offsetZ) const
{
    scale = scale_;
    offsetX = offsetX_;
    offsetZ = offsetZ_;
}

// --- Simple kinds ----------------------------------------------------------------------------

FlatMountainHeightFunction::FlatMountainHeightFunction(float baseHeight, AbstractHeightFunction* inner)
    : baseHeight_(baseHeight), inner_(inner)
{
}
FlatMountainHeightFunction::~FlatMountainHeightFunction()
{
    // The inner function is owned here, so it must be heap-allocated and not deleted or owned
    // elsewhere.
    delete inner_;
}
float FlatMountainHeightFunction::getHeight(float x, float z) const
{
    // Going through sample keeps the inner function's own transform in effect; without an inner
    // function the result is a plane at baseHeight_.
    return (inner_ ? inner_->sample(x, z) : 0.0f) + baseHeight_;
}

PerlinMountainHeightFunction::PerlinMountainHeightFunction(float factor, AbstractHeightFunction* inner)
    : factor_(factor), inner_(inner)
{
}
PerlinMountainHeightFunction::~PerlinMountainHeightFunction()
{
    delete inner_;
}
// A cone around (0.5, 0.45), where the height is 0. At (0.8, 0.85) the distance is 0.5, giving
// half of factor_.
float PerlinMountainHeightFunction::getHeight(float x, float z) const
{
    const float dx = x - 0.5f, dz = z - 0.45f;
    return factor_ * std::sqrt(dx * dx + dz * dz);
}

SinusHeightFunction::SinusHeightFunction(float amplitude, float frequency)
    : amplitude_(amplitude), frequency_(frequency)
{
}
float SinusHeightFunction::getHeight(float x, float z) const
{
    return std::sin(x * frequency_) * amplitude_ * std::sin(z * frequency_);
}

// --- PerlinHeightFunction --------------------------------------------------------------------

PerlinHeightFunction::PerlinHeightFunction(int octaves, float amplitude, float persistence, float baseFrequency)
    : octaves_(octaves), amplitude_(amplitude), persistence_(persistence), baseFrequency_(baseFrequency)
{
}

float PerlinHeightFunction::getHeight(float x, float z) const
{
    // Absolute values keep the coordinates in the range bicubicNoise expects, and mirror the
    // terrain across both axes.
    const float ax = std::fabs(x), az = std::fabs(z);
    float sum = 0.0f;
    for (int i = 0; i < octaves_; ++i) {
        // Frequency doubles per octave while the weight is a power of persistence_: with base 0.01
        // and persistence 0.5, three octaves use 0.01, 0.02, 0.04 weighted 1, 0.5, 0.25. The sum
        // is not normalised, so changing the octave count can change the height range.
        const float f = std::ldexp(1.0f, i) * baseFrequency_;
        sum += intPower(persistence_, i) * bicubicNoise(f * ax, f * az);
    }
    return amplitude_ * sum;
}

float PerlinHeightFunction::getHeight2(float x, float z) const
{
    const float ax = std::fabs(x), az = std::fabs(z);
    float sum = 0.0f;
    for (int i = 0; i < octaves_; ++i) {
        const float f = std::ldexp(1.0f, i) * baseFrequency_;
        // Unlike getHeight, this does not interpolate: each octave is constant within a lattice
        // cell and steps at its edges, for far fewer hashes.
        sum += intPower(persistence_, i) * smoothedLatticeNoise(latticeIndex(f * ax), latticeIndex(f * az));
    }
    return amplitude_ * sum;
}

// --- RidgedMultiFractalFunction --------------------------------------------------------------

RidgedMultiFractalFunction::RidgedMultiFractalFunction(unsigned type, double p1, double p2, double p3, double p4,
                                                       double p5, double p6, double p7)
    : type_(type), p_{float(p1), float(p2), float(p3), float(p4), float(p5), float(p6), float(p7)}
{
}

float RidgedMultiFractalFunction::getHeight(float x, float z) const
{
    switch (type_) {
    case 0:
        return ridgedMultifractal(x, z, p_[0], p_[1], p_[2], p_[3], p_[4]);
    case 1:
        return hybridMultifractal(x, z, p_[0], p_[1], p_[2], p_[3], p_[5]);
    case 2:
        return heteroTerrain(x, z, p_[0], p_[1], p_[2], p_[3]);
    case 3:
        return multiplicativeMultifractal(x, z, p_[0], p_[1], p_[2]);
    case 4:
        return fractalBrownianMotion(x, z, p_[0], p_[1], p_[2]);
    case 5:
        return absoluteOctaveSum(x, z, p_[0], p_[1], p_[2]);
    // An unknown type yields flat ground instead of an error.
    default:
        return 0.0f;
    }
}

void RidgedMultiFractalFunction::configure(const TerrainStruct& terrain)
{
    const FractalStruct& f = terrain.fractal;
    type_ = static_cast<unsigned>(f.fractype);
    // The order here fixes what each p_ index means in getHeight and must match the order of the
    // constructor's p1 to p7.
    const double values[7] = {f.H, f.lacunarity, f.octaves, f.offset, f.threshold, f.gain, f.fractal_scale};
    for (int i = 0; i < 7; ++i)
        p_[i] = static_cast<float>(values[i]);
}

// --- MultifractalMountainHeightFunction ------------------------------------------------------

MultifractalMountainHeightFunction::MultifractalMountainHeightFunction(AbstractHeightFunction* base,
                                                                       AbstractHeightFunction* detail, float scale,
                                                                       float heightScale, float fadeStart,
                                                                       float fadeEnd, float raiseStart, float raiseEnd,
                                                                       float raiseFactor, float baseOffsetX,
                                                                       float heightBias, float baseOffsetZ)
    : fadeStart_(fadeStart), fadeEnd_(fadeEnd), raiseStart_(raiseStart), raiseEnd_(raiseEnd), raiseFactor_(raiseFactor),
      baseOffsetX_(baseOffsetX), heightBias_(heightBias), baseOffsetZ_(baseOffsetZ), heightScale_(heightScale),
      scale_(scale), base_(base), detail_(detail)
{
    logOutput(LOG_DEBUG, "%g %g %g %g %g\n", fadeStart_, fadeEnd_, raiseStart_, raiseEnd_, raiseFactor_);
    std::fflush(stdout);
}

MultifractalMountainHeightFunction::~MultifractalMountainHeightFunction()
{
    // Both inputs are owned, so base and detail must be different objects or the same one would be
    // deleted twice. Either may be null.
    delete base_;
    delete detail_;
}

float MultifractalMountainHeightFunction::getHeight(float x, float z) const
{
    const float k = 0.001625f;
    // Positions shrink by k before the base is sampled and the height is divided by k afterwards,
    // so both share one proportion. With scale_ and heightScale_ at 1, x = 1000 becomes u = 1.625
    // and a base value of 0.5 becomes about 307.7.
    const float u = x * scale_ * k;
    const float v = z * scale_ * k;
    const float b = base_ ? base_->sample(baseOffsetX_ + u, baseOffsetZ_ + v) : 0.0f;
    const float h = b * heightScale_ / k;
    // shape gets u and v without the base offsets, so moving the sampled base region does not move
    // the fade and raise rings.
    return heightBias_ + shape(h, u, v);
}

float MultifractalMountainHeightFunction::getHeight2(float x, float z) const
{
    if (!detail_)
        return 0.0f;
    return std::fabs(detail_->sample2(x, z)) * 0.02f;
}

// Distances are measured in the shrunken u, v units. A -1 in either bound of a pair switches that
// stage off; the fade runs first, so the raise works on the faded height.
float MultifractalMountainHeightFunction::shape(float h, float u, float v) const
{
    const float d = std::sqrt(v * v + u * u);
    if (fadeStart_ != -1.0f && fadeEnd_ != -1.0f) {
        if (d <= fadeEnd_) {
            // Influence falls linearly from 1 at the centre to 0 at fadeEnd_, and fadeStart_ acts
            // as a multiplier, not a distance. With fadeStart_ 2, fadeEnd_ 4 and d = 1, h is
            // multiplied by 0.75 * 2 = 1.5. The zero test avoids 0 / 0 at the centre.
            const float influence = fadeEnd_ != 0.0f ? 1.0f - d / fadeEnd_ : 1.0f;
            h = h * influence * fadeStart_;
        } else {
            h = 0.0f;
        }
    }
    if (raiseStart_ == -1.0f || raiseEnd_ == -1.0f)
        return h;
    if (raiseStart_ <= d && d < raiseEnd_) {
        // l runs from 0 towards 1 across the ring and the height becomes h * (1 + l * l) + 500 *
        // l, approaching the 2h + 500 used farther out. For a ring from 2 to 4, d = 3 and h = 100
        // give l = 0.5 and 375.
        const float l = (d - raiseStart_) / (raiseEnd_ - raiseStart_);
        return h + l * (l * h) + 500.0f * l;
    }
    if (d > raiseEnd_)
        return 2.0f * h + 500.0f;
    return h;
}
