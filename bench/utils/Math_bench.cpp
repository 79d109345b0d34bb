/*
 * Times roots, a unit vector, matrix products and inverses, a box transform and a quaternion
 * blend. Inputs are set up before the timed loop, and results pass through DoNotOptimize so the
 * compiler cannot drop the work. The roots and the unit vector feed each result into the next
 * input, while the matrix and box cases repeat fixed inputs.
 */
#include "utils/MathLib.h"

#include <benchmark/benchmark.h>

#include <cmath>

// The fast root against the library's exact one, over a spread of inputs.
// Each root feeds the next input, so the figure is the root's latency (plus a multiply-add), as
// where a length is used at once; an unused root only measures how many the processor overlaps.
static void BM_FastSqrt(benchmark::State& state)
{
    float s = 1.0f;
    for (auto _ : state) {
        const float r = fastSqrt(s);
        s = s * 1.0001f + 0.5f + r * 0.001f;
        if (s > 1e6f)
            s = 1.0f;
    }
    benchmark::DoNotOptimize(s);
}
BENCHMARK(BM_FastSqrt);

static void BM_StdSqrt(benchmark::State& state)
{
    float s = 1.0f;
    for (auto _ : state) {
        const float r = std::sqrt(s);
        // From 1 the next input is 1.0001 + 0.5 + 0.001 = 1.5011; the reset past a million keeps
        // it bounded.
        s = s * 1.0001f + 0.5f + r * 0.001f;
        if (s > 1e6f)
            s = 1.0f;
    }
    benchmark::DoNotOptimize(s);
}
BENCHMARK(BM_StdSqrt);

static void BM_PointUnit(benchmark::State& state)
{
    Point3D p(3, 4, 5);
    for (auto _ : state) {
        // Rescaling to 7 before the small offset keeps the length near 7 however long the loop
        // runs.
        p = p.unit() * 7.0f + Point3D(0.1f, 0.2f, 0.3f);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_PointUnit);

static void BM_Matrix4Multiply(benchmark::State& state)
{
    Matrix4 a, b, out;
    Matrix4::fromEuler(a, 0.3f, 0.5f, 0.7f);
    Matrix4::fromEuler(b, -0.2f, 0.1f, 1.1f);
    for (auto _ : state) {
        Matrix4::multiply(out, a, b);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Matrix4Multiply);

static void BM_InvertMatrix(benchmark::State& state)
{
    Matrix4 a, out;
    Matrix4::fromEuler(a, 0.3f, 0.5f, 0.7f);
    // Adds a translation in x, so the input is not a pure rotation.
    a.m[12] = 5;
    for (auto _ : state) {
        invertMatrix(out, a);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_InvertMatrix);

static void BM_InvertMatrixD(benchmark::State& state)
{
    Matrix4d a, out;
    // 2 on the diagonal (0, 5, 10, 15) and 0.1 * i elsewhere: the determinant is about 6.84, so an
    // inverse exists.
    for (int i = 0; i < 16; ++i)
        a.m[i] = (i % 5 == 0) ? 2.0 : 0.1 * i;
    for (auto _ : state) {
        benchmark::DoNotOptimize(invertMatrixD(out, a));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_InvertMatrixD);

static void BM_BoxTransform(benchmark::State& state)
{
    Matrix4 m;
    Matrix4::fromEuler(m, 0.3f, 0.5f, 0.7f);
    BoundingBox src;
    src.min.set(-1, -2, -3);
    src.max.set(1, 2, 3);
    for (auto _ : state) {
        // transform changes the box in place, so each iteration needs a fresh copy.
        BoundingBox b = src;
        b.transform(m);
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_BoxTransform);

static void BM_QuaternionSlerp(benchmark::State& state)
{
    Quaternion a(0, 0.2f, 0, 0.98f), b(0.3f, 0, 0.1f, 0.95f), out;
    float t = 0;
    for (auto _ : state) {
        Quaternion::slerp(a, b, t, out);
        benchmark::DoNotOptimize(out);
        // Sweeps t from 0 to 1 in about 1000 steps, then starts over.
        t += 0.001f;
        if (t > 1.0f)
            t = 0.0f;
    }
}
BENCHMARK(BM_QuaternionSlerp);
