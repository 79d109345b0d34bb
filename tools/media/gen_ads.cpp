// The advertising seed: pictures and properties of invented sponsors for the zones the game asks
// about (the advert flag, the sponsor bonus icons and the loading screen), written to ads/ with an
// index ads/seed.txt. The advertising layer fills its content cache from it on first use.
//
// seed.txt: one content per line, "zone mediaCode id picture MinSize MaxSize Deflection MinTime".
#include "MediaWriter.h"
#include "PngWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Colour {
    float r, g, b;
};

// A sponsor's look: two background colours (top, bottom), the emblem's colour and its shape.
struct Look {
    Colour top, bottom, emblem, band;
    int shape; // 0 peak, 1 sun, 2 diamond
};

// The emblem's coverage at (u, v) in 0..1 of the picture.
bool insideEmblem(int shape, float u, float v)
{
    const float du = u - 0.5f, dv = v - 0.45f;
    switch (shape) {
    case 0: // a mountain peak with a second, smaller one
        return (v > 0.25f + 1.3f * std::fabs(u - 0.42f) && v < 0.7f) ||
               (v > 0.4f + 1.3f * std::fabs(u - 0.68f) && v < 0.7f);
    case 1: // a sun with a ring
        return du * du + dv * dv < 0.05f || std::fabs(std::sqrt(du * du + dv * dv) - 0.32f) < 0.03f;
    default: // a diamond
        return std::fabs(du) + std::fabs(dv) < 0.25f;
    }
}

std::string picture(int w, int h, const Look& look)
{
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
            Colour c{look.top.r + (look.bottom.r - look.top.r) * v, look.top.g + (look.bottom.g - look.top.g) * v,
                     look.top.b + (look.bottom.b - look.top.b) * v};
            if (v > 0.78f && v < 0.9f) // the sponsor's band under the emblem
                c = look.band;
            if (insideEmblem(look.shape, u, v))
                c = look.emblem;
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[3] = 255;
        }
    return mediagen::encodePng(w, h, 4, px);
}

struct SeedContent {
    int zone;
    int mediaCode;
    long long id;
    const char* file;
    int width, height;
    Look look;
    const char* properties; // MinSize MaxSize Deflection MinTime
};

// Invented sponsors: "Glacier Cola" (orange, the flag's cloth), "Pinebark Boards" (green coins of
// the bonus trail), "Nordlicht Optics" and "Kestrel Outfitters" (the loading screen).
const Colour kWhite{0.98f, 0.98f, 0.98f};
const Colour kNight{0.08f, 0.08f, 0.14f};
const SeedContent kSeed[] = {
    {4,
     5121200,
     4001,
     "glacier_cola_flag.png",
     256,
     512,
     {{0.98f, 0.55f, 0.1f}, {0.85f, 0.2f, 0.3f}, kWhite, kNight, 0},
     "0.5 80 75 1"},
    {16,
     16010900,
     16001,
     "pinebark_coin.png",
     128,
     128,
     {{0.2f, 0.65f, 0.3f}, {0.1f, 0.4f, 0.2f}, {1.0f, 0.85f, 0.2f}, kNight, 2},
     "0 100 180.0 0"},
    {16,
     2041200,
     16002,
     "nordlicht_wide.png",
     512,
     512,
     {{0.1f, 0.15f, 0.4f}, {0.3f, 0.7f, 0.6f}, {0.95f, 0.95f, 0.5f}, kWhite, 1},
     "1 100 60 2"},
    {4,
     4081200,
     4002,
     "kestrel_board.png",
     512,
     256,
     {{0.75f, 0.1f, 0.15f}, {0.45f, 0.05f, 0.1f}, kWhite, kNight, 2},
     "1 100 60 2"},
    {1,
     3041200,
     1001,
     "kestrel_loader.png",
     512,
     512,
     {{0.95f, 0.85f, 0.3f}, {0.9f, 0.45f, 0.1f}, kNight, kWhite, 0},
     "0 100 180.0 0"},
};

} // namespace

QB_MEDIA_GENERATOR(ads)
{
    std::string index = "# zone mediaCode id picture MinSize MaxSize Deflection MinTime\n";
    for (const SeedContent& c : kSeed) {
        w.write(std::string("ads/") + c.file, picture(c.width, c.height, c.look));
        char line[256];
        std::snprintf(line, sizeof line, "%d %d %lld %s %s\n", c.zone, c.mediaCode, c.id, c.file, c.properties);
        index += line;
    }
    w.write("ads/seed.txt", index);
}
