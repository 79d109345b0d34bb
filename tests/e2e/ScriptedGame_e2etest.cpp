// The whole scripted game in the running program, from menu to menu: the camp (space skips the
// intro), "Start Game", the lift-off (space), the scout (clicks at fixed points of the snow beside
// the camp of the default world "test7" until one is chosen, at most 30), space, the zoom, the
// insertion (right button, space), the ride (arrows, then the brake until the rider runs out of
// speed), the end of run, F3, the extraction, the scout again, escape, the settings bar's
// "Main Menu", the camp without its intro, "Exit" with status 0. Afterwards the rider's file
// holds the run's time (and the shown height metres when the statistics came up).
// Pictures: scripted_game_e2e_<stage>.png for every stage.
#include "mesh/MeshConfigObject.h"

#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kLoadSeconds = 240.0;
constexpr int kRiderCategories = 12;
// The camp menu's buttons (the window 450 wide at x 175; rows 25 apart).
constexpr int kMenuX = 400, kStartGameY = 422, kExitY = 497;
// The settings bar: four columns of a quarter of the 800-wide screen, 40 high; "Main Menu" third.
constexpr int kMainMenuX = 500, kBarY = 20;
constexpr const char* kChosen = "SelectDropPoint_Scout: drop point chosen at ";
constexpr const char* kClick = "SelectDropPoint_Scout: click at ";
constexpr const char* kHeliStart = "SelectDropPoint: the helicopter starts at base ";

struct ScreenPoint {
    int x, y;
};
// Snow inside the playable square, below the helicopter's ceiling, at a droppable distance from
// the camp of base 0, seen from the scout's first view.
const ScreenPoint kNear[] = {{760, 520}, {700, 520}, {760, 470}, {700, 470}, {760, 420}, {700, 420}};
constexpr int kRounds = 5;

void onWindow(const std::string& commands)
{
    qbtest::runCommand("xdotool search --name 'Quelby Rider' " + commands + " >/dev/null 2>&1");
}

void key(const std::string& name)
{
    onWindow("key --window %1 " + name);
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void clickAt(int x, int y)
{
    onWindow("mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y));
    sleepMs(150);
    onWindow("mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

void picture(const std::string& stage)
{
    qbtest::Picture p;
    EXPECT_TRUE(qbtest::windowPicture("scripted_game_e2e_" + stage + ".png", p)) << stage;
}

// The three numbers after the last marker in text (after "<base>, " for the helicopter's start).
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

// The scout's report of the last click (standard output): zone, inside, below the ceiling and the point.
struct ClickReport {
    int hit = 0, zone = 2, inside = 0, below = 0;
    float slope = 0, x = 0, y = 0, z = 0;
};
bool lastClick(const std::string& log, size_t from, ClickReport& r)
{
    const auto at = log.rfind(kClick);
    if (at == std::string::npos || at < from)
        return false;
    float sx = 0, sy = 0;
    return std::sscanf(log.c_str() + at + std::string(kClick).size(),
                       "%f %f: hit %d zone %d inside %d below %d slope %f at %f %f %f", &sx, &sy, &r.hit, &r.zone,
                       &r.inside, &r.below, &r.slope, &r.x, &r.y, &r.z) == 10;
}

bool waitFor(qbtest::GameProcess& game, const std::string& state, double seconds)
{
    return game.waitForLog("GameStateManager: entering state: " + state, seconds);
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
