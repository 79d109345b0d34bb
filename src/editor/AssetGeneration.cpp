/*
 * Scatters assets over a ground by walking an integer grid and placing one where the noise lies in
 * a band and the surface is suitable. The parameter record is used against its field names:
 * minSteepness is the grid step, the quadrant fields bound x and the radius fields bound z. The
 * ground object answers the questions about extent, noise, height and surface, and the place
 * callback receives each accepted point.
 */
#include "editor/AssetGeneration.h"

#include "utils/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kSnow = 0;
constexpr int kIce = 2;
constexpr float kMaxIceShare = 0.6f;

} // namespace

// With these values only the point (3, 0) is tried, since a step of 6 takes both x and z to or
// past their end of 6.
NoiseDistributionParams initialAssetDistribution()
{
    NoiseDistributionParams p;
    p.maxSteepness = 1.0f; // Noise F
    p.minSteepness = 6.0f; // Split F
    p.maxHeight = 2000.0f; // y
    p.minHeight = 0.0f;    // "-"
    p.minQuadrant = 3.0f;  // x start
    p.maxQuadrant = 6.0f;  // x end
    p.minRadius = 0.0f;    // z start
    p.maxRadius = 6.0f;    // z end
    p.maxClamp = 0.4f;
    p.minClamp = 0.2f;
    p.totals = 10.0f;
    p.octaves = 1.0f;
    p.amplitude = 1.0f;
    p.persistence = 1.0f;
    p.baseFrequency = 1.0f;
    p.scale = 1.0f;
    return p;
}

int generateAssetCells(const NoiseDistributionParams& params, AssetGenerationGround& ground,
                       const std::function<void(float x, float height, float z)>& place)
{
    // Truncated before the test, so 0.9 is refused as 0. A step of 0 would divide by zero in
    // firstOnGrid and never advance the loops.
    const long long step = static_cast<long long>(params.minSteepness);
    if (step < 1) {
        logOutput(LOG_WARNING, "EDITOR ASSET: generation refused, the step (Split F) must be at least 1\n");
        return 0;
    }
    // The record's own integer grid, started at its truncated start and cut to the field.
    const long long xStart = static_cast<long long>(params.minQuadrant);
    const long long zStart = static_cast<long long>(params.minRadius);
    const long long xEnd = static_cast<long long>(params.maxQuadrant);
    const long long zEnd = static_cast<long long>(params.maxRadius);
    float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
    ground.extent(minX, maxX, minZ, maxZ);
    const long long xLo = static_cast<long long>(std::floor(minX)), xHi = static_cast<long long>(std::ceil(maxX));
    const long long zLo = static_cast<long long>(std::floor(minZ)), zHi = static_cast<long long>(std::ceil(maxZ));
    // First grid point at or after the field's edge, on the record's grid.
    auto firstOnGrid = [step](long long start, long long lo) {
        // Rounds up to the next multiple of step from start: start 3, step 6, lo 10 gives 3 + (12
        // / 6) * 6 = 15, the first of 3, 9, 15 not below 10.
        return lo <= start ? start : start + ((lo - start + step - 1) / step) * step;
    };

    int count = 0;
    // The record's end is exclusive, while the field's edge, rounded outwards, is inclusive.
    for (long long z = firstOnGrid(zStart, zLo); z < zEnd && z <= zHi; z += step) {
        for (long long x = firstOnGrid(xStart, xLo); x < xEnd && x <= xHi; x += step) {
            if (float(count) > params.totals)
                return count;
            const float fx = float(x), fz = float(z);
            const float n = ground.noise(fx, fz);
            // Both limits are exclusive, and the negated form also rejects a noise value that is
            // not a number.
            if (!(params.minClamp < n && n < params.maxClamp))
                continue;
            float h = 0.0f;
            ground.height(fx, fz, h);
            int kind = 0;
            float share = 0.0f;
            ground.surface(fx, fz, kind, share);
            // Snow passes with any share, ice only while its share is below 0.6.
            if (!(kind == kSnow || (kind == kIce && share < kMaxIceShare)))
                continue;
            place(fx, h, fz);
            ++count;
        }
    }
    return count;
}
