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
#include "ui/screens/ChallengeBrowser.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using qbtest::e2e::waitForOutput;

constexpr double kBrowserAnswerSeconds = 20.0;
// The browser's list, its first row, the status line's "Back", and the context menu's rows 25
// apart below the pointer.
constexpr qbtest::e2e::ScreenArea kBrowserList{ChallengeBrowser::kLeft, ChallengeBrowser::kTop,
                                               static_cast<int>(ChallengeBrowser::kWidth),
                                               static_cast<int>(ChallengeBrowser::kListHeight)};
constexpr int kFirstRowX = 260, kFirstRowY = 148;
constexpr int kMenuRowPitch = 25, kMenuFirstRowOffset = 14;
// The highscore table's "Back" (its title at 53, the table 400 high below it, in the 800 x 600 window).
constexpr int kTableBackX = 662, kTableBackY = 572;

// The browser's picture once it differs from the last one in the list's area (a click's answer
// drawn) and stands still; kept as <name>.png and as the last one.
bool pictureOfChange(const std::string& name, qbtest::Picture& last)
{
    const qbtest::Picture before = last;
    return qbtest::e2e::pictureWhen(
        name,
        [&](const qbtest::Picture& previous, const qbtest::Picture& now) {
            return !qbtest::e2e::areaStill(before, now, kBrowserList) &&
                   qbtest::e2e::areaStill(previous, now, kBrowserList);
        },
        kBrowserAnswerSeconds, &last);
}

// A click on the browser; true once the game has printed every text after it.
::testing::AssertionResult clickAndSay(qbtest::GameProcess& game, int x, int y, const std::vector<std::string>& texts)
{
    const std::size_t mark = game.output().size();
    qbtest::e2e::clickAt(x, y);
    for (const std::string& text : texts)
        if (!waitForOutput(game, text, kBrowserAnswerSeconds, mark))
            return ::testing::AssertionFailure()
                   << "no \"" << text << "\" after the click at (" << x << ", " << y << ")\n"
                   << game.output(mark);
    return ::testing::AssertionSuccess();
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
    ASSERT_TRUE(qbtest::e2e::reachCamp(game));
    // "Start Game", space past the lift-off, and the scout's helicopter control.
    ASSERT_TRUE(qbtest::e2e::reachScout(game));

    const std::size_t mark = game.output().size();
    qbtest::e2e::key("F5");
    ASSERT_TRUE(game.waitForLog("GameStateManager: entering state: SelectDropPoint_Browser", 20.0)) << game.log();
    EXPECT_TRUE(waitForOutput(game, "evaluate 1", kBrowserAnswerSeconds, mark)) << game.output(mark);
    // The list is drawn on the frames after the state is entered: pictures until it stands.
    qbtest::Picture picture;
    qbtest::e2e::pictureWhen(
        "challenge_browser_e2e_list",
        [](const qbtest::Picture& previous, const qbtest::Picture& now) {
            return qbtest::e2e::areaStill(previous, now, kBrowserList);
        },
        kBrowserAnswerSeconds, &picture);

    // The top row is the greatest height difference: "Larch Line".
    EXPECT_TRUE(clickAndSay(game, kFirstRowX, kFirstRowY,
                            {"TEMP course_name Larch Line", "TEMP from_server_ 0", "evaluate 2"}));
    EXPECT_TRUE(pictureOfChange("challenge_browser_e2e_menu", picture)) << "the context menu drawn";

    // "History" is the menu's third row, below the pointer where the menu opened.
    EXPECT_TRUE(
        clickAndSay(game, kFirstRowX + 20, kFirstRowY + kMenuFirstRowOffset + 2 * kMenuRowPitch, {"evaluate 0"}));
    EXPECT_TRUE(pictureOfChange("challenge_browser_e2e_history", picture)) << "the highscore table drawn";

    EXPECT_TRUE(clickAndSay(game, kTableBackX, kTableBackY, {"evaluate 1"}));
    EXPECT_TRUE(pictureOfChange("challenge_browser_e2e_back", picture)) << "the browser drawn again";

    // F5 closes the browser: back to scouting.
    qbtest::e2e::key("F5");
    EXPECT_TRUE(game.waitForLog("GameStateManager: resuming state: SelectDropPoint_Scout", 20.0)) << game.log();
    // The game ends cleanly with the browser still built.
    ::kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
}
