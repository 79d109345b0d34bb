#pragma once
// Value types of the rigid-body runtime: scalars, 3-vectors, quaternions and rotations / rigid
// transforms in single precision. The runtime speaks only these; the rest of the game keeps its own
// math types (Point3D, Matrix4) and converts where it calls the runtime.

#include <cmath>
#include <cstdint>

namespace nx {

using NxReal = float;
using NxF32 = float;
using NxF64 = double;
using NxU8 = std::uint8_t;
using NxU16 = std::uint16_t;
using NxU32 = std::uint32_t;
using NxI16 = std::int16_t;
using NxI32 = std::int32_t;

constexpr NxReal NxPi = 3.14159265358979f;
constexpr NxReal NX_MAX_REAL = 3.4028235e38f;

struct NxVec3 {
    NxReal x = 0, y = 0, z = 0;

    constexpr NxVec3() = default;
    constexpr NxVec3(NxReal ax, NxReal ay, NxReal az) : x(ax), y(ay), z(az) {}
    explicit constexpr NxVec3(NxReal v) : x(v), y(v), z(v) {}

    void set(NxReal ax, NxReal ay, NxReal az) { x = ax, y = ay, z = az; }
    void zero() { x = y = z = 0; }
    NxReal& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    NxReal operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    NxVec3 operator+(const NxVec3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    NxVec3 operator-(const NxVec3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    NxVec3 operator-() const { return {-x, -y, -z}; }
    NxVec3 operator*(NxReal s) const { return {x * s, y * s, z * s}; }
    NxVec3 operator/(NxReal s) const { return {x / s, y / s, z / s}; }
    NxVec3& operator+=(const NxVec3& v) { return *this = *this + v; }
    NxVec3& operator-=(const NxVec3& v) { return *this = *this - v; }
    NxVec3& operator*=(NxReal s) { return *this = *this * s; }
    NxVec3& operator/=(NxReal s) { return *this = *this / s; }
    bool operator==(const NxVec3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const NxVec3& v) const { return !(*this == v); }

    NxReal dot(const NxVec3& v) const { return x * v.x + y * v.y + z * v.z; }
    NxVec3 cross(const NxVec3& v) const { return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x}; }
    // Component-wise product.
    NxVec3 multiply(const NxVec3& v) const { return {x * v.x, y * v.y, z * v.z}; }
    NxReal magnitudeSquared() const { return dot(*this); }
    NxReal magnitude() const { return std::sqrt(magnitudeSquared()); }
    NxReal distance(const NxVec3& v) const { return (*this - v).magnitude(); }
    NxReal distanceSquared(const NxVec3& v) const { return (*this - v).magnitudeSquared(); }
    // Scales to unit length and returns the old length; a zero vector stays zero.
    NxReal normalize()
    {
        NxReal m = magnitude();
        if (m > 0)
            *this /= m;
        return m;
    }
    bool isZero() const { return x == 0 && y == 0 && z == 0; }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

inline NxVec3 operator*(NxReal s, const NxVec3& v)
{
    return v * s;
}

// Unit quaternion x, y, z (vector part), w (scalar part).
struct NxQuat {
    NxReal x = 0, y = 0, z = 0, w = 1;

    constexpr NxQuat() = default;
    constexpr NxQuat(NxReal ax, NxReal ay, NxReal az, NxReal aw) : x(ax), y(ay), z(az), w(aw) {}

    // Rotation by an angle in radians about an axis (normalised here).
    static NxQuat fromAngleAxisRad(NxReal radians, const NxVec3& axis);
    void id() { x = y = z = 0, w = 1; }
    NxReal magnitude() const { return std::sqrt(x * x + y * y + z * z + w * w); }
    void normalize();
    NxQuat conjugate() const { return {-x, -y, -z, w}; }
    NxQuat operator*(const NxQuat& q) const;
    // The vector rotated by this quaternion, and by its inverse.
    NxVec3 rot(const NxVec3& v) const;
    NxVec3 invRot(const NxVec3& v) const;
};

// 3x3 matrix, stored row by row: m[row][column]. The identity after construction.
struct NxMat33 {
    NxReal m[3][3];

    NxMat33() { id(); }
    explicit NxMat33(const NxQuat& q) { fromQuat(q); }
    static NxMat33 fromRows(const NxVec3& r0, const NxVec3& r1, const NxVec3& r2);
    static NxMat33 fromColumns(const NxVec3& c0, const NxVec3& c1, const NxVec3& c2);
    static NxMat33 diagonal(const NxVec3& d);

    void id();
    void zero();
    NxReal& operator()(int row, int col) { return m[row][col]; }
    NxReal operator()(int row, int col) const { return m[row][col]; }
    NxVec3 getRow(int r) const { return {m[r][0], m[r][1], m[r][2]}; }
    NxVec3 getColumn(int c) const { return {m[0][c], m[1][c], m[2][c]}; }
    void setRow(int r, const NxVec3& v) { m[r][0] = v.x, m[r][1] = v.y, m[r][2] = v.z; }
    void setColumn(int c, const NxVec3& v) { m[0][c] = v.x, m[1][c] = v.y, m[2][c] = v.z; }

    // Rotation matrix of a unit quaternion, and back (the matrix must be a rotation).
    void fromQuat(const NxQuat& q);
    void toQuat(NxQuat& q) const;
    NxQuat toQuat() const
    {
        NxQuat q;
        toQuat(q);
        return q;
    }

    NxMat33 operator*(const NxMat33& o) const;
    NxVec3 operator*(const NxVec3& v) const;
    NxMat33 operator+(const NxMat33& o) const;
    NxMat33 operator*(NxReal s) const;
    NxVec3 multiplyByTranspose(const NxVec3& v) const;
    NxMat33 getTransposed() const;
    NxReal determinant() const;
    // False (and out untouched) for a singular matrix.
    bool getInverse(NxMat33& out) const;
    bool isIdentity() const;
};

// Rigid transform: rotation M, then translation t (p' = M p + t). The identity after construction.
struct NxMat34 {
    NxMat33 M;
    NxVec3 t;

    NxMat34() = default;
    NxMat34(const NxMat33& rot, const NxVec3& trans) : M(rot), t(trans) {}
    explicit NxMat34(const NxVec3& trans) : t(trans) {}

    void id()
    {
        M.id();
        t.zero();
    }
    NxVec3 operator*(const NxVec3& p) const { return M * p + t; }
    NxMat34 operator*(const NxMat34& o) const { return {M * o.M, M * o.t + t}; }
    // Inverse of a rigid transform (rotation transposed).
    NxMat34 inverseRT() const;
    bool getInverseRT(NxMat34& out) const
    {
        out = inverseRT();
        return true;
    }
    NxVec3 multiplyByInverseRT(const NxVec3& p) const { return M.multiplyByTranspose(p - t); }
};

struct NxBounds3 {
    NxVec3 min{NX_MAX_REAL, NX_MAX_REAL, NX_MAX_REAL};
    NxVec3 max{-NX_MAX_REAL, -NX_MAX_REAL, -NX_MAX_REAL};

    void include(const NxVec3& p);
    bool isEmpty() const { return min.x > max.x; }
};

} // namespace nx
