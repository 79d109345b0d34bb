// The snow-trail textures at the media root, drawn across a trail quad with u running from its
// left edge (0) to its right edge (1) and v along it (tileable along v):
//   "spur_hm.png"  height: a groove pressed into the snow with a low rim of pushed-aside snow on
//                  each side and faint board marks along it;
//   "spur_nm.png"  the normals of that height (tangent space: x across, y along, z up);
//   "spur_bm.png"  base colour and alpha: packed, slightly blue snow in the groove, white rims,
//                  alpha falling to 0 at both edges so the trail melts into the ground.
// Deterministic.
#include "MediaWriter.h"
#include "PngWriter.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kSize = 128;
constexpr float kPi = 3.14159265f;
// Board marks: whole waves along v, so the picture repeats.
constexpr int kMarkWaves = 4;
// How strongly a height slope tilts the normal.
constexpr float kBumpScale = 6.0f;
// The share of the width over which the alpha fades at each edge.
constexpr float kEdgeFade = 0.18f;

float smoothstep(float e0, float e1, float x)
{
    float t = (x - e0) / (e1 - e0);
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return t * t * (3.0f - 2.0f * t);
}

// 0 at the groove's bottom, about 1 on the rims, 0.6 on the untouched snow beyond.
float height(float u, float v)
{
    const float d = std::fabs(u - 0.5f) * 2.0f; // 0 centre, 1 edges
    const float groove = 1.0f - smoothstep(0.0f, 0.7f, d);
    const float rim = std::exp(-(d - 0.8f) * (d - 0.8f) / 0.012f);
    const float marks = 0.04f * std::sin(2.0f * kPi * kMarkWaves * v + 6.0f * u);
    return 0.6f - 0.55f * groove + 0.35f * rim + marks * groove;
}

uint8_t byte(float v)
{
    return uint8_t(v <= 0.0f ? 0 : (v >= 1.0f ? 255 : int(v * 255.0f + 0.5f)));
}

} // namespace

QB_MEDIA_GENERATOR(trail_textures)
{
    std::vector<uint8_t> hm(std::size_t(kSize) * kSize * 3), nm(hm.size()), bm(std::size_t(kSize) * kSize * 4);
    const float step = 1.0f / kSize;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (float(x) + 0.5f) * step, v = (float(y) + 0.5f) * step;
            const float h = height(u, v);
            const float dhdu = (height(u + step, v) - height(u - step, v)) / (2.0f * step);
            const float dhdv = (height(u, v + step) - height(u, v - step)) / (2.0f * step);
            float nx = -dhdu * kBumpScale * step * 8.0f, ny = -dhdv * kBumpScale * step * 8.0f, nz = 1.0f;
            const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= len;
            ny /= len;
            nz /= len;

            const std::size_t i3 = (std::size_t(y) * kSize + x) * 3, i4 = (std::size_t(y) * kSize + x) * 4;
            hm[i3] = hm[i3 + 1] = hm[i3 + 2] = byte(h);
            nm[i3] = byte(nx * 0.5f + 0.5f);
            nm[i3 + 1] = byte(ny * 0.5f + 0.5f);
            nm[i3 + 2] = byte(nz * 0.5f + 0.5f);

            // Packed snow in the groove is a little darker and bluer than the rims.
            const float packed = 1.0f - smoothstep(0.15f, 0.75f, h);
            bm[i4] = byte(0.97f - 0.25f * packed);
            bm[i4 + 1] = byte(0.98f - 0.18f * packed);
            bm[i4 + 2] = byte(1.0f - 0.06f * packed);
            bm[i4 + 3] = byte(0.9f * smoothstep(0.0f, kEdgeFade, u) * smoothstep(0.0f, kEdgeFade, 1.0f - u));
        }
    w.write("spur_hm.png", mediagen::encodePng(kSize, kSize, 3, hm));
    w.write("spur_nm.png", mediagen::encodePng(kSize, kSize, 3, nm));
    w.write("spur_bm.png", mediagen::encodePng(kSize, kSize, 4, bm));
}
