// The asset editor's scatter over a fake ground: which cells it tries, which it accepts, where it
// stops, and the refused step.
#include "editor/AssetGeneration.h"
#include "utils/Math3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A flat field over 0..size with noise 0.3 everywhere (inside the default clamp) and snow,
// except where the test sets a kind.
class FakeGround : public AssetGenerationGround {
  public:
    // The extent is square, so one size sets both upper bounds. The default of 2048 leaves the
    // small records below well inside the field.
    explicit FakeGround(float size = 2048.0f) : size_(size) {}
    float noise(float x, float z) override
    {
        // Logged before any answer goes back, so the list holds refused cells as well as accepted
        // ones, in the order they were visited.
        tried.emplace_back(x, z);
        return noiseValue;
    }
    bool height(float, float, float& h) override
    {
        h = 12.5f;
        return true;
    }
    void surface(float, float, int& k, float& s) override
    {
        k = kind;
        s = share;
    }
    void extent(float& minX, float& maxX, float& minZ, float& maxZ) override
    {
        minX = minZ = 0.0f;
        maxX = maxZ = size_;
    }
    std::vector<std::pair<float, float>> tried;
    float noiseValue = 0.3f;
    int kind = 0;
    float share = 1.0f;

  private:
    float size_;
};

// The returned count is the generator's own; placed, when given, collects the positions it hands
// to the callback.
int run(const NoiseDistributionParams& p, FakeGround& ground, std::vector<Point3D>* placed = nullptr)
{
    return generateAssetCells(p, ground, [&](float x, float h, float z) {
        if (placed)
            placed->emplace_back(x, h, z);
    });
}

} // namespace

TEST(AssetGeneration, TheInitialRecordTriesTheOneCell3_0)
{
    FakeGround ground;
    std::vector<Point3D> placed;
    EXPECT_EQ(run(initialAssetDistribution(), ground, &placed), 1);
    ASSERT_EQ(ground.tried.size(), 1u);
    EXPECT_EQ(ground.tried[0], std::make_pair(3.0f, 0.0f));
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_FLOAT_EQ(placed[0].y, 12.5f);
}

TEST(AssetGeneration, TotalsTenPlacesAtMostEleven)
{
    FakeGround ground;
    NoiseDistributionParams p = initialAssetDistribution();
    p.minSteepness = 1.0f;
    p.maxQuadrant = 100.0f;
    p.maxRadius = 100.0f;
    // Step 1 over bounds up to 100 offers thousands of acceptable cells, so the total ends the
    // run, not the area. The count comes out one above that total.
    EXPECT_EQ(run(p, ground), 11);
}

TEST(AssetGeneration, AStepBelowOneIsRefusedWithOneLine)
{
    // A step of 0 would never advance and a negative one would move away from the upper bound; 0.9
    // shows that a positive step below one is refused too.
    for (float step : {0.0f, 0.9f, -3.0f}) {
        FakeGround ground;
        NoiseDistributionParams p = initialAssetDistribution();
        p.minSteepness = step;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(run(p, ground), 0);
        const std::string out = ::testing::internal::GetCapturedStdout();
        // No noise query at all: the refusal comes before the first cell.
        EXPECT_TRUE(ground.tried.empty());
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
}

TEST(AssetGeneration, AWideRecordVisitsOnlyCellsOnTheField)
{
    FakeGround ground(40.0f);
    NoiseDistributionParams p = initialAssetDistribution();
    p.minSteepness = 1.0f;
    p.minQuadrant = p.minRadius = -4000.0f;
    p.maxQuadrant = p.maxRadius = 4000.0f;
    // A total this large keeps the count from ending the walk early.
    p.totals = 1e9f;
    ground.noiseValue = 0.0f; // try every cell, accept none
    EXPECT_EQ(run(p, ground), 0);
    // Both edges count: 0 to 40 in steps of 1 is 41 points per axis, 1681 cells. Unclipped, the
    // record would span 8001 points per axis.
    EXPECT_EQ(ground.tried.size(), 41u * 41u);
    for (const auto& [x, z] : ground.tried) {
        ASSERT_GE(x, 0.0f);
        ASSERT_LE(x, 40.0f);
        ASSERT_GE(z, 0.0f);
        ASSERT_LE(z, 40.0f);
    }
    // The record's grid is kept: a start of -4000 with step 7 meets the field on its own points.
    ground.tried.clear();
    p.minSteepness = 7.0f;
    run(p, ground);
    ASSERT_FALSE(ground.tried.empty());
    // From -4000, 572 steps of 7 reach x = 4, the first grid point on the field, and 4004 divides
    // by 7. A walk restarted at the field's edge would begin at 0, and 4000 leaves a remainder of
    // 3.
    EXPECT_EQ(int(ground.tried.front().first + 4000.0f) % 7, 0);
}

TEST(AssetGeneration, AcceptsSnowAndThinIceOnlyInsideTheClamp)
{
    struct Case {
        float noise;
        int kind;
        float share;
        int placed;
    } cases[] = {{0.3f, 0, 1.0f, 1}, {0.3f, 2, 0.5f, 1}, {0.3f, 2, 0.6f, 0}, {0.3f, 1, 0.1f, 0},
                 {0.2f, 0, 1.0f, 0}, {0.4f, 0, 1.0f, 0}, {0.39f, 0, 1.0f, 1}};
    // Kind 2 passes at share 0.5 but not at 0.6, and kind 1 fails even at 0.1. Noise 0.39 passes
    // while 0.4 and 0.2 do not, which brackets the clamp from both sides.
    for (const Case& c : cases) {
        FakeGround ground;
        ground.noiseValue = c.noise;
        ground.kind = c.kind;
        ground.share = c.share;
        EXPECT_EQ(run(initialAssetDistribution(), ground), c.placed)
            << "noise " << c.noise << " kind " << c.kind << " share " << c.share;
    }
}
