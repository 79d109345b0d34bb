#pragma once
// Vector and quaternion operations of the physics asset reader and builder. Quaternions are
// x y z w; angles in files are degrees. The records are packed plain floats so that member values
// are written straight into them.

namespace nxml {

constexpr float kDegToRad = 0.017453292f;

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};
// A 3 x 3 matrix, row by row.
struct Mat33 {
    float m[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    float& at(int row, int col) { return m[row * 3 + col]; }
    float at(int row, int col) const { return m[row * 3 + col]; }
};
struct Int3 {
    int a = 0, b = 0, c = 0;
};
// A pose as rotation rows and translation.
struct Transform34 {
    Mat33 rotation;
    Vec3 translation;
};

static_assert(sizeof(Vec3) == 12 && sizeof(Quat) == 16 && sizeof(Mat33) == 36 && sizeof(Int3) == 12,
              "member records are packed floats and ints");

inline Vec3 vec3(float x, float y, float z)
{
    return Vec3{x, y, z};
}
inline Vec3 operator+(const Vec3& a, const Vec3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(const Vec3& a, const Vec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator-(const Vec3& a)
{
    return {-a.x, -a.y, -a.z};
}
inline Vec3 operator*(const Vec3& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline bool operator==(const Vec3& a, const Vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline float dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 cross(const Vec3& a, const Vec3& b);
Vec3 normalized(const Vec3& a); // a zero vector stays zero
Vec3 minimum(const Vec3& a, const Vec3& b);
Vec3 maximum(const Vec3& a, const Vec3& b);

// Rotation about axis (normalised here) by an angle in degrees.
Quat quatFromAxisAngle(const Vec3& axis, float degrees);
// Hamilton product a * b.
Quat operator*(const Quat& a, const Quat& b);
Quat conjugate(const Quat& q);
// v turned by q.
Vec3 rotate(const Quat& q, const Vec3& v);
// Rotation matrix of q, row by row.
Mat33 toMatrix(const Quat& q);
Quat fromMatrix(const Mat33& m);
Vec3 row(const Mat33& m, int r);
// The shortest-arc rotation turning direction a into direction b (a half turn about x when they
// are opposite).
Quat shortestArc(const Vec3& a, const Vec3& b);

} // namespace nxml
