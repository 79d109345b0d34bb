// The colours of the hour the world starts at.

#include "sky/Enviro.h"

#include <gtest/gtest.h>

TEST(Enviro, ColoursOfTheStartingHour)
{
    const Enviro* e = Enviro::instance();
    EXPECT_EQ(e, Enviro::instance());
    EXPECT_FLOAT_EQ(e->getTimeOfDay(), 10.0f);
    // 10:00 lies 2/9 of the way from 8:00 to 17:00: 5/9 morning and 4/9 noon.
    const float s = 1.0f - 2.0f * (2.0f / 9.0f);
    const Point3D day = e->getDaylightColor();
    EXPECT_NEAR(day.x, s * 250.0f / 255.0f + (1.0f - s) * 200.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(day.y, s * 236.0f / 255.0f + (1.0f - s) * 221.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(day.z, s * 216.0f / 255.0f + (1.0f - s) * 1.0f, 1e-6f);

    float light[9];
    e->getLightColors(light);
    const float base[3] = {1.0f, 0.95f, 0.9f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(light[3 * k], 0.15f * day.x + 0.85f * base[k], 1e-6f);
        EXPECT_NEAR(light[3 * k + 2], 0.15f * day.z + 0.85f * base[k], 1e-6f);
    }
    float rock[9];
    e->getTerrainColors(rock);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(rock[3 * k], 90.0f / 255.0f);
        EXPECT_FLOAT_EQ(rock[3 * k + 1], 70.0f / 255.0f);
        EXPECT_FLOAT_EQ(rock[3 * k + 2], 57.0f / 255.0f);
    }
    float zenith = 1.0f, azimuth = 1.0f;
    e->getSunAngles(zenith, azimuth);
    EXPECT_EQ(zenith, 0.0f);
    EXPECT_EQ(azimuth, 0.0f);
}
