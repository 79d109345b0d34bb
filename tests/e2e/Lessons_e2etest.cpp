// The first lesson in the running game: a rider who has learned nothing starts a game from the
// camp's menu; a second into the scouting flight the "Helicopter Controls" page comes up over the
// paused game. Ticking "Don't show again" and "Continue game" resume the flight and record the
// lesson in the rider's file; the next game's flight goes on without the page.
// Picture: lessons_e2e_helicopter.png (the page over the flight).
// With Deutsch in the record the camp's menu, the pause's settings bar and the page speak German,
// and the camp's clock shows its minutes with two digits. Pictures: lessons_e2e_german_camp.png,
// lessons_e2e_german_pause.png, lessons_e2e_german_helicopter.png.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include "mesh/MeshConfigObject.h"
#include "services/ArchiveFile.h"
#include "services/SetupData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using qbtest::e2e::onWindow;

using qbtest::e2e::kLoadSeconds;
constexpr const char* kRider = "Learner";
constexpr int kOutfitCategories = 12;
// An 800 x 600 window: the camp menu's "Start Game", then the lesson page's box and button.
using qbtest::e2e::kMenuX;
using qbtest::e2e::kStartGameY;
constexpr int kBoxX = 251, kBoxY = 405;
constexpr int kContinueX = 400, kContinueY = 430;
// The camp's menu: 450 wide, its top 250 above the bottom of the 800 x 600 window.
constexpr int kCampMenuLeft = 175, kCampMenuTop = 350, kCampMenuWidth = 450, kCampMenuHeight = 170;
// The lesson's page on the 800 x 600 screen and its first text row.
constexpr qbtest::e2e::ScreenArea kLessonPage{75, 232, 650, 218}, kLessonRow{82, 275, 636, 14};

using qbtest::e2e::clickAt;

// The record's language rows: the launcher's language window lists English, then Deutsch.
constexpr int kEnglishRow = 0, kGermanRow = 1;

// Writes the record naming the rider (and the language row) and the rider's file (lessons
// learned as given) into a game's user folder.
void writeRider(const qbtest::GameProcess& game, const std::vector<int>& lessons, int languageRow = kEnglishRow)
{
    const std::string userdata = game.binDir() + "/userdata";
    std::filesystem::create_directories(userdata);
    setupdata record;
    record.fullscreen = false;
    record.languageIndex = languageRow;
    record.meshConfigName = kRider;
    ASSERT_TRUE(writeArchiveFile(userdata + "/setupdatab", record));
    ASSERT_TRUE(qbtest::writeRiderFile(userdata + "/" + kRider + ".cfg", kRider, 0, lessons));
}

// From the start of the game through the camp's "Start Game" into the scouting flight.
void startScouting(qbtest::GameProcess& game)
{
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kLoadSeconds)) << game.output();
    ASSERT_TRUE(qbtest::e2e::skipCampIntro(game)) << game.output();
    clickAt(kMenuX, kStartGameY);
    // Space skips the helicopter's lift-off.
    ASSERT_TRUE(game.waitForLog("GameStateManager: entering state: SelectDropPoint_LiftOff", 60.0)) << game.log();
    ASSERT_TRUE(qbtest::e2e::skipLiftOff(game)) << game.output();
}

} // namespace

