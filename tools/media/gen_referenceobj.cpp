// Reference meshes ("referenceobj/*.obj"): the stand-in collision geometry of rocks, race gates and
// cones, huts, the igloo, the trunk, advert boards, flags, the tower, the totem and the broken tree. Simple
// low-poly shapes, closed and wound outwards, each in the group its physic model looks up.
//
// Axes and units follow how each file is placed:
// - Most are turned by the entities' model-matrix axis swap, so they are modelled z-up: model x
//   points backwards (world -z), model y to the left (world -x), model z up.
// - The rock (placed with the terrain's slope frame) and the billboard "adboard4.obj" (placed with
//   a quarter turn, no axis swap) are modelled y-up.
// - The gates are read at a scale of 0.1 and the cone at 0.025, so they are modelled in decimetres
//   and in units of 2.5 cm; the igloo is read at half its model scale, so it is modelled at twice
//   its size. Everything else is in metres for a model scale of 1.
#include "MediaWriter.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct V {
    double x, y, z;
};

class Mesh {
  public:
    int vertex(V v)
    {
        vertices_.push_back(v);
        return static_cast<int>(vertices_.size());
    }
    void tri(int a, int b, int c) { faces_.push_back({a, b, c}); }
    void quad(int a, int b, int c, int d)
    {
        tri(a, b, c);
        tri(a, c, d);
    }

    // Axis-aligned box between two corners (z-up).
    void box(V lo, V hi)
    {
        const int b = vertex({lo.x, lo.y, lo.z});
        vertex({hi.x, lo.y, lo.z});
        vertex({hi.x, hi.y, lo.z});
        vertex({lo.x, hi.y, lo.z});
        vertex({lo.x, lo.y, hi.z});
        vertex({hi.x, lo.y, hi.z});
        vertex({hi.x, hi.y, hi.z});
        vertex({lo.x, hi.y, hi.z});
        quad(b + 0, b + 3, b + 2, b + 1); // bottom
        quad(b + 4, b + 5, b + 6, b + 7); // top
        quad(b + 0, b + 1, b + 5, b + 4);
        quad(b + 1, b + 2, b + 6, b + 5);
        quad(b + 2, b + 3, b + 7, b + 6);
        quad(b + 3, b + 0, b + 4, b + 7);
    }

    // A closed frustum around the vertical line through (cx, cy), radius r0 at z0 and r1 at z1
    // (r1 = 0 gives a cone).
    void frustum(double cx, double cy, double z0, double z1, double r0, double r1, int segments, double phase = 0)
    {
        const int bottom = vertex({cx, cy, z0});
        const int top = vertex({cx, cy, z1});
        std::vector<int> lo, hi;
        for (int i = 0; i < segments; ++i) {
            const double a = phase + 2 * M_PI * i / segments;
            lo.push_back(vertex({cx + r0 * std::cos(a), cy + r0 * std::sin(a), z0}));
            if (r1 > 0)
                hi.push_back(vertex({cx + r1 * std::cos(a), cy + r1 * std::sin(a), z1}));
        }
        for (int i = 0; i < segments; ++i) {
            const int j = (i + 1) % segments;
            tri(bottom, lo[j], lo[i]);
            if (r1 > 0) {
                quad(lo[i], lo[j], hi[j], hi[i]);
                tri(top, hi[i], hi[j]);
            } else {
                tri(lo[i], lo[j], top);
            }
        }
    }

    // A dome over the ground: half a sphere of the radius around (cx, cy, z0), closed by its floor.
    void dome(double cx, double cy, double z0, double radius, int rings, int segments)
    {
        const int floorCentre = vertex({cx, cy, z0});
        std::vector<std::vector<int>> ring(rings);
        for (int r = 0; r < rings; ++r) {
            const double polar = (M_PI / 2) * r / rings; // 0 at the ground
            for (int s = 0; s < segments; ++s) {
                const double a = 2 * M_PI * s / segments;
                ring[r].push_back(vertex({cx + radius * std::cos(polar) * std::cos(a),
                                          cy + radius * std::cos(polar) * std::sin(a), z0 + radius * std::sin(polar)}));
            }
        }
        const int apex = vertex({cx, cy, z0 + radius});
        for (int s = 0; s < segments; ++s) {
            const int t = (s + 1) % segments;
            tri(floorCentre, ring[0][t], ring[0][s]);
            for (int r = 0; r + 1 < rings; ++r)
                quad(ring[r][s], ring[r][t], ring[r + 1][t], ring[r + 1][s]);
            tri(ring[rings - 1][s], ring[rings - 1][t], apex);
        }
    }

