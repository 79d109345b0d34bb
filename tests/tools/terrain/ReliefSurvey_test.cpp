#include "PackageSurvey.h"
#include "ReliefSurvey.h"

#include "terrain/HeightField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace qb::survey;

namespace {

constexpr float kCell = 4.0f;

// A small field of cell 4 whose heights come from a function of the vertex.
std::unique_ptr<HeightField> makeField(unsigned size, const std::function<float(int, int)>& height)
{
    auto f = std::make_unique<HeightField>(size, size);
    f->setCellSize(kCell);
    for (unsigned r = 0; r < size; ++r)
        for (unsigned c = 0; c < size; ++c)
            f->setHeight(c, r, height(int(c), int(r)), false);
    return f;
}

// A plane falling along +x at the given angle, 100 m above zero at its low edge.
std::function<float(int, int)> plane(float degrees, unsigned size)
{
    const float rise = std::tan(degrees / 57.2957795f) * kCell;
    return [rise, size](int c, int) { return 100.0f + rise * float(int(size) - 1 - c); };
}

} // namespace

TEST(ReliefSurvey, SlopeSharesSortPlanesIntoTheirBands)
{
    struct Case {
        float degrees;
        float SlopeShares::*band;
    } cases[] = {
        {5, &SlopeShares::gentle}, {30, &SlopeShares::rideable}, {42, &SlopeShares::steep}, {60, &SlopeShares::cliff}};
    for (const Case& c : cases) {
        auto f = makeField(33, plane(c.degrees, 33));
        const SlopeShares s = slopeShares(*f);
        EXPECT_FLOAT_EQ(s.*c.band, 1.0f) << c.degrees;
        EXPECT_NEAR(slopeDegrees(*f, 16, 16), c.degrees, 0.01f);
    }
}

TEST(ReliefSurvey, DescentClimbsOutOfShallowHollowsAndIsTrappedInDeepOnes)
{
    const unsigned n = 129;
    auto slope = plane(20, n);
    // A round bowl on the fall line half-way down whose bottom lies depth below its lower rim.
    auto withHollow = [&](float depth) {
        return makeField(n, [&, depth](int c, int r) {
            const float d = std::hypot(float(c - 64), float(r - 64));
            if (d >= 6.0f)
                return slope(c, r);
            return std::min(slope(c, r), slope(70, r) - depth * (1.0f - d / 6.0f));
        });
    };
    const float floorHeight = 100.5f;

    auto smooth = makeField(n, slope);
    const Descent free = steepestDescent(*smooth, 1, 64, floorHeight, 2.0f);
    EXPECT_FALSE(free.trapped);
    EXPECT_TRUE(free.reachedFloor);
    EXPECT_EQ(free.deepestPit, 0.0f);
    // 127 cells of 4 m along a 20 degree slope, to the field's low edge.
    EXPECT_NEAR(free.length, 127.0f * kCell / std::cos(20.0f / 57.2957795f), 1.0f);

    auto shallow = withHollow(1.0f);
    const Descent passed = steepestDescent(*shallow, 1, 64, floorHeight, 2.0f);
    EXPECT_FALSE(passed.trapped);
    EXPECT_TRUE(passed.reachedFloor);
    EXPECT_GT(passed.deepestPit, 0.5f);
    EXPECT_LT(passed.deepestPit, 2.0f);

    auto deep = withHollow(10.0f);
    const Descent stuck = steepestDescent(*deep, 1, 64, floorHeight, 2.0f);
    EXPECT_TRUE(stuck.trapped);
    EXPECT_FALSE(stuck.reachedFloor);
    EXPECT_GT(stuck.deepestPit, 2.0f);
}

TEST(ReliefSurvey, AStraightRunEndsInTheTroughAndOnlyAFallingTroughLetsTheBoardGoOn)
{
    // Slopes of 20 degrees on both sides of a trough along z at column 64, whose bottom falls
    // towards +z by 'tilt' degrees (0: a flat trough a board settles in).
    const unsigned n = 129;
    const float side = std::tan(20.0f / 57.2957795f) * kCell;
    auto trough = [&](float tilt) {
        const float fall = std::tan(tilt / 57.2957795f) * kCell;
        return makeField(n, [=](int c, int r) { return 400.0f + side * float(std::abs(c - 64)) - fall * float(r); });
    };
    float startX, startZ, bottomX, unused;
    vertexToWorld(*trough(0), 10, 40, startX, startZ);
    vertexToWorld(*trough(0), 64, 40, bottomX, unused);

    auto flat = trough(0.0f);
    const StraightRun settled = straightRun(*flat, startX, startZ, 2.0f);
    EXPECT_NEAR(settled.x, bottomX, 2.0f * kCell);
    EXPECT_NEAR(settled.z, startZ, kCell);
    EXPECT_NEAR(settled.length, 54.0f * kCell, 2.0f * kCell);
    EXPECT_FALSE(lowerGroundNear(*flat, settled.x, settled.z, settled.height, 24.0f, 2.0f));

    // The fall line leans towards the trough's own fall; where the run crosses the bottom the
    // ground still falls away along the trough.
    auto falling = trough(10.0f);
    const StraightRun onward = straightRun(*falling, startX, startZ, 2.0f);
    EXPECT_NEAR(onward.x, bottomX, 2.0f * kCell);
    EXPECT_GT(onward.z, startZ + 10.0f * kCell);
    EXPECT_TRUE(lowerGroundNear(*falling, onward.x, onward.z, onward.height, 24.0f, 2.0f));
}

