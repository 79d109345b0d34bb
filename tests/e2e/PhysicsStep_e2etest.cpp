#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// The report row of a zone: name, self, hier, count.
bool zoneRow(const std::string& report, const std::string& zone, double& count)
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

// In the running game every update is wrapped around a physics step: the profiler panel's report
// (written when the panel opens) lists the step's zones beside the engine update.
TEST(PhysicsStep, RunsWithEveryUpdate)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForLog("Main loop started", 60.0)) << game.output();
    EXPECT_NE(game.log().find("- physics"), std::string::npos);

    const std::string report = game.binDir() + "/test_report.txt";
    std::remove(report.c_str());
    std::string text;
    for (int attempt = 0; attempt < 40 && text.find("PhysicEngine_Simulate") == std::string::npos; ++attempt) {
        // F12 opens the profiler panel, which writes its report.
        if (std::system("xdotool search --name 'Quelby Rider' key --window %1 F12 >/dev/null 2>&1") != 0) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        text = qbtest::readFile(report);
    }
    ASSERT_NE(text.find("PhysicEngine_Simulate"), std::string::npos) << text;
    EXPECT_NE(text.find("PhysicEngine_FetchREsult"), std::string::npos) << text;
    // One step started and one fetched per update pass of the loop (the window of the counts may
    // cut one pass).
    double steps = 0, updates = 0, fetches = 0;
    ASSERT_TRUE(zoneRow(text, "PhysicEngine_Simulate", steps)) << text;
    ASSERT_TRUE(zoneRow(text, "GameLoop_Tick", updates)) << text;
    ASSERT_TRUE(zoneRow(text, "PhysicEngine_FetchREsult", fetches)) << text;
    EXPECT_GT(updates, 0) << text;
    EXPECT_NEAR(steps, updates, 1.0) << text;
    EXPECT_NEAR(fetches, updates, 1.0) << text;
    EXPECT_EQ(qbtest::countOf(text, "PhysicEngine_Simulate"), 1);

    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
}
