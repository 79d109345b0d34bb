/*
 * Checks the vector, matrix, quaternion and bounding box maths against values worked out by hand
 * or by the small reference functions at the top, which do not call the operation under test. Many
 * expected lengths are deliberately not round: the fast roots are approximate, and their error
 * reaches lengths, unit vectors and the look-at matrix. Figures such as 0.9983072 and 4.9353614
 * therefore have to change together if the approximation does. Matrices store columns one after
 * the other with the translation in elements 12 to 14, but the quaternion conversions write the
 * transposed arrangement.
 */
#include "utils/Math3D.h"

#include "support/PointChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

namespace {

using qbtest::expectPoint;
using qbtest::kPi;

// Textbook matrix product (row-major thinking on column-major storage), written independently of
// Matrix4::multiply.
Matrix4 product(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            // Summed in double, so that the reference adds next to no rounding error of its own to
            // the comparison.
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += double(a.m[k * 4 + row]) * double(b.m[col * 4 + k]);
            r.m[col * 4 + row] = float(s);
        }
    return r;
}

// Relies on a new Matrix4 being the identity and fills in only the fourth column.
Matrix4 translation(float x, float y, float z)
{
    Matrix4 t;
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    return t;
}

// A turn by angle about y in the column-major convention: x axis -> (c, 0, -s).
Matrix4 turnY(float angle)
{
    Matrix4 r;
    const float c = std::cos(angle), s = std::sin(angle);
    r.m[0] = c;
    r.m[2] = -s;
    r.m[8] = s;
    r.m[10] = c;
    return r;
}

// The tolerance is absolute and applies to each element, so matrices with large entries need a
// wider one.
void expectMatrixNear(const Matrix4& a, const Matrix4& b, float tol)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

