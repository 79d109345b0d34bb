/*
 * Checks the height functions one by one, from the lattice noise up to the complete mountain,
 * against closed formulas or against the fractal sums they are built on. The functions nest: a
 * mountain takes one function for its contour and another for its detail, and either may be null.
 * Simple bases such as a sinus or flat ground let the expected result be worked out by hand.
 */
#include "data/TerrainStruct.h"
#include "terrain/FractalSums.h"
#include "terrain/HeightFunctions.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qb::terrain;

TEST(HeightFunctions, LatticeNoise)
{
    // Pins the noise itself, since every terrain built on it would change with it.
    EXPECT_NEAR(latticeNoise(0, 0), -0.2818f, 1e-4f);
    for (int i = -50; i < 50; i += 7)
        for (int j = -50; j < 50; j += 3) {
            const float v = latticeNoise(i, j);
            // The range is open at -1 and closed at 1. The sampled coordinates include negative
            // ones.
            EXPECT_GT(v, -1.0f);
            EXPECT_LE(v, 1.0f);
        }
    // The curve runs between the two middle values, 2 at 0 and 3 at 1; the outer two only shape
    // it.
    EXPECT_FLOAT_EQ(cubicInterpolate(1, 2, 3, 4, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(cubicInterpolate(1, 2, 3, 4, 1.0f), 3.0f);
    // At whole coordinates the bicubic noise passes through the smoothed lattice.
    EXPECT_FLOAT_EQ(bicubicNoise(5.0f, 9.0f), smoothedLatticeNoise(5, 9));
}

TEST(HeightFunctions, PerlinIsMirroredAndItsSecondVariantIsAStepFunction)
{
    const PerlinHeightFunction perlin(3, 2.0f, 0.5f, 0.37f);
    for (float x : {0.3f, 7.9f, 123.4f})
        for (float z : {1.1f, 44.0f}) {
            // Exact equality: the sign of a coordinate must have no effect at all, not merely a
            // small one.
            EXPECT_EQ(perlin.getHeight(x, z), perlin.getHeight(-x, z));
            EXPECT_EQ(perlin.getHeight(x, z), perlin.getHeight(x, -z));
        }
    const PerlinHeightFunction one(1, 1.0f, 0.5f, 0.25f); // cells of 4 units
    // With frequency 0.25, x from 8 to 11.5 scales to 2 up to 2.875, all in cell 2, so the value
    // stays constant.
    for (float x = 8.0f; x < 12.0f; x += 0.5f)
        EXPECT_EQ(one.getHeight2(x, 1.0f), one.getHeight2(8.0f, 1.0f));
    // 11.9 scales to 2.975 and 12 to exactly 3, so the step falls between them.
    EXPECT_NE(one.getHeight2(12.0f, 1.0f), one.getHeight2(11.9f, 1.0f));
    EXPECT_EQ(PerlinHeightFunction(0, 1.0f, 1.0f, 1.0f).getHeight(3.0f, 4.0f), 0.0f);
    // An absurd octave count stays defined.
    EXPECT_FALSE(std::isnan(PerlinHeightFunction(400, 1.0f, 0.5f, 1.0f).getHeight2(3.0f, 4.0f)));
}

TEST(HeightFunctions, SimpleKindsAndTransform)
{
    SinusHeightFunction sinus(2.0f, 0.5f);
    EXPECT_FLOAT_EQ(sinus.getHeight(1.0f, 2.0f), std::sin(0.5f) * 2.0f * std::sin(1.0f));
    sinus.setTransform(2.0f, 10.0f, 0.0f);
    // The offset is multiplied by the scale as well: x = 3 is sampled at (3 - 10) * 2 = -14, and z
    // = 4 at 8.
    EXPECT_EQ(sinus.sample(3.0f, 4.0f), sinus.getHeight(2.0f * 3.0f - 20.0f, 2.0f * 4.0f));
    float s, ox, oz;
    sinus.getTransform(s, ox, oz);
    EXPECT_EQ(s, 2.0f);
    EXPECT_EQ(ox, 10.0f);
    EXPECT_EQ(oz, 0.0f);
    EXPECT_EQ(FlatHeightFunction().sample(5, 5), 0.0f);
    // Over a flat base only the mountain's own term remains.
    EXPECT_FLOAT_EQ(PerlinMountainHeightFunction(2.0f, new FlatHeightFunction).getHeight(3.5f, 4.45f), 10.0f);
    EXPECT_FLOAT_EQ(FlatMountainHeightFunction(7.0f, new SinusHeightFunction(1, 1)).getHeight(1, 1),
                    7.0f + std::sin(1.0f) * std::sin(1.0f));
}

TEST(HeightFunctions, RidgedFunctionSelectsItsSumAndReadsTheTerrainSet)
{
    const float x = 0.37f, z = 1.91f;
    // The first argument selects the sum, and each sum takes only some of the parameters: the
    // ridged one uses the threshold 0.8 and not the gain 2.1, the hybrid one the reverse.
    EXPECT_EQ(RidgedMultiFractalFunction(0, 0.9, 2.2, 3.2, 0.3, 0.8, 2.1, 1).getHeight(x, z),
              ridgedMultifractal(x, z, 0.9f, 2.2f, 3.2f, 0.3f, 0.8f));
    EXPECT_EQ(RidgedMultiFractalFunction(1, 0.9, 2.2, 3.2, 0.3, 0.8, 2.1, 1).getHeight(x, z),
              hybridMultifractal(x, z, 0.9f, 2.2f, 3.2f, 0.3f, 2.1f));
    EXPECT_EQ(RidgedMultiFractalFunction(4, 0.9, 2.2, 3.2, 0, 0, 0, 0).getHeight(x, z),
              fractalBrownianMotion(x, z, 0.9f, 2.2f, 3.2f));
    // Type 6 selects no sum and gives level ground instead of an error.
    EXPECT_EQ(RidgedMultiFractalFunction(6, 0.9, 2.2, 3.2, 0.3, 0.8, 2.1, 1).getHeight(x, z), 0.0f);

    TerrainStruct terrain;
    terrain.fractal.fractype = 2;
    terrain.fractal.fractal_scale = 7.5;
    // Starts from zeros, so the values read back below can only come from configure.
    RidgedMultiFractalFunction f(0, 0, 0, 0, 0, 0, 0, 0);
    f.configure(terrain);
    EXPECT_EQ(f.type(), 2u);
    // Indices follow the constructor's argument order, with the type at 0. Values are kept as
    // float, hence the casts.
    EXPECT_EQ(f.parameter(1), float(terrain.fractal.H));
    EXPECT_EQ(f.parameter(2), float(terrain.fractal.lacunarity));
    EXPECT_EQ(f.parameter(5), float(terrain.fractal.threshold));
    EXPECT_EQ(f.parameter(6), float(terrain.fractal.gain));
    EXPECT_EQ(f.parameter(7), 7.5f);
}

TEST(HeightFunctions, MountainFadeAndRaise)
{
    // Fade with gain 1 out to radius 2, no raise: bias + h * (1 - d / 2) inside, bias outside.
    const MultifractalMountainHeightFunction fade(nullptr, nullptr, 1, 1, 1.0f, 2.0f, -1, -1, 1, 0, 5.0f, 0);
    // The point lies at distance 1, so half of 100 remains. The bias of 5 is missing here because
    // getHeight adds it, not shape.
    EXPECT_FLOAT_EQ(fade.shape(100.0f, 0.6f, 0.8f), 50.0f);
    EXPECT_FLOAT_EQ(fade.shape(100.0f, 3.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(fade.getHeight(0.0f, 0.0f), 5.0f);

    const MultifractalMountainHeightFunction raise(nullptr, nullptr, 1, 1, -1, -1, 0.0f, 1.0f, 1, 0, 0, 0);
    // Distance 0.5 turns 40 into 300, and distance 2, past the raise end, into 580. The end itself
    // falls in neither case and leaves 40 unchanged.
    EXPECT_FLOAT_EQ(raise.shape(40.0f, 0.3f, 0.4f), 1.25f * 40.0f + 250.0f);
    EXPECT_FLOAT_EQ(raise.shape(40.0f, 2.0f, 0.0f), 2.0f * 40.0f + 500.0f);
    EXPECT_FLOAT_EQ(raise.shape(40.0f, 1.0f, 0.0f), 40.0f); // exactly at the raise end

    // A fade end of 0 at the centre stays finite.
    const MultifractalMountainHeightFunction zero(nullptr, nullptr, 1, 1, 1.0f, 0.0f, -1, -1, 1, 0, 0, 0);
    // Dividing the distance by the fade end would be 0 / 0 here, and the NaN would spread into the
    // height.
    EXPECT_FLOAT_EQ(zero.shape(30.0f, 0.0f, 0.0f), 30.0f);

    // The contour: the base fractal sampled at the scaled position, scaled up by 1 / 0.001625.
    const MultifractalMountainHeightFunction mountain(new SinusHeightFunction(1.0f, 1.0f), nullptr, 2.0f, 3.0f, -1, -1,
                                                      -1, -1, 1, 0.5f, 10.0f, 0.25f);
    // Gives u = 0.325 and v = 0.13. The x and z offsets are added after this scaling, so they
    // shift the fractal in its own units, not in world units.
    const float u = 100.0f * 2.0f * 0.001625f, v = 40.0f * 2.0f * 0.001625f;
    EXPECT_FLOAT_EQ(mountain.getHeight(100.0f, 40.0f),
                    10.0f + std::sin(0.5f + u) * std::sin(0.25f + v) * 3.0f / 0.001625f);
    // The detail term: |detail.sample2| * 0.02.
    const MultifractalMountainHeightFunction detail(nullptr, new PerlinHeightFunction(2, 3.0f, 0.5f, 0.1f), 1, 1, -1,
                                                    -1, -1, -1, 1, 0, 0, 0);
    // The absolute value means that detail can only add height.
    EXPECT_FLOAT_EQ(detail.getHeight2(33.0f, 71.0f),
                    std::fabs(PerlinHeightFunction(2, 3.0f, 0.5f, 0.1f).getHeight2(33.0f, 71.0f)) * 0.02f);
    // Without a detail function the term is 0, and the vertical offset of 10 is not part of it.
    EXPECT_EQ(mountain.getHeight2(1, 1), 0.0f);
}
