/*
 * Matrix, quaternion and bounding box arithmetic. Points are transformed with m[0..2], m[4..6] and
 * m[8..10] as the columns of the rotation and m[12..14] as the translation, and the projection and
 * view builders follow this. The quaternion conversions and Matrix4::fromEuler store rows there
 * instead, so transformPoint applies the opposite turn for them unless the matrix is transposed.
 * Angles are in radians except in the result of toAxisAngle.
 */
#include "utils/Math3D.h"

#include "utils/Assert.h"
#include "utils/MathLib.h"

#include <cmath>

// ---- Matrix4 ---------------------------------------------------------------------------------

void Matrix4::multiply(Matrix4& out, const Matrix4& a, const Matrix4& b)
{
    // Computed aside so that out may be a or b, as operator*= needs. The result applies b first,
    // then a.
    float r[16];
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            r[4 * c + row] = a.m[row] * b.m[4 * c] + a.m[4 + row] * b.m[4 * c + 1] + a.m[8 + row] * b.m[4 * c + 2] +
                             a.m[12 + row] * b.m[4 * c + 3];
        }
    }
    std::memcpy(out.m, r, sizeof r);
}

Matrix4& Matrix4::operator*=(const Matrix4& other)
{
    multiply(*this, *this, other);
    return *this;
}

void Matrix4::invert()
{
    invertMatrix(*this, *this);
}

void Matrix4::transpose()
{
    // Each pair swaps element 4 * c + r with 4 * r + c, for instance 6 with 9; the diagonal stays.
    static const int pairs[6][2] = {{1, 4}, {2, 8}, {3, 12}, {6, 9}, {7, 13}, {11, 14}};
    for (const auto& p : pairs) {
        float t = m[p[0]];
        m[p[0]] = m[p[1]];
        m[p[1]] = t;
    }
}

void Matrix4::getTranslation(const Matrix4& m, Point3D& out)
{
    out.set(m.m[12], m.m[13], m.m[14]);
}

void Matrix4::transformPoint(Point3D& out, const Matrix4& m, float x, float y, float z)
{
    // The bottom row is ignored and nothing is divided by w, so projections cannot be applied this
    // way.
    const float* e = m.m;
    out.set(e[0] * x + e[4] * y + e[8] * z + e[12], e[1] * x + e[5] * y + e[9] * z + e[13],
            e[2] * x + e[6] * y + e[10] * z + e[14]);
}

void Matrix4::rotateXYZ(Point3D& out, float x, float y, float z, const Matrix4& m)
{
    const float* e = m.m;
    out.set(e[0] * x + e[4] * y + e[8] * z, e[1] * x + e[5] * y + e[9] * z, e[2] * x + e[6] * y + e[10] * z);
}

void Matrix4::rotateVector(Point3D& out, const Point3D& v, const Matrix4& m)
{
    rotateXYZ(out, v.x, v.y, v.z, m);
}

namespace {
// Takes one row of the inverse's 3x3 part and scales it to unit length.
Point3D inverseRow(const Matrix4& m, int row)
{
    Matrix4 inv;
    invertMatrix(inv, m);
    return Point3D(inv.m[row], inv.m[4 + row], inv.m[8 + row]).unit();
}
} // namespace

Point3D Matrix4::inverseRow0(const Matrix4& m)
{
    return inverseRow(m, 0);
}
Point3D Matrix4::inverseRow1(const Matrix4& m)
{
    return inverseRow(m, 1);
}
Point3D Matrix4::inverseRow2(const Matrix4& m)
{
    return inverseRow(m, 2);
}

// With ax a quarter turn and the rest 0, e[6] is -1 and e[9] is 1, so transformPoint takes (0, 1,
// 0) to (0, 0, -1).
void Matrix4::fromEuler(Matrix4& m, float ax, float ay, float az)
{
    const float cx = std::cos(ax), sx = std::sin(ax);
    const float cy = std::cos(ay), sy = std::sin(ay);
    const float cz = std::cos(az), sz = std::sin(az);
    float* e = m.m;
    e[0] = cy * cz;
    e[1] = -cy * sz;
    e[2] = sy;
    e[3] = 0.0f;
    e[4] = sx * sy * cz + cx * sz;
    e[5] = cx * cz - sx * sy * sz;
    e[6] = -sx * cy;
    e[7] = 0.0f;
    e[8] = sx * sz - cx * sy * cz;
    e[9] = cx * sy * sz + sx * cz;
    e[10] = cx * cy;
    e[11] = 0.0f;
    e[12] = e[13] = e[14] = 0.0f;
    e[15] = 1.0f;
}

// Maps the box to -1..1 on each axis: with l 0 and r 800, x 800 gives 800 * 2 / 800 - 1 = 1.
// Opposite sides must differ, being divisors.
void Matrix4::ortho(float l, float r, float t, float b, float n, float f)
{
    setIdentity(*this);
    m[0] = 2.0f / (r - l);
    m[5] = 2.0f / (t - b);
    m[10] = -2.0f / (f - n);
    m[12] = -(r + l) / (r - l);
    m[13] = -(t + b) / (t - b);
    m[14] = -(f + n) / (f - n);
}

