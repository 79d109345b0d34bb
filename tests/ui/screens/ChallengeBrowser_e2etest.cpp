// The challenge browser in the running program: three challenges in the player's userdata/, the
// camp's "Start Game", space past the lift-off, and F5 while scouting opens the browser listing
// them offline. A click on a row opens the context menu, "History" the challenge's highscore
// table, and the table's "Back" the browser again. Pictures: challenge_browser_e2e_list.png,
// challenge_browser_e2e_menu.png, challenge_browser_e2e_history.png,
// challenge_browser_e2e_back.png.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include "data/CourseStruct.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

using qbtest::e2e::onWindow;

constexpr double kBrowserLoadSeconds = 240.0;
// "Start Game", the camp menu's first button row.
constexpr int kStartGameX = 400, kStartGameY = 422;
// The browser stands at (50, 45), 700 wide: its list's first row, the status line's "Back", and
// the context menu's rows 25 apart below the pointer.
constexpr int kFirstRowX = 260, kFirstRowY = 148;
constexpr int kMenuRowPitch = 25, kMenuFirstRowOffset = 14;
// The highscore table's "Back" (its title at 53, the table 400 high below it, in the 800 x 600 window).
constexpr int kTableBackX = 662, kTableBackY = 572;

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void clickAt(int x, int y)
{
    onWindow("mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y));
    sleepMs(300);
    onWindow("mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    sleepMs(1200);
}

// Challenge files as the course library writes them, in the game's userdata/.
bool writeChallenges(const qbtest::GameProcess& game)
{
    const std::string userdata = game.binDir() + "/userdata";
    ::mkdir(userdata.c_str(), 0755);
    char old[4096];
    if (!::getcwd(old, sizeof old) || ::chdir(game.binDir().c_str()) != 0)
        return false;
    bool ok = true;
    const struct {
        const char* name;
        int id;
        float height;
        const char* player;
        int time;
    } challenges[] = {{"Granite Chute", 101, 640.5f, "Ann", 75250},
                      {"Larch Line", 102, 1210.0f, "Bo", 98000},
                      {"Owl Gully", 103, 320.25f, "Cy", 51000}};
    for (const auto& c : challenges) {
        CourseStruct course;
        course.course_name = c.name;
        course.course_id = c.id;
        course.terrain_name = "test7";
        course.course_type = 7;
        course.height_diff = c.height;
        course.best_playername = c.player;
        course.best_time = c.time;
        course.total_runs = 2;
        course.highscores.insert(c.player, c.time, static_cast<int>(c.height), 0, true);
        ok = writeCourseFile(course) && ok;
    }
    return ::chdir(old) == 0 && ok;
}

} // namespace

TEST(ChallengeBrowser, F5WhileScoutingListsTheLocalChallengesOffline)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    ASSERT_TRUE(writeChallenges(game));
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kBrowserLoadSeconds)) << game.output();
    onWindow("key --window %1 space");
    sleepMs(8000);
    onWindow("mousemove --window %1 " + std::to_string(kStartGameX) + " " + std::to_string(kStartGameY) + " click 1");
    ASSERT_TRUE(game.waitForLog("GameStateManager: entering state: SelectDropPoint_LiftOff", 60.0)) << game.log();
    sleepMs(2000);
    onWindow("key --window %1 space");
    ASSERT_TRUE(game.waitForLog("GameStateManager: entering state: SelectDropPoint_Scout", 60.0)) << game.log();
    sleepMs(4000);

    onWindow("key --window %1 F5");
    ASSERT_TRUE(game.waitForLog("GameStateManager: entering state: SelectDropPoint_Browser", 20.0)) << game.log();
    sleepMs(2000);
    qbtest::Picture picture;
    ASSERT_TRUE(qbtest::windowPicture("challenge_browser_e2e_list.png", picture));
    const std::string listed = game.output();
    EXPECT_NE(listed.find("evaluate 1"), std::string::npos) << listed;

    // The top row is the greatest height difference: "Larch Line".
    clickAt(kFirstRowX, kFirstRowY);
    const std::string clicked = game.output();
    EXPECT_NE(clicked.find("TEMP course_name Larch Line"), std::string::npos) << clicked;
    EXPECT_NE(clicked.find("TEMP from_server_ 0"), std::string::npos) << clicked;
    EXPECT_NE(clicked.find("evaluate 2"), std::string::npos) << clicked;
    ASSERT_TRUE(qbtest::windowPicture("challenge_browser_e2e_menu.png", picture));

    // "History" is the menu's third row, below the pointer where the menu opened.
    clickAt(kFirstRowX + 20, kFirstRowY + kMenuFirstRowOffset + 2 * kMenuRowPitch);
    const std::string history = game.output();
    EXPECT_NE(history.find("evaluate 0", clicked.size()), std::string::npos) << history;
    ASSERT_TRUE(qbtest::windowPicture("challenge_browser_e2e_history.png", picture));

    clickAt(kTableBackX, kTableBackY);
    const std::string back = game.output();
    EXPECT_NE(back.find("evaluate 1", history.size()), std::string::npos) << back;
    ASSERT_TRUE(qbtest::windowPicture("challenge_browser_e2e_back.png", picture));

    // F5 closes the browser: back to scouting.
    onWindow("key --window %1 F5");
    EXPECT_TRUE(game.waitForLog("GameStateManager: resuming state: SelectDropPoint_Scout", 20.0)) << game.log();
    // The game ends cleanly with the browser still built.
    ::kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
}
