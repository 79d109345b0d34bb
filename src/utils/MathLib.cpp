/*
 * Maths helpers: single-precision determinants, inversion, Euler angles, vectors and a circle fit,
 * then double-precision matrices in OpenGL's column-major layout, where element 4c + r is row r of
 * column c. Larger functions build on smaller ones: invertMatrix on det3 and det2,
 * perspectiveMatrix on frustumMatrix, lookAtMatrix on the local vector helpers. Matrix results
 * come back through a reference, and the inverses, transpose and product work in a local buffer,
 * so the output may be the input itself.
 */
#include "utils/MathLib.h"

#include "utils/Assert.h"
#include "utils/Log.h"
#include "utils/Random.h"

#include <cmath>
#include <cstring>
#include <utility>

float det2(float a, float b, float c, float d)
{
    return a * d - b * c;
}

// Expands along a1, b1, c1. Transposition leaves a determinant unchanged, so the triples may be
// rows or columns.
float det3(float a1, float a2, float a3, float b1, float b2, float b3, float c1, float c2, float c3)
{
    return a1 * det2(b2, b3, c2, c3) - b1 * det2(a2, a3, c2, c3) + c1 * det2(a2, a3, b2, b3);
}

// The caller must pass an invertible matrix, since the determinant is divided by without a test;
// invertMatrixD is the one that reports a singular input.
void invertMatrix(Matrix4& out, const Matrix4& in)
{
    // Read as rows of four (row i = elements 4i..4i+3); element 4i + j of the result is the
    // signed minor with row j and column i struck out (the adjugate). Transposition commutes with
    // inversion, so this is the inverse in either layout.
    const float* a = in.m;
    float r[16];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float v[9];
            int k = 0;
            for (int row = 0; row < 4; ++row) {
                if (row == j)
                    continue;
                for (int col = 0; col < 4; ++col) {
                    if (col != i)
                        v[k++] = a[4 * row + col];
                }
            }
            const float minor = det3(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
            r[4 * i + j] = ((i + j) & 1) ? -minor : minor;
        }
    }
    // r[0], r[4], r[8] and r[12] are already the signed minors of row 0. For twice the identity
    // this gives 2 * 8 = 16, and 8 / 16 puts 0.5 on the diagonal.
    const float det = a[0] * r[0] + a[1] * r[4] + a[2] * r[8] + a[3] * r[12];
    const float inv = 1.0f / det;
    for (int e = 0; e < 16; ++e)
        out.m[e] = r[e] * inv;
}

// ---- Euler angles ----------------------------------------------------------------------------

void getEulerNASA(const Matrix4& mat, float& heading, float& attitude, float& bank)
{
    const float* m = mat.m;
    // m[4] is the sine of attitude. Past 0.998, about 86.4 degrees, heading and bank turn about
    // nearly the same axis and cannot be told apart, so the whole turn goes to heading. The
    // general formulas would hand atan2 two values close to 0 there.
    if (m[4] > 0.998f) {
        heading = std::atan2(m[2], m[10]);
        attitude = 1.5707964f;
        bank = 0.0f;
    } else if (m[4] < -0.998f) {
        heading = std::atan2(m[2], m[10]);
        attitude = -1.5707964f;
        bank = 0.0f;
    } else {
        // For a rotation matrix both atan2 arguments carry the cosine of attitude as a common
        // factor, which cancels.
        heading = std::atan2(-m[8], m[0]);
        bank = std::atan2(-m[6], m[5]);
        attitude = std::asin(m[4]);
    }
}

// Works out all three angles, in radians, to return one; code that wants several should call
// getEulerNASA once.
float getEulerOutof(const Matrix4& m, int which)
{
    float heading, attitude, bank;
    getEulerNASA(m, heading, attitude, bank);
    switch (which) {
    case kEulerHeading:
        return heading;
    case kEulerAttitude:
        return attitude;
    case kEulerBank:
        return bank;
    default:
        logMessage(&LOG_ERROR, "invalid getEulerOutof NASA in mathlib");
        QB_FATAL("invalid getEulerOutof selector");
    }
}

