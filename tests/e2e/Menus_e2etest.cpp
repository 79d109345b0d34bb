// The base camp's main menu in the running game: with a rider named in the setup record the
// camp's menu comes up after the intro (headline, conditions line, the rider's button); without
// one the "Create A New Player" window does, and says which names it takes when it refuses one.
// Screenshots for a person to look at.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include "mesh/MeshConfigManager.h"
#include "mesh/MeshConfigObject.h"
#include "services/ArchiveFile.h"
#include "services/SetupData.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr double kMenusLoadSeconds = 120.0;
// The menu's window: 450 wide, its top 250 above the bottom of an 800 x 600 window.
constexpr int kCampMenuLeft = 175, kCampMenuTop = 350, kCampMenuWidth = 450;
// The "Create A New Player" window's name field and its Ok button.
constexpr int kNewPlayerNameX = 402, kNewPlayerNameY = 449;
constexpr int kNewPlayerOkX = 489, kNewPlayerOkY = 474;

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

} // namespace

TEST(Menus, ARiderInTheRecordGetsTheCampsMainMenu)
{
    qbtest::GameProcess game;
    writeRiderAndRecord(game.binDir(), "Ardent");
    ASSERT_TRUE(qbtest::startAtCamp(game, kMenusLoadSeconds)) << game.output();
    EXPECT_NE(game.output().find("######### INIT @ BASE = "), std::string::npos) << game.output();
    EXPECT_EQ(game.log().find("MainMenuHUD: not built yet"), std::string::npos) << game.log();

    qbtest::Picture picture;
    ASSERT_TRUE(qbtest::windowPicture("menu_main.png", picture));
    const double edges = qbtest::edgeShare(picture, kCampMenuLeft, kCampMenuTop, kCampMenuWidth, 200);
    std::printf("menu edges %.3f\n", edges);
    EXPECT_GT(edges, 0.01) << "the menu's texts and buttons";

    // "Exit", the menu's last row, ends the game.
    qbtest::clickGame(400, 497);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
    EXPECT_NE(game.log().find("Main loop ended"), std::string::npos);
}

// A typed path leaves only its dots and letters in the name field ("........tmpx"): the window's
// Ok refuses it, saying on the window which names it takes (menu_newplayer_refused.png).
TEST(Menus, WithoutARiderTheNewPlayerWindowAsksForAName)
{
    qbtest::GameProcess game;
    writeRiderAndRecord(game.binDir(), "");
    ASSERT_TRUE(qbtest::startAtCamp(game, kMenusLoadSeconds)) << game.output();
    qbtest::Picture picture;
    ASSERT_TRUE(qbtest::windowPicture("menu_newplayer.png", picture));
    // The 350-wide window at the same height.
    EXPECT_GT(qbtest::edgeShare(picture, 225, kCampMenuTop, 350, 150), 0.01);

    qbtest::clickGame(kNewPlayerNameX, kNewPlayerNameY);
    qbtest::onGameWindow("type --window %1 --delay 80 ../../../../tmp/x");
    // The display hands the window the keys and the click in the order they were sent.
    qbtest::clickGame(kNewPlayerOkX, kNewPlayerOkY);
    ASSERT_TRUE(game.waitForLog("MainMenu: the rider name \"........tmpx\" is refused", 30.0)) << game.log();
    qbtest::Picture refused;
    ASSERT_TRUE(qbtest::windowPicture("menu_newplayer_refused.png", refused));
    // The two lines above the field now say which names it takes.
    int changed = 0;
    for (int y = kCampMenuTop; y < kCampMenuTop + 80; ++y)
        for (int x = 225; x < 575; ++x)
            changed += std::memcmp(picture.at(x, y), refused.at(x, y), 3) != 0;
    EXPECT_GT(changed, 200) << "the window's lines changed";
    EXPECT_EQ(game.log().find("GameStateManager::changeState(RiderConfig)"), std::string::npos);
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
}
