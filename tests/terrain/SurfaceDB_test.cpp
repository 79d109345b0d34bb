#include "terrain/HeightField.h"
#include "terrain/SurfaceDB.h"

#include "support/RecordingStatusCallback.h"

#include <gtest/gtest.h>

// One full-size field for the bands (they are fixed vertex counts from the border).
TEST(SurfaceDB, FlagBandsOfTheFullField)
{
    HeightField field(2049, 2049);
    testing::internal::CaptureStdout();
    field.update(); // level ground: every normal points up
    testing::internal::GetCapturedStdout();
    RefPtr<SurfaceDB> db(new SurfaceDB);
    qbtest::RecordingStatusCallback status;
    db->build(field, &status);
    EXPECT_EQ(status.progress, std::vector<int>{100});
    int minPlace = 9999, maxPlace = -1, placements = 0;
    for (unsigned r = 0; r < 2049; ++r)
        for (unsigned c = 0; c < 2049; ++c) {
            const std::uint16_t f = db->getFlags(c, r);
            const bool inner = c >= 201 && c <= 1848 && r >= 201 && r <= 1848;
            ASSERT_EQ((f & SurfaceDB::kInner) != 0, inner) << c << "," << r;
            if (f & SurfaceDB::kPlacement) {
                ++placements;
                minPlace = std::min<int>(minPlace, int(std::min(c, r)));
                maxPlace = std::max<int>(maxPlace, int(std::max(c, r)));
            }
            ASSERT_EQ(f & ~(SurfaceDB::kInner | SurfaceDB::kPlacement), 0);
        }
    EXPECT_GT(placements, 500);
    EXPECT_GE(minPlace, 401);
    EXPECT_LE(maxPlace, 1648);
    EXPECT_TRUE(db->testFlags(1000, 1000, SurfaceDB::kInner | SurfaceDB::kRidge));
    EXPECT_FALSE(db->testFlags(100, 1000, SurfaceDB::kInner));

    // Steep ground (normal y <= 0.85) never gets a placement spot, whatever the noise.
    for (unsigned i = 0; i < 2049u * 2049u; ++i)
        field.normals()[i] = Point3D(0.6f, 0.8f, 0.0f);
    db->build(field, nullptr);
    for (unsigned r = 401; r < 1649; r += 3)
        for (unsigned c = 401; c < 1649; c += 3)
            ASSERT_FALSE(db->testFlags(c, r, SurfaceDB::kPlacement));
}

TEST(SurfaceDB, RidgesFromTheSecondDifferenceOfNormals)
{
    HeightField field(40, 40);
    // A roof ridge along column 20.
    for (unsigned r = 0; r < 40; ++r)
        for (unsigned c = 0; c < 40; ++c)
            field.setHeight(c, r, 100.0f - 3.0f * std::fabs(float(c) - 20.0f), false);
    field.computeNormals();
    std::vector<std::uint16_t> flags(40 * 40, 0);
    SurfaceDB::markRidges(field, flags.data(), 0.0f);
    // With threshold 0 every interior vertex of a flat (zero second difference) area counts.
    EXPECT_TRUE(flags[10 * 40 + 5] & SurfaceDB::kRidge);
    std::fill(flags.begin(), flags.end(), 0);
    SurfaceDB::markRidges(field, flags.data(), 0.01f);
    // Along rows the normals do not change, so no vertex reaches a positive threshold.
    for (std::uint16_t f : flags)
        ASSERT_EQ(f, 0);
}
