#include "terrain/DropletErosion.h"
#include "terrain/HeightField.h"
#include "terrain/TerrainThreads.h"

#include "support/RecordingStatusCallback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {
void fillPlane(HeightField& f, float slopeX, float slopeZ, float base)
{
    for (unsigned r = 0; r < f.getHeight(); ++r)
        for (unsigned c = 0; c < f.getWidth(); ++c)
            f.setHeight(c, r, base + slopeX * c + slopeZ * r, false);
    f.computeNormals();
}
double total(const HeightField& f)
{
    double s = 0;
    for (unsigned i = 0; i < f.getWidth() * f.getHeight(); ++i)
        s += f.heights()[i];
    return s;
}
std::vector<float> heights(const HeightField& f)
{
    return std::vector<float>(f.heights(), f.heights() + f.getWidth() * f.getHeight());
}
} // namespace

TEST(DropletErosion, ParameterLinesAndNoPasses)
{
    HeightField f(33, 33);
    fillPlane(f, 0.5f, 0.2f, 10.0f);
    const std::vector<float> before = heights(f);
    qbtest::RecordingStatusCallback status;
    DropletErosion erosion(2.8f, 5.0f, 100, 0, &status);
    testing::internal::CaptureStdout();
    EXPECT_EQ(erosion.run(f), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "erosion params: \nnumPasses_: 0\nmaxPathLen_: 100\nsoilTransit_: 5\nsaturation_: 2.8\n");
    EXPECT_EQ(heights(f), before);
    EXPECT_TRUE(status.progress.empty());
}

// The block means sum 16 samples and divide by 25: on level ground the mean normal is 0.64 high.
TEST(DropletErosion, BlockMeansKeepTheirDivisor)
{
    HeightField f(16, 16);
    fillPlane(f, 0.0f, 0.0f, 1.0f);
    DropletErosion erosion;
    erosion.setField(f);
    EXPECT_FLOAT_EQ(erosion.averageHeight(8, 8), 16.0f / 25.0f);
    Point3D n;
    f.getNormal(8, 8, n); // about 1 (the fast inverse square root)
    EXPECT_FLOAT_EQ(erosion.averageNormal(8, 8).y, 16.0f * n.y / 25.0f);
    EXPECT_NEAR(erosion.averageNormal(8, 8).y, 0.64f, 0.002f);
    EXPECT_FLOAT_EQ(erosion.averageHeight(0, 0), 16.0f / 25.0f); // clamped at the corner
}

TEST(DropletErosion, LevelGroundStopsTheDropletAtOnce)
{
    HeightField f(32, 32);
    fillPlane(f, 0.0f, 0.0f, 7.0f);
    DropletErosion erosion(0.3f, 1.0f, 100, 1, nullptr);
    erosion.setField(f);
    EXPECT_TRUE(erosion.isPit(16, 16));
    erosion.flowDroplet(16, 16);
    for (float h : heights(f))
        ASSERT_EQ(h, 7.0f);
}

// The pit test looks at the blocks around the droplet, not at blocks near five times its
// position: a droplet in a small hollow at (10, 10) stops there even though the ground around
// (50, 50) lies far lower.
TEST(DropletErosion, PitTestSamplesAroundTheDroplet)
{
    HeightField f(64, 64);
    for (unsigned r = 0; r < 64; ++r)
        for (unsigned c = 0; c < 64; ++c) {
            const float d2 = float((int(c) - 10) * (int(c) - 10) + (int(r) - 10) * (int(r) - 10));
            float h = 100.0f + 0.5f * d2;
            if (c >= 44 && r >= 44)
                h = 0.0f;
            f.setHeight(c, r, h, false);
        }
    f.computeNormals();
    DropletErosion erosion;
    erosion.setField(f);
    EXPECT_TRUE(erosion.isPit(10, 10));
    EXPECT_FALSE(erosion.isPit(14, 10)); // on the bowl's side, lower ground lies next to it
}

TEST(DropletErosion, ErosionAndSmoothingOnASlope)
{
    // Saturation 0.5 lies above every possible flatness (at most 0.4096): nothing is eroded, the
    // droplet only smooths along its path, and smoothing leaves a plane a plane.
    HeightField f(48, 48);
    fillPlane(f, -0.3f, 0.0f, 50.0f);
    const std::vector<float> before = heights(f);
    DropletErosion smoothOnly(0.5f, 1.0f, 20, 1, nullptr);
    smoothOnly.setField(f);
    smoothOnly.flowDroplet(10, 24);
    for (std::size_t i = 0; i < before.size(); ++i)
        ASSERT_NEAR(f.heights()[i], before[i], 1e-3f);

    // Saturation 0.3 on the same gentle slope: material is taken and carried off (the load is
    // lost when the path ends), so the ground is lower along the path. Most of each step's cut
    // is filled again by the smoothing right after it (the cut vertex weighs 1/25 in its mean).
    fillPlane(f, -0.3f, 0.0f, 50.0f);
    const double volume = total(f);
    DropletErosion erode(0.3f, 1.0f, 20, 1, nullptr);
    erode.setField(f);
    erode.flowDroplet(10, 24);
    EXPECT_LT(total(f), volume - 0.2);
    for (unsigned c = 12; c < 28; ++c)
        EXPECT_LT(f.getHeightAt(c, 24), before[24 * 48 + c] - 0.004f) << c;
    EXPECT_NEAR(f.getHeightAt(10, 40), before[40 * 48 + 10], 1e-4f); // off the path

    // A droplet starting in the border band loses everything at once.
    fillPlane(f, -0.3f, 0.0f, 50.0f);
    erode.flowDroplet(1, 24);
    EXPECT_EQ(heights(f), before);
}

