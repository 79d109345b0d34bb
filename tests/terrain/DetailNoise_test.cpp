/*
 * Stamps noise records onto small height fields and checks which vertices change, by how much, and
 * that no height stops being finite. A record made for a grid vertex goes through the generator,
 * and the heights are then compared with a snapshot, a directly computed noise value or a second
 * field. Most tests rely on a new field being level at 0, so a non-zero height can only come from
 * a stamp. The last tests cover smoothing alone and input far out of range.
 */
#include "data/DetailNoiseStruct.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFieldGenerator.h"
#include "terrain/HeightFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Leaves both diameters as the constructor set them; tests that depend on the radius count on
// those defaults.
DetailNoiseStruct noiseAt(const HeightField& f, int col, int row)
{
    // Keeps the constructor's output out of the test log. GoogleTest allows one stdout capture at
    // a time, so each must be closed before the next opens.
    testing::internal::CaptureStdout();
    DetailNoiseStruct n;
    testing::internal::GetCapturedStdout();
    f.gridToWorld(col, row, n.posx, n.posz);
    n.octaves = 2.0f;
    n.amplitude = 400.0f;
    n.persistance = 0.5f;
    n.basefrequ = 0.2f;
    n.smooth = 0.0f;
    return n;
}

std::vector<float> fieldHeights(const HeightField& f)
{
    return std::vector<float>(f.heights(), f.heights() + f.getWidth() * f.getHeight());
}

void apply(HeightFieldGenerator& gen, HeightField& f, const DetailNoiseStruct& n)
{
    testing::internal::CaptureStdout();
    gen.applyDetailNoise(f, n);
    testing::internal::GetCapturedStdout();
}

} // namespace

TEST(DetailNoise, AddsReliefInsideItsRadiiAndAddsUp)
{
    HeightField f(65, 65);
    HeightFieldGenerator gen;
    const DetailNoiseStruct n = noiseAt(f, 30, 34); // outer diameter 30.4, inner 10.4
    apply(gen, f, n);
    const std::vector<float> once = fieldHeights(f);
    int changed = 0;
    for (int r = 0; r < 65; ++r)
        for (int c = 0; c < 65; ++c) {
            const float d2 = float((c - 30) * (c - 30) + (r - 34) * (r - 34));
            const float h = once[r * 65 + c];
            ASSERT_TRUE(std::isfinite(h));
            // The relief must end at a squared distance of 27.04 + 100 = 127.04: 11 columns away
            // (121) may still change, 12 away (144) may not.
            if (d2 >= 5.2f * 5.2f + 10.0f * 10.0f) {
                EXPECT_EQ(h, 0.0f) << c << "," << r;
            }
            changed += h != 0.0f;
            // Inside the inner radius the full relief of the Perlin lattice noise.
            if (d2 <= 5.2f * 5.2f) {
                // Same settings as noiseAt. The lattice is anchored at the field's middle (32,
                // 32), not at the stamp, so the stamp's centre (30, 34) samples (-4, 4).
                const PerlinHeightFunction perlin(2, 400.0f, 0.5f, 0.2f);
                EXPECT_FLOAT_EQ(h, std::fabs(perlin.getHeight2(float(2 * (c - 32)), float(2 * (r - 32)))) * 0.02f);
            }
        }
    EXPECT_GT(changed, 100);
    // A second stamp doubles it.
    apply(gen, f, n);
    // The box reaches 5 vertices each way from the centre; the distance test then drops its
    // corners (25 + 25 = 50).
    for (int r = 29; r <= 39; ++r)
        for (int c = 25; c <= 35; ++c)
            if ((c - 30) * (c - 30) + (r - 34) * (r - 34) <= 27) {
                EXPECT_FLOAT_EQ(f.getHeightAt(c, r), 2 * once[r * 65 + c]);
            }
}

TEST(DetailNoise, OutsideTheFieldAndClippedAtTheBorder)
{
    HeightField f(65, 65);
    HeightFieldGenerator gen;
    DetailNoiseStruct n = noiseAt(f, 30, 30);
    n.posx = 5000.0f; // far outside
    apply(gen, f, n);
    for (float h : fieldHeights(f))
        ASSERT_EQ(h, 0.0f);
    // A fresh record also undoes the far posx. The corner (0, 64) is at squared distance 4 + 1 =
    // 5, well within the full relief.
    n = noiseAt(f, 2, 63); // overlapping the corner
    n.smooth = 3.0f;
    apply(gen, f, n);
    EXPECT_NE(f.getHeightAt(0, 64), 0.0f);
    for (float h : fieldHeights(f))
        ASSERT_TRUE(std::isfinite(h));
}

