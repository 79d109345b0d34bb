// The sky wired into the game: the terrain's light ramps follow the clock, and the hub steps the
// time of day and hands it to the renderer except while paused.

#include "terrain/TerrainTestSupport.h"

#include "core/GameEngine.h"

#include <vector>

using namespace terraintest;

TEST_F(TerrainGLTest, TerrainRampsChangeWhenTheClockAdvancesNotOnSkyNotices)
{
    Enviro& e = enviroFixture.enviro;
    e.setTimeWarp(0.0f);
    enviroFixture.at(8.0f);
    RefPtr<Terrain> t(new Terrain); // connects to the live clock
    testing::internal::CaptureStdout();
    t->Init("terrain", 0.0f, 0.0f, 0.0f);
    testing::internal::GetCapturedStdout();
    const std::vector<float> morning = readRamp(t->getCelGradientTexture(2));

    // Setting the hour notifies 1 but the colours are those of the last sun computation; sky
    // notices (2) never refill.
    e.setTimeOfDay(12.5f);
    e.setTurbidity(7.0f);
    e.update(false);
    EXPECT_EQ(readRamp(t->getCelGradientTexture(2)), morning);

    e.update(true); // the clock advances: the sun and colours of 12.5 h, then notice 1
    const std::vector<float> noon = readRamp(t->getCelGradientTexture(2));
    EXPECT_NE(noon, morning);
    float light[9];
    e.getLightColors(light);
    EXPECT_NEAR(noon[4 * 31 + 2], light[2], 0.01f);
}

TEST_F(TerrainGLTest, HubStepsTheSkyUnlessPaused)
{
    GameEngine* hub = GameEngine::instance();
    Enviro& e = hub->getEnviro();
    e.setBadWeather(0.0f);
    e.changeWeather(1.0f, 400.0f, false);

    hub->pause();
    for (int i = 0; i < 5; ++i)
        hub->FrameMove();
    EXPECT_EQ(e.getBadWeather(), 0.0f) << "no step while paused";

    hub->resume();
    hub->FrameMove();
    EXPECT_GT(e.getBadWeather(), 0.0f);
    const SkyShaderState& s = hub->getGraphicsEngine()->getSkyShaderState();
    EXPECT_EQ(s.badWeather, e.getBadWeather());
    EXPECT_EQ(s.fogClampMin, e.getFogClampMin());
    const Point3D light = e.getLightDirection();
    EXPECT_EQ(s.lightDirection[0], light.x);
    EXPECT_EQ(s.lightDirection[1], light.y);
}
