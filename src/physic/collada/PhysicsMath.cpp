/*
 * Vector, quaternion and matrix arithmetic for the physics reader and builder, without shared
 * state. Rotations act on column vectors, and a quaternion has to be of unit length for rotate,
 * toMatrix and conjugate to describe a pure rotation.
 */
#include "physic/collada/PhysicsMath.h"

#include <algorithm>
#include <cmath>

namespace nxml {

Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 normalized(const Vec3& a)
{
    // A zero vector comes back unchanged, which avoids dividing by zero, so callers cannot count
    // on unit length.
    float len = std::sqrt(dot(a, a));
    if (len <= 0.0f)
        return a;
    return a * (1.0f / len);
}

Vec3 minimum(const Vec3& a, const Vec3& b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vec3 maximum(const Vec3& a, const Vec3& b)
{
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// The axis need not be normalised. A turn of 90 degrees about z gives (0, 0, 0.707, 0.707).
Quat quatFromAxisAngle(const Vec3& axis, float degrees)
{
    Vec3 n = normalized(axis);
    float half = degrees * 0.5f * kDegToRad;
    float s = std::sin(half);
    return Quat{n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// The product turns by b first and then by a, so the order of the operands matters.
Quat operator*(const Quat& a, const Quat& b)
{
    return Quat{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// The inverse rotation, for a unit quaternion.
Quat conjugate(const Quat& q)
{
    return Quat{-q.x, -q.y, -q.z, q.w};
}

Vec3 rotate(const Quat& q, const Vec3& v)
{
    Vec3 u{q.x, q.y, q.z};
    // Half of the rotated vector, doubled on return. For 90 degrees about z and v = (1, 0, 0) the
    // first and last terms vanish and the cross product gives (0, 0.5, 0), so the result is (0, 1,
    // 0).
    Vec3 r = v * (q.w * q.w - 0.5f) + cross(u, v) * q.w + u * dot(u, v);
    return r * 2.0f;
}

Mat33 toMatrix(const Quat& q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Mat33 m;
    // Elements run row by row, so m[1] is row 0, column 1.
    m.m[0] = 1 - 2 * y * y - 2 * z * z;
    m.m[1] = 2 * x * y - 2 * z * w;
    m.m[2] = 2 * x * z + 2 * y * w;
    m.m[3] = 2 * x * y + 2 * z * w;
    m.m[4] = 1 - 2 * x * x - 2 * z * z;
    m.m[5] = 2 * y * z - 2 * x * w;
    m.m[6] = 2 * x * z - 2 * y * w;
    m.m[7] = 2 * y * z + 2 * x * w;
    m.m[8] = 1 - 2 * x * x - 2 * y * y;
    return m;
}

Quat fromMatrix(const Mat33& m)
{
    Quat q;
    // For a rotation matrix the trace is 4w² - 1. When it is not negative, w is at least one half
    // and can serve as divisor.
    const float t = m.at(0, 0) + m.at(1, 1) + m.at(2, 2);
    if (t >= 0) {
        float s = std::sqrt(t + 1);
        q.w = s * 0.5f;
        // s was 2w and becomes 1 / (4w), the factor that turns the differences of mirrored
        // elements into x, y and z.
        s = 0.5f / s;
        q.x = (m.at(2, 1) - m.at(1, 2)) * s;
        q.y = (m.at(0, 2) - m.at(2, 0)) * s;
        q.z = (m.at(1, 0) - m.at(0, 1)) * s;
        return q;
    }
    // With a small w, the largest diagonal element shows which of x, y and z is largest, and
    // dividing by that one avoids a divisor near zero. A half turn about x has the diagonal (1,
    // -1, -1): the trace is -1, i stays 0, s is 2 and x becomes 1.
    int i = 0;
    if (m.at(1, 1) > m.at(0, 0))
        i = 1;
    if (m.at(2, 2) > m.at(i, i))
        i = 2;
    if (i == 0) {
        float s = std::sqrt(m.at(0, 0) - m.at(1, 1) - m.at(2, 2) + 1);
        q.x = s * 0.5f;
        s = 0.5f / s;
        q.y = (m.at(0, 1) + m.at(1, 0)) * s;
        q.z = (m.at(2, 0) + m.at(0, 2)) * s;
        q.w = (m.at(2, 1) - m.at(1, 2)) * s;
    } else if (i == 1) {
        float s = std::sqrt(m.at(1, 1) - m.at(2, 2) - m.at(0, 0) + 1);
        q.y = s * 0.5f;
        s = 0.5f / s;
        q.z = (m.at(1, 2) + m.at(2, 1)) * s;
        q.x = (m.at(0, 1) + m.at(1, 0)) * s;
        q.w = (m.at(0, 2) - m.at(2, 0)) * s;
    } else {
        float s = std::sqrt(m.at(2, 2) - m.at(0, 0) - m.at(1, 1) + 1);
        q.z = s * 0.5f;
        s = 0.5f / s;
        q.x = (m.at(2, 0) + m.at(0, 2)) * s;
        q.y = (m.at(1, 2) + m.at(2, 1)) * s;
        q.w = (m.at(1, 0) - m.at(0, 1)) * s;
    }
    return q;
}

Vec3 row(const Mat33& m, int r)
{
    return Vec3{m.at(r, 0), m.at(r, 1), m.at(r, 2)};
}

Quat shortestArc(const Vec3& from, const Vec3& to)
{
    Vec3 a = normalized(from);
    Vec3 b = normalized(to);
    float d = dot(a, b);
    if (d <= -1.0f)
        return Quat{1, 0, 0, 0};
    // s is twice the cosine of half the angle, which saves any trigonometry. From x to y, d is 0,
    // s is 1.414 and the result is (0, 0, 0.707, 0.707).
    float s = std::sqrt(2 * (1 + d));
    Vec3 c = cross(a, b);
    return Quat{c.x / s, c.y / s, c.z / s, s * 0.5f};
}

} // namespace nxml
