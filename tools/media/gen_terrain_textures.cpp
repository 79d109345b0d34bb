// Surface textures of the terrain and ice shaders: rock (colour, bump and bump detail) and ice
// (colour and normal map). Procedural and tileable: every noise octave repeats across the
// picture, so the textures wrap without seams.
#include "MediaWriter.h"
#include "PngWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kSize = 256;

uint32_t hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float lattice(int x, int y, int period, uint32_t seed)
{
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return static_cast<float>(hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) & 0xFFFF) / 65535.0f;
}

float smooth(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

// Value noise in 0..1 at (u, v) in 0..1, with `period` cells across the picture.
float valueNoise(float u, float v, int period, uint32_t seed)
{
    const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = smooth(x - static_cast<float>(ix)), fy = smooth(y - static_cast<float>(iy));
    const float a = lattice(ix, iy, period, seed), b = lattice(ix + 1, iy, period, seed);
    const float c = lattice(ix, iy + 1, period, seed), d = lattice(ix + 1, iy + 1, period, seed);
    return (a + (b - a) * fx) * (1.0f - fy) + (c + (d - c) * fx) * fy;
}

// Octaves from `period` cells upwards, each half as strong; result in 0..1.
float fbm(float u, float v, int period, int octaves, uint32_t seed)
{
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += valueNoise(u, v, period << o, seed + static_cast<uint32_t>(o)) * weight;
        total += weight;
        weight *= 0.5f;
    }
    return sum / total;
}

// Thin dark lines where the noise crosses its middle: cracks in rock and ice.
float cracks(float u, float v, int period, uint32_t seed, float width)
{
    const float n = fbm(u, v, period, 3, seed);
    return 1.0f - std::min(1.0f, std::fabs(n - 0.5f) / width);
}

uint8_t byte(float f)
{
    return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f);
}

using Field = std::vector<float>;

template <class F> Field makeField(F f)
{
    Field field(static_cast<size_t>(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            field[static_cast<size_t>(y * kSize + x)] = f(static_cast<float>(x) / kSize, static_cast<float>(y) / kSize);
    return field;
}

float at(const Field& f, int x, int y)
{
    x = (x + kSize) % kSize;
    y = (y + kSize) % kSize;
    return f[static_cast<size_t>(y * kSize + x)];
}

// Slope of a height field, wrapping at the edges.
void gradient(const Field& h, int x, int y, float& dx, float& dy)
{
    dx = at(h, x + 1, y) - at(h, x - 1, y);
    dy = at(h, x, y + 1) - at(h, x, y - 1);
}

// Colour picture: colour(x, y, height, light) per pixel, light from the upper left on the height.
template <class C> std::string shaded(const Field& height, float relief, C colour)
{
    std::vector<uint8_t> px(static_cast<size_t>(kSize) * kSize * 3);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float dx, dy;
            gradient(height, x, y, dx, dy);
            const float light = 1.0f + (-dx - dy) * relief;
            float r, g, b;
            colour(x, y, at(height, x, y), light, r, g, b);
            const size_t i = static_cast<size_t>(y * kSize + x) * 3;
            px[i] = byte(r);
            px[i + 1] = byte(g);
            px[i + 2] = byte(b);
        }
    return mediagen::encodePng(kSize, kSize, 3, px);
}

Field rockHeight(int period, uint32_t seed)
{
    return makeField([=](float u, float v) {
        // Layered strata bent by noise, broken by cracks.
        const float warp = fbm(u, v, period, 4, seed);
        const float strata = 0.5f + 0.5f * std::sin((v * 6.0f + warp * 1.5f) * 6.2831853f);
        const float grain = fbm(u, v, period * 4, 3, seed + 17);
        return strata * 0.35f + warp * 0.45f + grain * 0.2f - cracks(u, v, period * 2, seed + 31, 0.03f) * 0.3f;
    });
}

} // namespace

QB_MEDIA_GENERATOR(terrain_textures)
{
    // Rock: cold grey granite with a brown tinge in its hollows.
    const Field rock = rockHeight(4, 401);
    w.write("terrain/rock04.png", shaded(rock, 6.0f, [](int, int, float h, float light, float& r, float& g, float& b) {
                const float base = 0.34f + h * 0.3f;
                r = (base + 0.04f * (1.0f - h)) * light;
                g = (base + 0.01f) * light;
                b = (base - 0.02f + 0.03f * h) * light;
            }));
    // The combiner technique blends towards these as colours: the same rock at two scales, its
    // relief baked in.
    w.write("terrain/rock04_bump.png",
            shaded(rock, 12.0f, [](int, int, float h, float light, float& r, float& g, float& b) {
                const float v = (0.42f + h * 0.25f) * light;
                r = v * 1.02f;
                g = v;
                b = v * 0.97f;
            }));
    const Field detail = rockHeight(16, 409);
    w.write("terrain/rock04_bump_detail.png",
            shaded(detail, 10.0f, [](int, int, float h, float light, float& r, float& g, float& b) {
                const float v = (0.5f + h * 0.2f) * light;
                r = v;
                g = v;
                b = v * 1.02f;
            }));

    // Ice: pale blue-green with darker cracks and frozen bubbles.
    const Field ice = makeField([](float u, float v) {
        return fbm(u, v, 4, 5, 503) * 0.7f + fbm(u, v, 32, 2, 511) * 0.3f - cracks(u, v, 8, 521, 0.02f) * 0.25f;
    });
    w.write("terrain/ice.png", shaded(ice, 3.0f, [&](int x, int y, float h, float light, float& r, float& g, float& b) {
                const float bubbles = valueNoise(x / float(kSize), y / float(kSize), 64, 531) > 0.93f ? 0.12f : 0.0f;
                r = (0.62f + h * 0.25f + bubbles) * light;
                g = (0.78f + h * 0.16f + bubbles) * light;
                b = (0.86f + h * 0.12f + bubbles) * light;
            }));
    std::vector<uint8_t> normals(static_cast<size_t>(kSize) * kSize * 3);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float dx, dy;
            gradient(ice, x, y, dx, dy);
            float nx = -dx * 4.0f, ny = -dy * 4.0f, nz = 1.0f;
            const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= len;
            ny /= len;
            nz /= len;
            const size_t i = static_cast<size_t>(y * kSize + x) * 3;
            normals[i] = byte(nx * 0.5f + 0.5f);
            normals[i + 1] = byte(ny * 0.5f + 0.5f);
            normals[i + 2] = byte(nz * 0.5f + 0.5f);
        }
    w.write("terrain/ice_normal.png", mediagen::encodePng(kSize, kSize, 3, normals));
}
