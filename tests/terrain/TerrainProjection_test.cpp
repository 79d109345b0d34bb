/*
 * Checks two plain calculations behind the shadow patch: the band chosen from k, and the single
 * size taken from an entity's box.
 */
#include "terrain/TerrainProjection.h"

#include "support/PhysicFixture.h"

#include <gtest/gtest.h>

TEST(TerrainProjection, ShadowBandFollowsTheSunsAngleOnTheSlope)
{
    // Pairs straddle each step: 0.3 and 0.6 already take the next band, while 1.0 still gives 5.
    const struct {
        float k;
        int band;
    } cases[] = {{-0.5f, 0}, {0.0f, 0}, {0.1f, 7}, {0.29f, 7}, {0.3f, 6}, {0.59f, 6}, {0.6f, 5}, {1.0f, 5}, {1.01f, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(projection::shadowBand(c.k), c.band) << c.k;
}

TEST(TerrainProjection, ObjectSizeIsTheLargestExtentOfTheBox)
{
    ptest::TestEntity entity("boxy");
    EXPECT_FLOAT_EQ(projection::objectSize(entity), 1.0f); // empty box
    entity.getBoundingBox().extend(Point3D(-0.5f, 0.0f, -1.0f));
    // Extents are now 1.0, 1.8 and 2.5, so z decides.
    entity.getBoundingBox().extend(Point3D(0.5f, 1.8f, 1.5f));
    EXPECT_FLOAT_EQ(projection::objectSize(entity), 2.5f);
}
