// The rider configurator in the running game: with no rider yet, the new player's name leads
// from the main menu into the configurator with its tool bar over the camp's rider figure; a
// jacket changes the figure; Ok saves the rider, names it in the setup record and returns to the
// main menu, whose "Start Game" now starts; the next run finds the rider at once. Screenshots
// for a person to look at.
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include "core/SetupData.h"
#include "data/ArchiveFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

constexpr double kLoadSeconds = 120.0;
constexpr std::size_t kRecordBytes = 1 << 20;
const char* const kConfiguratorEntered = "GameStateManager: entering state: RiderConfig";
const char* const kDropPointEntered = "GameStateManager: entering state: SelectDropPoint";

// Window points of an 800 x 600 game: the "Create A New Player" window's field and Ok, the main
// menu's "Start Game", and in the configurator (at x 397, below the 66-pixel tool bar) the
// Jackets row's increase arrow and the Ok button.
constexpr int kNameFieldX = 402, kNameFieldY = 449;
constexpr int kNameOkX = 489, kNameOkY = 474;
constexpr int kStartX = 400, kStartY = 424;
constexpr int kJacketUpX = 764, kJacketUpY = 330;
constexpr int kConfigOkX = 491, kConfigOkY = 574;
// The configurator's area and the figure's side of the screen.
constexpr int kWindowLeft = 397, kWindowTop = 69, kWindowWidth = 403, kWindowHeight = 531;
constexpr int kFigureLeft = 0, kFigureTop = 66, kFigureWidth = 397, kFigureHeight = 534;

void onWindow(const std::string& commands)
{
    qbtest::runCommand("xdotool search --name 'Quelby Rider' " + commands + " >/dev/null 2>&1");
}

void click(int x, int y)
{
    onWindow("mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

void writeRecord(const std::string& binDir)
{
    std::filesystem::create_directories(binDir + "/userdata");
    setupdata record;
    record.fullscreen = false;
    ASSERT_TRUE(writeArchiveFile(binDir + "/userdata/setupdatab", record));
}

void enterCampAndSkipIntro(qbtest::GameProcess& game)
{
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kLoadSeconds)) << game.output();
    onWindow("key --window %1 space");
    // The menu follows the camp view's fly-in.
    std::this_thread::sleep_for(std::chrono::seconds(6));
}

bool waitForCount(const qbtest::GameProcess& game, const std::string& line, int count, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (qbtest::countOf(game.log(), line) < count) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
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
    enterCampAndSkipIntro(game);

    // "Create A New Player": the name, then Ok.
    click(kNameFieldX, kNameFieldY);
    onWindow("type --window %1 --delay 80 Testrider");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    click(kNameOkX, kNameOkY);
    ASSERT_TRUE(game.waitForLog(kConfiguratorEntered, 30.0)) << game.output();
    std::this_thread::sleep_for(std::chrono::seconds(4));

    qbtest::Picture before;
    ASSERT_TRUE(qbtest::windowPicture("rider_configurator_game.png", before));
    EXPECT_GT(qbtest::edgeShare(before, kWindowLeft, kWindowTop, kWindowWidth, kWindowHeight), 0.01)
        << "the configurator's texts and buttons";
    EXPECT_GT(qbtest::edgeShare(before, 0, 0, 800, 66), 0.005) << "the tool bar";

    click(kJacketUpX, kJacketUpY);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    qbtest::Picture after;
    ASSERT_TRUE(qbtest::windowPicture("rider_configurator_jacket.png", after));
    const double changed = qbtest::changedShare(crop(before, kFigureLeft, kFigureTop, kFigureWidth, kFigureHeight),
                                                crop(after, kFigureLeft, kFigureTop, kFigureWidth, kFigureHeight));
    std::printf("figure changed %.4f\n", changed);
    EXPECT_GT(changed, 0.0005) << "the figure wears another jacket";

    click(kConfigOkX, kConfigOkY);
    ASSERT_TRUE(waitForCount(game, qbtest::kCampEntered, 2, 30.0)) << game.log();
    onWindow("key --window %1 space");
    std::this_thread::sleep_for(std::chrono::seconds(6));
    qbtest::Picture menu;
    ASSERT_TRUE(qbtest::windowPicture("rider_mainmenu.png", menu));

    const std::string userdata = game.binDir() + "/userdata/";
    EXPECT_TRUE(std::filesystem::exists(userdata + "Testrider.cfg"));
    setupdata saved;
    ASSERT_TRUE(readArchiveFile(userdata + "setupdatab", saved, kRecordBytes));
    EXPECT_EQ(saved.meshConfigName, "Testrider");

    // "Start Game" is enabled: it leaves for the drop-point selection.
    click(kStartX, kStartY);
    EXPECT_TRUE(game.waitForLog(kDropPointEntered, 30.0)) << game.log();
    game.kill();

    // The next run finds the rider at once: the menu, not the new player's window, and its start.
    qbtest::GameProcess next;
    std::filesystem::create_directories(next.binDir());
    std::filesystem::copy(userdata, next.binDir() + "/userdata", std::filesystem::copy_options::recursive);
    enterCampAndSkipIntro(next);
    qbtest::Picture again;
    ASSERT_TRUE(qbtest::windowPicture("rider_mainmenu_next.png", again));
    click(kStartX, kStartY);
    EXPECT_TRUE(next.waitForLog(kDropPointEntered, 30.0)) << next.log();
    EXPECT_EQ(next.log().find(kConfiguratorEntered), std::string::npos);
    next.kill();
}
