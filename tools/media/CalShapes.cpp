/*
 * Builds simple solids by appending vertices and index triples to a Submesh, so several shapes can
 * be collected in one. Each shape adds its vertices through addVertex, which ties them to a single
 * bone, and joins them with triangle, counting indices from where its own vertices begin.
 * Triangles run counter-clockwise seen from outside. Boxes and prism sides are made of separate
 * flat quads, which keeps their edges hard, while tubes and ellipsoids share vertices along their
 * curved surface to shade smoothly.
 */
#include "CalShapes.h"

#include <cmath>

namespace mediagen::cal {

// Normalizes n itself, so callers may pass a normal of another length, such as a raw cross
// product. The returned index is the vertex's place in this submesh.
int addVertex(Submesh& s, Vec3 p, Vec3 n, float u, float v, int bone)
{
    Vertex vx;
    vx.position = p;
    vx.normal = normalized(n);
    vx.u = u;
    vx.v = v;
    vx.bones[0] = bone;
    s.vertices.push_back(vx);
    return static_cast<int>(s.vertices.size()) - 1;
}

void triangle(Submesh& s, int a, int b, int c)
{
    s.indices.push_back(a);
    s.indices.push_back(b);
    s.indices.push_back(c);
}

namespace {

constexpr float kTwoPi = 6.28318530718f;

// A flat quad a, b, c, d (counter-clockwise seen from outside).
void quad(Submesh& s, Vec3 a, Vec3 b, Vec3 c, Vec3 d, int bone)
{
    const Vec3 n = cross(b - a, d - a);
    const int i0 = addVertex(s, a, n, 0, 0, bone), i1 = addVertex(s, b, n, 1, 0, bone);
    const int i2 = addVertex(s, c, n, 1, 1, bone), i3 = addVertex(s, d, n, 0, 1, bone);
    triangle(s, i0, i1, i2);
    triangle(s, i0, i2, i3);
}

} // namespace

// Gives the rotation that takes +z onto the direction by the shortest way: for +x the axis is +y
// and the angle 90 degrees.
Quat frameAlong(Vec3 direction)
{
    const Vec3 z{0, 0, 1};
    const Vec3 d = normalized(direction);
    const float c = dot(z, d);
    // Near +z or -z the cross product shrinks to nothing and gives no usable axis, so these cases
    // get no turn and a half turn about x.
    if (c > 0.99999f)
        return {};
    if (c < -0.99999f)
        return axisAngle({1, 0, 0}, kTwoPi / 2);
    return axisAngle(cross(z, d), std::acos(c));
}

void addBox(Submesh& s, Vec3 center, Vec3 half, int bone, Quat q)
{
    auto corner = [&](float sx, float sy, float sz) {
        return center + rotate(q, Vec3{half.x * sx, half.y * sy, half.z * sz});
    };
    const Vec3 p000 = corner(-1, -1, -1), p100 = corner(1, -1, -1), p010 = corner(-1, 1, -1), p110 = corner(1, 1, -1);
    const Vec3 p001 = corner(-1, -1, 1), p101 = corner(1, -1, 1), p011 = corner(-1, 1, 1), p111 = corner(1, 1, 1);
    quad(s, p000, p100, p101, p001, bone); // -y
    quad(s, p110, p010, p011, p111, bone); // +y
    quad(s, p100, p110, p111, p101, bone); // +x
    quad(s, p010, p000, p001, p011, bone); // -x
    quad(s, p001, p101, p111, p011, bone); // +z
    quad(s, p010, p110, p100, p000, bone); // -z
}

void addTube(Submesh& s, Vec3 from, Vec3 to, float r0, float r1, int sides, int bone, float squash, TubeEnds ends)
{
    const Quat frame = frameAlong(to - from);
    const Vec3 ax = rotate(frame, {1, 0, 0}), ay = rotate(frame, {0, 1, 0}), az = normalized(to - from);
    const float len = length(to - from);
    // Tilts the side normals towards the narrower end: radii 2 and 1 over a length of 4 give 0.25.
    // Coinciding ends give 0 instead of a division by zero.
    const float slope = len > 0 ? (r0 - r1) / len : 0;
    const int base = static_cast<int>(s.vertices.size());
    // The last step repeats the first position with u at 1, so the picture closes at the seam
    // instead of running backwards across the last side.
    for (int i = 0; i <= sides; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(sides);
        const Vec3 radial = ax * std::cos(a) + ay * (std::sin(a) * squash);
        // Squash multiplies the position but divides the normal, which keeps the normal at right
        // angles to the flattened outline; it must not be 0.
        const Vec3 n = ax * std::cos(a) + ay * (std::sin(a) / squash) + az * slope;
        const float u = static_cast<float>(i) / static_cast<float>(sides);
        addVertex(s, from + radial * r0, n, u, 0, bone);
        addVertex(s, to + radial * r1, n, u, 1, bone);
    }
    for (int i = 0; i < sides; ++i) {
        const int a = base + 2 * i, b = a + 1, c = a + 2, d = a + 3;
        triangle(s, a, c, d);
        triangle(s, a, d, b);
    }
    // Caps need their own vertices because the side vertices at the same places have normals
    // pointing outwards. The flip turns the fan round for the end that faces backwards.
    auto cap = [&](Vec3 center, float r, Vec3 normal, bool flip) {
        const int first = static_cast<int>(s.vertices.size());
        for (int i = 0; i < sides; ++i) {
            const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(sides);
            const Vec3 radial = ax * std::cos(a) + ay * (std::sin(a) * squash);
            addVertex(s, center + radial * r, normal, 0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a), bone);
        }
        for (int i = 1; i + 1 < sides; ++i) {
            if (flip)
                triangle(s, first, first + i + 1, first + i);
            else
                triangle(s, first, first + i, first + i + 1);
        }
    };
    if (ends.capFrom && r0 > 0)
        cap(from, r0, az * -1.0f, true);
    if (ends.capTo && r1 > 0)
        cap(to, r1, az, false);
}