TEST(DropletErosion, SaturationsOfZeroAndOneStayFinite)
{
    for (float saturation : {0.0f, 1.0f}) {
        HeightField f(48, 48);
        for (unsigned r = 0; r < 48; ++r)
            for (unsigned c = 0; c < 48; ++c)
                f.setHeight(c, r, 0.02f * float((int(c) - 30) * (int(c) - 30) + (int(r) - 20) * (int(r) - 20)), false);
        f.computeNormals();
        DropletErosion erosion(saturation, 2.0f, 60, 1, nullptr);
        erosion.setField(f);
        for (int start = 5; start < 43; start += 4)
            erosion.flowDroplet(start, 40);
        for (unsigned i = 0; i < 48 * 48; ++i)
            ASSERT_TRUE(std::isfinite(f.heights()[i])) << saturation;
    }
}

TEST(DropletErosion, RunIsDeterministicAndReportsEachPass)
{
    auto make = [] {
        auto f = std::make_unique<HeightField>(129, 129);
        for (unsigned r = 0; r < 129; ++r)
            for (unsigned c = 0; c < 129; ++c)
                f->setHeight(c, r, 40.0f * std::sin(c * 0.05f) * std::cos(r * 0.04f) + 0.3f * float(c), false);
        f->computeNormals();
        return f;
    };
    auto a = make(), b = make();
    qbtest::RecordingStatusCallback status;
    testing::internal::CaptureStdout();
    EXPECT_EQ(DropletErosion(0.3f, 1.0f, 50, 3, &status).run(*a), 3);
    const std::string out = testing::internal::GetCapturedStdout();
    DropletErosion(0.3f, 1.0f, 50, 3, nullptr).run(*b);
    EXPECT_EQ(0, std::memcmp(a->heights(), b->heights(), 129 * 129 * 4));
    EXPECT_EQ(status.progress, (std::vector<int>{0, 33, 66}));
    EXPECT_NE(out.find("Hole pass: 0 done with number of seeds: "), std::string::npos);
    EXPECT_NE(out.find("Hole pass: 2 done with number of seeds: "), std::string::npos);

    // Each pass seeds other vertices, inside the 5-vertex border band.
    std::vector<int> s0, s1;
    DropletErosion::seeds(129, 129, 0, s0);
    DropletErosion::seeds(129, 129, 1, s1);
    EXPECT_FALSE(s0.empty());
    EXPECT_NE(s0, s1);
    for (std::size_t i = 0; i < s0.size(); ++i) {
        EXPECT_GE(s0[i], 5);
        EXPECT_LT(s0[i], 124);
    }
}

// Passes overlap on several threads where their droplets cannot meet; the field must come out
// exactly as from one pass after the other.
TEST(DropletErosion, OverlappingPassesEqualTheSequentialRun)
{
    auto make = [] {
        auto f = std::make_unique<HeightField>(513, 513);
        for (unsigned r = 0; r < 513; ++r)
            for (unsigned c = 0; c < 513; ++c)
                f->setHeight(c, r, 60.0f * std::sin(c * 0.03f) * std::cos(r * 0.025f) + 0.2f * float(c + r), false);
        f->computeNormals();
        return f;
    };
    auto runWith = [&](int threads, int pathLength) {
        qb::terrain::setWorkerCount(threads);
        auto f = make();
        qbtest::RecordingStatusCallback status;
        testing::internal::CaptureStdout();
        DropletErosion(0.25f, 2.0f, pathLength, 8, &status).run(*f);
        const std::string out = testing::internal::GetCapturedStdout();
        qb::terrain::setWorkerCount(0);
        EXPECT_EQ(status.progress, (std::vector<int>{0, 12, 25, 37, 50, 62, 75, 87}));
        return std::make_pair(std::vector<float>(f->heights(), f->heights() + 513 * 513), out);
    };
    for (int pathLength : {30, 8}) {
        const auto one = runWith(1, pathLength);
        const auto all = runWith(0, pathLength);
        const auto three = runWith(3, pathLength);
        EXPECT_EQ(one.first, all.first) << pathLength;
        EXPECT_EQ(one.first, three.first) << pathLength;
        EXPECT_EQ(one.second, all.second);
    }
}
