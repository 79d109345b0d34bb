#pragma once
// The math library: free functions over the types of Math3D.h.

#include "utils/Math3D.h"

// ---- Determinants and the float inverse ------------------------------------------------------

// a*d - b*c.
float det2(float a, float b, float c, float d);
// The 3x3 determinant with columns (a1, a2, a3), (b1, b2, b3), (c1, c2, c3).
float det3(float a1, float a2, float a3, float b1, float b2, float b3, float c1, float c2, float c3);
// out = adjugate(in) / det(in). No singularity test: a singular matrix yields infinities or
// NaNs. out may alias in.
void invertMatrix(Matrix4& out, const Matrix4& in);

// ---- Euler angles ----------------------------------------------------------------------------

// Heading, attitude and bank of a rotation matrix (radians). Near the poles (m4 beyond +-0.998)
// attitude is +-1.5707964, bank 0 and heading atan2(m2, m10); otherwise heading =
// atan2(-m8, m0), bank = atan2(-m6, m5), attitude = asin(m4). Reads back single-axis angles of
// Matrix4::fromEuler (ax -> bank, ay -> heading, az -> attitude); combined angles do not return
// unchanged.
void getEulerNASA(const Matrix4& m, float& heading, float& attitude, float& bank);
// The selectors of getEulerOutof. They share their numbers with the entities' axis codes
// (AbstractEntity::kAxis*), but only the heading's code means the same axis in both.
constexpr int kEulerHeading = 10;
constexpr int kEulerAttitude = 11;
constexpr int kEulerBank = 12;
// One angle of getEulerNASA, chosen by a kEuler* selector. Any other selector is a programming
// error: logged, then fatal.
float getEulerOutof(const Matrix4& m, int which);

// ---- Vectors, random floats, fits ------------------------------------------------------------

// a + (b - a) * r / 32767 with r the next draw of the project generator: both ends can occur.
float randomFloat(float a, float b);
float dot(const Point3D& p, const Point3D& q);
float dot6(float ax, float ay, float az, float bx, float by, float bz);
// Divides v by its exact length in place (a zero vector gives NaNs).
void normalizeVector(Point3D& v);

// Least-squares circle through points in the ground plane (x-z). Sets the y of every point to 0
// and starts from their average; iterates until the centre moves by at most 1.0 in x and z (then
// returns true) or maxIterations pass (false). Lengths use the fast root. The iteration creeps
// towards the centre, so a step of 1.0 stops it early: the fit is rough on short arcs. count < 1 returns false
// and leaves centre and radius alone.
bool fitCircleXZ(int count, Point3D* points, int maxIterations, Point3D& centre, float& radius);

// ---- Double precision (light projections of the shadow passes) -------------------------------

// Sixteen doubles in Matrix4's element order; default identity.
struct Matrix4d {
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// glFrustum's matrix (bottom before top here); every element not set is 0.
void frustumMatrix(Matrix4d& out, double l, double r, double b, double t, double n, double f);
// gluPerspective's matrix; fovy in DEGREES.
void perspectiveMatrix(Matrix4d& out, double fovy, double aspect, double n, double f);
// gluLookAt's matrix; a zero-length axis is left unnormalised.
void lookAtMatrix(Matrix4d& out, double eyeX, double eyeY, double eyeZ, double centerX, double centerY, double centerZ,
                  double upX, double upY, double upZ);
// Gauss-Jordan with partial pivoting. False (out untouched) when the matrix is singular.
bool invertMatrixD(Matrix4d& out, const Matrix4d& in);
void transposeD(Matrix4d& out, const Matrix4d& in);
void addD(Matrix4d& out, const Matrix4d& a, const Matrix4d& b);
// out = a*b as Matrix4::multiply; out may alias a or b.
void multiplyD(Matrix4d& out, const Matrix4d& a, const Matrix4d& b);
void copyD(Matrix4d& out, const Matrix4d& in);
