// The first lesson in the running game: a rider who has learned nothing starts a game from the
// camp's menu; a second into the scouting flight the "Helicopter Controls" page comes up over the
// paused game. Ticking "Don't show again" and "Continue game" resume the flight and record the
// lesson in the rider's file; the next game's flight goes on without the page.
// Picture: lessons_e2e_helicopter.png (the page over the flight).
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
// The lesson's page on the 800 x 600 screen and its first text row.
constexpr qbtest::e2e::ScreenArea kLessonPage{75, 232, 650, 218}, kLessonRow{82, 275, 636, 14};

using qbtest::e2e::clickAt;

// Writes the record naming the rider and the rider's file (lessons learned as given) into a game's
// user folder.
void writeRider(const qbtest::GameProcess& game, const std::vector<int>& lessons)
{
    const std::string userdata = game.binDir() + "/userdata";
    std::filesystem::create_directories(userdata);
    setupdata record;
    record.fullscreen = false;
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
