// The whole scripted game in the running program, from menu to menu: the camp (space skips the
// intro), "Start Game", the lift-off (space), the scout (clicks at fixed points of the snow beside
// the camp of the default world "test7" until one is chosen, at most 30), space, the zoom, the
// insertion (right button, space), the ride (arrows, then the brake until the rider runs out of
// speed), the end of run, F3, the extraction, the scout again, escape, the settings bar's
// "Main Menu", the camp without its intro, "Exit" with status 0. Afterwards the rider's file
// holds the run's time (and the shown height metres when the statistics came up).
// Pictures: scripted_game_e2e_<stage>.png for every stage.
#include "mesh/MeshConfigObject.h"

#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using qbtest::e2e::clickAt;
using qbtest::e2e::ClickReport;
using qbtest::e2e::kBarY;
using qbtest::e2e::kChosen;
using qbtest::e2e::kExitY;
using qbtest::e2e::key;
using qbtest::e2e::kHeliStart;
using qbtest::e2e::kLoadSeconds;
using qbtest::e2e::kMainMenuX;
using qbtest::e2e::kMenuX;
using qbtest::e2e::kNear;
using qbtest::e2e::kRounds;
using qbtest::e2e::kStartGameY;
using qbtest::e2e::lastClick;
using qbtest::e2e::onWindow;
using qbtest::e2e::pointAfter;
using qbtest::e2e::ScreenPoint;
using qbtest::e2e::sleepMs;
using qbtest::e2e::waitFor;

constexpr int kRiderCategories = 12;

void picture(const std::string& stage)
{
    qbtest::e2e::picture("scripted_game_e2e_" + stage);
}

} // namespace

TEST(ScriptedGame, FromTheCampThroughARunBackToTheCampAndOut)
{
    const auto started = std::chrono::steady_clock::now();
    qbtest::GameProcess game;
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kLoadSeconds)) << game.output();
    key("space");
    sleepMs(3000);
    picture("camp");

    // ---- the drop-point selection
    clickAt(kMenuX, kStartGameY);
    ASSERT_TRUE(waitFor(game, "SelectDropPoint_LiftOff", 30.0)) << game.log();
    sleepMs(1500);
    picture("liftoff");
    key("space");
    ASSERT_TRUE(waitFor(game, "SelectDropPoint_Scout", 30.0)) << game.log();
    // The helicopter control comes 2 s after the scout begins, the cinema bars go after it.
    sleepMs(5500);
    float campX = 0, campY = 0, campZ = 0;
    ASSERT_TRUE(pointAfter(game.output(), kHeliStart, campX, campY, campZ)) << game.output();
    picture("scout");

    // Fixed points of the snow beside the camp, tried in order for a few rounds (the hovering
    // helicopter turns the view slowly): the first good one is chosen.
    bool chosen = false;
    float x = 0, y = 0, z = 0;
    for (int round = 0; round < kRounds && !chosen; ++round)
        for (const ScreenPoint& p : kNear) {
            const size_t mark = game.log().size(), outMark = game.output().size();
            clickAt(p.x, p.y);
            sleepMs(700);
            ClickReport r;
            if (lastClick(game.output(), outMark, r))
                std::printf("click %d %d: zone %d inside %d below %d slope %.0f at %.1f %.1f %.1f\n", p.x, p.y, r.zone,
                            r.inside, r.below, r.slope, r.x, r.y, r.z);
            const std::string after = game.log();
            if (after.find(kChosen, mark) != std::string::npos && pointAfter(after, kChosen, x, y, z)) {
                std::printf("chosen %.1f %.1f %.1f (camp %.1f)\n", x, y, z, campY);
                chosen = true;
                break;
            }
        }
    ASSERT_TRUE(chosen) << game.log();
    sleepMs(1500);
    picture("chosen");
    key("space");
    ASSERT_TRUE(waitFor(game, "SelectDropPoint_Zoom_Freeride", 30.0)) << game.log();
    sleepMs(1500);
    picture("zoom");

    // ---- the run
    ASSERT_TRUE(waitFor(game, "FreeRide_Insertion", 60.0)) << game.log();
    sleepMs(4000);
    picture("insertion");
    onWindow("mousemove --window %1 400 300 click 3");
    sleepMs(1500);
    key("space");
    // The 2000 ms countdown: the rider in the door in its drop pose, the snow below.
    sleepMs(700);
    picture("countdown");
    ASSERT_TRUE(game.waitForLog("GameStateManager::changeState(FreeRide_Run)", 20.0)) << game.log();
    sleepMs(4000);
    key("Left");
    sleepMs(600);
    key("Right");
    sleepMs(1500);
    picture("ride");
    onWindow("keydown --window %1 d");
    const bool ended = waitFor(game, "FreeRide_EndOfRun", 40.0);
    onWindow("keyup --window %1 d");
    ASSERT_TRUE(ended) << game.log();
    sleepMs(2500);
    picture("end_of_run");
    // More than 100 height metres show the statistics, fewer the pick-up question alone.
    const std::string endLog = game.log();
    ASSERT_NE(endLog.find("End of run: "), std::string::npos) << endLog;
    int shownHeight = -1;
    const auto stats = endLog.find("End of run: First Descent Successful | Statistics: | Heightmeters: ");
    if (stats != std::string::npos)
        std::sscanf(endLog.c_str() + endLog.find("Heightmeters: ", stats), "Heightmeters: %d", &shownHeight);
    std::printf("end of run: %s\n", endLog.substr(endLog.find("End of run: "), 120).c_str());

    key("F3");
    ASSERT_TRUE(game.waitForLog("PopState() FreeRide_EndOfRun..CallHeliPickup", 10.0)) << game.log();
    sleepMs(1500);
    picture("extraction");
    ASSERT_TRUE(game.waitForLog("PopState() FreeRide_Extraction..", 10.0)) << game.log();
    ASSERT_TRUE(waitFor(game, "SelectDropPoint", 10.0)) << game.log();
    sleepMs(3000);
    picture("scout_again");

    // ---- back to the camp and out
    key("Escape");
    ASSERT_TRUE(waitFor(game, "Paused", 10.0)) << game.log();
    sleepMs(1000);
    picture("settings_bar");
    clickAt(kMainMenuX, kBarY);
    ASSERT_TRUE(game.waitForLog("GameStateManager::pushState(MainMenu)", 15.0)) << game.log();
    sleepMs(3000);
    picture("camp_again");
    clickAt(kMenuX, kExitY);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();

    const std::string log = game.log();
    EXPECT_EQ(qbtest::countOf(log, "PopState() FreeRide_Extraction.."), 1);
    MeshConfigObject rider(kRiderCategories);
    ASSERT_TRUE(loadMeshConfigFile(game.binDir() + "/userdata/" + qbtest::kScriptedRider + ".cfg", rider));
    EXPECT_GT(rider.GetTotalTimePlayed(), 3000);
    if (shownHeight != -1) {
        EXPECT_EQ(rider.GetTotalHightmeters(), shownHeight);
    }
    std::printf("rider file: %d height metres, %d ms played; the game took %.0f s\n", rider.GetTotalHightmeters(),
                rider.GetTotalTimePlayed(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}
