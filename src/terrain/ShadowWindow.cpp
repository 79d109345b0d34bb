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

// A polygon in world space, at most a triangle clipped by five planes.
struct ClipPolygon {
    Point3D points[8];
    int count = 0;
};

// Keeps the part of the polygon where the affine function a.x * p + a.w >= 0.
void clipBy(ClipPolygon& polygon, const float a[4])
{
    const auto f = [&](const Point3D& p) { return a[0] * p.x + a[1] * p.y + a[2] * p.z + a[3]; };
    ClipPolygon out;
    for (int i = 0; i < polygon.count; ++i) {
        const Point3D& p = polygon.points[i];
        const Point3D& q = polygon.points[(i + 1) % polygon.count];
        const float fp = f(p), fq = f(q);
        if (fp >= 0.0f)
            out.points[out.count++] = p;
        if ((fp >= 0.0f) != (fq >= 0.0f) && out.count < 8)
            out.points[out.count++] = p + (q - p) * (fp / (fp - fq));
    }
    polygon = out;
}

// The part of the triangle whose texture coordinates can reach the texture: where q is positive
// at the three corners (so over the triangle), the triangle clipped to -margin <= s/q, t/q <=
// 1 + margin, four planes in world space; the whole triangle where it is not.
ClipPolygon reachingPart(const Point3D* corners[3], const Matrix4& texture, float margin)
{
    ClipPolygon polygon;
    for (int i = 0; i < 3; ++i)
        polygon.points[polygon.count++] = *corners[i];
    for (int i = 0; i < 3; ++i) {
        float c[4];
        toHomogeneous(texture, *corners[i], c);
        if (!(c[3] > kShadowMinW))
            return polygon;
    }
    // Row r of the matrix as an affine function of the world point.
    const auto row = [&](int r, float out[4]) {
        for (int k = 0; k < 4; ++k)
            out[k] = texture.m[4 * k + r];
    };
    float s[4], t[4], q[4];
    row(0, s);
    row(1, t);
    row(3, q);
    for (const float* x : {s, t}) {
        float low[4], high[4];
        for (int k = 0; k < 4; ++k) {
            low[k] = x[k] + margin * q[k];           // x / q >= -margin
            high[k] = (1.0f + margin) * q[k] - x[k]; // x / q <= 1 + margin
        }
        clipBy(polygon, low);
        clipBy(polygon, high);
    }
    return polygon;
}

// The window positions of the corners (clip coordinates) after clipping them to w >= kShadowMinW
// (what lies at or behind the eye is never drawn); false when nothing is left or a value is not a
// number.
bool windowBounds(const float (*clip)[4], int corners, const int viewport[4], float box[4], bool& invalid)
{
    float kept[16][4];
    int count = 0;
    for (int i = 0; i < corners; ++i) {
        const float* a = clip[i];
        const float* b = clip[(i + 1) % corners];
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

bool windowBounds(const ClipPolygon& polygon, const Matrix4& mvp, const int viewport[4], float box[4], bool& invalid)
{
    float clip[8][4];
    for (int i = 0; i < polygon.count; ++i)
        toHomogeneous(mvp, polygon.points[i], clip[i]);
    return windowBounds(clip, polygon.count, viewport, box, invalid);
}

// What the clipping of reachingPart decides from a triangle's corners alone, for the usual
// triangle: wholly outside one of the four planes (nothing reaches), or inside all of them (all of
// it does). Each point's plane values are worked out once, as clipBy works them out, so the
// decision is the one clipping would reach; most of a patch lies far outside the texture, and a
// patch's point is a corner of six triangles.
struct PointTerms {
    float q;         // the texture's homogeneous coordinate
    float planes[4]; // s and t against their low and high limits
    float clip[4];   // the camera's clip coordinates
};

enum class Reach { None, Whole, Partly };

Reach reachOf(const PointTerms* corners[3])
{
    for (int i = 0; i < 3; ++i)
        if (!(corners[i]->q > kShadowMinW))
            return Reach::Whole; // at or behind the projector: the whole triangle counts
    bool whole = true;
    for (int k = 0; k < 4; ++k) {
        int inside = 0;
        for (int i = 0; i < 3; ++i)
            inside += corners[i]->planes[k] >= 0.0f ? 1 : 0;
        if (inside == 0)
            return Reach::None;
        whole = whole && inside == 3;
    }
    return whole ? Reach::Whole : Reach::Partly;
}

void pointTerms(const std::vector<Point3D>& points, const Matrix4& texture, const Matrix4& mvp, float margin,
                std::vector<PointTerms>& out)
{
    const auto row = [&](int r, float a[4]) {
        for (int k = 0; k < 4; ++k)
            a[k] = texture.m[4 * k + r];
    };
    float s[4], t[4], q[4];
    row(0, s);
    row(1, t);
    row(3, q);
    float planes[4][4];
    int n = 0;
    for (const float* x : {s, t}) {
        for (int k = 0; k < 4; ++k) {
            planes[n][k] = x[k] + margin * q[k];              // as reachingPart's low
            planes[n + 1][k] = (1.0f + margin) * q[k] - x[k]; // and high
        }
        n += 2;
    }
    out.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point3D& p = points[i];
        PointTerms& terms = out[i];
        float c[4];
        toHomogeneous(texture, p, c);
        terms.q = c[3];
        for (int k = 0; k < 4; ++k) {
            const float* a = planes[k];
            terms.planes[k] = a[0] * p.x + a[1] * p.y + a[2] * p.z + a[3];
        }
        toHomogeneous(mvp, p, terms.clip);
    }
}

} // namespace

ShadowWindow shadowWindow(const std::vector<Point3D>& points, const std::vector<int>& triangles, const Matrix4& texture,
                          const Matrix4& modelViewProjection, const int viewport[4], float margin)
{
    ShadowWindow w;
    const int right = viewport[0] + viewport[2] - 1, top = viewport[1] + viewport[3] - 1;
    // A pixel and a half of slack for the rasteriser's rounding; kept inside the viewport.
    const auto lowEdge = [](float v, int lo, int hi) {
        return int(std::clamp(std::floor(v - 1.5f), float(lo), float(hi)));
    };
    const auto highEdge = [](float v, int lo, int hi) {
        return int(std::clamp(std::ceil(v + 1.5f), float(lo), float(hi)));
    };
    std::vector<PointTerms> terms;
    pointTerms(points, texture, modelViewProjection, margin, terms);
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const std::size_t a = std::size_t(triangles[i]), b = std::size_t(triangles[i + 1]),
                          c = std::size_t(triangles[i + 2]);
        const PointTerms* cornerTerms[3] = {&terms[a], &terms[b], &terms[c]};
        const Reach reach = reachOf(cornerTerms);
        if (reach == Reach::None)
            continue;
        float box[4];
        bool invalid = false;
        bool bounded = false;
        if (reach == Reach::Whole) {
            const float clip[3][4] = {
                {terms[a].clip[0], terms[a].clip[1], terms[a].clip[2], terms[a].clip[3]},
                {terms[b].clip[0], terms[b].clip[1], terms[b].clip[2], terms[b].clip[3]},
                {terms[c].clip[0], terms[c].clip[1], terms[c].clip[2], terms[c].clip[3]},
            };
            bounded = windowBounds(clip, 3, viewport, box, invalid);
        } else {
            const Point3D* corners[3] = {&points[a], &points[b], &points[c]};
            const ClipPolygon part = reachingPart(corners, texture, margin);
            if (part.count == 0)
                continue;
            bounded = windowBounds(part, modelViewProjection, viewport, box, invalid);
        }
        if (!bounded) {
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
