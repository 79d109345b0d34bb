#include "terrain/FractalSums.h"
#include "utils/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {
double e(double lacunarity, double H, int i)
{
    return std::pow(lacunarity, -i * H);
}
float n(double x, double y)
{
    return improvedNoise2(float(x), float(y));
}
} // namespace

TEST(FractalSums, FirstOctaveTermsAndEarlyStops)
{
    const float x = 3.3f, y = 1.7f;
    EXPECT_FLOAT_EQ(fractalBrownianMotion(x, y, 0.9, 2.218, 1.0), n(x, y));
    EXPECT_FLOAT_EQ(absoluteOctaveSum(x, y, 0.9, 2.218, 1.0), std::fabs(n(x, y)));
    // At a lattice point the noise is 0: the first ridged octave is offset^2.
    EXPECT_FLOAT_EQ(ridgedMultifractal(4.0f, 7.0f, 0.9f, 2.218f, 1.0f, 1.0f, 2.0f), 1.0f);
    // A hybrid sum whose weight starts at 0 stops after its first term, whatever the count.
    EXPECT_FLOAT_EQ(hybridMultifractal(x, y, 0.9, 2.218, 3.0, 0.7, 0.0), n(x, y) + 0.7f);
    EXPECT_FLOAT_EQ(hybridMultifractal(x, y, 0.9, 2.218, 9.0, 0.7, 0.0), n(x, y) + 0.7f);
    // A ridged sum whose weight falls to 0 stops too.
    EXPECT_FLOAT_EQ(ridgedMultifractal(x, y, 0.9f, 2.218f, 2.0f, 0.3f, 0.0f),
                    ridgedMultifractal(x, y, 0.9f, 2.218f, 8.0f, 0.3f, 0.0f));
}

TEST(FractalSums, FractionalOctaves)
{
    const double x = 1.37, y = 5.91, H = 0.8, lac = 2.0;
    double expected = 0.0, px = float(x), py = float(y);
    for (int i = 0; i < 4; ++i, px *= lac, py *= lac)
        expected += n(px, py) * e(lac, H, i);
    expected += 0.5 * n(px, py) * e(lac, H, 4);
    EXPECT_FLOAT_EQ(fractalBrownianMotion(float(x), float(y), H, lac, 3.5), float(expected));

    // The multiplicative sum adds 1 plus the remainder term instead of multiplying by it.
    double v = 1.0;
    px = float(x);
    py = float(y);
    for (int i = 0; i < 4; ++i, px *= lac, py *= lac)
        v *= n(px, py) * e(lac, H, i) + 1.0;
    EXPECT_FLOAT_EQ(multiplicativeMultifractal(float(x), float(y), H, lac, 3.5),
                    float(v + (n(px, py) * e(lac, H, 4) * 0.5 + 1.0)));
    // A negative count runs no loop; only the remainder term is left.
    EXPECT_FLOAT_EQ(fractalBrownianMotion(float(x), float(y), H, lac, -0.5), float(-0.5 * n(x, y)));
}

TEST(FractalSums, OctaveCountsBeyondTheTableActAsTen)
{
    const float x = 0.77f, y = 2.31f;
    EXPECT_EQ(fractalBrownianMotion(x, y, 0.5, 1.9, 25.0), fractalBrownianMotion(x, y, 0.5, 1.9, 10.0));
    EXPECT_EQ(fractalBrownianMotion(x, y, 0.5, 1.9, 9.5), fractalBrownianMotion(x, y, 0.5, 1.9, 10.0));
    EXPECT_EQ(absoluteOctaveSum(x, y, 0.5, 1.9, 40.0), absoluteOctaveSum(x, y, 0.5, 1.9, 10.0));
    EXPECT_EQ(heteroTerrain(x, y, 0.5, 1.9, 12.7, 0.4), heteroTerrain(x, y, 0.5, 1.9, 10.0, 0.4));
    EXPECT_EQ(hybridMultifractal(x, y, 0.5, 1.9, 30.0, 0.9, 0.6), hybridMultifractal(x, y, 0.5, 1.9, 10.0, 0.9, 0.6));
    EXPECT_EQ(multiplicativeMultifractal(x, y, 0.5, 1.9, 11.5), multiplicativeMultifractal(x, y, 0.5, 1.9, 10.0));
    EXPECT_EQ(ridgedMultifractal(x, y, 0.5f, 1.9f, 99.0f, 1.0f, 2.0f),
              ridgedMultifractal(x, y, 0.5f, 1.9f, 10.0f, 1.0f, 2.0f));
}

// Every sum refreshes its exponents when H or the lacunarity change, so a value does not depend
// on what was asked before (or on which thread asks).
TEST(FractalSums, ResultsDoNotDependOnEarlierCalls)
{
    const float x = 2.2f, y = 4.4f;
    float fresh[6];
    std::thread([&] {
        fresh[0] = ridgedMultifractal(x, y, 0.7f, 3.0f, 4.0f, 1.0f, 2.0f);
        fresh[1] = hybridMultifractal(x, y, 0.7, 3.0, 4.0, 0.8, 0.5);
        fresh[2] = heteroTerrain(x, y, 0.7, 3.0, 4.0, 0.8);
        fresh[3] = multiplicativeMultifractal(x, y, 0.7, 3.0, 4.0);
        fresh[4] = fractalBrownianMotion(x, y, 0.7, 3.0, 4.0);
        fresh[5] = absoluteOctaveSum(x, y, 0.7, 3.0, 4.0);
    }).join();
    // Warm the tables with other parameters first.
    ridgedMultifractal(x, y, 0.2f, 2.0f, 4.0f, 1.0f, 2.0f);
    hybridMultifractal(x, y, 0.2, 2.0, 4.0, 0.8, 0.5);
    heteroTerrain(x, y, 0.2, 2.0, 4.0, 0.8);
    multiplicativeMultifractal(x, y, 0.2, 2.0, 4.0);
    fractalBrownianMotion(x, y, 0.2, 2.0, 4.0);
    absoluteOctaveSum(x, y, 0.2, 2.0, 4.0);
    EXPECT_EQ(ridgedMultifractal(x, y, 0.7f, 3.0f, 4.0f, 1.0f, 2.0f), fresh[0]);
    EXPECT_EQ(hybridMultifractal(x, y, 0.7, 3.0, 4.0, 0.8, 0.5), fresh[1]);
    EXPECT_EQ(heteroTerrain(x, y, 0.7, 3.0, 4.0, 0.8), fresh[2]);
    EXPECT_EQ(multiplicativeMultifractal(x, y, 0.7, 3.0, 4.0), fresh[3]);
    EXPECT_EQ(fractalBrownianMotion(x, y, 0.7, 3.0, 4.0), fresh[4]);
    EXPECT_EQ(absoluteOctaveSum(x, y, 0.7, 3.0, 4.0), fresh[5]);
}