void addEllipsoid(Submesh& s, Vec3 center, Vec3 radii, int slices, int stacks, int bone, Quat q)
{
    const int base = static_cast<int>(s.vertices.size());
    for (int j = 0; j <= stacks; ++j) {
        const float phi = kTwoPi / 2 * static_cast<float>(j) / static_cast<float>(stacks); // 0 at the top
        for (int i = 0; i <= slices; ++i) {
            const float theta = kTwoPi * static_cast<float>(i) / static_cast<float>(slices);
            const Vec3 unit{std::sin(phi) * std::cos(theta), std::sin(phi) * std::sin(theta), std::cos(phi)};
            const Vec3 p{unit.x * radii.x, unit.y * radii.y, unit.z * radii.z};
            // Dividing by the radii, not multiplying, keeps the normal perpendicular to a
            // stretched surface; no radius may be 0.
            const Vec3 n{unit.x / radii.x, unit.y / radii.y, unit.z / radii.z};
            addVertex(s, center + rotate(q, p), rotate(q, n), static_cast<float>(i) / static_cast<float>(slices),
                      static_cast<float>(j) / static_cast<float>(stacks), bone);
        }
    }
    const int row = slices + 1;
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            const int a = base + j * row + i, b = a + 1, c = a + row, d = c + 1;
            // At the top a and b are the same point, at the bottom c and d, so one triangle of
            // each pole quad would have no area. With 8 slices and 6 stacks, 80 triangles remain.
            if (j > 0)
                triangle(s, a, c, b);
            if (j + 1 < stacks)
                triangle(s, b, c, d);
        }
}

// Extrudes the outline from local z 0 to depth; the z of its points is ignored. For faces to point
// outwards, the outline must run counter-clockwise seen from +z and depth must be positive. The
// ends are fans from the first point, so a convex outline is needed in general. Fewer than three
// points add nothing.
void addPrism(Submesh& s, const std::vector<Vec3>& outline, float depth, Vec3 origin, Quat q, int bone)
{
    const size_t n = outline.size();
    if (n < 3)
        return;
    auto at = [&](size_t i, float z) { return origin + rotate(q, Vec3{outline[i].x, outline[i].y, z}); };
    const Vec3 up = rotate(q, {0, 0, 1});
    for (size_t i = 0; i < n; ++i) {
        const size_t k = (i + 1) % n;
        quad(s, at(i, 0), at(k, 0), at(k, depth), at(i, depth), bone);
    }
    const int top = static_cast<int>(s.vertices.size());
    for (size_t i = 0; i < n; ++i)
        addVertex(s, at(i, depth), up, outline[i].x, outline[i].y, bone);
    const int bottom = static_cast<int>(s.vertices.size());
    for (size_t i = 0; i < n; ++i)
        addVertex(s, at(i, 0), up * -1.0f, outline[i].x, outline[i].y, bone);
    for (int i = 1; i + 1 < static_cast<int>(n); ++i) {
        triangle(s, top, top + i, top + i + 1);
        triangle(s, bottom, bottom + i + 1, bottom + i);
    }
}

void addDisc(Submesh& s, Vec3 center, Vec3 normal, float radius, int sides, int bone)
{
    const Quat frame = frameAlong(normal);
    // Two faces lie in the same place with opposite normals and winding, so the disc shows from
    // both sides even when back faces are culled.
    for (int face = 0; face < 2; ++face) {
        const Vec3 n = face == 0 ? normal : normal * -1.0f;
        const int mid = addVertex(s, center, n, 0.5f, 0.5f, bone);
        for (int i = 0; i < sides; ++i) {
            const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(sides);
            addVertex(s, center + rotate(frame, Vec3{std::cos(a), std::sin(a), 0}) * radius, n,
                      0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a), bone);
        }
        for (int i = 0; i < sides; ++i) {
            const int a = mid + 1 + i, b = mid + 1 + (i + 1) % sides;
            if (face == 0)
                triangle(s, mid, a, b);
            else
                triangle(s, mid, b, a);
        }
    }
}

} // namespace mediagen::cal
