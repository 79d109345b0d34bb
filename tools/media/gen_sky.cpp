// The sun of the sky dome: "sky/sonne.png" (a white-yellow disc with a soft halo, RGBA, dark
// outside so that its screen-like blending leaves the sky as it is) and "sky/flare.bmp" (a
// starburst of twelve rays around a bright core, what the sun becomes when looked into).
#include "BmpWriter.h"
#include "MediaWriter.h"
#include "PngWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kSunSize = 128;
constexpr int kFlareSize = 256;
constexpr int kFlareRays = 12;
constexpr float kPi = 3.14159265f;

uint8_t byte(float v)
{
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

float smooth(float edge0, float edge1, float v)
{
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Pixel centre in -1..1 from the middle.
float centred(int i, int size)
{
    return (static_cast<float>(i) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
}

std::vector<uint8_t> sun()
{
    std::vector<uint8_t> px(static_cast<size_t>(kSunSize * kSunSize * 4));
    for (int y = 0; y < kSunSize; ++y)
        for (int x = 0; x < kSunSize; ++x) {
            const float dx = centred(x, kSunSize), dy = centred(y, kSunSize);
            const float r = std::sqrt(dx * dx + dy * dy);
            const float disc = 1.0f - smooth(0.22f, 0.28f, r);
            const float halo = 0.55f * std::pow(1.0f - smooth(0.0f, 1.0f, r), 2.0f);
            const float i = std::max(disc, halo);
            uint8_t* p = &px[static_cast<size_t>((y * kSunSize + x) * 4)];
            p[0] = byte(i);
            p[1] = byte(i * 0.97f);
            p[2] = byte(i * (0.85f + 0.15f * disc));
            p[3] = byte(i);
        }
    return px;
}

std::vector<uint8_t> flare()
{
    std::vector<uint8_t> px(static_cast<size_t>(kFlareSize * kFlareSize * 3));
    for (int y = 0; y < kFlareSize; ++y)
        for (int x = 0; x < kFlareSize; ++x) {
            const float dx = centred(x, kFlareSize), dy = centred(y, kFlareSize);
            const float r = std::sqrt(dx * dx + dy * dy);
            const float angle = std::atan2(dy, dx);
            // Long and short rays alternate.
            const float spoke = std::pow(std::fabs(std::cos(angle * kFlareRays * 0.5f)), 24.0f);
            const float longRay =
                (static_cast<int>(std::floor((angle + kPi) / (2.0f * kPi) * kFlareRays + 0.5f)) % 2) ? 0.6f : 1.0f;
            const float rays = spoke * (1.0f - smooth(0.0f, longRay, r));
            const float core = 1.0f - smooth(0.0f, 0.3f, r);
            const float glow = 0.35f * (1.0f - smooth(0.0f, 0.9f, r));
            const float i = std::min(1.0f, core + rays * 0.8f + glow);
            uint8_t* p = &px[static_cast<size_t>((y * kFlareSize + x) * 3)];
            p[0] = byte(i);
            p[1] = byte(i * 0.96f);
            p[2] = byte(i * 0.88f);
        }
    return px;
}

} // namespace

QB_MEDIA_GENERATOR(sky)
{
    w.write("sky/sonne.png", mediagen::encodePng(kSunSize, kSunSize, 4, sun()));
    w.write("sky/flare.bmp", mediagen::encodeBmp(kFlareSize, kFlareSize, flare()));
}
