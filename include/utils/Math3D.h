#pragma once
// The geometry value types of the whole game: Point3D (every position, direction, velocity,
// colour triple and extent), Matrix4 (a 4x4 float transform in OpenGL's column-major order,
// handed to glLoadMatrixf/glMultMatrixf unchanged), Quaternion (x, y, z, w; scalar last) and
// BoundingBox (axis-aligned). The y axis points up; the ground plane is x-z.
//
// Lengths use a fast approximate square root (relative error up to about 1.5 %), not the exact
// one: mag(3, 4, 0) is 4.9353614 and the length of a zero vector is 5.04e-20, never 0, so unit()
// of a zero vector is a harmless (0, 0, 0) instead of NaN. Code that needs exact lengths uses
// std::sqrt(magsquared()).

#include <cmath>
#include <cstdint>
#include <cstring>

// ---- Fast roots ------------------------------------------------------------------------------

namespace math3d_detail {
inline int32_t floatBits(float f)
{
    int32_t i;
    std::memcpy(&i, &f, sizeof i);
    return i;
}
inline float bitsFloat(int32_t i)
{
    float f;
    std::memcpy(&f, &i, sizeof f);
    return f;
}
} // namespace math3d_detail

// About 1/sqrt(s) for s >= 0: a bit-pattern estimate and one Newton step. invSqrt(1) = 0.9983072.
inline float invSqrt(float s)
{
    int32_t i = 0x5F3759DF - (math3d_detail::floatBits(s) >> 1);
    float y = math3d_detail::bitsFloat(i);
    return y * (1.5f - 0.5f * s * y * y);
}

// About sqrt(s) for s >= 0: the reciprocal of invSqrt(s), refined by one Newton step.
// fastSqrt(1) = 1.0016929, fastSqrt(25) = 4.9353614, fastSqrt(0) = 5.04e-20.
inline float fastSqrt(float s)
{
    float r = invSqrt(s);
    float q = math3d_detail::bitsFloat(0x7F000000 - math3d_detail::floatBits(r));
    return q * (2.0f - q * r);
}

// ---- Point3D ---------------------------------------------------------------------------------

struct Point3D {
    float x, y, z;

    Point3D() : x(0.0f), y(0.0f), z(0.0f) {}
    Point3D(float px, float py, float pz) : x(px), y(py), z(pz) {}

    void set(float px, float py, float pz)
    {
        x = px;
        y = py;
        z = pz;
    }

    Point3D operator+(const Point3D& q) const { return Point3D(x + q.x, y + q.y, z + q.z); }
    Point3D operator-(const Point3D& q) const { return Point3D(x - q.x, y - q.y, z - q.z); }
    Point3D operator-() const { return Point3D(-x, -y, -z); }
    Point3D operator*(float s) const { return Point3D(x * s, y * s, z * s); }
    // A true division; s = 0 is not guarded.
    Point3D operator/(float s) const { return Point3D(x / s, y / s, z / s); }
    Point3D& operator+=(const Point3D& q)
    {
        x += q.x;
        y += q.y;
        z += q.z;
        return *this;
    }
    Point3D& operator-=(const Point3D& q)
    {
        x -= q.x;
        y -= q.y;
        z -= q.z;
        return *this;
    }
    Point3D& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Point3D& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    float dot(const Point3D& q) const { return x * q.x + y * q.y + z * q.z; }
    Point3D cross(const Point3D& q) const { return Point3D(y * q.z - z * q.y, z * q.x - x * q.z, x * q.y - y * q.x); }
    float magsquared() const { return x * x + y * y + z * z; }
    // Fast approximate length (see the header comment).
    float mag() const { return fastSqrt(magsquared()); }
    // Exact squared distance to q.
    float dist2(const Point3D& q) const
    {
        float dx = x - q.x, dy = y - q.y, dz = z - q.z;
        return dx * dx + dy * dy + dz * dz;
    }
    // Fast approximate distance to q.
    float dist(const Point3D& q) const { return fastSqrt(dist2(q)); }
    // Scales to about unit length in place (a zero vector stays zero).
    void unitize() { *this *= invSqrt(magsquared()); }
    // This vector scaled to about unit length.
    Point3D unit() const { return *this * invSqrt(magsquared()); }

    // This point turned about the unit vector axis through the origin by the angle whose cosine
    // is c and sine is s (right-handed: positive turns counter-clockwise seen from the axis tip).
    // The axis is not normalised here.
    Point3D rotateCosSin(const Point3D& axis, float c, float s) const;
    void rotateSelfCosSin(const Point3D& axis, float c, float s) { *this = rotateCosSin(axis, c, s); }
    // Angle in radians.
    Point3D rotate(const Point3D& axis, float angle) const
    {
        return rotateCosSin(axis, std::cos(angle), std::sin(angle));
    }
    // Turns this point in place about the line through centre along axis.
    void rotate_self(const Point3D& axis, const Point3D& centre, float angle)
    {
        *this -= centre;
        rotateSelfCosSin(axis, std::cos(angle), std::sin(angle));
        *this += centre;
    }
};

