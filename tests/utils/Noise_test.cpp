#include "utils/Noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

TEST(Noise, PermutationIsPerlinsPublishedTable)
{
    const int* p = qb::noise::permutation();
    EXPECT_EQ(p[0], 151);
    EXPECT_EQ(p[1], 160);
    EXPECT_EQ(p[5], 15);
    EXPECT_EQ(p[254], 156);
    EXPECT_EQ(p[255], 180);
    std::vector<int> sorted(p, p + 256);
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(sorted[i], i);
}

// Golden values from an independent evaluation of the same arithmetic (float rounding after
// every operation). They pin the gradient table, the fade curve and the hashing.
TEST(Noise, GoldenValues)
{
    struct Case {
        float x, y, z, expected;
    };
    const Case cases2[] = {
        {0.5f, 0.5f, 0, -0.25f},
        {1.25f, 3.75f, 0, -0.20895767211914062f},
        {-7.3f, 2.1f, 0, 0.21966326236724854f},
        {123.456f, 78.9f, 0, -0.21301782131195068f},
        {0.1f, 0.9f, 0, -0.007703989744186401f},
        {300.7f, -12.2f, 0, -0.05092215538024902f},
    };
    for (const Case& c : cases2)
        EXPECT_EQ(improvedNoise2(c.x, c.y), c.expected) << c.x << "," << c.y;
    const Case cases3[] = {
        {0.5f, 0.5f, 0.5f, -0.125f},
        {1.25f, 3.75f, -2.5f, 0.2759575843811035f},
        {10.1f, 20.2f, 30.3f, -0.4249812066555023f},
    };
    for (const Case& c : cases3)
        EXPECT_EQ(improvedNoise3(c.x, c.y, c.z), c.expected) << c.x << "," << c.y;
}

TEST(Noise, ZeroAtLatticePointsPeriodicAndPlaneOfThreeD)
{
    for (int i = -300; i <= 300; i += 7) {
        for (int j = -300; j <= 300; j += 11) {
            EXPECT_EQ(improvedNoise2(float(i), float(j)), 0.0f);
            EXPECT_EQ(improvedNoise3(float(i), float(j), float(i - j)), 0.0f);
        }
    }
    float lo = 0, hi = 0;
    for (int i = 0; i < 400; ++i) {
        // Multiples of 1/64 keep the fraction exact when 256 is added.
        const float x = i * 0.734375f - 40.0f, y = i * 1.171875f - 100.0f, z = i * 0.296875f;
        const float n = improvedNoise2(x, y);
        EXPECT_EQ(n, improvedNoise3(x, y, 0.0f));
        EXPECT_EQ(n, improvedNoise2(x + 256.0f, y));
        EXPECT_EQ(n, improvedNoise2(x, y - 256.0f));
        EXPECT_EQ(improvedNoise3(x, y, z), improvedNoise3(x, y, z + 256.0f));
        lo = std::min(lo, n);
        hi = std::max(hi, n);
    }
    EXPECT_GE(lo, -1.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_LT(lo, -0.3f);
    EXPECT_GT(hi, 0.3f);
}

// Huge coordinates are whole numbers (lattice points); coordinates that are not finite read as a
// lattice point too. Either way the noise stays a number in range, whatever the other axes hold.
TEST(Noise, HugeOrNonFiniteCoordinatesStayDefined)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {1e30f, -1e30f, 3e9f, inf, -inf, std::numeric_limits<float>::quiet_NaN()};
    const float others[] = {0.0f, 0.5f, 0.3f, -7.3f, 123.456f};
    for (float v : values) {
        for (float o : others) {
            SCOPED_TRACE(testing::Message() << v << " with " << o);
            const float n[] = {improvedNoise2(v, o),    improvedNoise2(o, v),    improvedNoise3(v, o, o),
                               improvedNoise3(o, v, o), improvedNoise3(o, o, v), improvedNoise3(v, v, v)};
            for (float x : n) {
                EXPECT_TRUE(std::isfinite(x));
                EXPECT_GE(x, -1.0f);
                EXPECT_LE(x, 1.0f);
            }
            // On the lattice along both axes the noise is 0.
            EXPECT_EQ(improvedNoise2(v, v), 0.0f);
        }
    }
    // A coordinate that is not finite reads as the lattice point of cell 0.
    for (float o : others)
        EXPECT_EQ(improvedNoise2(std::numeric_limits<float>::quiet_NaN(), o), improvedNoise2(0.0f, o)) << o;
}
