// The editor in the running program: reached from the launcher's setup menu ("Setup", then
// "Editor"), it shows the mountain under the sky from the editor camera; holding space while the
// mouse drags flies the move camera with the drop guard off, releasing it hands the view back to
// the drop tools; closing the window ends the program with status 0. Screenshots:
// editor_enter.png and editor_flight.png in the test output folder.
#include "support/GameProcess.h"
#include "support/WindowClose.h"
#include "support/WindowPicture.h"
#include "ui/launcher/LauncherWindows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

const char* const kLauncherPattern = "Quelby Rider( v3 :: Network Client)? Setup";
const char* const kGamePattern = "Quelby Rider - ";
constexpr double kStartSeconds = 60.0;
constexpr double kLoadSeconds = 180.0;

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void xdo(const std::string& commands)
{
    qbtest::runCommand("xdotool " + commands + " >/dev/null 2>&1");
}

bool waitForOutput(const qbtest::GameProcess& game, const std::string& text, int count, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (qbtest::countOf(game.output(), text) < count) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        sleepMs(100);
    }
    return true;
}

// Shares of sky (blue above red) and of snow (bright and nearly grey) in a picture.
struct Look {
    double sky = 0, snow = 0;
};

Look lookOf(const qbtest::Picture& p)
{
    Look look;
    double n = 0;
    for (int y = 0; y < p.height; y += 2)
        for (int x = 0; x < p.width; x += 2) {
            const unsigned char* c = p.at(x, y);
            ++n;
            if (c[2] > c[0] + 30)
                ++look.sky;
            else if (c[0] + c[1] + c[2] > 450)
                ++look.snow;
        }
    if (n > 0) {
        look.sky /= n;
        look.snow /= n;
    }
    return look;
}

} // namespace

TEST(Editor, TheLaunchersEditorButtonOpensTheEditorAndSpaceFliesTheCamera)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(launchertest::waitForWindow(kLauncherPattern, kStartSeconds)) << game.output();
    sleepMs(1000);
    // Tab twice reaches "Setup"; in the setup menu Tab goes from "Video Setup" to "Editor".
    xdo("search --name '" + std::string(kLauncherPattern) + "' key --delay 150 --window %1 Tab Tab Return");
    sleepMs(800);
    xdo("search --name '" + std::string(kLauncherPattern) + "' key --delay 150 --window %1 Tab Return");
    ASSERT_TRUE(game.waitForLog("GameStateManager::entering state: Editor", kLoadSeconds)) << game.output();
    // The first tick after the start-up steps lands in drop mode.
    ASSERT_TRUE(waitForOutput(game, "DROP GUARD ENABLED\n", 1, kLoadSeconds)) << game.output();
    ASSERT_TRUE(launchertest::waitForWindow(kGamePattern, 30.0));
    const std::string id = launchertest::windowId(kGamePattern);
    EXPECT_NE(game.output().find("EntityDropMultiShape::Init"), std::string::npos);
    for (const char* tool : {"EntityDropBonus", "EntityDropBox", "EntityDropCone", "DropBuoyEntity"}) {
        EXPECT_NE(game.output().find(std::string(tool) + ": Constructor:"), std::string::npos) << tool;
        EXPECT_NE(game.output().find(std::string(tool) + "::Init"), std::string::npos) << tool;
    }
    sleepMs(1500);

    qbtest::Picture enter;
    ASSERT_TRUE(qbtest::windowPicture("editor_enter.png", enter, kGamePattern));
    const Look look = lookOf(enter);
    std::printf("editor_enter: sky %.3f snow %.3f\n", look.sky, look.snow);
    EXPECT_GT(look.sky, 0.05) << "the sky above the mountain";
    EXPECT_GT(look.snow, 0.05) << "the mountain's snow";

    // Space held with the left button dragging sideways: the move camera turns.
    xdo("mousemove --window " + id + " 400 300");
    sleepMs(300);
    xdo("keydown --window " + id + " space");
    ASSERT_TRUE(waitForOutput(game, " DROP GUARD DISABLED \n", 1, 10.0)) << game.output();
    xdo("mousedown 1");
    for (int step = 1; step <= 20; ++step) {
        xdo("mousemove --window " + id + " " + std::to_string(400 - 10 * step) + " 300");
        sleepMs(60);
    }
    xdo("mouseup 1");
    sleepMs(300);
    xdo("keyup --window " + id + " space");
    ASSERT_TRUE(waitForOutput(game, "DROP GUARD ENABLED\n", 2, 10.0)) << game.output();
    sleepMs(1000);

    qbtest::Picture flight;
    ASSERT_TRUE(qbtest::windowPicture("editor_flight.png", flight, kGamePattern));
    const double changed = qbtest::changedShare(enter, flight);
    std::printf("editor_flight: changed %.3f\n", changed);
    EXPECT_GT(changed, 0.05) << "the view moved";

    // Closing the window (as a window manager's close button) ends the program normally.
    ASSERT_TRUE(qbtest::closeGameWindows(kGamePattern));
    const int status = game.wait(30.0);
    if (status == -1)
        game.kill();
    EXPECT_EQ(status, 0) << game.output();
    EXPECT_NE(game.log().find("Main loop ended"), std::string::npos);
    // The idle drop tools never write the fog of war.
    EXPECT_EQ(game.log().find("fog of war"), std::string::npos);
}
