// Pictures the rendering effects load: the six faces of the sky-box cube map that ice and
// metal reflect ("skybox/CloudyHills_*.png": a sky fading to the horizon over snowy hills) and the
// cloud pictures of the sky ("sky/clouds.png", a 4 x 4 atlas of puffs, and
// "sky/clouds_ambient.png"). All procedural from fixed seeds. (The ice textures come with the
// terrain's pictures.)
#include "LatticeNoise.h"
#include "MediaWriter.h"
#include "PngWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;

using mediagen::lattice;

// Value noise in 0..1 on a unit lattice, smoothly interpolated.
float valueNoise(float x, float y, uint32_t seed)
{
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    const float a = lattice(x0, y0, seed), b = lattice(x0 + 1, y0, seed);
    const float c = lattice(x0, y0 + 1, seed), d = lattice(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float fbm(float x, float y, uint32_t seed, int octaves)
{
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * valueNoise(x, y, seed + static_cast<uint32_t>(o) * 101u);
        total += amplitude;
        x *= 2.0f;
        y *= 2.0f;
        amplitude *= 0.5f;
    }
    return sum / total;
}

uint8_t byte(float v)
{
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

struct Picture {
    int width, height, channels;
    std::vector<uint8_t> pixels;
    Picture(int w, int h, int c) : width(w), height(h), channels(c), pixels(static_cast<size_t>(w * h * c)) {}
    void set(int x, int y, float r, float g, float b, float a = 1.0f)
    {
        uint8_t* p = &pixels[static_cast<size_t>((y * width + x) * channels)];
        p[0] = byte(r);
        p[1] = byte(g);
        p[2] = byte(b);
        if (channels == 4)
            p[3] = byte(a);
    }
    std::string png() const { return mediagen::encodePng(width, height, channels, pixels); }
};

float mix(float a, float b, float t)
{
    return a + (b - a) * t;
}

// ---- sky box ----

constexpr int kSkySize = 128;
const float kZenith[3] = {0.30f, 0.50f, 0.84f};
const float kHorizon[3] = {0.84f, 0.89f, 0.95f};
const float kSnow[3] = {0.93f, 0.95f, 0.98f};
const float kShade[3] = {0.62f, 0.70f, 0.84f};

// One side face; quarter is its place around the horizon (0..3), so the hills run on from face
// to face.
Picture skySide(int quarter)
{
    Picture p(kSkySize, kSkySize, 3);
    for (int x = 0; x < kSkySize; ++x) {
        const float around = (static_cast<float>(quarter) + static_cast<float>(x) / kSkySize) * 0.5f * kPi;
        // Hill line in rows from the top: below the middle, rising and falling around the horizon.
        const float hills = 0.5f + 0.06f * std::sin(3.0f * around) + 0.035f * std::sin(7.0f * around + 1.3f) +
                            0.02f * std::sin(13.0f * around + 0.4f);
        for (int y = 0; y < kSkySize; ++y) {
            const float v = static_cast<float>(y) / (kSkySize - 1);
            float c[3];
            if (v < hills) {
                const float t = std::pow(v / hills, 1.6f);
                const float cloud =
                    std::clamp((fbm(around * 3.0f, v * 6.0f, 7u, 4) - 0.52f) * 3.0f, 0.0f, 1.0f) * (1.0f - t * 0.6f);
                for (int k = 0; k < 3; ++k)
                    c[k] = mix(mix(kZenith[k], kHorizon[k], t), 1.0f, cloud * 0.85f);
            } else {
                // Snow on the hills, in shade further down and where the slope turns away.
                const float depth = (v - hills) / (1.0f - hills);
                const float shade = std::clamp(0.5f + 0.5f * std::sin(5.0f * around + depth * 4.0f), 0.0f, 1.0f);
                for (int k = 0; k < 3; ++k)
                    c[k] = mix(kSnow[k], kShade[k], 0.25f * depth + 0.3f * shade * depth);
            }
            p.set(x, y, c[0], c[1], c[2]);
        }
    }
    return p;
}

Picture skyTop()
{
    Picture p(kSkySize, kSkySize, 3);
    for (int y = 0; y < kSkySize; ++y)
        for (int x = 0; x < kSkySize; ++x) {
            const float dx = (static_cast<float>(x) / (kSkySize - 1)) * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) / (kSkySize - 1)) * 2.0f - 1.0f;
            const float edge = std::clamp(std::max(std::fabs(dx), std::fabs(dy)), 0.0f, 1.0f);
            const float cloud = std::clamp(
                (fbm(static_cast<float>(x) / 16.0f, static_cast<float>(y) / 16.0f, 11u, 4) - 0.55f) * 3.0f, 0.0f, 1.0f);
            float c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = mix(mix(kZenith[k], kHorizon[k], edge * edge * 0.35f), 1.0f, cloud * 0.8f);
            p.set(x, y, c[0], c[1], c[2]);
        }
    return p;
}