// ---- Vectors, random floats, fits ------------------------------------------------------------

float randomFloat(float a, float b)
{
    const int r = qb::rand();
    // A draw of 0 gives a and a draw of kMax gives b, up to rounding; b may be below a.
    return a + (b - a) * (static_cast<float>(r) / static_cast<float>(qb::Random::kMax));
}

float dot(const Point3D& p, const Point3D& q)
{
    return p.x * q.x + p.y * q.y + p.z * q.z;
}

float dot6(float ax, float ay, float az, float bx, float by, float bz)
{
    return ax * bx + ay * by + az * bz;
}

void normalizeVector(Point3D& v)
{
    v /= std::sqrt(v.magsquared());
}

// Iterative fit: each round takes the mean distance to the points and the mean unit direction from
// them to the centre, then moves the centre to average + direction * distance. The caller's points
// are flattened in place. If the rounds run out, false comes back with the last estimate in centre
// and radius; empty or null input leaves both untouched.
bool fitCircleXZ(int count, Point3D* points, int maxIterations, Point3D& centre, float& radius)
{
    if (count < 1 || points == nullptr)
        return false;
    // Every point goes to the ground plane, the first included: a height left on one point would
    // lengthen its distance and pull the fit off.
    Point3D average;
    for (int i = 0; i < count; ++i) {
        points[i].y = 0.0f;
        average += points[i];
    }
    average /= static_cast<float>(count);
    centre = average;
    for (int iteration = 0; iteration < maxIterations; ++iteration) {
        const Point3D previous = centre;
        centre.y = 0.0f;
        float meanLength = 0.0f;
        Point3D meanDirection;
        for (int i = 0; i < count; ++i) {
            const Point3D d = points[i] - centre;
            const float len = d.mag();
            // A point on the centre has no direction and would divide by 0. It still counts in the
            // divisor below, with length 0.
            if (len > 1e-7f) {
                meanLength += len;
                meanDirection -= d / len;
            }
        }
        meanLength /= static_cast<float>(count);
        meanDirection /= static_cast<float>(count);
        // Points at x = 10 and x = -10 average to the origin; their directions cancel, so the
        // centre stays there and the radius is 10.
        centre = average + meanDirection * meanLength;
        radius = meanLength;
        if (std::fabs(centre.x - previous.x) <= 1.0f && std::fabs(centre.z - previous.z) <= 1.0f)
            return true;
    }
    return false;
}

// ---- Double precision ------------------------------------------------------------------------

void frustumMatrix(Matrix4d& out, double l, double r, double b, double t, double n, double f)
{
    double* o = out.m;
    for (int i = 0; i < 16; ++i)
        o[i] = 0.0;
    o[0] = 2.0 * n / (r - l);
    o[5] = 2.0 * n / (t - b);
    o[8] = (r + l) / (r - l);
    o[9] = (t + b) / (t - b);
    // Depth -n maps to -1 and -f to +1 after the division by w, which o[11] makes -z. With n = 1
    // and f = 3, o[10] is -2 and o[14] is -3: z = -1 gives -1 / 1 and z = -3 gives 3 / 3.
    o[10] = -(f + n) / (f - n);
    o[11] = -1.0;
    o[14] = -2.0 * f * n / (f - n);
}

void perspectiveMatrix(Matrix4d& out, double fovy, double aspect, double n, double f)
{
    // fovy is the full vertical angle in degrees; dividing by 360 gives half of it in radians. For
    // 90 degrees and n = 1, e is 1.
    const double e = std::tan(fovy * 3.14159265358979323846 / 360.0) * n;
    frustumMatrix(out, -e * aspect, e * aspect, -e, e, n, f);
}

namespace {
// Leaves a zero vector alone, so lookAtMatrix gets zero axes instead of NaN when eye and centre
// coincide.
void normalizeIfNonZero(double* v)
{
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len != 0.0) {
        v[0] /= len;
        v[1] /= len;
        v[2] /= len;
    }
}

