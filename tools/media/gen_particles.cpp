// Sprites of the particle effects: "particles/snowflake1.png" (a light grey flake),
// "particles/cloudwind1.png" (a soft cloud puff), "particles/glitter.png" (a four-pointed
// sparkle), "particles/waterdrop.png" (a drop with a bright rim) and
// "sky/Cloud_npr_1_transparent.png" (a small soft puff the rocket spray loads). RGBA, soft
// edges, procedural from fixed seeds.
#include "MediaWriter.h"
#include "PngWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

uint8_t byte(float v)
{
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

uint32_t hash(int x, int y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float valueNoise(float x, float y, uint32_t seed)
{
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    auto at = [&](int i, int j) { return static_cast<float>(hash(i, j, seed) & 0xFFFF) / 65535.0f; };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// A size x size RGBA picture; shade(dx, dy) gives r, g, b, a for the pixel centre at (dx, dy) in
// -1..1 from the middle.
std::string sprite(int size, const std::function<void(float, float, float[4])>& shade)
{
    std::vector<uint8_t> px(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            float c[4];
            shade(dx, dy, c);
            uint8_t* p = &px[static_cast<size_t>((y * size + x) * 4)];
            for (int k = 0; k < 4; ++k)
                p[k] = byte(c[k]);
        }
    return mediagen::encodePng(size, size, 4, px);
}

float smooth(float edge0, float edge1, float v)
{
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A puff: a soft disc whose edge is broken by noise.
void puff(float dx, float dy, uint32_t seed, float scale, float out[4])
{
    const float r = std::sqrt(dx * dx + dy * dy);
    const float n = valueNoise(dx * scale + 7.0f, dy * scale + 3.0f, seed) * 0.6f +
                    valueNoise(dx * scale * 2.0f, dy * scale * 2.0f, seed + 1) * 0.4f;
    const float a = (1.0f - smooth(0.25f, 1.0f, r + (n - 0.5f) * 0.5f)) * (0.6f + 0.4f * n);
    const float light = 0.9f + 0.1f * n;
    out[0] = light;
    out[1] = light;
    out[2] = std::min(1.0f, light + 0.03f);
    out[3] = a;
}

} // namespace

QB_MEDIA_GENERATOR(particles)
{
    w.write("particles/snowflake1.png", sprite(32, [](float dx, float dy, float c[4]) {
                // A flake in overcast light: light grey with a cool tint, a touch brighter in the
                // middle. The weather that brings snow also brings a near-white sky and fog, and a
                // pure white flake vanished against them; this one stays a speck darker than the
                // sky and lighter than rock and shaded snow. A centre much brighter than the edge
                // read as a ring, not a flake. The alpha keeps a solid middle so that small,
                // distant flakes still cover a pixel or two.
                const float r = std::sqrt(dx * dx + dy * dy);
                const float core = 0.2f * (1.0f - smooth(0.0f, 0.5f, r));
                c[0] = 0.78f + core;
                c[1] = 0.82f + core;
                c[2] = 0.90f + core;
                c[3] = 1.0f - smooth(0.3f, 1.0f, r);
            }));
    w.write("particles/cloudwind1.png", sprite(64, [](float dx, float dy, float c[4]) { puff(dx, dy, 41u, 3.0f, c); }));
    w.write("particles/glitter.png", sprite(32, [](float dx, float dy, float c[4]) {
                const float r = std::sqrt(dx * dx + dy * dy);
                // A bright core with four thin rays along the axes.
                const float core = 1.0f - smooth(0.0f, 0.35f, r);
                const float rays =
                    std::max(1.0f - smooth(0.0f, 0.12f, std::fabs(dx)), 1.0f - smooth(0.0f, 0.12f, std::fabs(dy))) *
                    (1.0f - smooth(0.3f, 1.0f, r));
                c[0] = c[1] = c[2] = 1.0f;
                c[3] = std::max(core, rays);
            }));
    w.write("particles/waterdrop.png", sprite(64, [](float dx, float dy, float c[4]) {
                const float r = std::sqrt(dx * dx + dy * dy);
                // Clear in the middle, a bright rim and a highlight at the upper left.
                const float body = 1.0f - smooth(0.8f, 1.0f, r);
                const float rim = smooth(0.55f, 0.85f, r) * body;
                const float hx = dx + 0.35f, hy = dy + 0.35f;
                const float highlight = 1.0f - smooth(0.0f, 0.25f, std::sqrt(hx * hx + hy * hy));
                c[0] = 0.75f + 0.25f * highlight;
                c[1] = 0.85f + 0.15f * highlight;
                c[2] = 0.95f + 0.05f * highlight;
                c[3] = body * 0.25f + rim * 0.5f + highlight * 0.6f;
            }));
    w.write("sky/Cloud_npr_1_transparent.png",
            sprite(32, [](float dx, float dy, float c[4]) { puff(dx, dy, 57u, 2.0f, c); }));
}