void Matrix4::frustum(float l, float r, float t, float b, float n, float f)
{
    setIdentity(*this);
    m[0] = 2.0f * n / (r - l);
    m[5] = 2.0f * n / (t - b);
    m[8] = (r + l) / (r - l);
    m[9] = (t + b) / (t - b);
    m[10] = -(f + n) / (f - n);
    // Makes w equal to -z, so the later division by w shrinks what is farther away.
    m[11] = -1.0f;
    m[14] = -2.0f * f * n / (f - n);
    m[15] = 0.0f;
}

void Matrix4::perspective(float fovy, float aspect, float n, float f)
{
    setIdentity(*this);
    // fovy is the full vertical angle; for a quarter turn e is 1.
    const float e = 1.0f / std::tan(fovy * 0.5f);
    m[0] = e / aspect;
    m[5] = e;
    m[10] = (n + f) / (n - f);
    m[11] = -1.0f;
    m[14] = -2.0f * f * n / (f - n);
    m[15] = 0.0f;
}

void Matrix4::lookAt(const Point3D& eye, const Point3D& up, const Point3D& center)
{
    Point3D f = center - eye;
    f.unitize();
    // up need not be at right angles to the view, but must not be parallel to it, or the cross
    // product has no direction.
    Point3D s = f.cross(up);
    s.unitize();
    Point3D u = s.cross(f);
    u.unitize();
    m[0] = s.x;
    m[4] = s.y;
    m[8] = s.z;
    m[1] = u.x;
    m[5] = u.y;
    m[9] = u.z;
    m[2] = -f.x;
    m[6] = -f.y;
    m[10] = -f.z;
    m[3] = m[7] = m[11] = 0.0f;
    // Moves the eye to the origin; with -f in the third row the view looks along negative z.
    m[12] = -s.dot(eye);
    m[13] = -u.dot(eye);
    m[14] = f.dot(eye);
    m[15] = 1.0f;
}

void swizzleModelMatrix(Matrix4& m)
{
    float* e = m.m;
    // Copied first, as the loop overwrites all three columns. The new x is the old z negated, the
    // new y the old x negated, the new z the old y; the translation stays.
    const float ox[3] = {e[0], e[1], e[2]};
    const float oy[3] = {e[4], e[5], e[6]};
    const float oz[3] = {e[8], e[9], e[10]};
    for (int i = 0; i < 3; ++i) {
        e[i] = -oz[i];
        e[4 + i] = -ox[i];
        e[8 + i] = oy[i];
    }
}

// ---- Quaternion ------------------------------------------------------------------------------

void Quaternion::multiply(const Quaternion& q1, const Quaternion& q2, Quaternion& out)
{
    // Eight products combined: the classic form that needs fewer multiplications than the
    // sixteen of the textbook sum.
    const float a = (q1.w + q1.x) * (q2.w + q2.x);
    const float b = (q1.z - q1.y) * (q2.y - q2.z);
    const float c = (q1.w - q1.x) * (q2.y + q2.z);
    const float d = (q1.y + q1.z) * (q2.w - q2.x);
    const float e = (q1.x + q1.z) * (q2.x + q2.y);
    const float f = (q1.x - q1.z) * (q2.x - q2.y);
    const float g = (q1.w + q1.y) * (q2.w - q2.z);
    const float h = (q1.w - q1.y) * (q2.w + q2.z);
    // The order counts: for the unit x and y quaternions this gives +z, and swapped -z.
    const float w = b + (-e - f + g + h) * 0.5f;
    const float x = a - (e + f + g + h) * 0.5f;
    const float y = c + (e - f + g - h) * 0.5f;
    const float z = d + (e - f - g + h) * 0.5f;
    out = Quaternion(x, y, z, w);
}

void Quaternion::slerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion& out)
{
    // The condition's text is what the assertion reports; keep it compact.
    // clang-format off
    QB_ASSERT(t>=0.0f && t<=1.0f);
    // clang-format on
    Quaternion b = q2;
    float d = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
    // q and -q are the same rotation; negating one takes the shorter way round.
    if (d < 0.0f) {
        b = Quaternion(-q2.x, -q2.y, -q2.z, -q2.w);
        d = -d;
    }
    float w1, w2;
    // Near-equal inputs would divide by a sine close to 0, so they are blended linearly. That
    // branch also catches a d rounded above 1, which acos cannot take.
    if (1.0f - d > 1e-6f) {
        const float omega = std::acos(d);
        const float sinOmega = std::sin(omega);
        w1 = std::sin((1.0f - t) * omega) / sinOmega;
        w2 = std::sin(t * omega) / sinOmega;
    } else {
        w1 = 1.0f - t;
        w2 = t;
    }
    out = Quaternion(w1 * q1.x + w2 * b.x, w1 * q1.y + w2 * b.y, w1 * q1.z + w2 * b.z, w1 * q1.w + w2 * b.w);
}

void Quaternion::normalize(Quaternion& q)
{
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    q.x /= len;
    q.y /= len;
    q.z /= len;
    q.w /= len;
}

