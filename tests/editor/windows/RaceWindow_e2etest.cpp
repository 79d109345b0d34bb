// The race window in the running program (started as "--state Editor"): "Race Editor", then
// "New Race", a name typed into the name dialog and Return open the new race, and the race window
// shows at the lower right; its Save writes the race into userdata/; "Exit" ends the program with status 0. Screenshot:
// e2e_race_window.png in the test output folder.
#include "support/GameProcess.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

const char* const kGamePattern = "Quelby Rider - ";
constexpr double kLoadSeconds = 180.0;

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void onWindow(const std::string& commands)
{
    qbtest::runCommand("xdotool search --name '" + std::string(kGamePattern) + "' " + commands + " >/dev/null 2>&1");
}

void clickAt(int x, int y)
{
    onWindow("mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    sleepMs(800);
}

bool waitForOutput(const qbtest::GameProcess& game, const std::string& text, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (qbtest::countOf(game.output(), text) < 1) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        sleepMs(100);
    }
    return true;
}

} // namespace

TEST(RaceWindow, ANewRaceOpensTheRaceWindowAtTheLowerRight)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Editor"}));
    ASSERT_TRUE(game.waitForLog("GameStateManager::entering state: Editor", kLoadSeconds)) << game.output();
    ASSERT_TRUE(waitForOutput(game, "DROP GUARD ENABLED\n", kLoadSeconds)) << game.output();
    sleepMs(1500);

    qbtest::Picture before;
    ASSERT_TRUE(qbtest::windowPicture("e2e_race_window_before.png", before, kGamePattern));
    const int w = before.width, h = before.height;
    ASSERT_GT(w, 400);
    const int c = w / 5;
    // "Race Editor", the bar's second button, opens the race panel; "New Race" is its first row.
    clickAt(c + c / 2, 45);
    clickAt(c + (c - 140) / 2 + 70, 75);
    // The name dialog stands centred; its name field is its first row.
    clickAt(w / 2, h / 2 - 50 + 35);
    onWindow("type --window %1 Ridge");
    onWindow("key --window %1 Return");
    sleepMs(1500);

    qbtest::Picture opened;
    ASSERT_TRUE(qbtest::windowPicture("e2e_race_window.png", opened, kGamePattern));
    // The race window: 250 x 210 at (w - 210, h - 290), moved left until it lies on the screen.
    const double area = qbtest::edgeShare(opened, w - 205, h - 285, 200, 200);
    const double empty = qbtest::edgeShare(before, w - 205, h - 285, 200, 200);
    std::printf("race window edges %.3f (before %.3f)\n", area, empty);
    EXPECT_GT(area, empty + 0.01) << "the race window's buttons and lines";

    // Save writes the new race into userdata/.
    const auto raceFileWritten = [&game] {
        bool found = false;
        for (boost::filesystem::directory_iterator it(game.binDir() + "/userdata"), end; it != end; ++it)
            found = found || it->path().filename().string().rfind("Ridge_", 0) == 0;
        return found;
    };
    EXPECT_FALSE(raceFileWritten()) << "a new race is written only by Save";
    const int raceX = std::min(w - 210, w - 250), raceY = h - 290;
    clickAt(raceX + 50, raceY + 183);
    EXPECT_TRUE(raceFileWritten()) << "Save writes userdata/Ridge_<seconds>.qbc";

    // "Exit", the bar's last button.
    clickAt(4 * c + c / 2, 45);
    const int status = game.wait(30.0);
    if (status == -1)
        game.kill();
    EXPECT_EQ(status, 0) << game.output();
}