    // A gable roof over the rectangle [x0, x1] x [y0, y1] at eave height z0, ridge along x at z1.
    void roof(double x0, double x1, double y0, double y1, double z0, double z1)
    {
        const double ym = (y0 + y1) / 2;
        const int a = vertex({x0, y0, z0}), b = vertex({x1, y0, z0}), c = vertex({x1, y1, z0}),
                  d = vertex({x0, y1, z0});
        const int e = vertex({x0, ym, z1}), f = vertex({x1, ym, z1});
        quad(a, d, c, b); // underside
        quad(a, b, f, e);
        quad(c, d, e, f);
        tri(b, c, f);
        tri(d, a, e);
    }

    // A thin upright plate between two points on the ground plan, from z0 to z1 (both sides
    // closed: a flat box of the given thickness).
    void plate(double xa, double ya, double xb, double yb, double z0, double z1, double thickness)
    {
        const double dx = xb - xa, dy = yb - ya, len = std::sqrt(dx * dx + dy * dy);
        const double nx = -dy / len * thickness / 2, ny = dx / len * thickness / 2;
        const int b = vertex({xa - nx, ya - ny, z0});
        vertex({xb - nx, yb - ny, z0});
        vertex({xb + nx, yb + ny, z0});
        vertex({xa + nx, ya + ny, z0});
        vertex({xa - nx, ya - ny, z1});
        vertex({xb - nx, yb - ny, z1});
        vertex({xb + nx, yb + ny, z1});
        vertex({xa + nx, ya + ny, z1});
        quad(b + 0, b + 3, b + 2, b + 1);
        quad(b + 4, b + 5, b + 6, b + 7);
        quad(b + 0, b + 1, b + 5, b + 4);
        quad(b + 1, b + 2, b + 6, b + 5);
        quad(b + 2, b + 3, b + 7, b + 6);
        quad(b + 3, b + 0, b + 4, b + 7);
    }

    // The OBJ text; yUp turns the z-up model so that z becomes y (x kept, handedness kept).
    std::string obj(const char* comment, const char* group, bool yUp) const
    {
        std::string out = std::string("# ") + comment + "\n# Stand-in collision mesh, generated by tools/media.\n";
        char line[128];
        for (const V& v : vertices_) {
            if (yUp)
                std::snprintf(line, sizeof line, "v %.4f %.4f %.4f\n", v.x, v.z, -v.y);
            else
                std::snprintf(line, sizeof line, "v %.4f %.4f %.4f\n", v.x, v.y, v.z);
            out += line;
        }
        out += std::string("g ") + group + "\n";
        for (const auto& f : faces_) {
            std::snprintf(line, sizeof line, "f %d %d %d\n", f[0], f[1], f[2]);
            out += line;
        }
        return out;
    }

  private:
    std::vector<V> vertices_;
    std::vector<std::array<int, 3>> faces_;
};