// out must not overlap a or b, which are still read after out[0] is written.
void crossD(const double* a, const double* b, double* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
} // namespace

void lookAtMatrix(Matrix4d& out, double eyeX, double eyeY, double eyeZ, double centerX, double centerY, double centerZ,
                  double upX, double upY, double upZ)
{
    const double eye[3] = {eyeX, eyeY, eyeZ};
    const double up[3] = {upX, upY, upZ};
    // Points from the centre back to the eye, so the view looks along its own -z axis.
    double z[3] = {eyeX - centerX, eyeY - centerY, eyeZ - centerZ};
    double x[3], y[3];
    crossD(up, z, x);
    crossD(z, x, y); // from the unnormalised x
    normalizeIfNonZero(z);
    normalizeIfNonZero(x);
    normalizeIfNonZero(y);
    double* o = out.m;
    for (int i = 0; i < 3; ++i) {
        o[4 * i] = x[i];
        o[4 * i + 1] = y[i];
        o[4 * i + 2] = z[i];
    }
    o[3] = o[7] = o[11] = 0.0;
    // The eye projected on each axis and negated, which sends the eye itself to the origin.
    o[12] = -(eye[0] * x[0] + eye[1] * x[1] + eye[2] * x[2]);
    o[13] = -(eye[0] * y[0] + eye[1] * y[1] + eye[2] * y[2]);
    o[14] = -(eye[0] * z[0] + eye[1] * z[1] + eye[2] * z[2]);
    o[15] = 1.0;
}

// Gauss-Jordan elimination: the row operations that turn the left half into the identity turn the
// right half into the inverse. When a column has only zeros left to pivot on, it returns false and
// out is untouched.
bool invertMatrixD(Matrix4d& out, const Matrix4d& in)
{
    // Augmented [A | I] with A[r][c] = element 4c + r.
    double a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = in.m[4 * c + r];
            a[r][4 + c] = (r == c) ? 1.0 : 0.0;
        }
    }
    for (int col = 0; col < 4; ++col) {
        // Taking the largest remaining entry limits rounding error and avoids a 0 on the diagonal
        // where a row swap can.
        int pivot = col;
        for (int r = col + 1; r < 4; ++r) {
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        }
        if (a[pivot][col] == 0.0)
            return false;
        if (pivot != col) {
            for (int k = 0; k < 8; ++k)
                std::swap(a[pivot][k], a[col][k]);
        }
        const double scale = 1.0 / a[col][col];
        for (int k = 0; k < 8; ++k)
            a[col][k] *= scale;
        for (int r = 0; r < 4; ++r) {
            if (r == col)
                continue;
            // Saved first, because the loop overwrites a[r][col] at k = col while later columns
            // still need the old value.
            const double factor = a[r][col];
            if (factor == 0.0)
                continue;
            for (int k = 0; k < 8; ++k)
                a[r][k] -= factor * a[col][k];
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            out.m[4 * c + r] = a[r][4 + c];
    }
    return true;
}

void transposeD(Matrix4d& out, const Matrix4d& in)
{
    double t[16];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            t[4 * c + r] = in.m[4 * r + c];
    }
    std::memcpy(out.m, t, sizeof t);
}

void addD(Matrix4d& out, const Matrix4d& a, const Matrix4d& b)
{
    for (int i = 0; i < 16; ++i)
        out.m[i] = a.m[i] + b.m[i];
}

// Computes a * b, so on a column vector b acts first and a second.
void multiplyD(Matrix4d& out, const Matrix4d& a, const Matrix4d& b)
{
    double r[16];
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            r[4 * c + row] = a.m[row] * b.m[4 * c] + a.m[4 + row] * b.m[4 * c + 1] + a.m[8 + row] * b.m[4 * c + 2] +
                             a.m[12 + row] * b.m[4 * c + 3];
        }
    }
    std::memcpy(out.m, r, sizeof r);
}

void copyD(Matrix4d& out, const Matrix4d& in)
{
    std::memmove(out.m, in.m, sizeof out.m);
}
