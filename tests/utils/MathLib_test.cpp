/*
 * Checks matrix, vector, random and circle-fitting helpers in float and double against hand-worked
 * results, against each other, or by multiplying back to the identity. The random test works
 * backwards: it computes the seed that forces a chosen draw, so both ends of the range are hit on
 * purpose. Several outputs are preloaded with odd values such as 9, 99 or 42, which shows whether
 * a call wrote them or left them alone. The random generator is shared state, so its test reseeds
 * it before leaving.
 */
#include "utils/Assert.h"
#include "utils/MathLib.h"
#include "utils/Random.h"

#include "support/PointChecks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using qbtest::expectPoint;
using qbtest::kPi;

// The generator state whose next draw yields the high half `high` (draw = high & 0x7FFF):
// s * 214013 + 2531011 = high << 16, solved with the inverse of 214013 modulo 2^32.
uint32_t seedForNextState(uint32_t next)
{
    const uint32_t a = 214013u;
    // An odd number is its own inverse modulo 8, so the start value already has 3 correct low
    // bits. The steps raise that to 6, 12, 24 and 48, which covers 32 bits with one step to spare.
    uint32_t inv = a; // Newton's iteration doubles the correct low bits each step
    for (int i = 0; i < 5; ++i)
        inv *= 2u - a * inv;
    // Unsigned wraparound does the reduction modulo 2^32; for a next state of 0 the subtraction
    // wraps instead of going negative.
    return (next - 2531011u) * inv;
}

Matrix4 fromArray(const float (&v)[16])
{
    Matrix4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = v[i];
    return m;
}

void expectIdentityD(const Matrix4d& m, double tol)
{
    // Indices 0, 5, 10 and 15 are the diagonal whether the storage runs by rows or by columns.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i], (i % 5 == 0) ? 1.0 : 0.0, tol) << i;
}

} // namespace

TEST(MathLib, Determinants)
{
    EXPECT_FLOAT_EQ(det2(3, 4, 5, 6), 3 * 6 - 4 * 5);
    EXPECT_FLOAT_EQ(det3(1, 0, 0, 0, 1, 0, 0, 0, 1), 1);
    // Columns (2, 0, 1), (1, 3, 0), (0, 1, 4): 2*(12 - 0) - 1*(0 - 1) + 0 = 25.
    EXPECT_FLOAT_EQ(det3(2, 0, 1, 1, 3, 0, 0, 1, 4), 25);
    EXPECT_FLOAT_EQ(det3(1, 2, 3, 2, 4, 6, 0, 1, 5), 0); // two proportional columns
}

TEST(MathLib, InvertMatrixWritesTheInverseAndMayAlias)
{
    const float v[16] = {2, 1, 0, 0.5f, 0, 3, 1, 0, 1, 0, 4, 0, 5, -2, 1, 1};
    const Matrix4 in = fromArray(v);
    Matrix4 out;
    invertMatrix(out, in);
    Matrix4 p;
    Matrix4::multiply(p, in, out);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(p.m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-5f) << i;
    // With one matrix as both output and input, the inverse must not overwrite elements it still
    // has to read.
    Matrix4 alias = in;
    invertMatrix(alias, alias);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(alias.m[i], out.m[i]);
}

TEST(MathLib, EulerNASAReadsSingleAxisAnglesBack)
{
    // Heading follows ay, attitude follows az and bank follows ax. In the gimbal rows an input of
    // 1.57 must come back as 1.5707964; the two differ by about 8e-4, far above the 1e-5
    // tolerance, so returning the plain angle would fail.
    struct Case {
        float ax, ay, az;
        float heading, attitude, bank;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},
        {0.3f, 0, 0, 0, 0, 0.3f},
        {0, 0.3f, 0, 0.3f, 0, 0},
        {0, 0, 0.3f, 0, 0.3f, 0},
        {-1.2f, 0, 0, 0, 0, -1.2f},
        {0, 0, 1.57f, 0, 1.5707964f, 0},   // m4 = sin 1.57 > 0.998: the gimbal branch
        {0, 0, -1.57f, 0, -1.5707964f, 0}, // and its mirror
        {0, 0.5f, 1.57f, 0.5f, 1.5707964f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ax << " " << c.ay << " " << c.az);
        Matrix4 m;
        Matrix4::fromEuler(m, c.ax, c.ay, c.az);
        float h = 9, a = 9, b = 9;
        getEulerNASA(m, h, a, b);
        EXPECT_NEAR(h, c.heading, 1e-5f);
        EXPECT_NEAR(a, c.attitude, 1e-5f);
        EXPECT_NEAR(b, c.bank, 1e-5f);
        EXPECT_FLOAT_EQ(getEulerOutof(m, 10), h);
        EXPECT_FLOAT_EQ(getEulerOutof(m, 11), a);
        EXPECT_FLOAT_EQ(getEulerOutof(m, 12), b);
    }
    // Angles about two axes do not come back unchanged.
    Matrix4 m;
    Matrix4::fromEuler(m, 0.4f, 0.6f, 0);
    float h, a, b;
    getEulerNASA(m, h, a, b);
    // The two errors are summed because it does not matter which angle is off, only that the pair
    // is not recovered.
    EXPECT_GT(std::fabs(h - 0.6f) + std::fabs(b - 0.4f), 1e-3f);
}