TEST(Lessons, TheScoutingFlightTeachesTheHelicopterControlsOnce)
{
    qbtest::GameProcess game;
    ASSERT_NO_FATAL_FAILURE(writeRider(game, {}));
    ASSERT_NO_FATAL_FAILURE(startScouting(game));
    ASSERT_TRUE(game.waitForLog("GameStateManager: entering state: Tutorial", 60.0)) << game.log();
    // The lesson's page fades in over game time: pictured once its first text row is whole and
    // the page stands still.
    EXPECT_TRUE(qbtest::e2e::pictureOfWindow("lessons_e2e_helicopter", kLessonRow, kLessonPage, 30.0));

    clickAt(kBoxX, kBoxY);
    clickAt(kContinueX, kContinueY);
    EXPECT_TRUE(game.waitForLog("GameStateManager: exiting state: Tutorial", 10.0)) << game.log();

    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
    MeshConfigObject rider(kOutfitCategories);
    ASSERT_TRUE(loadMeshConfigFile(game.binDir() + "/userdata/" + kRider + ".cfg", rider));
    EXPECT_TRUE(rider.IsLessonLearned(4));

    // The next game: the flight goes on without the page.
    qbtest::GameProcess next;
    ASSERT_NO_FATAL_FAILURE(writeRider(next, {4}));
    ASSERT_NO_FATAL_FAILURE(startScouting(next));
    qbtest::e2e::waitForOutput(next, " Lesson already learned ", 30.0);
    EXPECT_NE(next.output().find(" Lesson already learned "), std::string::npos) << next.output();
    EXPECT_EQ(next.log().find("entering state: Tutorial"), std::string::npos);
}

// Deutsch chosen in the launcher's language window (the record's language row): the camp's menu,
// its conditions line, the pause's settings bar and the first lesson's page come in German; the
// clock's minutes have two digits.
TEST(Lessons, WithDeutschChosenTheCampThePauseAndTheLessonSpeakGerman)
{
    qbtest::GameProcess game;
    ASSERT_NO_FATAL_FAILURE(writeRider(game, {}, kGermanRow));
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kLoadSeconds)) << game.output();
    ASSERT_TRUE(qbtest::e2e::skipCampIntro(game)) << game.output();
    EXPECT_NE(game.output().find("LANGUAGE IS SI!"), std::string::npos) << "German is metric";
    // "MainMenu: conditions "10:08 AM -  <weather>"": the hour, two digits of minutes.
    const std::regex clock("MainMenu: conditions \"[0-9]{1,2}:[0-9]{2} (AM|PM) - ");
    EXPECT_TRUE(std::regex_search(game.log(), clock)) << game.log();
    qbtest::Picture camp;
    EXPECT_TRUE(qbtest::e2e::waitForWindowInArea("lessons_e2e_german_camp.png", camp, kCampMenuLeft, kCampMenuTop,
                                                 kCampMenuWidth, kCampMenuHeight, 0.01, 30.0));

    // Escape pauses the camp under the settings bar.
    std::size_t mark = game.log().size();
    qbtest::pressKey("Escape");
    ASSERT_TRUE(game.waitForLog("GameStateManager: entering state: Paused", 10.0)) << game.log();
    qbtest::Picture pause;
    EXPECT_TRUE(qbtest::e2e::waitForPicture(
        "lessons_e2e_german_pause.png", pause,
        [](const qbtest::Picture& p) { return qbtest::edgeShare(p, 0, 0, 800, 50) > 0.01; }, 30.0))
        << "the settings bar";
    mark = game.log().size();
    qbtest::pressKey("Escape");
    ASSERT_TRUE(game.waitForLog("GameStateManager: exiting state: Paused", 10.0)) << game.log();
    ASSERT_TRUE(qbtest::e2e::waitForCampMenu(game, mark, 30.0)) << game.log();

    // "Spiel starten" (the menu's first button) and the lift-off skipped: the first lesson.
    clickAt(kMenuX, kStartGameY);
    ASSERT_TRUE(game.waitForLog("GameStateManager: entering state: SelectDropPoint_LiftOff", 60.0)) << game.log();
    ASSERT_TRUE(qbtest::e2e::skipLiftOff(game)) << game.output();
    ASSERT_TRUE(game.waitForLog("GameStateManager: entering state: Tutorial", 60.0)) << game.log();
    EXPECT_TRUE(qbtest::e2e::pictureOfWindow("lessons_e2e_german_helicopter", kLessonRow, kLessonPage, 30.0));

    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
}