// A lumpy boulder about 1.6 m across, its centre 0.25 above its origin (the rocks are set 0.25
// into the snow): a squashed, dented sphere.
std::string rock()
{
    Mesh m;
    const int rings = 5, segments = 9;
    const double rx = 0.85, ry = 0.7, rz = 0.55;
    const int bottom = m.vertex({0, 0, 0.25 - rz});
    std::vector<std::vector<int>> ring(rings);
    for (int r = 0; r < rings; ++r) {
        const double polar = -M_PI / 2 + M_PI * (r + 1) / (rings + 1);
        for (int s = 0; s < segments; ++s) {
            const double a = 2 * M_PI * s / segments;
            // Fixed dents, so the rock is irregular but the file is always the same.
            const double dent = 1.0 - 0.12 * std::fabs(std::sin(3.0 * a + 1.7 * r));
            ring[r].push_back(m.vertex({rx * dent * std::cos(polar) * std::cos(a),
                                        ry * dent * std::cos(polar) * std::sin(a), rz * std::sin(polar) + 0.25}));
        }
    }
    const int top = m.vertex({0.1, -0.05, 0.25 + rz + 0.1});
    for (int s = 0; s < segments; ++s) {
        const int t = (s + 1) % segments;
        m.tri(bottom, ring[0][t], ring[0][s]);
        for (int r = 0; r + 1 < rings; ++r)
            m.quad(ring[r][s], ring[r][t], ring[r + 1][t], ring[r + 1][s]);
        m.tri(ring[rings - 1][s], ring[rings - 1][t], top);
    }
    return m.obj("Rock, y-up, metres.", "RockRef", true);
}

// A race gate in decimetres: two posts 8 m apart across the course (model y), 4 m high, joined by
// a banner at the top. The finish gate is wider and higher, with a second beam under the banner.
std::string gate(bool finish)
{
    Mesh m;
    const double half = finish ? 45 : 40, height = finish ? 45 : 40, post = 1.5;
    for (double side : {-half, half})
        m.box({-post, side - post, 0}, {post, side + post, height});
    m.box({-0.5, -half - post, height - 10}, {0.5, half + post, height}); // banner
    if (finish)
        m.box({-1, -half, height - 16}, {1, half, height - 14});
    return m.obj(finish ? "Finish gate, z-up, decimetres (read at 0.1)."
                        : "Start gate, z-up, decimetres (read at 0.1).",
                 finish ? "ZielRef" : "StartRef", false);
}

// A slalom cone 1.2 m high, 0.8 m across, on a square foot, in units of 2.5 cm.
std::string cone()
{
    Mesh m;
    m.box({-18, -18, 0}, {18, 18, 2});
    m.frustum(0, 0, 2, 48, 16, 0, 12);
    return m.obj("Slalom cone, z-up, units of 2.5 cm (read at 0.025).", "BConeRef", false);
}

// A large hut: 6 m by 5 m, walls 2.5 m, ridge 4.5 m, a porch roof over the door.
std::string hutBig()
{
    Mesh m;
    m.box({-3, -2.5, 0}, {3, 2.5, 2.5});
    m.roof(-3.4, 3.4, -2.9, 2.9, 2.5, 4.5);
    m.box({-4.5, -1, 0}, {-3, 1, 2.0});
    return m.obj("Large hut, z-up, metres.", "LargehutRef", false);
}

// A small hut: 3 m square, walls 2 m, ridge 3.2 m, a chimney.
std::string hutSmall()
{
    Mesh m;
    m.box({-1.5, -1.5, 0}, {1.5, 1.5, 2});
    m.roof(-1.7, 1.7, -1.7, 1.7, 2, 3.2);
    m.box({0.6, 0.4, 2.4}, {1.0, 0.8, 3.6});
    return m.obj("Small hut, z-up, metres.", "SmallHutRef", false);
}

// An igloo 3 m in radius with an entrance tunnel, modelled at twice its size (read at half scale).
std::string iglo()
{
    Mesh m;
    m.dome(0, 0, 0, 6, 4, 12);
    m.box({-10, -1.8, 0}, {-5, 1.8, 3.2});
    return m.obj("Igloo, z-up, double size (read at half the model scale).", "IgloRef", false);
}

// A totem pole 5 m high with a pair of wings near the top.
std::string totem()
{
    Mesh m;
    m.frustum(0, 0, 0, 5, 0.45, 0.35, 8, M_PI / 8);
    m.box({-0.25, -1.4, 3.6}, {0.25, 1.4, 4.0});
    return m.obj("Totem pole, z-up, metres.", "TotemRef", false);
}

// A broken tree: a leaning trunk 3 m high snapped off at the top, with a stub of a branch.
std::string brokenTree()
{
    Mesh m;
    m.frustum(0, 0, 0, 1.8, 0.4, 0.32, 7);
    m.frustum(0.15, 0, 1.8, 3.0, 0.32, 0.12, 7);
    m.box({-0.1, 0.2, 1.4}, {0.1, 1.1, 1.6});
    return m.obj("Broken tree, z-up, metres.", "BrokenTreeRef", false);
}