TEST(MathLibDeathTest, GetEulerOutofWithAnUnknownSelectorLogsAndStops)
{
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run, and
    // matches the text against the child's stderr.
    EXPECT_EXIT(getEulerOutof(Matrix4(), 13), ::testing::ExitedWithCode(qb::kFatalExitCode),
                "invalid getEulerOutof NASA in mathlib");
}

TEST(MathLib, RandomFloatReachesBothEnds)
{
    qb::srand(seedForNextState(0x00000000u)); // next draw 0
    EXPECT_EQ(randomFloat(2, 4), 2.0f);
    qb::srand(seedForNextState(0x7FFF0000u)); // next draw 32767
    EXPECT_EQ(randomFloat(2, 4), 4.0f);
    qb::srand(seedForNextState(0x40000000u)); // next draw 16384
    EXPECT_FLOAT_EQ(randomFloat(-1, 1), -1 + 2 * (16384.0f / 32767.0f));

    // It draws from the project generator: seed 1 starts 41, 18467.
    qb::srand(1);
    // A range of 0 to 32767 scales each draw to itself, so the raw generator values become
    // visible.
    EXPECT_FLOAT_EQ(randomFloat(0, 32767), 41);
    EXPECT_FLOAT_EQ(randomFloat(0, 32767), 18467);
    qb::srand(1);
}

TEST(MathLib, DotsAndExactNormalize)
{
    EXPECT_FLOAT_EQ(dot(Point3D(1, 2, 3), Point3D(-2, 0.5f, 4)), -2 + 1 + 12);
    EXPECT_FLOAT_EQ(dot6(1, 2, 3, -2, 0.5f, 4), 11);
    Point3D v(3, 0, 4);
    normalizeVector(v);
    expectPoint(v, 0.6f, 0, 0.8f, 1e-7f);
    Point3D zero;
    // A zero length is not special-cased: the division 0 / 0 gives NaN, so callers must rule out
    // zero vectors themselves.
    normalizeVector(zero);
    EXPECT_TRUE(std::isnan(zero.x));
}

TEST(MathLib, FitCircleXZOnAFullCircle)
{
    // Points at distance 10 from (5, -3): the centre is their average and the radius the fast
    // root of 100.
    Point3D pts[12];
    for (int i = 0; i < 12; ++i) {
        const float a = i * 2 * kPi / 12;
        // Each point gets its own height, 40 to 51, to show that the fit works in the XZ plane
        // only and returns a centre with y = 0.
        pts[i].set(5 + 10 * std::cos(a), 40.0f + i, -3 + 10 * std::sin(a));
    }
    Point3D centre(99, 99, 99);
    float radius = 0;
    EXPECT_TRUE(fitCircleXZ(12, pts, 10, centre, radius));
    expectPoint(centre, 5, 0, -3, 1e-4f);
    EXPECT_NEAR(radius, 9.8707228f, 1e-4f);
    // The fit flattens the caller's array in place, so pass a copy if the heights are still
    // needed.
    for (const auto& p : pts)
        EXPECT_EQ(p.y, 0.0f); // every point, the first included
}

TEST(MathLib, FitCircleXZOnAnArcStepsTowardsTheCentre)
{
    auto arc = [](Point3D* pts, float firstHeight) {
        for (int i = 0; i < 9; ++i) {
            // On a half circle the average is a poor centre: the sines of the nine angles sum to
            // about 5.03, so the average lies about 5.6 units from the true centre.
            const float a = i * kPi / 8; // half a circle of radius 10 about (5, -3)
            pts[i].set(5 + 10 * std::cos(a), 0, -3 + 10 * std::sin(a));
        }
        pts[0].y = firstHeight;
    };
    Point3D pts[9];
    arc(pts, 0);
    Point3D average;
    for (const auto& p : pts)
        average += p;
    average /= 9.0f;

    Point3D one;
    float r1 = 0;
    EXPECT_FALSE(fitCircleXZ(9, pts, 1, one, r1)); // the first step moves more than 1.0

    arc(pts, 0);
    Point3D centre;
    float radius = 0;
    EXPECT_TRUE(fitCircleXZ(9, pts, 50, centre, radius));
    const Point3D truth(5, 0, -3);
    // Distance to the true centre must shrink from the average to one step to fifty, while the
    // radius grows towards 10 without reaching it.
    EXPECT_LT(centre.dist2(truth), one.dist2(truth));
    EXPECT_LT(one.dist2(truth), average.dist2(truth));
    EXPECT_GT(radius, r1);
    EXPECT_LT(radius, 10.0f);

    // The height of the first point does not change the fit.
    arc(pts, 250.0f);
    Point3D raised;
    float raisedRadius = 0;
    EXPECT_TRUE(fitCircleXZ(9, pts, 50, raised, raisedRadius));
    expectPoint(raised, centre.x, centre.y, centre.z, 1e-5f);
    EXPECT_FLOAT_EQ(raisedRadius, radius);
}