inline Point3D Point3D::rotateCosSin(const Point3D& axis, float c, float s) const
{
    const float ax = axis.x, ay = axis.y, az = axis.z;
    const float t = 1.0f - c;
    return Point3D((c + ax * ax * t) * x + (ax * ay * t - az * s) * y + (ax * az * t + ay * s) * z,
                   (ax * ay * t + az * s) * x + (c + ay * ay * t) * y + (ay * az * t - ax * s) * z,
                   (ax * az * t - ay * s) * x + (ay * az * t + ax * s) * y + (c + az * az * t) * z);
}

// a*t + b*(1 - t): t = 1 gives a, t = 0 gives b (the second argument is the start point).
inline Point3D lerp(const Point3D& a, const Point3D& b, float t)
{
    return a * t + b * (1.0f - t);
}

inline void swap(Point3D& a, Point3D& b)
{
    Point3D t = a;
    a = b;
    b = t;
}

// ---- Matrix4 ---------------------------------------------------------------------------------

// Sixteen floats, element (row r, column c) at index 4c + r. Elements 0-2, 4-6, 8-10 are the
// images of the x, y, z axes, 12-14 the translation. A default-constructed matrix is the
// identity.
struct Matrix4 {
    // The identity table every builder starts from.
    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float m[16];

    Matrix4() { std::memcpy(m, kIdentity, sizeof m); }
    explicit Matrix4(const float* values) { std::memcpy(m, values, sizeof m); }
    // Plain 16-float copies; the type stays trivially copyable.
    Matrix4(const Matrix4& other) = default;
    Matrix4& operator=(const Matrix4& other) = default;

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
    // Address of element i (glLoadMatrixf(element(0)) loads the whole matrix).
    float* element(int i) { return &m[i]; }
    const float* element(int i) const { return &m[i]; }

    // m = identity.
    static void setIdentity(Matrix4& m) { std::memcpy(m.m, kIdentity, sizeof m.m); }
    static void copy(Matrix4& dst, const Matrix4& src) { std::memmove(dst.m, src.m, sizeof dst.m); }
    // out = a*b (b is applied to a point first). out may alias a or b.
    static void multiply(Matrix4& out, const Matrix4& a, const Matrix4& b);
    // this = this*other; other may be this.
    Matrix4& operator*=(const Matrix4& other);
    // In place by cofactors; a singular matrix yields infinities or NaNs (nothing reported).
    void invert();
    // In place.
    void transpose();

    static void getTranslation(const Matrix4& m, Point3D& out);
    // out = m applied to the point (x, y, z), translation included.
    static void transformPoint(Point3D& out, const Matrix4& m, float x, float y, float z);
    // out = m applied to the direction v (no translation). out may alias v.
    static void rotateVector(Point3D& out, const Point3D& v, const Matrix4& m);
    static void rotateXYZ(Point3D& out, float x, float y, float z, const Matrix4& m);
    // The unit vector of elements (0, 4, 8) / (1, 5, 9) / (2, 6, 10) of m's inverse, i.e. the
    // world directions of the local x / y / z axes of a view matrix.
    static Point3D inverseRow0(const Matrix4& m);
    static Point3D inverseRow1(const Matrix4& m);
    static Point3D inverseRow2(const Matrix4& m);

    // Rotation from three angles in radians: m0 = cy*cz, m1 = -cy*sz, m2 = sy, m4 = sx*sy*cz +
    // cx*sz, m5 = cx*cz - sx*sy*sz, m6 = -sx*cy, m8 = sx*sz - cx*sy*cz, m9 = cx*sy*sz + sx*cz,
    // m10 = cx*cy, no translation. getEulerNASA (MathLib.h) reads single-axis angles back.
    static void fromEuler(Matrix4& m, float ax, float ay, float az);

    // Projection and view builders: each overwrites this matrix with the identity, then sets
    // the elements of the transform. Top comes before bottom; a negative top flips the
    // vertical axis.
    void ortho(float l, float r, float t, float b, float n, float f);
    void frustum(float l, float r, float t, float b, float n, float f);
    // fovy in radians.
    void perspective(float fovy, float aspect, float n, float f);
    // The view matrix of a camera at eye looking at center, as gluLookAt builds it.
    void lookAt(const Point3D& eye, const Point3D& up, const Point3D& center);
};

