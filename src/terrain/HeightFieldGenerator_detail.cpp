// Detail noises: circular patches of extra relief the level designer places in the editor.
#include "terrain/HeightFieldGenerator.h"

#include "data/DetailNoiseStruct.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFunctions.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// trunc(v) limited to [lo, hi]; NaN gives lo.
int truncClamped(double v, int lo, int hi)
{
    if (!(v > lo))
        return lo;
    if (v >= hi)
        return hi;
    return int(v);
}
} // namespace

void HeightFieldGenerator::applyDetailNoise(HeightField& field, const DetailNoiseStruct& noise)
{
    // Only the wrapper's second height variant is used: |Perlin getHeight2| * 0.02. Beyond 64
    // octaves the lattice frequencies leave the float range and add nothing (the count comes
    // from a file: an absurd one must neither overflow the conversion nor run for hours).
    const int octaves = noise.octaves >= 64.0f ? 64 : noise.octaves > 0.0f ? int(noise.octaves) : 0;
    const MultifractalMountainHeightFunction relief(
        nullptr, new PerlinHeightFunction(octaves, noise.amplitude, noise.persistance, noise.basefrequ), 1.0f, 1.0f,
        -1.0f, -1.0f, -1.0f, -1.0f, 1.0f, 0.0f, 0.0f, 0.0f);

    int cx = 0, cz = 0;
    field.worldToGrid(noise.posx, noise.posz, cx, cz);
    const double R = noise.bottom_radius / 2.0, rho = noise.top_radius / 2.0;
    const double inner2 = rho * rho, band2 = (R - rho) * (R - rho);

    const int w = int(field.getWidth()), h = int(field.getHeight());
    const int colBegin = truncClamped(cx - R, 0, w), colEnd = truncClamped(cx + R, 0, w);
    const int rowBegin = truncClamped(cz - R, 0, h), rowEnd = truncClamped(cz + R, 0, h);
    const int halfW = (w - 1) / 2, halfH = (h - 1) / 2;
    float* heights = field.heights();
    for (int r = rowBegin; r < rowEnd; ++r) {
        for (int c = colBegin; c < colEnd; ++c) {
            const double d2 = double(c - cx) * (c - cx) + double(r - cz) * (r - cz);
            double weight;
            if (band2 > 0.0)
                weight = 1.0 - (d2 - inner2) / band2;
            else // equal diameters: a hard edge at the inner radius instead of a division by zero
                weight = d2 <= inner2 ? 1.0 : 0.0;
            if (!(weight > 0.0))
                continue; // also NaN radii
            weight = std::min(weight, 1.0);
            const float add = relief.sample2(float(2 * (c - halfW)), float(2 * (r - halfH))) * float(weight);
            if (std::isfinite(add))
                heights[std::size_t(r) * w + c] += add;
        }
    }

    const float passes = noise.smooth;
    if (passes > 0.0f && colBegin < colEnd && rowBegin < rowEnd) {
        int runs = 0;
        do {
            smoothRegion(field, colBegin, rowBegin, colEnd, rowEnd);
            ++runs;
        } while (passes > float(runs));
    }
}

void HeightFieldGenerator::smoothRegion(HeightField& field, int c0, int r0, int c1, int r1)
{
    const int w = int(field.getWidth()), h = int(field.getHeight());
    if (w < 3 || h < 3)
        return;
    c0 = std::max(c0, 0);
    r0 = std::max(r0, 0);
    c1 = std::min(c1, w);
    r1 = std::min(r1, h);
    if (c0 >= c1 || r0 >= r1)
        return;
    const int cols = c1 - c0;
    std::vector<float> scratch(std::size_t(cols) * (r1 - r0));
    float* heights = field.heights();
    for (int r = r0; r < r1; ++r) {
        const int rc = std::clamp(r, 1, h - 2);
        for (int c = c0; c < c1; ++c) {
            const int cc = std::clamp(c, 1, w - 2);
            float sum = 0.0f;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    sum += heights[std::size_t(rc + dr) * w + (cc + dc)];
            scratch[std::size_t(r - r0) * cols + (c - c0)] = sum / 9.0f;
        }
    }
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c)
            field.setHeight(unsigned(c), unsigned(r), scratch[std::size_t(r - r0) * cols + (c - c0)], true);
}
