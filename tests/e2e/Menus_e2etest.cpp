// The base camp's main menu in the running game: with a rider named in the setup record the
// camp's menu comes up after the intro (headline, conditions line, the rider's button); without
// one the "Create A New Player" window does. Screenshots for a person to look at.
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include "core/SetupData.h"
#include "data/ArchiveFile.h"
#include "mesh/MeshConfigManager.h"
#include "mesh/MeshConfigObject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

namespace {

constexpr double kLoadSeconds = 120.0;
// The menu's window: 450 wide, its top 250 above the bottom of an 800 x 600 window.
constexpr int kMenuLeft = 175, kMenuTop = 350, kMenuWidth = 450;

void onWindow(const std::string& commands)
{
    qbtest::runCommand("xdotool search --name 'Quelby Rider' " + commands + " >/dev/null 2>&1");
}

// The record (windowed) naming the rider, and the rider's file as the configuration code writes it.
void writeRiderAndRecord(const std::string& binDir, const std::string& rider)
{
    std::filesystem::create_directories(binDir + "/userdata");
    setupdata record;
    record.fullscreen = false;
    record.meshConfigName = rider;
    ASSERT_TRUE(writeArchiveFile(binDir + "/userdata/setupdatab", record));
    if (rider.empty())
        return;
    MeshConfigManager riders(binDir + "/userdata/");
    riders.initCategories();
    MeshConfigObject config(riders.getCategoryCount());
    config.SetName(rider);
    ASSERT_TRUE(saveMeshConfigFile(binDir + "/userdata/" + rider + ".cfg", config));
}

void enterCampAndSkipIntro(qbtest::GameProcess& game)
{
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kLoadSeconds)) << game.output();
    onWindow("key --window %1 space");
    // The menu follows the camp view's fly-in.
    std::this_thread::sleep_for(std::chrono::seconds(6));
}

} // namespace

TEST(Menus, ARiderInTheRecordGetsTheCampsMainMenu)
{
    qbtest::GameProcess game;
    writeRiderAndRecord(game.binDir(), "Ardent");
    enterCampAndSkipIntro(game);
    EXPECT_NE(game.output().find("######### INIT @ BASE = "), std::string::npos) << game.output();
    EXPECT_EQ(game.log().find("MainMenuHUD: not built yet"), std::string::npos) << game.log();

    qbtest::Picture picture;
    ASSERT_TRUE(qbtest::windowPicture("menu_main.png", picture));
    const double edges = qbtest::edgeShare(picture, kMenuLeft, kMenuTop, kMenuWidth, 200);
    std::printf("menu edges %.3f\n", edges);
    EXPECT_GT(edges, 0.01) << "the menu's texts and buttons";

    // "Exit", the menu's last row, ends the game.
    onWindow("mousemove --window %1 400 497 click 1");
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
    EXPECT_NE(game.log().find("Main loop ended"), std::string::npos);
}

TEST(Menus, WithoutARiderTheNewPlayerWindowAsksForAName)
{
    qbtest::GameProcess game;
    writeRiderAndRecord(game.binDir(), "");
    enterCampAndSkipIntro(game);
    qbtest::Picture picture;
    ASSERT_TRUE(qbtest::windowPicture("menu_newplayer.png", picture));
    // The 350-wide window at the same height.
    EXPECT_GT(qbtest::edgeShare(picture, 225, kMenuTop, 350, 150), 0.01);
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
}
