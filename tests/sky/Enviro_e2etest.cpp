// In the running game the time of day is stepped once per engine update: the profiler panel's
// report (written when the panel opens) lists "GameEngine_Enviro" as often as the update.

#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// The count column of a zone's report row (name, self, hier, count).
bool zoneCount(const std::string& report, const std::string& zone, double& count)
{
    const size_t at = report.find(zone + " ");
    if (at == std::string::npos)
        return false;
    const size_t end = report.find('\n', at);
    double self = 0, hier = 0;
    return std::sscanf(report.substr(at + zone.size(), end - at - zone.size()).c_str(), "%lf %lf %lf", &self, &hier,
                       &count) == 3;
}

} // namespace

TEST(EnviroInGame, SteppedOncePerUpdate)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForLog("Main loop started", 60.0)) << game.output();

    const std::string report = game.binDir() + "/test_report.txt";
    std::remove(report.c_str());
    std::string text;
    for (int attempt = 0; attempt < 40 && text.find("GameEngine_Enviro") == std::string::npos; ++attempt) {
        // F12 opens the profiler panel, which writes its report.
        if (std::system("xdotool search --name 'Quelby Rider' key --window %1 F12 >/dev/null 2>&1") != 0) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        text = qbtest::readFile(report);
    }
    ASSERT_NE(text.find("GameEngine_Enviro"), std::string::npos) << text;
    double steps = 0, updates = 0;
    ASSERT_TRUE(zoneCount(text, "GameEngine_Enviro", steps)) << text;
    ASSERT_TRUE(zoneCount(text, "GameEngine_FrameMove", updates)) << text;
    EXPECT_GT(updates, 0) << text;
    EXPECT_NEAR(steps, updates, 1.0) << text;
    EXPECT_EQ(qbtest::countOf(text, "GameEngine_Enviro"), 1);

    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
}
