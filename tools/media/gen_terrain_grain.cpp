// "terrain/grain.png": the grain of loose powder snow. The powder pass multiplies the ground with
// it, so it is nearly white: fine, slightly blue-grey speckles and soft clumps that darken the
// snow a little. Tileable (the terrain repeats it), deterministic.
#include "MediaWriter.h"
#include "PngWriter.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kSize = 128;

uint32_t hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 2654435761u ^ (y * 2246822519u + seed * 3266489917u);
    h = (h ^ (h >> 15)) * 2246822519u;
    h = (h ^ (h >> 13)) * 3266489917u;
    return h ^ (h >> 16);
}

// 0..1, repeating every `period` lattice cells across the picture.
float cellValue(int x, int y, int period, uint32_t seed)
{
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return float(hash(uint32_t(x), uint32_t(y), seed) & 0xFFFF) / 65535.0f;
}

float smoothNoise(float u, float v, int period, uint32_t seed)
{
    const float x = u * float(period), y = v * float(period);
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - float(ix), fy = y - float(iy);
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    const float a = cellValue(ix, iy, period, seed), b = cellValue(ix + 1, iy, period, seed);
    const float c = cellValue(ix, iy + 1, period, seed), d = cellValue(ix + 1, iy + 1, period, seed);
    return (a + (b - a) * fx) * (1.0f - fy) + (c + (d - c) * fx) * fy;
}

uint8_t byte(float v)
{
    return uint8_t(v <= 0.0f ? 0 : (v >= 1.0f ? 255 : int(v * 255.0f + 0.5f)));
}

} // namespace

QB_MEDIA_GENERATOR(terrain_grain)
{
    std::vector<uint8_t> rgb(std::size_t(kSize) * kSize * 3);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = float(x) / kSize, v = float(y) / kSize;
            const float clumps = smoothNoise(u, v, 8, 71) * 0.6f + smoothNoise(u, v, 16, 73) * 0.4f;
            const float speck = cellValue(x, y, kSize, 79);
            float shade = 1.0f - 0.10f * clumps;
            if (speck > 0.9f)
                shade -= (speck - 0.9f) * 1.2f; // single darker crystals
            const std::size_t i = (std::size_t(y) * kSize + x) * 3;
            rgb[i] = byte(shade * 0.97f);
            rgb[i + 1] = byte(shade * 0.98f);
            rgb[i + 2] = byte(shade);
        }
    w.write("terrain/grain.png", mediagen::encodePng(kSize, kSize, 3, rgb));
}
