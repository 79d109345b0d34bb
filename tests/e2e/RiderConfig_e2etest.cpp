// The rider configurator in the running game: with no rider yet, the new player's name leads
// from the main menu into the configurator with its tool bar over the camp's rider figure; a
// jacket changes the figure; Ok saves the rider, names it in the setup record and returns to the
// main menu, whose "Start Game" now starts; the next run finds the rider at once. Screenshots
// for a person to look at.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include "services/ArchiveFile.h"
#include "services/SetupData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

constexpr double kRiderLoadSeconds = 120.0;
constexpr std::size_t kRiderRecordBytes = 1 << 20;
const char* const kConfiguratorEntered = "GameStateManager: entering state: RiderConfig";
const char* const kDropPointEntered = "GameStateManager: entering state: SelectDropPoint";

// Window points of an 800 x 600 game: the "Create A New Player" window's field and Ok, the main
// menu's "Start Game", and in the configurator (at x 397, below the 66-pixel tool bar) the
// Jackets row's increase arrow and the Ok button.
constexpr int kNameFieldX = 402, kNameFieldY = 449;
constexpr int kNameOkX = 489, kNameOkY = 474;
using qbtest::e2e::kMenuX;
using qbtest::e2e::kStartGameY;
constexpr int kJacketUpX = 776, kJacketUpY = 336;
constexpr int kRiderOkX = 491, kRiderOkY = 574;
// The configurator's area and the figure's side of the screen.
constexpr int kWindowLeft = 397, kWindowTop = 69, kWindowWidth = 403, kWindowHeight = 531;
constexpr int kFigureLeft = 0, kFigureTop = 66, kFigureWidth = 397, kFigureHeight = 534;

void writeRecord(const std::string& binDir)
{
    std::filesystem::create_directories(binDir + "/userdata");
    setupdata record;
    record.fullscreen = false;
    ASSERT_TRUE(writeArchiveFile(binDir + "/userdata/setupdatab", record));
}

qbtest::Picture crop(const qbtest::Picture& p, int left, int top, int width, int height)
{
    qbtest::Picture out;
    if (p.width < left + width || p.height < top + height)
        return out;
    out.width = width;
    out.height = height;
    for (int y = 0; y < height; ++y)
        out.rgb.append(reinterpret_cast<const char*>(p.at(left, top + y)), static_cast<std::size_t>(width) * 3);
    return out;
}

} // namespace

TEST(RiderConfig, ANewPlayerDressesASavedRiderThatTheNextRunStartsWith)
{
    qbtest::GameProcess game;
    writeRecord(game.binDir());
    ASSERT_TRUE(qbtest::startAtCamp(game, kRiderLoadSeconds)) << game.output();

    // "Create A New Player": the name, then Ok.
    qbtest::clickGame(kNameFieldX, kNameFieldY);
    qbtest::onGameWindow("type --window %1 --delay 80 Testrider");
    // No pause: the display hands the window its key and button events in the order they were
    // sent, and the game takes each frame's events in that order, so the Ok comes after the name.
    qbtest::clickGame(kNameOkX, kNameOkY);
    ASSERT_TRUE(game.waitForLog(kConfiguratorEntered, 30.0)) << game.output();

    qbtest::Picture before;
    ASSERT_TRUE(qbtest::e2e::waitForPicture(
        "rider_configurator_game.png", before,
        [](const qbtest::Picture& p) {
            return qbtest::edgeShare(p, kWindowLeft, kWindowTop, kWindowWidth, kWindowHeight) > 0.01 &&
                   qbtest::edgeShare(p, 0, 0, 800, 66) > 0.005;
        },
        30.0));
    EXPECT_GT(qbtest::edgeShare(before, kWindowLeft, kWindowTop, kWindowWidth, kWindowHeight), 0.01)
        << "the configurator's texts and buttons";
    EXPECT_GT(qbtest::edgeShare(before, 0, 0, 800, 66), 0.005) << "the tool bar";

    qbtest::clickGame(kJacketUpX, kJacketUpY);
    qbtest::Picture after;
    // The figure is dressed anew on a later frame.
    qbtest::e2e::waitForPicture(
        "rider_configurator_jacket.png", after,
        [&](const qbtest::Picture& p) {
            return qbtest::changedShare(crop(before, kFigureLeft, kFigureTop, kFigureWidth, kFigureHeight),
                                        crop(p, kFigureLeft, kFigureTop, kFigureWidth, kFigureHeight)) > 0.0005;
        },
        20.0);
    const double changed = qbtest::changedShare(crop(before, kFigureLeft, kFigureTop, kFigureWidth, kFigureHeight),
                                                crop(after, kFigureLeft, kFigureTop, kFigureWidth, kFigureHeight));
    std::printf("figure changed %.4f\n", changed);
    EXPECT_GT(changed, 0.0005) << "the figure wears another jacket";

    const std::size_t beforeOk = game.log().size();
    qbtest::clickGame(kRiderOkX, kRiderOkY);
    ASSERT_TRUE(qbtest::waitForLogCount(game, qbtest::kCampEntered, 2, 30.0)) << game.log();
    qbtest::pressKey("space");
    ASSERT_TRUE(qbtest::e2e::waitForCampMenu(game, beforeOk, 30.0)) << game.log();
    qbtest::Picture menu;
    ASSERT_TRUE(qbtest::windowPicture("rider_mainmenu.png", menu));

    const std::string userdata = game.binDir() + "/userdata/";
    EXPECT_TRUE(std::filesystem::exists(userdata + "Testrider.cfg"));
    setupdata saved;
    ASSERT_TRUE(readArchiveFile(userdata + "setupdatab", saved, kRiderRecordBytes));
    EXPECT_EQ(saved.meshConfigName, "Testrider");

    // "Start Game" is enabled: it leaves for the drop-point selection.
    qbtest::clickGame(kMenuX, kStartGameY);
    EXPECT_TRUE(game.waitForLog(kDropPointEntered, 30.0)) << game.log();
    game.kill();

    // The next run finds the rider at once: the menu, not the new player's window, and its start.
    qbtest::GameProcess next;
    std::filesystem::create_directories(next.binDir());
    std::filesystem::copy(userdata, next.binDir() + "/userdata", std::filesystem::copy_options::recursive);
    ASSERT_TRUE(qbtest::startAtCamp(next, kRiderLoadSeconds)) << next.output();
    qbtest::Picture again;
    ASSERT_TRUE(qbtest::windowPicture("rider_mainmenu_next.png", again));
    qbtest::clickGame(kMenuX, kStartGameY);
    EXPECT_TRUE(next.waitForLog(kDropPointEntered, 30.0)) << next.log();
    EXPECT_EQ(next.log().find(kConfiguratorEntered), std::string::npos);
    next.kill();
}