TEST(DetailNoise, AmplitudeZeroOnlySmooths)
{
    HeightField f(40, 40);
    for (unsigned r = 0; r < 40; ++r)
        for (unsigned c = 0; c < 40; ++c)
            f.setHeight(c, r, float((c * 13 + r * 7) % 11), false);
    HeightField g(40, 40);
    std::copy(f.heights(), f.heights() + 1600, g.heights());
    HeightFieldGenerator gen;
    DetailNoiseStruct n = noiseAt(f, 20, 20);
    n.amplitude = 0.0f;
    n.smooth = 2.5f; // three smoothing runs over the window
    apply(gen, f, n);
    // The window is the outer radius around 20: 20 - 15.2 = 4.8 and 20 + 15.2 = 35.2, cut to 4 and
    // 35. The comparison is exact, so both fields need the same runs over the same window.
    for (int i = 0; i < 3; ++i)
        gen.smoothRegion(g, 4, 4, 35, 35);
    EXPECT_EQ(fieldHeights(f), fieldHeights(g));
}

// Equal diameters: no band to fade over, so a hard edge at the radius instead of a division by
// zero (which would put NaN into the field and the cache).
TEST(DetailNoise, EqualDiametersGiveAHardEdge)
{
    HeightField f(65, 65);
    HeightFieldGenerator gen;
    DetailNoiseStruct n = noiseAt(f, 32, 32);
    n.bottom_radius = n.top_radius = 12.0f;
    apply(gen, f, n);
    for (int r = 0; r < 65; ++r)
        for (int c = 0; c < 65; ++c) {
            const float h = f.getHeightAt(unsigned(c), unsigned(r));
            ASSERT_TRUE(std::isfinite(h));
            // Diameter 12 gives radius 6, squared 36. Vertices exactly on the radius, such as (38,
            // 32), are not checked.
            if ((c - 32) * (c - 32) + (r - 32) * (r - 32) > 36) {
                EXPECT_EQ(h, 0.0f);
            }
        }
    EXPECT_NE(f.getHeightAt(33, 32), 0.0f);
}

TEST(DetailNoise, SmoothRegionClampsItsCentresInside)
{
    HeightField f(8, 8);
    for (unsigned r = 0; r < 8; ++r)
        for (unsigned c = 0; c < 8; ++c)
            f.setHeight(c, r, float(c * 10 + r), false);
    // Smoothing overwrites the field, so the expected mean needs the old heights.
    const std::vector<float> before = fieldHeights(f);
    HeightFieldGenerator gen;
    gen.smoothRegion(f, 0, 0, 8, 8);
    // The corner takes the mean of the 3 x 3 block next to it (centred on (1, 1)).
    float sum = 0;
    for (int r = 0; r <= 2; ++r)
        for (int c = 0; c <= 2; ++c)
            sum += before[r * 8 + c];
    EXPECT_FLOAT_EQ(f.getHeightAt(0, 0), sum / 9.0f);
    // The mean is 11. Had the corner's new 11 been read here in place of its old 0, the result
    // would be 110 / 9, about 12.2, so means must come from unsmoothed heights.
    EXPECT_FLOAT_EQ(f.getHeightAt(1, 1), sum / 9.0f);
    Point3D n;
    f.getNormal(4, 4, n);
    EXPECT_NEAR(n.magsquared(), 1.0f, 0.01f); // written vertices get their normals (none before)
}

TEST(DetailNoise, AbsurdRecordsChangeNothingOrStayFinite)
{
    HeightField f(33, 33);
    HeightFieldGenerator gen;
    DetailNoiseStruct n = noiseAt(f, 16, 16);
    // Too large for an int, so the position must be bounded before it becomes a grid index.
    n.posx = 3.0e12f; // far beyond the field
    apply(gen, f, n);
    for (float h : fieldHeights(f))
        ASSERT_EQ(h, 0.0f);
    n = noiseAt(f, 16, 16);
    // With persistance 3 each octave triples the amplitude; from 400 that leaves float range after
    // about 76 octaves, so the count has to be limited.
    n.octaves = 1.0e12f;
    n.persistance = 3.0f;
    apply(gen, f, n);
    for (float h : fieldHeights(f))
        ASSERT_TRUE(std::isfinite(h));
    // Starting at 0 makes the check fail if worldToGrid leaves col untouched for a NaN.
    int col = 0, row = 0;
    f.worldToGrid(std::numeric_limits<float>::quiet_NaN(), 0.0f, col, row);
    EXPECT_LT(col, 0);
}