Picture skyBottom()
{
    Picture p(kSkySize, kSkySize, 3);
    for (int y = 0; y < kSkySize; ++y)
        for (int x = 0; x < kSkySize; ++x) {
            const float n = fbm(static_cast<float>(x) / 20.0f, static_cast<float>(y) / 20.0f, 13u, 3);
            float c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = mix(kSnow[k], kShade[k], 0.35f + 0.3f * n);
            p.set(x, y, c[0], c[1], c[2]);
        }
    return p;
}

// ---- clouds ----

constexpr int kAtlasCell = 64;

Picture cloudAtlas()
{
    Picture p(4 * kAtlasCell, 4 * kAtlasCell, 4);
    for (int cell = 0; cell < 16; ++cell) {
        const int cx = cell % 4, cy = cell / 4;
        const uint32_t seed = 100u + static_cast<uint32_t>(cell) * 17u;
        for (int y = 0; y < kAtlasCell; ++y)
            for (int x = 0; x < kAtlasCell; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / kAtlasCell * 2.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / kAtlasCell * 2.0f - 1.0f;
                const float n = fbm(static_cast<float>(x) / 12.0f, static_cast<float>(y) / 12.0f, seed, 4);
                const float radius = std::sqrt(dx * dx + dy * dy) + (n - 0.5f) * 0.5f;
                const float alpha = std::clamp((0.9f - radius) * 2.2f, 0.0f, 1.0f);
                // Lit from above: the lower part of a puff is a little darker.
                const float light = 0.82f + 0.18f * (1.0f - (dy * 0.5f + 0.5f)) + (n - 0.5f) * 0.1f;
                p.set(cx * kAtlasCell + x, cy * kAtlasCell + y, light, light, std::min(light + 0.03f, 1.0f),
                      alpha * alpha * (3.0f - 2.0f * alpha));
            }
    }
    return p;
}

Picture cloudAmbient()
{
    constexpr int kSize = 64;
    Picture p(kSize, kSize, 3);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float t = static_cast<float>(y) / (kSize - 1); // top row light, bottom row shaded
            p.set(x, y, mix(1.0f, 0.74f, t), mix(1.0f, 0.77f, t), mix(1.0f, 0.86f, t));
        }
    return p;
}

} // namespace

QB_MEDIA_GENERATOR(effect_textures)
{
    // Order around the horizon: +Z, +X, -Z, -X.
    w.write("skybox/CloudyHills_posz.png", skySide(0).png());
    w.write("skybox/CloudyHills_posx.png", skySide(1).png());
    w.write("skybox/CloudyHills_negz.png", skySide(2).png());
    w.write("skybox/CloudyHills_negx.png", skySide(3).png());
    w.write("skybox/CloudyHills_posy.png", skyTop().png());
    w.write("skybox/CloudyHills_negy.png", skyBottom().png());
    w.write("sky/clouds.png", cloudAtlas().png());
    w.write("sky/clouds_ambient.png", cloudAmbient().png());
}