// Converts in place a matrix read from a model file to the engine's axes: the new x axis image
// is the negated old z axis image, the new y the negated old x, the new z the old y; elements 3,
// 7, 11 and 12-15 are kept. A model point (x, y, z) lands where the old matrix put (-y, z, -x).
void swizzleModelMatrix(Matrix4& m);

// ---- Quaternion ------------------------------------------------------------------------------

// x, y, z, w with the scalar last; (0, 0, 0, 1) (the default) is no rotation. A turn by angle a
// about the unit axis n is (n*sin(a/2), cos(a/2)).
struct Quaternion {
    float x, y, z, w;

    Quaternion() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    Quaternion(float qx, float qy, float qz, float qw) : x(qx), y(qy), z(qz), w(qw) {}

    // out = q1*q2 (Hamilton product). out may alias q1 or q2.
    static void multiply(const Quaternion& q1, const Quaternion& q2, Quaternion& out);
    // Spherical interpolation along the shorter arc; t must lie in 0..1 (fatal otherwise).
    // Nearly equal inputs blend linearly. The result is not renormalised.
    static void slerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion& out);
    // Divides by the exact length (a zero quaternion gives NaNs).
    static void normalize(Quaternion& q);
    // Normalises src in place, then dst = (-x, -y, -z, w) of it.
    static void conjugate(Quaternion& src, Quaternion& dst);
    // Rotation elements: row r of q's rotation in elements 4r..4r+2, so in the column-major
    // convention the matrix turns by the conjugate of q. Translation 0, element 15 = 1.
    static void toMatrix(const Quaternion& q, Matrix4& out);
    // The same rotation elements with p in elements 3, 7, 11 (and 12-14 = 0).
    static void toMatrixWithPosition(const Quaternion& q, const Point3D& p, Matrix4& out);
    // Inverse of toMatrix for unit quaternions.
    static void fromMatrix(Quaternion& q, const Matrix4& m);
    // The axis is not normalised.
    static void fromAxisAngle(Quaternion& q, float angle, float ax, float ay, float az);
    // dst x, y, z = the axis, dst w = the angle in DEGREES; no rotation (w = +-1) gives NaNs.
    static void toAxisAngle(const Quaternion& src, Quaternion& dst);
    // The product qz(a3)*qy(a2)*qx(a1) of turns about x by a1, y by a2, z by a3 (radians).
    static void fromEuler(float a1, float a2, float a3, Quaternion& out);
};

// ---- BoundingBox -----------------------------------------------------------------------------

// An axis-aligned box. The operations touch only min and max; flag belongs to whoever owns the
// box, cachedPlane to the camera's frustum test (the plane that rejected it last, tried first).
// A new box is empty: min = +3.4028235e38 and max = -3.4028235e38 per axis, so extending it by a
// point makes it that point.
struct BoundingBox {
    static constexpr float kLargest = 3.4028235e38f;

    int cachedPlane = 0;
    bool flag = false;
    Point3D min{kLargest, kLargest, kLargest};
    Point3D max{-kLargest, -kLargest, -kLargest};

    BoundingBox() = default;
    BoundingBox(const BoundingBox& c) = default;
    // Copies min and max; the flag and the cached plane stay.
    BoundingBox& operator=(const BoundingBox& c)
    {
        min = c.min;
        max = c.max;
        return *this;
    }

    void setEmpty()
    {
        min.set(kLargest, kLargest, kLargest);
        max.set(-kLargest, -kLargest, -kLargest);
    }
    void extend(const Point3D& p)
    {
        if (p.x > max.x)
            max.x = p.x;
        if (p.y > max.y)
            max.y = p.y;
        if (p.z > max.z)
            max.z = p.z;
        if (p.x < min.x)
            min.x = p.x;
        if (p.y < min.y)
            min.y = p.y;
        if (p.z < min.z)
            min.z = p.z;
    }
    void extend(const BoundingBox& c)
    {
        if (c.max.x > max.x)
            max.x = c.max.x;
        if (c.max.y > max.y)
            max.y = c.max.y;
        if (c.max.z > max.z)
            max.z = c.max.z;
        if (c.min.x < min.x)
            min.x = c.min.x;
        if (c.min.y < min.y)
            min.y = c.min.y;
        if (c.min.z < min.z)
            min.z = c.min.z;
    }
    Point3D center() const { return (min + max) * 0.5f; }
    void setCenterSize(const Point3D& centre, float sx, float sy, float sz)
    {
        Point3D half = Point3D(sx, sy, sz) * 0.5f;
        min = centre - half;
        max = centre + half;
    }
    void moveCenterTo(const Point3D& p)
    {
        Point3D d = p - center();
        min += d;
        max += d;
    }
    // Replaces the box by the box around its eight corners transformed by m (translation
    // included).
    void transform(const Matrix4& m);
};