void Quaternion::conjugate(Quaternion& src, Quaternion& dst)
{
    // src itself is normalised too. At unit length the conjugate is the inverse rotation.
    normalize(src);
    dst = Quaternion(-src.x, -src.y, -src.z, src.w);
}

namespace {
// Needs a unit quaternion and leaves elements 3, 7 and 11 to 14 for the caller to set.
void setRotationElements(const Quaternion& q, float* o)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    o[0] = 1.0f - 2.0f * (y * y + z * z);
    o[1] = 2.0f * (x * y - z * w);
    o[2] = 2.0f * (x * z + y * w);
    o[4] = 2.0f * (x * y + z * w);
    o[5] = 1.0f - 2.0f * (x * x + z * z);
    o[6] = 2.0f * (y * z - x * w);
    o[8] = 2.0f * (x * z - y * w);
    o[9] = 2.0f * (y * z + x * w);
    o[10] = 1.0f - 2.0f * (x * x + y * y);
    o[15] = 1.0f;
}
} // namespace

void Quaternion::toMatrix(const Quaternion& q, Matrix4& out)
{
    float* o = out.m;
    setRotationElements(q, o);
    o[3] = o[7] = o[11] = 0.0f;
    o[12] = o[13] = o[14] = 0.0f;
}

void Quaternion::toMatrixWithPosition(const Quaternion& q, const Point3D& p, Matrix4& out)
{
    float* o = out.m;
    setRotationElements(q, o);
    // Rows are stored here, so the position ends each row instead of standing in 12 to 14.
    o[3] = p.x;
    o[7] = p.y;
    o[11] = p.z;
    o[12] = o[13] = o[14] = 0.0f;
}

void Quaternion::fromMatrix(Quaternion& q, const Matrix4& mat)
{
    const float* m = mat.m;
    const float trace = m[0] + m[5] + m[10] + 1.0f;
    // The sum equals 4 * w * w, so a half turn leaves nothing to divide by; then the largest
    // diagonal element picks the divisor. Half a turn about x has diagonal 1, -1, -1: s is 4 and x
    // is 1.
    if (trace > 1e-8f) {
        const float s = 2.0f * std::sqrt(trace);
        q = Quaternion((m[9] - m[6]) / s, (m[2] - m[8]) / s, (m[4] - m[1]) / s, s / 4.0f);
    } else if (m[0] > m[5] && m[0] > m[10]) {
        const float s = 2.0f * std::sqrt(1.0f + m[0] - m[5] - m[10]);
        q = Quaternion(s / 4.0f, (m[4] + m[1]) / s, (m[8] + m[2]) / s, (m[9] - m[6]) / s);
    } else if (m[5] > m[10]) {
        const float s = 2.0f * std::sqrt(1.0f + m[5] - m[0] - m[10]);
        q = Quaternion((m[4] + m[1]) / s, s / 4.0f, (m[9] + m[6]) / s, (m[2] - m[8]) / s);
    } else {
        const float s = 2.0f * std::sqrt(1.0f + m[10] - m[0] - m[5]);
        q = Quaternion((m[8] + m[2]) / s, (m[9] + m[6]) / s, s / 4.0f, (m[4] - m[1]) / s);
    }
}

void Quaternion::fromAxisAngle(Quaternion& q, float angle, float ax, float ay, float az)
{
    const float s = std::sin(angle * 0.5f);
    q = Quaternion(ax * s, ay * s, az * s, std::cos(angle * 0.5f));
}

void Quaternion::toAxisAngle(const Quaternion& src, Quaternion& dst)
{
    // The angle lands in w in degrees, whereas fromAxisAngle takes radians.
    const float a = 2.0f * std::acos(src.w);
    const float s = std::sin(a * 0.5f);
    dst = Quaternion(src.x / s, src.y / s, src.z / s, a * 180.0f / 3.1415927f);
}

void Quaternion::fromEuler(float a1, float a2, float a3, Quaternion& out)
{
    const float c1 = std::cos(a1 * 0.5f), s1 = std::sin(a1 * 0.5f);
    const float c2 = std::cos(a2 * 0.5f), s2 = std::sin(a2 * 0.5f);
    const float c3 = std::cos(a3 * 0.5f), s3 = std::sin(a3 * 0.5f);
    // Turns about x by a1 first, then about y, then about z.
    out = Quaternion(s1 * c2 * c3 - c1 * s2 * s3, c1 * s2 * c3 + s1 * c2 * s3, c1 * c2 * s3 - s1 * s2 * c3,
                     c1 * c2 * c3 + s1 * s2 * s3);
}

// ---- BoundingBox -----------------------------------------------------------------------------

void BoundingBox::transform(const Matrix4& m)
{
    const Point3D lo = min, hi = max;
    setEmpty();
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of corner choose high or low per axis, so 5 is high x, low y, high z.
        // The new box encloses the turned one and may be larger.
        Point3D p;
        Matrix4::transformPoint(p, m, (corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                                (corner & 4) ? hi.z : lo.z);
        extend(p);
    }
}
