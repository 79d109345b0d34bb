#include "terrain/ShadowWindow.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this a homogeneous w counts as at or behind the eye.
constexpr float kShadowMinW = 1.0e-4f;

void toHomogeneous(const Matrix4& m, const Point3D& p, float out[4])
{
    for (int r = 0; r < 4; ++r)
        out[r] = m.m[r] * p.x + m.m[4 + r] * p.y + m.m[8 + r] * p.z + m.m[12 + r];
}

// Whether the texture coordinates of the triangle can reach the texture. With q positive at the
// three corners it is positive over the triangle, and the coordinates over it lie in the
// triangle of the corners' coordinates.
bool reachesTexture(const Point3D* corners[3], const Matrix4& texture, float margin)
{
    float sMin = HUGE_VALF, sMax = -HUGE_VALF, tMin = HUGE_VALF, tMax = -HUGE_VALF;
    for (int i = 0; i < 3; ++i) {
        float c[4];
        toHomogeneous(texture, *corners[i], c);
        if (!(c[3] > kShadowMinW))
            return true;
        const float s = c[0] / c[3], t = c[1] / c[3];
        sMin = std::min(sMin, s);
        sMax = std::max(sMax, s);
        tMin = std::min(tMin, t);
        tMax = std::max(tMax, t);
    }
    return !(sMax < -margin || sMin > 1.0f + margin || tMax < -margin || tMin > 1.0f + margin);
}

// The corners' window positions after clipping the triangle to w >= kShadowMinW (what lies at or
// behind the eye is never drawn); false when nothing is left or a value is not a number.
bool windowBounds(const Point3D* corners[3], const Matrix4& mvp, const int viewport[4], float box[4], bool& invalid)
{
    float clip[3][4];
    for (int i = 0; i < 3; ++i)
        toHomogeneous(mvp, *corners[i], clip[i]);
    float kept[6][4];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        const float* a = clip[i];
        const float* b = clip[(i + 1) % 3];
        if (std::isnan(a[0]) || std::isnan(a[1]) || std::isnan(a[3])) {
            invalid = true;
            return false;
        }
        const bool aIn = a[3] >= kShadowMinW, bIn = b[3] >= kShadowMinW;
        if (aIn)
            std::copy(a, a + 4, kept[count++]);
        if (aIn != bIn) {
            const float f = (kShadowMinW - a[3]) / (b[3] - a[3]);
            for (int k = 0; k < 4; ++k)
                kept[count][k] = a[k] + f * (b[k] - a[k]);
            kept[count++][3] = kShadowMinW;
        }
    }
    if (count == 0)
        return false;
    box[0] = box[2] = HUGE_VALF;
    box[1] = box[3] = -HUGE_VALF;
    for (int i = 0; i < count; ++i) {
        const float x = float(viewport[0]) + (kept[i][0] / kept[i][3] + 1.0f) * 0.5f * float(viewport[2]);
        const float y = float(viewport[1]) + (kept[i][1] / kept[i][3] + 1.0f) * 0.5f * float(viewport[3]);
        box[0] = std::min(box[0], x);
        box[1] = std::max(box[1], x);
        box[2] = std::min(box[2], y);
        box[3] = std::max(box[3], y);
    }
    return true;
}

} // namespace

ShadowWindow shadowWindow(const std::vector<Point3D>& points, const std::vector<int>& triangles, const Matrix4& texture,
                          const Matrix4& modelViewProjection, const int viewport[4], float margin)
{
    ShadowWindow w;
    const int right = viewport[0] + viewport[2] - 1, top = viewport[1] + viewport[3] - 1;
    // A pixel and a half of slack for the rasteriser's rounding; kept inside the viewport.
    const auto lowEdge = [](float v, int lo, int hi) { return int(std::clamp(std::floor(v - 1.5f), float(lo), float(hi))); };
    const auto highEdge = [](float v, int lo, int hi) { return int(std::clamp(std::ceil(v + 1.5f), float(lo), float(hi))); };
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Point3D* corners[3] = {&points[std::size_t(triangles[i])], &points[std::size_t(triangles[i + 1])],
                                     &points[std::size_t(triangles[i + 2])]};
        if (!reachesTexture(corners, texture, margin))
            continue;
        float box[4];
        bool invalid = false;
        if (!windowBounds(corners, modelViewProjection, viewport, box, invalid)) {
            if (invalid) {
                w.unbounded = true;
                return w;
            }
            continue;
        }
        const int x0 = lowEdge(box[0], viewport[0], right + 1), x1 = highEdge(box[1], viewport[0] - 1, right);
        const int y0 = lowEdge(box[2], viewport[1], top + 1), y1 = highEdge(box[3], viewport[1] - 1, top);
        if (x1 < x0 || y1 < y0)
            continue; // off the viewport
        if (w.x1 < w.x0) {
            w.x0 = x0, w.x1 = x1, w.y0 = y0, w.y1 = y1;
        } else {
            w.x0 = std::min(w.x0, x0), w.x1 = std::max(w.x1, x1);
            w.y0 = std::min(w.y0, y0), w.y1 = std::max(w.y1, y1);
        }
    }
    return w;
}