TEST(ReliefSurvey, AFallLineRunStopsWhereTheLineFlattensOrRisesNotWhereItMerelyGoesOn)
{
    // Ground falling along +x from column 10: a face of faceDegrees for faceCells cells, then
    // ground at afterDegrees (negative: rising again). The run starts at column 10.
    struct Case {
        const char* what;
        float faceDegrees;
        int faceCells;
        float afterDegrees;
        float reach;
        bool flattened;
        float drop, length;
    };
    const float t25 = std::tan(25.0f / 57.2957795f) * kCell, t5 = std::tan(5.0f / 57.2957795f) * kCell;
    const Case cases[] = {
        // The window of 24 m (6 cells) lies wholly on the shelf before the shelf's fall counts.
        {"face onto a shelf", 25, 60, 5, 1000, true, 60 * t25 + 6 * t5, 66 * kCell},
        {"face past the reach", 25, 200, 5, 400, false, 100 * t25, 400},
        // A counter-slope stops it within a few cells of the bottom; the bottom is the drop.
        {"face into a counter-slope", 25, 60, -10, 1000, true, 60 * t25, 64 * kCell},
        {"gentle snow only", 5, 200, 5, 1000, true, 6 * t5, 6 * kCell},
    };
    const unsigned n = 257;
    for (const Case& k : cases) {
        const float face = std::tan(k.faceDegrees / 57.2957795f) * kCell;
        const float after = std::tan(k.afterDegrees / 57.2957795f) * kCell;
        auto f = makeField(n, [&](int c, int) {
            const int onFace = std::clamp(c - 10, 0, k.faceCells);
            return 1000.0f - face * float(onFace) - after * float(std::max(0, c - 10 - k.faceCells));
        });
        float x, z;
        vertexToWorld(*f, 10, 128, x, z);
        const FallLineRun run = fallLineRun(*f, x, z, k.reach, 8.0f, 24.0f);
        EXPECT_EQ(run.flattened, k.flattened) << k.what;
        EXPECT_NEAR(run.drop, k.drop, 1.0f) << k.what;
        EXPECT_NEAR(run.length, k.length, kCell) << k.what;
    }
}

TEST(ReliefSurvey, LinesAreMeasuredAlongTheirLongestExtent)
{
    // A roof ridge along z, 640 m long, and a gully along x only 200 m long.
    const unsigned n = 161;
    auto f = makeField(n, [](int c, int r) {
        float h = 300.0f - 2.0f * std::fabs(float(c - 80)) * kCell * 0.5f;
        if (c > 20 && c < 70 && std::abs(r - 40) < 4)
            h -= 8.0f - 2.0f * float(std::abs(r - 40));
        return h;
    });
    const std::vector<float> ridges = lineLengths(*f, true, 24.0f, 3.0f, 0.0f);
    ASSERT_FALSE(ridges.empty());
    EXPECT_NEAR(ridges.front(), 640.0f - 2 * 24.0f, 10.0f); // the reach keeps the test off the border
    EXPECT_EQ(std::count_if(ridges.begin(), ridges.end(), [](float l) { return l > 500.0f; }), 1);
    const std::vector<float> gullies = lineLengths(*f, false, 12.0f, 2.0f, 0.0f);
    ASSERT_FALSE(gullies.empty());
    EXPECT_LT(gullies.front(), 500.0f);
    EXPECT_GT(gullies.front(), 150.0f);
}

TEST(PackageSurvey, FootprintsOverlapByCircleAndForestRectangle)
{
    PlacedAsset hut{"a", kInnuitHuts, 0, 0, 0};
    PlacedAsset totem{"b", kTotem, 17, 0, 0};
    EXPECT_TRUE(overlaps(hut, totem)); // 15 + 3 > 17
    totem.x = 19;
    EXPECT_FALSE(overlaps(hut, totem));
    PlacedAsset forest{"c", kForest, 100, 0, 0, 100, 40};
    PlacedAsset log{"d", kTreeLog, 100, 0, 25}; // 5 m beyond the rectangle, radius 8
    EXPECT_TRUE(overlaps(forest, log));
    log.z = 29;
    EXPECT_FALSE(overlaps(log, forest));
    PlacedAsset other{"e", kForest, 199, 0, 0, 100, 40};
    EXPECT_TRUE(overlaps(forest, other));
    other.x = 201;
    EXPECT_FALSE(overlaps(forest, other));
}
