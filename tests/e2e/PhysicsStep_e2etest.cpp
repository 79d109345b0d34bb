#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

// In the running game every update is wrapped around a physics step: the profiler panel's report
// (written when the panel opens) lists the step's zones beside the engine update.
TEST(PhysicsStep, RunsWithEveryUpdate)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog("Main loop started", 60.0)) << game.output();
    EXPECT_NE(game.log().find("- physics"), std::string::npos);

    const std::string text = qbtest::profilerReport(game, "PhysicEngine_Simulate");
    ASSERT_NE(text.find("PhysicEngine_Simulate"), std::string::npos) << text;
    EXPECT_NE(text.find("PhysicEngine_FetchREsult"), std::string::npos) << text;
    // One step started and one fetched per update pass of the loop (the window of the counts may
    // cut one pass).
    double steps = 0, updates = 0, fetches = 0;
    ASSERT_TRUE(qbtest::profilerZoneCount(text, "PhysicEngine_Simulate", steps)) << text;
    ASSERT_TRUE(qbtest::profilerZoneCount(text, "GameLoop_Tick", updates)) << text;
    ASSERT_TRUE(qbtest::profilerZoneCount(text, "PhysicEngine_FetchREsult", fetches)) << text;
    EXPECT_GT(updates, 0) << text;
    EXPECT_NEAR(steps, updates, 1.0) << text;
    EXPECT_NEAR(fetches, updates, 1.0) << text;
    EXPECT_EQ(qbtest::countOf(text, "PhysicEngine_Simulate"), 1);

    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
}
