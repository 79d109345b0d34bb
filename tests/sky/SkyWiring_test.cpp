// The sky's state reaching the renderer, and a world file's weather reaching the sky.

#include "data/WorldStruct.h"
#include "gfx/SkyShaderState.h"
#include "sky/SkySync.h"

#include "support/EnviroFixture.h"

#include <gtest/gtest.h>

// The comparisons are exact where the renderer must receive the very value the sky holds, so a
// conversion or a swapped index on the way would fail.
TEST(SkySync, FillsTheRendererStateButNotTheShadowColour)
{
    qbtest::EnviroFixture f;
    SkyShaderState s;
    // Copied before the fill, so the loop below can tell that the state's own starting values were
    // left in place.
    const float shadow[3] = {s.shadowColor[0], s.shadowColor[1], s.shadowColor[2]};
    f.at(12.5f, 0.5f);
    f.enviro.update(false);
    fillSkyShaderState(f.enviro, s);

    const Point3D light = f.enviro.getLightDirection(), sun = f.enviro.getSunPosition();
    EXPECT_EQ(s.lightDirection[1], light.y);
    EXPECT_EQ(s.sunPosition[2], sun.z);
    float zenith = 0, azimuth = 0;
    f.enviro.getSunAngles(zenith, azimuth);
    EXPECT_EQ(s.sunTheta, zenith);
    EXPECT_EQ(s.sunAzimuth, azimuth);
    const ScatteringParams& p = f.enviro.getScattering();
    EXPECT_EQ(s.mie, p[0]);
    EXPECT_EQ(s.rayleigh, p[1]);
    EXPECT_EQ(s.henyeyGreenstein, p[2]);
    EXPECT_EQ(s.inscattering, p[3]);
    // From index 5 on, the flat block holds three channels per quantity: 5 to 7, 8 to 10, 11 to
    // 13, 14 to 16 and 17 to 19.
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(s.betaRayleigh[c], p[5 + c]);
        EXPECT_EQ(s.betaRayleighAngular[c], p[8 + c]);
        EXPECT_EQ(s.betaMie[c], p[11 + c]);
        EXPECT_EQ(s.betaMieAngular[c], p[14 + c]);
        EXPECT_EQ(s.sunColor[c], p[17 + c]);
        EXPECT_EQ(s.shadowColor[c], shadow[c]) << "left to the terrain projection";
    }
    EXPECT_EQ(s.daylightColor[2], f.enviro.getDaylightColor().z);
    EXPECT_FLOAT_EQ(s.badWeather, 0.5f);
    EXPECT_FLOAT_EQ(s.fogClampMin, 0.625f);
}

TEST(SkySync, AWorldFilesWeatherReachesTheSky)
{
    qbtest::EnviroFixture f;
    WorldStruct world;
    // Hour and minute join into one decimal hour: 15 + 30 / 60 = 15.5.
    world.weather.hour = 15;
    world.weather.minute = 30;
    world.weather.bad_weather = 1;
    world.weather.time_warp = 0;
    world.applyWeather(f.enviro);
    SkyShaderState s;
    fillSkyShaderState(f.enviro, s);
    EXPECT_FLOAT_EQ(f.enviro.getTimeOfDay(), 15.5f);
    EXPECT_EQ(f.enviro.getTimeWarp(), 0.0f);
    EXPECT_FLOAT_EQ(s.badWeather, 1.0f);
    EXPECT_FLOAT_EQ(s.fogClampMin, 0.2f);
    EXPECT_FLOAT_EQ(f.enviro.getTurbidity(), 8.0f);
    // The zenith angle is measured from straight overhead, so a larger one than at 12.5 h means a
    // lower sun.
    qbtest::EnviroFixture noon;
    noon.at(12.5f);
    float z1 = 0, a1 = 0, z2 = 0, a2 = 0;
    noon.enviro.getSunAngles(z1, a1);
    f.enviro.getSunAngles(z2, a2);
    EXPECT_GT(z2, z1) << "the afternoon sun stands lower";
    // The sun colour is zero until the sun is first computed, and this test never calls update
    // itself, so applyWeather must have brought the computation about.
    EXPECT_GT(s.sunColor[0], 0.0f) << "the scattering was computed";
}
