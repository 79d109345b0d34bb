/*
 * Rotation, matrix and bounds arithmetic for the runtime. Matrices are indexed row first and
 * multiply column vectors, so in a product the right-hand factor acts first; quaternion products
 * follow the same order. fromQuat and toQuat convert between the two rotation forms. Transposes
 * and conjugates stand in for inverses only where the input is a pure rotation, while getInverse
 * handles general matrices.
 */
#include "physic/runtime/NxFoundation.h"

#include <algorithm>

namespace nx {

// The axis may have any non-zero length, since a copy is normalized. Half the angle is used
// because rot applies the quaternion on both sides: 90 degrees about y gives (0, 0.7071, 0,
// 0.7071).
NxQuat NxQuat::fromAngleAxisRad(NxReal radians, const NxVec3& axis)
{
    NxVec3 a = axis;
    a.normalize();
    NxReal s = std::sin(radians * 0.5f);
    return {a.x * s, a.y * s, a.z * s, std::cos(radians * 0.5f)};
}

void NxQuat::normalize()
{
    NxReal m = magnitude();
    // A zero or NaN magnitude fails this test and takes the fallback instead of dividing.
    if (m > 0) {
        x /= m, y /= m, z /= m, w /= m;
    } else {
        id();
    }
}

NxQuat NxQuat::operator*(const NxQuat& q) const
{
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
}

// Expands q v q* into two cross products, v + 2w(q x v) + 2q x (q x v). This holds only for a unit
// quaternion; another length distorts the result.
NxVec3 NxQuat::rot(const NxVec3& v) const
{
    NxVec3 q(x, y, z);
    NxVec3 t = q.cross(v) * 2.0f;
    return v + t * w + q.cross(t);
}

NxVec3 NxQuat::invRot(const NxVec3& v) const
{
    // The conjugate equals the inverse only at unit length.
    return conjugate().rot(v);
}

NxMat33 NxMat33::fromRows(const NxVec3& r0, const NxVec3& r1, const NxVec3& r2)
{
    NxMat33 m;
    m.setRow(0, r0);
    m.setRow(1, r1);
    m.setRow(2, r2);
    return m;
}

NxMat33 NxMat33::fromColumns(const NxVec3& c0, const NxVec3& c1, const NxVec3& c2)
{
    NxMat33 m;
    m.setColumn(0, c0);
    m.setColumn(1, c1);
    m.setColumn(2, c2);
    return m;
}

NxMat33 NxMat33::diagonal(const NxVec3& d)
{
    NxMat33 m;
    m.zero();
    m.m[0][0] = d.x, m.m[1][1] = d.y, m.m[2][2] = d.z;
    return m;
}

void NxMat33::id()
{
    zero();
    m[0][0] = m[1][1] = m[2][2] = 1;
}

void NxMat33::zero()
{
    for (auto& row : m)
        for (NxReal& v : row)
            v = 0;
}

// Expects a unit quaternion and does not normalize it. A quarter turn about z (z = w = 0.7071)
// gives m[0][1] = -1 and m[1][0] = 1, taking x to y.
void NxMat33::fromQuat(const NxQuat& q)
{
    const NxReal x = q.x, y = q.y, z = q.z, w = q.w;
    m[0][0] = 1 - 2 * y * y - 2 * z * z, m[0][1] = 2 * x * y - 2 * z * w, m[0][2] = 2 * x * z + 2 * y * w;
    m[1][0] = 2 * x * y + 2 * z * w, m[1][1] = 1 - 2 * x * x - 2 * z * z, m[1][2] = 2 * y * z - 2 * x * w;
    m[2][0] = 2 * x * z - 2 * y * w, m[2][1] = 2 * y * z + 2 * x * w, m[2][2] = 1 - 2 * x * x - 2 * y * y;
}

void NxMat33::toQuat(NxQuat& q) const
{
    // Branch on the largest of trace and diagonal for precision.
    NxReal t = m[0][0] + m[1][1] + m[2][2];
    // The identity has trace 3: s = 2, w = 1, and the differences give x = y = z = 0. A half turn
    // about x has trace -1 and takes the next branch, where x = 1. The chosen root is thus never
    // near zero for a rotation, which keeps 0.5 / s well behaved.
    if (t >= 0) {
        NxReal s = std::sqrt(t + 1);
        q.w = s * 0.5f;
        s = 0.5f / s;
        q.x = (m[2][1] - m[1][2]) * s, q.y = (m[0][2] - m[2][0]) * s, q.z = (m[1][0] - m[0][1]) * s;
    } else if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2]) {
        NxReal s = std::sqrt(m[0][0] - m[1][1] - m[2][2] + 1);
        q.x = s * 0.5f;
        s = 0.5f / s;
        q.y = (m[0][1] + m[1][0]) * s, q.z = (m[2][0] + m[0][2]) * s, q.w = (m[2][1] - m[1][2]) * s;
    } else if (m[1][1] >= m[2][2]) {
        NxReal s = std::sqrt(m[1][1] - m[2][2] - m[0][0] + 1);
        q.y = s * 0.5f;
        s = 0.5f / s;
        q.z = (m[1][2] + m[2][1]) * s, q.x = (m[0][1] + m[1][0]) * s, q.w = (m[0][2] - m[2][0]) * s;
    } else {
        NxReal s = std::sqrt(m[2][2] - m[0][0] - m[1][1] + 1);
        q.z = s * 0.5f;
        s = 0.5f / s;
        q.x = (m[2][0] + m[0][2]) * s, q.y = (m[1][2] + m[2][1]) * s, q.w = (m[1][0] - m[0][1]) * s;
    }
    // Removes the length error left by rounding or a slightly non-orthogonal matrix.
    q.normalize();
}