TEST(MathLib, FitCircleXZWithoutPointsLeavesTheOutputs)
{
    Point3D centre(1, 2, 3);
    float radius = 7;
    // A count of 0 must return before the null pointer is read.
    EXPECT_FALSE(fitCircleXZ(0, nullptr, 10, centre, radius));
    expectPoint(centre, 1, 2, 3, 0);
    EXPECT_EQ(radius, 7.0f);
}

TEST(MathLibDouble, ProjectionsMatchTheFloatBuilders)
{
    Matrix4d d;
    // The argument orders differ: the double builder takes the vertical bounds as -1, 1 and the
    // float one as 1, -1.
    frustumMatrix(d, -2, 2, -1, 1, 1, 100);
    Matrix4 f;
    f.frustum(-2, 2, 1, -1, 1, 100);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(d.m[i], f.m[i], 1e-5) << i;

    perspectiveMatrix(d, 90.0, 2.0, 1, 100); // degrees here
    f.perspective(kPi / 2, 2.0f, 1, 100);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(d.m[i], f.m[i], 1e-5) << i;
}

TEST(MathLibDouble, LookAtMatrixIsTheExactCameraView)
{
    Matrix4d v;
    lookAtMatrix(v, 3, 2, 10, 3, 2, 0, 0, 1, 0);
    // The eye looks down -z with y up, so the rotation is the identity and elements 12 to 14 hold
    // the negated eye position.
    const double expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -3, -2, -10, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(v.m[i], expected[i], 1e-12) << i;

    // Looking along the up vector: x is zero and stays unnormalised, no NaN.
    lookAtMatrix(v, 0, 5, 0, 0, 0, 0, 0, 1, 0);
    for (double e : v.m)
        EXPECT_FALSE(std::isnan(e));
    EXPECT_EQ(v.m[0], 0.0);
}

TEST(MathLibDouble, InvertMatrixDPivotsAndRefusesSingular)
{
    // A zero first pivot forces a row swap.
    const Matrix4d in = {{0, 1, 0, 0, 2, 0, 0, 0, 0, 0, 3, 0, 1, 2, 3, 1}};
    Matrix4d inv;
    ASSERT_TRUE(invertMatrixD(inv, in));
    Matrix4d p;
    multiplyD(p, in, inv);
    expectIdentityD(p, 1e-12);
    multiplyD(p, inv, in);
    expectIdentityD(p, 1e-12);

    // The second group of four is twice the first, so the determinant is 0.
    Matrix4d singular = {{1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 0}};
    Matrix4d untouched;
    // A marker on top of the default identity: a refused inversion must leave both the marker and
    // the 1 in m[0] as they were.
    untouched.m[3] = 42;
    EXPECT_FALSE(invertMatrixD(untouched, singular));
    EXPECT_EQ(untouched.m[3], 42.0);
    EXPECT_EQ(untouched.m[0], 1.0);
}

TEST(MathLibDouble, ElementwiseHelpers)
{
    Matrix4d a, b;
    for (int i = 0; i < 16; ++i) {
        a.m[i] = i;
        // Chosen so that a + b has a simple closed form: i + 100 - 3i = 100 - 2i.
        b.m[i] = 100 - i * 3;
    }
    Matrix4d t;
    transposeD(t, a);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(t.m[4 * c + r], a.m[4 * r + c]);
    // In-place transposition must swap pairs rather than overwrite them; doing it to the transpose
    // restores a.
    transposeD(t, t);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(t.m[i], a.m[i]);

    Matrix4d s;
    addD(s, a, b);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(s.m[i], 100 - 2 * i);

    // The float product serves as the reference. Its entries are whole numbers of a few thousand
    // at most, which float holds exactly.
    Matrix4 fa, fb, fp;
    for (int i = 0; i < 16; ++i) {
        fa.m[i] = float(a.m[i]);
        fb.m[i] = float(b.m[i]);
    }
    Matrix4::multiply(fp, fa, fb);
    Matrix4d prod = a;
    multiplyD(prod, prod, b); // aliasing allowed
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(prod.m[i], fp.m[i], 1e-3) << i;

    Matrix4d c;
    copyD(c, b);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(c.m[i], b.m[i]);
}