// The reference for a * b, written out by component with w last. As a rotation the product applies
// b first and then a. Nothing is normalised.
Quaternion hamilton(const Quaternion& a, const Quaternion& b)
{
    return Quaternion(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

// Uses half the angle, as unit quaternions do: a quarter turn about z gives z = w = 0.7071. The
// axis has to have length 1 for the result to be a rotation.
Quaternion axisAngle(float angle, float x, float y, float z)
{
    return Quaternion(x * std::sin(angle / 2), y * std::sin(angle / 2), z * std::sin(angle / 2), std::cos(angle / 2));
}

// Compares component by component, so q and -q count as different although they are the same
// rotation; a caller that may get either has to settle the sign first.
void expectQuat(const Quaternion& q, const Quaternion& e, float tol = 1e-5f)
{
    EXPECT_NEAR(q.x, e.x, tol);
    EXPECT_NEAR(q.y, e.y, tol);
    EXPECT_NEAR(q.z, e.z, tol);
    EXPECT_NEAR(q.w, e.w, tol);
}

} // namespace

// ---- Fast roots ------------------------------------------------------------------------------

TEST(FastRoots, WorkedValues)
{
    // These are the approximation's own results, not the true roots: 2 gives 1.3937571 instead of
    // 1.4142136, about 1.45 % too small. From 25 to 100 the argument grows fourfold and the result
    // exactly doubles.
    struct Case {
        float s, root;
    } cases[] = {{1.0f, 1.0016929f}, {2.0f, 1.3937571f}, {25.0f, 4.9353614f}, {100.0f, 9.8707228f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(fastSqrt(c.s), c.root) << "s = " << c.s;
    EXPECT_FLOAT_EQ(invSqrt(1.0f), 0.9983072f);
    // The fast root of zero is a tiny positive number, not zero, so a length must not be compared
    // with 0 to detect a zero vector.
    EXPECT_NEAR(fastSqrt(0.0f), 5.04e-20f, 0.01e-20f);
}

TEST(FastRoots, RelativeErrorStaysWithinOneAndAHalfPercent)
{
    // Multiplying by 1.37 spreads about 95 samples evenly over thirteen powers of ten, where a
    // fixed step would hardly touch the small values.
    for (float s = 1e-6f; s < 1e7f; s *= 1.37f) {
        const double exact = std::sqrt(double(s));
        // The root may be off by 1.6 %, the inverse root by only 0.18 %, so the two are not
        // equally good and cannot stand in for each other.
        EXPECT_NEAR(fastSqrt(s) / exact, 1.0, 0.016) << s;
        EXPECT_NEAR(invSqrt(s) * exact, 1.0, 0.0018) << s;
    }
}

// ---- Point3D ---------------------------------------------------------------------------------

TEST(Point3D, ArithmeticLeavesOperandsAndIsComponentwise)
{
    const Point3D p(1, 2, 3), q(4, -5, 6);
    expectPoint(Point3D(), 0, 0, 0);
    expectPoint(p + q, 5, -3, 9);
    expectPoint(p - q, -3, 7, -3);
    expectPoint(p * 2.0f, 2, 4, 6);
    expectPoint(p / 4.0f, 0.25f, 0.5f, 0.75f);
    expectPoint(p, 1, 2, 3);
    Point3D r = p;
    expectPoint(r += q, 5, -3, 9);
    expectPoint(r *= 2.0f, 10, -6, 18);
    expectPoint(r /= 2.0f, 5, -3, 9);
    r.set(7, 8, 9);
    expectPoint(r, 7, 8, 9);
    EXPECT_FLOAT_EQ(p.dot(q), 4 - 10 + 18);
    expectPoint(Point3D(1, 0, 0).cross(Point3D(0, 1, 0)), 0, 0, 1);
    // Written out as the formula, giving (27, 6, -13); the negative component of q would reveal a
    // wrong sign.
    expectPoint(p.cross(q), 2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4);
    EXPECT_FLOAT_EQ(p.magsquared(), 14);
    // Division has no guard against zero: the result is infinite and it is up to the caller to
    // avoid it.
    EXPECT_TRUE(std::isinf((p / 0.0f).x));
}

TEST(Point3D, LengthsUseTheFastRoot)
{
    // The squared length is 9 + 16 = 25, and the fast root of 25 is 4.9353614 instead of 5.
    EXPECT_FLOAT_EQ(Point3D(3, 4, 0).mag(), 4.9353614f);
    EXPECT_FLOAT_EQ(Point3D(1, 0, 0).mag(), 1.0016929f);
    EXPECT_NEAR(Point3D().mag(), 5.04e-20f, 0.01e-20f);
    const Point3D a(1, 1, 1), b(4, 5, 1);
    EXPECT_FLOAT_EQ(a.dist2(b), 25.0f); // exact
    EXPECT_FLOAT_EQ(a.dist(b), 4.9353614f);
    EXPECT_NEAR(a.dist(a), 5.04e-20f, 0.01e-20f);
}

TEST(Point3D, UnitOfZeroIsZeroAndUnitIsSlightlyShort)
{
    const Point3D zero;
    const Point3D u = zero.unit();
    EXPECT_FALSE(std::isnan(u.x) || std::isnan(u.y) || std::isnan(u.z));
    // The tolerance of 0 demands an exact zero vector, so callers may normalise a zero vector
    // without getting NaN.
    expectPoint(u, 0, 0, 0, 0);
    Point3D z2;
    z2.unitize();
    expectPoint(z2, 0, 0, 0, 0);

    // The squared length is 4; multiplying 2 by the approximate inverse root gives 0.9983072
    // instead of 1. Unit vectors from here are about 0.17 % short.
    EXPECT_FLOAT_EQ(Point3D(2, 0, 0).unit().x, 0.9983072f);
    Point3D v(0, -2, 0);
    v.unitize();
    expectPoint(v, 0, -0.9983072f, 0);
}

TEST(Point3D, RotateFollowsTheRightHandRule)
{
    // The quarter turns fix the direction: about y, x goes to -z and z goes to x. The turn by 0.7
    // checks both sine terms, and the full turn has to come back to its start.
    struct Case {
        Point3D p, axis;
        float angle;
        Point3D expected;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, kPi / 2, {0, 0, -1}},
        {{0, 0, 1}, {0, 1, 0}, kPi / 2, {1, 0, 0}},
        {{1, 0, 0}, {0, 0, 1}, kPi / 2, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, kPi / 2, {0, 0, 1}},
        {{1, 2, 3},
         {1, 0, 0},
         0.7f,
         {1, 2 * std::cos(0.7f) - 3 * std::sin(0.7f), 2 * std::sin(0.7f) + 3 * std::cos(0.7f)}},
        {{5, 6, 7}, {0, 1, 0}, 2 * kPi, {5, 6, 7}},
        {{2, 3, 4}, {1, 0, 0}, kPi, {2, -3, -4}},
    };
    for (const auto& c : cases) {
        const Point3D r = c.p.rotate(c.axis, c.angle);
        expectPoint(r, c.expected.x, c.expected.y, c.expected.z, 1e-5f);
        Point3D s = c.p;
        // This variant takes cosine and sine in that order, for callers that turn many points by
        // one angle. It must agree with rotate more closely than either has to agree with the
        // expected value.
        s.rotateSelfCosSin(c.axis, std::cos(c.angle), std::sin(c.angle));
        expectPoint(s, r.x, r.y, r.z, 1e-6f);
    }
    // Rotation about a diagonal axis keeps the length and the component along the axis.
    const float k = 1.0f / std::sqrt(3.0f);
    // The axis is normalised with std::sqrt, because unit() would leave it slightly short and the
    // length check below allows only 1e-5.
    const Point3D axis(k, k, k), p(1, -2, 0.5f);
    const Point3D r = p.rotate(axis, 1.1f);
    EXPECT_NEAR(r.magsquared(), p.magsquared(), 1e-5f);
    EXPECT_NEAR(r.dot(axis), p.dot(axis), 1e-5f);
    // A third of a turn about the diagonal cycles the axes.
    expectPoint(Point3D(1, 0, 0).rotate(axis, 2 * kPi / 3), 0, 1, 0);
}

TEST(Point3D, RotateSelfTurnsAboutTheCentre)
{
    const Point3D centre(10, 0, 5), axis(0, 1, 0);
    Point3D c = centre;
    c.rotate_self(axis, centre, 1.3f);
    expectPoint(c, 10, 0, 5);
    // Relative to the centre the point is (1, 2, 0); the quarter turn about y makes it (0, 2, -1),
    // and adding the centre back gives (10, 2, 4).
    Point3D p(11, 2, 5);
    p.rotate_self(axis, centre, kPi / 2);
    expectPoint(p, 10, 2, 4);
}

TEST(Point3D, LerpStartsAtTheSecondArgumentAndSwapExchanges)
{
    const Point3D a(1, 2, 3), b(5, 6, 7);
    // The weight belongs to the first argument, the reverse of the usual order: at 0.25 the x
    // value is 5 + 0.25 * (1 - 5) = 4.
    expectPoint(lerp(a, b, 0), 5, 6, 7);
    expectPoint(lerp(a, b, 1), 1, 2, 3);
    expectPoint(lerp(a, b, 0.25f), 4, 5, 6);
    Point3D x = a, y = b;
    swap(x, y);
    expectPoint(x, 5, 6, 7);
    expectPoint(y, 1, 2, 3);
}

// ---- Matrix4 ---------------------------------------------------------------------------------

TEST(Matrix4, DefaultIsIdentityAndLayoutIsColumnMajor)
{
    Matrix4 m;
    // Elements 0, 5, 10 and 15 are the diagonal, hence the test for multiples of 5.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f);
    m = translation(1, 2, 3);
    Point3D p;
    Matrix4::transformPoint(p, m, 4, 5, 6);
    expectPoint(p, 5, 7, 9);
    // rotateVector leaves the translation out, which is what directions need; transformPoint above
    // added it.
    Matrix4::rotateVector(p, Point3D(4, 5, 6), m);
    expectPoint(p, 4, 5, 6);
    Matrix4::getTranslation(m, p);
    expectPoint(p, 1, 2, 3);
    // element() hands out a pointer into the matrix itself, so writing through it changes the
    // matrix.
    EXPECT_EQ(m.element(12), &m.m[12]);
    Matrix4::setIdentity(m);
    EXPECT_EQ(m[12], 0.0f);
}

TEST(Matrix4, MultiplyAppliesTheRightOperandFirst)
{
    // T * R rotates first, then translates.
    Matrix4 tr;
    Matrix4::multiply(tr, translation(10, 0, 0), turnY(kPi / 2));
    Point3D p;
    Matrix4::transformPoint(p, tr, 1, 0, 0);
    expectPoint(p, 10, 0, -1);
    Matrix4 rt;
    // The same factors the other way round: the point first moves to (11, 0, 0) and then turns to
    // (0, 0, -11).
    Matrix4::multiply(rt, turnY(kPi / 2), translation(10, 0, 0));
    Matrix4::transformPoint(p, rt, 1, 0, 0);
    expectPoint(p, 0, 0, -11);

    // General matrices against an independent product, with aliasing.
    Matrix4 a, b;
    // Small whole and half numbers without symmetry, so a product with swapped operands, rows or
    // columns cannot match by chance.
    for (int i = 0; i < 16; ++i) {
        a.m[i] = float((i * 7) % 11) - 5.0f;
        b.m[i] = float((i * 5) % 13) * 0.5f - 3.0f;
    }
    const Matrix4 expected = product(a, b);
    Matrix4 out;
    Matrix4::multiply(out, a, b);
    expectMatrixNear(out, expected, 1e-4f);
    Matrix4 c = a;
    c *= b;
    expectMatrixNear(c, expected, 1e-4f);
    Matrix4 sq = a;
    // Both operands and the result are the same object here, so the product must not overwrite
    // elements it still has to read.
    sq *= sq;
    expectMatrixNear(sq, product(a, a), 1e-4f);
}

TEST(Matrix4, InvertGivesTheInverseAndSingularGivesNonFinite)
{
    Matrix4 m;
    Matrix4::multiply(m, translation(3, -4, 5), turnY(0.6f));
    // With the scale the upper part is no longer a pure rotation, so transposing it would not be
    // enough to invert it.
    m.m[0] *= 2.0f; // a scale too
    Matrix4 persp;
    persp.perspective(1.0f, 1.5f, 0.5f, 1000.0f);
    Matrix4 general;
    for (int i = 0; i < 16; ++i)
        general.m[i] = float((i * 7) % 11) - 5.0f + (i % 5 == 0 ? 12.0f : 0.0f);
    for (const Matrix4& in : {m, persp, general}) {
        Matrix4 inv = in;
        inv.invert();
        expectMatrixNear(product(in, inv), Matrix4(), 1e-4f);
        expectMatrixNear(product(inv, in), Matrix4(), 1e-4f);
    }
    Matrix4 singular;
    // A zero on the diagonal of the identity makes the determinant zero. The expected sign of
    // failure is an infinite or NaN element, so a caller that may hold a singular matrix has to
    // look for one.
    singular.m[5] = 0.0f;
    singular.invert();
    bool anyNonFinite = false;
    for (float v : singular.m)
        anyNonFinite |= !std::isfinite(v);
    EXPECT_TRUE(anyNonFinite);
}

TEST(Matrix4, TransposeSwapsAcrossTheDiagonal)
{
    Matrix4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = float(i);
    m.transpose();
    // Element 4c + r now holds what stood at 4r + c; element 1, for example, holds 4.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(m.m[4 * c + r], float(4 * r + c));
}

TEST(Matrix4, InverseRowsAreTheViewAxesInTheWorld)
{
    // A view matrix that turns the world 90 degrees about y: its inverse maps the camera axes back.
    Matrix4 view;
    Matrix4::multiply(view, turnY(kPi / 2), translation(0, 0, -5));
    // The rows come back with length 0.9983072, the figure the fast inverse root gives for 1, so
    // the expected axes are scaled by it. The translation by -5 must not influence them.
    const Point3D r0 = Matrix4::inverseRow0(view);
    const Point3D r1 = Matrix4::inverseRow1(view);
    const Point3D r2 = Matrix4::inverseRow2(view);
    // Inverse of a rotation is its transpose: row r of the inverse = column r of the rotation.
    expectPoint(r0, view.m[0] * 0.9983072f, view.m[1] * 0.9983072f, view.m[2] * 0.9983072f, 1e-5f);
    expectPoint(r1, view.m[4] * 0.9983072f, view.m[5] * 0.9983072f, view.m[6] * 0.9983072f, 1e-5f);
    expectPoint(r2, view.m[8] * 0.9983072f, view.m[9] * 0.9983072f, view.m[10] * 0.9983072f, 1e-5f);
}

TEST(Matrix4, FromEulerIsARotationWithTheStatedElements)
{
    const float ax = 0.3f, ay = -0.8f, az = 1.2f;
    Matrix4 m;
    // A leftover value that fromEuler has to clear: it must set the whole matrix, not just the
    // rotation part.
    m.m[12] = 9;
    Matrix4::fromEuler(m, ax, ay, az);
    // Orthonormal: R * R^T = I.
    Matrix4 t = m;
    t.transpose();
    expectMatrixNear(product(m, t), Matrix4(), 1e-5f);
    // The signs are opposite to those of turnY, which has -sin in element 2: a positive angle here
    // turns the other way when the matrix is applied to a point.
    EXPECT_NEAR(m.m[2], std::sin(ay), 1e-6f);
    EXPECT_NEAR(m.m[6], -std::sin(ax) * std::cos(ay), 1e-6f);
    EXPECT_NEAR(m.m[1], -std::cos(ay) * std::sin(az), 1e-6f);
    EXPECT_EQ(m.m[12], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);
}

TEST(Matrix4, ProjectionsMapTheViewVolumeToTheUnitCube)
{
    // Applies the full matrix and divides by w, which the perspective matrices need; for ortho w
    // stays 1.
    auto clip = [](const Matrix4& m, float x, float y, float z) {
        const float* e = m.m;
        const float w = e[3] * x + e[7] * y + e[11] * z + e[15];
        return Point3D((e[0] * x + e[4] * y + e[8] * z + e[12]) / w, (e[1] * x + e[5] * y + e[9] * z + e[13]) / w,
                       (e[2] * x + e[6] * y + e[10] * z + e[14]) / w);
    };
    Matrix4 o;
    o.m[7] = 5; // builders start from the identity
    // The arguments run left, right, top, bottom, near, far, with top before bottom. Near and far
    // are distances, so the near plane lies at z = -1 and maps to -1, while z = -11 maps to 1.
    o.ortho(-4, 6, 3, -1, 1, 11);
    expectPoint(clip(o, -4, -1, -1), -1, -1, -1);
    expectPoint(clip(o, 6, 3, -11), 1, 1, 1);
    EXPECT_EQ(o.m[7], 0.0f);
    EXPECT_EQ(o.m[15], 1.0f);

    // Top below bottom (the impostor camera) flips the vertical axis.
    const float w = 8, h = 6;
    // Top is -3 and bottom is 3, so element 5 is 2 / (-3 - 3), the negative of the usual scale.
    o.ortho(-w / 2, w / 2, -h / 2, h / 2, 1, 10);
    EXPECT_FLOAT_EQ(o.m[5], -2.0f / h);

    Matrix4 f;
    // At the far distance of 100 the volume is a hundred times as wide as at 1, so the near corner
    // (2, 1) corresponds to (200, 100).
    f.frustum(-2, 2, 1, -1, 1, 100);
    expectPoint(clip(f, -2, -1, -1), -1, -1, -1, 1e-4f);
    expectPoint(clip(f, 200, 100, -100), 1, 1, 1, 1e-4f);
    EXPECT_EQ(f.m[15], 0.0f);

    Matrix4 p;
    // The angle is the full vertical one: half of it is 45 degrees with tangent 1, so at distance
    // 1 the half height is 1 and the aspect of 2 makes the half width 2.
    p.perspective(kPi / 2, 2.0f, 1, 100);
    expectPoint(clip(p, 2, 1, -1), 1, 1, -1, 1e-4f);
    expectPoint(clip(p, -200, -100, -100), -1, -1, 1, 1e-4f);
    EXPECT_EQ(p.m[15], 0.0f);
}

TEST(Matrix4, LookAtBuildsTheCameraViewWithinTheFastRootError)
{
    Matrix4 v;
    // The order is eye, up, target, which differs from gluLookAt, where the target comes second.
    v.lookAt(Point3D(3, 2, 10), Point3D(0, 1, 0), Point3D(3, 2, 0));
    // Camera looking down -z from (3, 2, 10): view = translation(-3, -2, -10), up to the small
    // length error of the approximate normalisation.
    Point3D p;
    Matrix4::transformPoint(p, v, 3, 2, 0);
    // The error grows with the distance from the camera, so ten units get ten times the tolerance
    // allowed for one unit below.
    expectPoint(p, 0, 0, -10, 0.2f);
    Matrix4::transformPoint(p, v, 4, 2, 10);
    expectPoint(p, 1, 0, 0, 0.02f);
    Matrix4::transformPoint(p, v, 3, 3, 10);
    expectPoint(p, 0, 1, 0, 0.02f);
    EXPECT_EQ(v.m[15], 1.0f);
    EXPECT_EQ(v.m[3], 0.0f);
}

TEST(Matrix4, SwizzleModelMatrixRemapsTheAxes)
{
    Matrix4 id;
    swizzleModelMatrix(id);
    // Read four at a time these are the columns: the model's x axis goes to -z, its y axis to -x
    // and its z axis to y.
    const float expected[16] = {0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(id.m[i], expected[i]) << i;

    // A model point (x, y, z) lands where the old matrix put (-y, z, -x).
    Matrix4 old;
    Matrix4::multiply(old, translation(5, 6, 7), turnY(0.4f));
    // A value in the bottom row, which the remapping must leave alone, just like the translation.
    old.m[3] = 0.25f; // kept
    Matrix4 sw = old;
    swizzleModelMatrix(sw);
    Point3D a, b;
    Matrix4::transformPoint(a, sw, 1, 2, 3);
    Matrix4::transformPoint(b, old, -2, 3, -1);
    expectPoint(a, b.x, b.y, b.z);
    EXPECT_EQ(sw.m[3], 0.25f);
    EXPECT_EQ(sw.m[12], 5.0f);
}

// ---- Quaternion ------------------------------------------------------------------------------

TEST(Quaternion, MultiplyIsTheHamiltonProduct)
{
    // Several of these do not have length 1, so multiply must not normalise. Every ordered pair is
    // tried, which would reveal swapped operands.
    const Quaternion qs[] = {
        {0.1f, 0.2f, 0.3f, 0.9f}, {-0.5f, 0.4f, 0.7f, -0.2f}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0.3f, -0.6f, 0.1f, 0.5f}};
    for (const auto& a : qs)
        for (const auto& b : qs) {
            Quaternion out;
            Quaternion::multiply(a, b, out);
            expectQuat(out, hamilton(a, b));
        }
    // Two turns about z add up; the output may alias an input.
    Quaternion q = axisAngle(0.4f, 0, 0, 1);
    Quaternion::multiply(q, axisAngle(0.5f, 0, 0, 1), q);
    expectQuat(q, axisAngle(0.9f, 0, 0, 1));
}

TEST(Quaternion, ToMatrixOfAQuarterTurnAboutZ)
{
    const float h = std::sin(kPi / 4);
    Matrix4 m;
    // A positive quarter turn puts -1 in element 1 and 1 in element 4, the transpose of the layout
    // turnY uses. Passed as it is to transformPoint, the matrix would turn the other way.
    Quaternion::toMatrix(Quaternion(0, 0, h, std::cos(kPi / 4)), m);
    EXPECT_NEAR(m.m[0], 0, 1e-6f);
    EXPECT_NEAR(m.m[5], 0, 1e-6f);
    EXPECT_NEAR(m.m[1], -1, 1e-6f);
    EXPECT_NEAR(m.m[4], 1, 1e-6f);
    EXPECT_NEAR(m.m[10], 1, 1e-6f);
    for (int i : {3, 7, 11, 12, 13, 14})
        EXPECT_EQ(m.m[i], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);

    // The position goes into elements 3, 7 and 11, matching the transposed rotation, and not into
    // 12 to 14, where getTranslation reads it.
    Quaternion::toMatrixWithPosition(Quaternion(0, 0, h, std::cos(kPi / 4)), Point3D(7, 8, 9), m);
    EXPECT_NEAR(m.m[1], -1, 1e-6f);
    EXPECT_EQ(m.m[3], 7.0f);
    EXPECT_EQ(m.m[7], 8.0f);
    EXPECT_EQ(m.m[11], 9.0f);
    EXPECT_EQ(m.m[12], 0.0f);
}

TEST(Quaternion, FromMatrixInvertsToMatrixOnEveryBranch)
{
    // At a half turn w is practically zero and cannot be divided by, so the conversion has to
    // start from the largest of x, y and z. The cases therefore include a half turn about each
    // axis and one about a tilted axis.
    struct Case {
        Quaternion q;
        const char* branch;
    } cases[] = {
        {axisAngle(0.7f, 0.6f, 0.0f, 0.8f), "trace"},
        {axisAngle(2.5f, 0.0f, 1.0f, 0.0f), "trace, large angle"},
        {Quaternion(0, 0, 0, 1), "identity"},
        {axisAngle(kPi, 1, 0, 0), "x largest"},
        {axisAngle(kPi, 0, 1, 0), "y largest"},
        {axisAngle(kPi, 0, 0, 1), "z largest"},
        {axisAngle(kPi, 0.6f, 0.8f, 0.0f), "half turn, y larger"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.branch);
        Matrix4 m;
        Quaternion::toMatrix(c.q, m);
        Quaternion back;
        Quaternion::fromMatrix(back, m);
        // q and -q are the same rotation; half turns come back with either sign.
        const float sign = (back.x * c.q.x + back.y * c.q.y + back.z * c.q.z + back.w * c.q.w) < 0 ? -1.0f : 1.0f;
        expectQuat(Quaternion(back.x * sign, back.y * sign, back.z * sign, back.w * sign), c.q, 1e-4f);
    }
}

TEST(Quaternion, SlerpEndsMidpointAndOppositeSigns)
{
    const Quaternion a = axisAngle(0.2f, 0, 1, 0), b = axisAngle(1.4f, 0, 1, 0);
    Quaternion out;
    Quaternion::slerp(a, b, 0, out);
    expectQuat(out, a);
    Quaternion::slerp(a, b, 1, out);
    expectQuat(out, b);
    // Both turns share one axis, so the angle itself is interpolated: halfway between 0.2 and 1.4
    // is 0.8.
    Quaternion::slerp(a, b, 0.5f, out);
    expectQuat(out, axisAngle(0.8f, 0, 1, 0));

    // q and -q: the negated copy equals q, the linear branch returns q.
    const Quaternion q = axisAngle(0.9f, 1, 0, 0);
    // Once the sign is flipped the angle between the two is zero, where the sine formula would
    // divide by zero.
    Quaternion::slerp(q, Quaternion(-q.x, -q.y, -q.z, -q.w), 0.5f, out);
    expectQuat(out, q);

    // A negative dot product takes the short way: t = 1 gives -q2.
    const Quaternion far = Quaternion(-b.x, -b.y, -b.z, -b.w);
    Quaternion::slerp(a, far, 1, out);
    expectQuat(out, b);
}

TEST(QuaternionDeathTest, SlerpOutsideZeroToOneIsFatal)
{
    Quaternion out;
    // The expected text is the condition as spelled inside slerp, so even a change of spacing
    // there breaks this test.
    EXPECT_EXIT(Quaternion::slerp(Quaternion(), Quaternion(), 1.5f, out), ::testing::ExitedWithCode(3),
                "t>=0.0f && t<=1.0f");
    EXPECT_EXIT(Quaternion::slerp(Quaternion(), Quaternion(), -0.1f, out), ::testing::ExitedWithCode(3),
                "t>=0.0f && t<=1.0f");
}

TEST(Quaternion, NormalizeConjugateAndAxisAngle)
{
    // The length is 5, giving 0.6 and 0.8. The tolerance of 1e-5 leaves no room for the fast
    // root's error, so normalize has to be more exact than unit().
    Quaternion q(0, 3, 0, 4);
    Quaternion::normalize(q);
    expectQuat(q, Quaternion(0, 0.6f, 0, 0.8f));

    Quaternion src(2, 0, 0, 0), dst;
    Quaternion::conjugate(src, dst);
    expectQuat(src, Quaternion(1, 0, 0, 0)); // normalised in place
    expectQuat(dst, Quaternion(-1, 0, 0, 0));

    // The axis is used as it comes: length 2 doubles the vector part while w stays cos(0.6), so
    // the result is no longer a unit quaternion. Callers have to pass a unit axis.
    Quaternion::fromAxisAngle(q, 1.2f, 0, 0, 2); // axis not normalised
    expectQuat(q, Quaternion(0, 0, 2 * std::sin(0.6f), std::cos(0.6f)));

    // The units differ between the two calls: pi / 3 radians go in and 60 degrees come out.
    Quaternion::fromAxisAngle(q, kPi / 3, 0.6f, 0, 0.8f);
    Quaternion::toAxisAngle(q, dst);
    expectQuat(dst, Quaternion(0.6f, 0, 0.8f, 60.0f), 1e-4f); // w in degrees

    // The identity has no axis, and the result is not finite; callers have to handle a zero turn
    // themselves.
    Quaternion::toAxisAngle(Quaternion(), dst);
    EXPECT_FALSE(std::isfinite(dst.x));
}

TEST(Quaternion, FromEulerIsZThenYThenXProduct)
{
    const float a1 = 0.3f, a2 = -0.7f, a3 = 1.1f;
    Quaternion out;
    Quaternion::fromEuler(a1, a2, a3, out);
    // Applied to a vector, the rightmost factor acts first: the turn by a1 about x, then a2 about
    // y, then a3 about z.
    const Quaternion expected =
        hamilton(hamilton(axisAngle(a3, 0, 0, 1), axisAngle(a2, 0, 1, 0)), axisAngle(a1, 1, 0, 0));
    expectQuat(out, expected);
}

// ---- BoundingBox -----------------------------------------------------------------------------

TEST(BoundingBox, NewBoxIsEmptyAndExtendGrowsIt)
{
    // A new box is inside out, with min at the largest float and max at the most negative one, so
    // the first point replaces both corners without a special case.
    BoundingBox b;
    EXPECT_EQ(b.min.x, 3.4028235e38f);
    EXPECT_EQ(b.max.y, -3.4028235e38f);
    EXPECT_EQ(b.max.y, -std::numeric_limits<float>::max());
    b.extend(Point3D(1, 2, 3));
    expectPoint(b.min, 1, 2, 3, 0);
    expectPoint(b.max, 1, 2, 3, 0);
    b.extend(Point3D(-1, 5, 2));
    expectPoint(b.min, -1, 2, 2, 0);
    expectPoint(b.max, 1, 5, 3, 0);

    BoundingBox c;
    c.extend(Point3D(0, 0, 10));
    c.extend(Point3D(0, -4, 0));
    b.extend(c);
    expectPoint(b.min, -1, -4, 0, 0);
    expectPoint(b.max, 1, 5, 10, 0);
    BoundingBox empty;
    // Its inverted corners lose every comparison, so merging needs no check for emptiness.
    b.extend(empty); // an empty box changes nothing
    expectPoint(b.min, -1, -4, 0, 0);
    expectPoint(b.max, 1, 5, 10, 0);
}

TEST(BoundingBox, CentreSizeMoveAndAssignmentKeepsTheFlag)
{
    BoundingBox b;
    // The sizes are full lengths, not halves: width 4 around x = 1 gives -1 to 3.
    b.setCenterSize(Point3D(1, 2, 3), 4, 6, 8);
    expectPoint(b.min, -1, -1, -1, 0);
    expectPoint(b.max, 3, 5, 7, 0);
    expectPoint(b.center(), 1, 2, 3, 0);
    b.moveCenterTo(Point3D(10, 0, 0));
    expectPoint(b.min, 8, -3, -4, 0);
    expectPoint(b.max, 12, 3, 4, 0);

    BoundingBox owned;
    // Assignment copies the corners but leaves the target's flag as it was, checked here with a
    // set flag and below with a clear one.
    owned.flag = true;
    owned = b;
    EXPECT_TRUE(owned.flag);
    expectPoint(owned.min, 8, -3, -4, 0);
    b.flag = true;
    BoundingBox c;
    c = b;
    EXPECT_FALSE(c.flag);
}

TEST(BoundingBox, TransformEnclosesTheTransformedCorners)
{
    BoundingBox b;
    b.min.set(-1, 0, -2);
    b.max.set(1, 1, 2);
    BoundingBox same = b;
    same.transform(Matrix4());
    expectPoint(same.min, -1, 0, -2, 0);
    expectPoint(same.max, 1, 1, 2, 0);

    BoundingBox turned = b;
    // The quarter turn swaps the extents: z from -2 to 2 becomes the x range, and x from -1 to 1
    // becomes the z range.
    turned.transform(turnY(kPi / 2));
    expectPoint(turned.min, -2, 0, -1);
    expectPoint(turned.max, 2, 1, 1);

    Matrix4 m;
    // At 45 degrees the corner (1, ., 2) reaches (1 + 2) * 0.7071 = 2.1213, so the result is wider
    // than the box itself. It stays aligned with the axes, and repeated transforms can therefore
    // make it grow.
    Matrix4::multiply(m, translation(10, 20, 30), turnY(kPi / 4));
    BoundingBox moved = b;
    moved.transform(m);
    const float d = 3 * std::sqrt(0.5f); // corner (1, ., 2) turned 45 degrees
    expectPoint(moved.min, 10 - d, 20, 30 - d, 1e-4f);
    expectPoint(moved.max, 10 + d, 21, 30 + d, 1e-4f);
}

TEST(Math3D, ValueTypesArePlainFloatsForGLAndBuffers)
{
    // Checked at compile time: an added member or virtual function would change the layout that
    // buffers and GL calls read as bare floats.
    static_assert(sizeof(Point3D) == 3 * sizeof(float), "x, y, z only");
    static_assert(sizeof(Matrix4) == 16 * sizeof(float), "sixteen floats");
    static_assert(sizeof(Quaternion) == 4 * sizeof(float), "x, y, z, w");
    static_assert(std::is_trivially_copyable<Point3D>::value, "copied by value");
    static_assert(std::is_trivially_copyable<Matrix4>::value, "copied by value");
    static_assert(std::is_trivially_copyable<Quaternion>::value, "copied by value");
    static_assert(std::is_standard_layout<Matrix4>::value, "handed to glLoadMatrixf");
    Matrix4 a;
    a.m[12] = 4;
    Matrix4 b = a;
    EXPECT_EQ(b.m[12], 4.0f);
}
