// The drop-point choice in the running program, played from the camp: "Start Game" on the camp's
// menu, space skips the lift-off, the pointer is moved and clicked over the mountain until the
// scout reports a chosen point well above the camp, space confirms it and the zoom leads into the
// free-ride run. Pictures: droppoint_e2e_scout.png (the drop-zone panel and marker under the
// pointer), droppoint_e2e_chosen.png (the fly-to question), droppoint_e2e_zoom.png.
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

namespace {

constexpr double kLoadSeconds = 240.0;
// "Start Game", the menu's first button row (the window 450 wide at x 175; rows 25 apart, "Exit" at 497).
constexpr int kStartGameX = 400, kStartGameY = 422;
constexpr const char* kChosen = "SelectDropPoint_Scout: drop point chosen at ";
constexpr const char* kHeliStart = "SelectDropPoint: the helicopter starts at base ";

void onWindow(const std::string& commands)
{
    qbtest::runCommand("xdotool search --name 'Quelby Rider' " + commands + " >/dev/null 2>&1");
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The three numbers after marker in text (the last occurrence); false when absent.
bool pointAfter(const std::string& text, const std::string& marker, float& x, float& y, float& z)
{
    const auto at = text.rfind(marker);
    if (at == std::string::npos)
        return false;
    std::string rest = text.substr(at + marker.size());
    if (marker == kHeliStart) {
        const auto comma = rest.find(", ");
        if (comma == std::string::npos)
            return false;
        rest = rest.substr(comma + 2);
    }
    return std::sscanf(rest.c_str(), "%f %f %f", &x, &y, &z) == 3;
}

} // namespace

TEST(DropPoint, TheCampsStartGameLeadsThroughTheChoiceOfADropPointIntoTheRun)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kLoadSeconds)) << game.output();
    onWindow("key --window %1 space");
    sleepMs(8000);
    qbtest::Picture picture;
    qbtest::windowPicture("droppoint_e2e_menu.png", picture);

    onWindow("mousemove --window %1 " + std::to_string(kStartGameX) + " " + std::to_string(kStartGameY) + " click 1");
    ASSERT_TRUE(game.waitForLog("GameStateManager: entering state: SelectDropPoint_LiftOff", 60.0)) << game.log();
    sleepMs(2000);
    onWindow("key --window %1 space");
    ASSERT_TRUE(game.waitForLog("GameStateManager: entering state: SelectDropPoint_Scout", 60.0)) << game.log();
    // The helicopter control comes 2 s after the scout begins.
    sleepMs(4000);
    float campX = 0, campY = 0, campZ = 0;
    ASSERT_TRUE(pointAfter(game.output(), kHeliStart, campX, campY, campZ)) << game.output();

    // Over the snow the panel judges the point under the pointer.
    onWindow("mousemove --window %1 400 420");
    sleepMs(300);
    onWindow("mousemove --window %1 402 422");
    sleepMs(1000);
    qbtest::windowPicture("droppoint_e2e_scout.png", picture);

    // Candidate points, higher up the screen first: far ones bring the helicopter closer, a
    // near good one is chosen; a choice too low is replaced by the next good point.
    bool chosen = false;
    float x = 0, y = 0, z = 0;
    auto clickAt = [](int sx, int sy) {
        onWindow("mousemove --window %1 " + std::to_string(sx) + " " + std::to_string(sy));
        sleepMs(150);
        onWindow("mousemove --window %1 " + std::to_string(sx) + " " + std::to_string(sy) + " click 1");
        sleepMs(1500);
    };
    // Each choice too low is replaced by the next good point, towards which the helicopter then
    // flies: the points climb with the rounds.
    for (int round = 0; round < 8 && !chosen; ++round)
        for (int sy = 200; sy <= 560 && !chosen; sy += 60)
            for (int sx = 160; sx <= 640 && !chosen; sx += 160) {
                const std::string before = game.log();
                clickAt(sx, sy);
                const std::string after = game.log();
                if (after.size() > before.size() && after.find(kChosen, before.size()) != std::string::npos &&
                    pointAfter(after, kChosen, x, y, z)) {
                    std::printf("chosen %.1f %.1f %.1f (camp %.1f)\n", x, y, z, campY);
                    chosen = y >= campY + 150.0f;
                    sleepMs(4000);
                }
            }
    ASSERT_TRUE(chosen) << game.output();
    sleepMs(1500);
    qbtest::windowPicture("droppoint_e2e_chosen.png", picture);

    onWindow("key --window %1 space");
    ASSERT_TRUE(game.waitForLog("GameStateManager: entering state: SelectDropPoint_Zoom_Freeride", 30.0)) << game.log();
    sleepMs(2500);
    qbtest::windowPicture("droppoint_e2e_zoom.png", picture);
    ASSERT_TRUE(game.waitForLog("GameStateManager: entering state: FreeRide", 60.0)) << game.log();
    sleepMs(3000);
    qbtest::windowPicture("droppoint_e2e_run.png", picture);
    kill(game.pid(), SIGTERM);
    game.wait(30.0);
}