NxMat33 NxMat33::operator*(const NxMat33& o) const
{
    NxMat33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    return r;
}

NxVec3 NxMat33::operator*(const NxVec3& v) const
{
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

NxMat33 NxMat33::operator+(const NxMat33& o) const
{
    NxMat33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][j] + o.m[i][j];
    return r;
}

NxMat33 NxMat33::operator*(NxReal s) const
{
    NxMat33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][j] * s;
    return r;
}

// Applies the transpose without building it, which undoes the matrix when it is a pure rotation.
NxVec3 NxMat33::multiplyByTranspose(const NxVec3& v) const
{
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

NxMat33 NxMat33::getTransposed() const
{
    NxMat33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[j][i];
    return r;
}

NxReal NxMat33::determinant() const
{
    // Triple product of the rows; a negative value means the matrix mirrors.
    return getRow(0).dot(getRow(1).cross(getRow(2)));
}

// On failure out is left untouched. It may be this same matrix, as the rows are read before out is
// written.
bool NxMat33::getInverse(NxMat33& out) const
{
    NxReal det = determinant();
    if (det == 0 || !std::isfinite(det))
        return false;
    // Each cross product is perpendicular to two rows, so dividing by the determinant gives the
    // inverse's columns. For diagonal (2, 4, 5), c0.x = 20 and 20 / 40 = 0.5.
    NxVec3 c0 = getRow(1).cross(getRow(2)), c1 = getRow(2).cross(getRow(0)), c2 = getRow(0).cross(getRow(1));
    out = fromColumns(c0 / det, c1 / det, c2 / det);
    return true;
}

bool NxMat33::isIdentity() const
{
    // Exact comparison, so a matrix with rounding error is not reported as identity.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (m[i][j] != (i == j ? 1.0f : 0.0f))
                return false;
    return true;
}

NxMat34 NxMat34::inverseRT() const
{
    NxMat33 r = M.getTransposed();
    // Solving p' = M p + t for p gives Mt p' - Mt t, valid only while M is a pure rotation.
    return {r, -(r * t)};
}

void NxBounds3::include(const NxVec3& p)
{
    // Corners only move outwards, so a point already inside changes nothing.
    min.set(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
    max.set(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
}

} // namespace nx