// The trunk ("strunk"): an upright stump 3.5 m high, z-up, double size (read at half the model
// scale, like the igloo).
std::string strunk()
{
    Mesh m;
    m.frustum(0, 0, -0.4, 7.0, 0.7, 0.48, 8);
    return m.obj("Tree trunk, z-up, double size (read at half the model scale).", "StrunkRef", false);
}

// A billboard 4 m wide and 2 m high on two legs, y-up, facing along x.
std::string adBoard()
{
    Mesh m;
    m.box({-0.1, -2, 1}, {0.1, 2, 3});
    for (double y : {-1.6, 1.6})
        m.box({-0.08, y - 0.08, 0}, {0.08, y + 0.08, 1});
    return m.obj("Advert billboard, y-up, metres.", "AdRef", true);
}

// A low banner 6 m long and 1 m high between two posts.
std::string adBanner()
{
    Mesh m;
    m.plate(0, -3, 0, 3, 0.3, 1.3, 0.1);
    for (double y : {-3.1, 3.1})
        m.box({-0.06, y - 0.06, 0}, {0.06, y + 0.06, 1.5});
    return m.obj("Advert banner, z-up, metres.", "adbannerref", false);
}

// A flag: a pole 4 m high with a cloth 1.5 m wide and 2.5 m high hanging from its top, across
// model x so that it faces the flag entity's -x, where the entity's advert spot faces.
std::string flag()
{
    Mesh m;
    m.frustum(0, 0, 0, 4, 0.06, 0.05, 6);
    m.plate(0.05, 0, 1.55, 0, 1.4, 3.9, 0.04);
    return m.obj("Advert flag, z-up, metres.", "flagref", false);
}

// A pennant: a pole 2.5 m high with a triangular cloth.
std::string miniFlag()
{
    Mesh m;
    m.frustum(0, 0, 0, 2.5, 0.04, 0.03, 6);
    const int a = m.vertex({0, 0.03, 2.45}), b = m.vertex({0, 0.03, 1.85}), c = m.vertex({0, 0.9, 2.15});
    const int d = m.vertex({0.02, 0.03, 2.45}), e = m.vertex({0.02, 0.03, 1.85}), f = m.vertex({0.02, 0.9, 2.15});
    m.tri(a, c, b);
    m.tri(d, e, f);
    m.quad(a, b, e, d);
    m.quad(b, c, f, e);
    m.quad(c, a, d, f);
    return m.obj("Advert pennant, z-up, metres.", "wimpelref", false);
}

// An advert tower: a tapering column 6 m high on a 2 m square, with a sign box at the top.
std::string tower()
{
    Mesh m;
    m.frustum(0, 0, 0, 5, 1.4, 0.8, 4, M_PI / 4);
    m.box({-1.2, -1.2, 5}, {1.2, 1.2, 6});
    return m.obj("Advert tower, z-up, metres.", "towerref", false);
}

} // namespace

QB_MEDIA_GENERATOR(referenceobj)
{
    w.write("referenceobj/rock.obj", rock());
    w.write("referenceobj/start.obj", gate(false));
    w.write("referenceobj/ziel.obj", gate(true));
    w.write("referenceobj/bcone.obj", cone());
    w.write("referenceobj/hutbig.obj", hutBig());
    w.write("referenceobj/hutsmall.obj", hutSmall());
    w.write("referenceobj/iglo.obj", iglo());
    w.write("referenceobj/totem.obj", totem());
    w.write("referenceobj/brokentree.obj", brokenTree());
    w.write("referenceobj/strunk.obj", strunk());
    w.write("referenceobj/adboard4.obj", adBoard());
    w.write("referenceobj/adbanner.obj", adBanner());
    w.write("referenceobj/flag.obj", flag());
    w.write("referenceobj/miniflag.obj", miniFlag());
    w.write("referenceobj/tower.obj", tower());
}
