// In the running game the time of day is stepped once per engine update: the profiler panel's
// report (written when the panel opens) lists "GameEngine_Enviro" as often as the update.

#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

TEST(EnviroInGame, SteppedOncePerUpdate)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog("Main loop started", 60.0)) << game.output();

    // The profiler panel's report (written when the panel opens).
    const std::string text = qbtest::profilerReport(game, "GameEngine_Enviro");
    ASSERT_NE(text.find("GameEngine_Enviro"), std::string::npos) << text;
    double steps = 0, updates = 0;
    ASSERT_TRUE(qbtest::profilerZoneCount(text, "GameEngine_Enviro", steps)) << text;
    ASSERT_TRUE(qbtest::profilerZoneCount(text, "GameEngine_FrameMove", updates)) << text;
    EXPECT_GT(updates, 0) << text;
    EXPECT_NEAR(steps, updates, 1.0) << text;
    EXPECT_EQ(qbtest::countOf(text, "GameEngine_Enviro"), 1);

    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
}
