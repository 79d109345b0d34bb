/*
 * Works out which part of a shadow texture a caster was drawn into, as a box in texture
 * coordinates. A pass runs from begin, through add for the vertices drawn, to complete and then
 * end, which stores the box under the texture's name. Later readers fetch it with of and turn it
 * into texels with texelsRead. The pass and the stored boxes are static state shared by all
 * callers, so passes cannot be nested.
 */
#include "gfx/ShadowInk.h"

#include "utils/Math3D.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Below this a point's w counts as at or behind the eye: its place on the texture is not bounded.
constexpr float kMinW = 1.0e-4f;

struct Pass {
    bool recording = false;
    bool whole = false;
    bool complete = false;
    // Starting inverted lets the first point set both ends: s = 0.3 gives s0 = min(1, 0.3) and s1
    // = max(0, 0.3).
    InkBounds bounds{1.0f, 0.0f, 1.0f, 0.0f}; // empty
};

Pass& pass()
{
    static Pass p;
    return p;
}

std::map<unsigned, InkBounds>& kept()
{
    static std::map<unsigned, InkBounds> k;
    return k;
}

} // namespace

void shadowink::begin()
{
    pass() = Pass();
    pass().recording = true;
}

bool shadowink::recording()
{
    return pass().recording && !pass().whole;
}

// Reads the current GL matrices, so call it while those the caster is drawn with are still set.
void shadowink::add(const float* xyz, int count)
{
    Pass& p = pass();
    if (!p.recording || p.whole || count <= 0)
        return;
    Matrix4 modelView, projection, m;
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.m);
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    Matrix4::multiply(m, projection, modelView);
    for (int i = 0; i < count; ++i) {
        const float* v = xyz + 3 * i;
        float clip[4];
        for (int r = 0; r < 4; ++r)
            clip[r] = m.m[r] * v[0] + m.m[4 + r] * v[1] + m.m[8 + r] * v[2] + m.m[12 + r];
        // Written as a negated "greater than" so that a NaN w also ends up here.
        if (!(clip[3] > kMinW) || !std::isfinite(clip[0]) || !std::isfinite(clip[1])) {
            p.whole = true;
            return;
        }
        // Clip space to texture space: x = 1 with w = 2 gives 0.5 * (0.5 + 1) = 0.75.
        const float s = 0.5f * (clip[0] / clip[3] + 1.0f), t = 0.5f * (clip[1] / clip[3] + 1.0f);
        InkBounds& b = p.bounds;
        b.s0 = std::min(b.s0, s), b.s1 = std::max(b.s1, s);
        b.t0 = std::min(b.t0, t), b.t1 = std::max(b.t1, t);
    }
}

void shadowink::whole()
{
    pass().whole = true;
}

void shadowink::complete()
{
    pass().complete = true;
}

InkBounds shadowink::end(unsigned texture)
{
    Pass& p = pass();
    InkBounds out;
    // Unless the pass was completed and every point could be bounded, the default InkBounds is
    // stored instead of a partial box.
    if (p.recording && p.complete && !p.whole) {
        out = p.bounds;
        if (!out.empty()) {
            // What lies off the texture is not drawn into it.
            out.s0 = std::max(out.s0, 0.0f), out.s1 = std::min(out.s1, 1.0f);
            out.t0 = std::max(out.t0, 0.0f), out.t1 = std::min(out.t1, 1.0f);
        }
    }
    p = Pass();
    kept()[texture] = out;
    return out;
}

InkBounds shadowink::of(unsigned texture)
{
    const auto it = kept().find(texture);
    return it == kept().end() ? InkBounds() : it->second;
}

void shadowink::forget(unsigned texture)
{
    kept().erase(texture);
}

// Rounds outwards and widens by kMargin: 0.25 to 0.5 of 512 texels is 128 to 256 before the
// margin, then clamped to the texture.
shadowink::TexelRect shadowink::texelsRead(const InkBounds& ink, int size)
{
    TexelRect r;
    if (ink.empty() || size <= 0)
        return r;
    const auto clampTo = [size](float v) { return std::min(std::max(static_cast<int>(v), 0), size); };
    const float n = static_cast<float>(size);
    const int x0 = clampTo(std::floor(ink.s0 * n) - kMargin), x1 = clampTo(std::ceil(ink.s1 * n) + kMargin);
    const int y0 = clampTo(std::floor(ink.t0 * n) - kMargin), y1 = clampTo(std::ceil(ink.t1 * n) + kMargin);
    r.x = x0;
    r.y = y0;
    r.width = std::max(x1 - x0, 0);
    r.height = std::max(y1 - y0, 0);
    return r;
}

InkBounds shadowink::unite(const InkBounds& a, const InkBounds& b)
{
    // An empty box must not take part in the min and max, as its inverted ends would stretch the
    // result.
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    InkBounds u;
    u.s0 = std::min(a.s0, b.s0);
    u.s1 = std::max(a.s1, b.s1);
    u.t0 = std::min(a.t0, b.t0);
    u.t1 = std::max(a.t1, b.t1);
    return u;
}
