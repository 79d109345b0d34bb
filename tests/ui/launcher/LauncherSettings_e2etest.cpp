// The launcher's video and language windows in the running program, driven with xdotool: a
// resolution picked with the mouse and the second language reach the setup record and the game
// window; a record with full screen opens the game over the whole screen. Screenshots:
// launcher_video.png (the resolution list open), launcher_language.png (both languages),
// launcher_fullscreen_game.png (the first game frame in full screen), in the test output folder.

#include "services/ArchiveFile.h"
#include "services/SetupData.h"

#include "LauncherWindows.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/TestSupport.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using launchertest::clickWindowAt;
using launchertest::kLauncherPattern;
using launchertest::launcherKeys;
using launchertest::waitForWindow;
using launchertest::windowId;
using launchertest::windowSize;

const char* const kSettingsGamePattern = "Quelby Rider - ";
constexpr double kSettingsStartSeconds = 60.0;
constexpr double kSettingsLoadSeconds = 120.0;
constexpr std::size_t kSettingsRecordBytes = 1 << 16;

// The resolution box in the video window (column 1, row 3 of its grid) and a point on the first
// line of its list, which opens below it. The test display names one mode, its own size; the
// record's 800x600 follows it.
constexpr int kComboX = 225;
constexpr int kComboY = 115;
constexpr int kFirstLineY = 140;

// Shares of bright and of distinct pixels in a region.
double brightShare(const qbtest::Picture& p, int x0, int y0, int x1, int y1)
{
    double n = 0, bright = 0;
    for (int y = y0; y < y1 && y < p.height; ++y)
        for (int x = x0; x < x1 && x < p.width; ++x, ++n) {
            const unsigned char* px = p.at(x, y);
            if (px[0] + px[1] + px[2] > 600)
                ++bright;
        }
    return n > 0 ? bright / n : 0;
}

} // namespace

// Video by keyboard, a resolution by mouse, full screen stays off, Back; Language, "Deutsch",
// Back; Start Game: the game window has the chosen size and the record holds it, windowed, with
// the second language.
TEST(LauncherSettings, AResolutionAndTheSecondLanguageReachTheRecordAndTheGame)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(launchertest::waitForLauncher(game, kSettingsStartSeconds));
    launcherKeys("Tab Tab Return"); // Setup
    launcherKeys("Return");         // Video Setup, where the menu's highlight starts
    const std::string id = windowId(kLauncherPattern);
    clickWindowAt(id, kComboX, kComboY);
    qbtest::Picture video;
    ASSERT_TRUE(qbtest::windowPicture("launcher_video.png", video, kLauncherPattern));
    EXPECT_GT(brightShare(video, 150, 130, 300, 200), 0.01) << "the open list's lines";
    clickWindowAt(id, kComboX, kFirstLineY);
    const std::string out = game.output();
    const size_t at = out.find("Resolution: (");
    ASSERT_NE(at, std::string::npos) << out;
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "Resolution: (%d,%d)", &width, &height), 2);
    EXPECT_NE(width, 800) << "a mode other than the first";
    launcherKeys("shift+Tab Return"); // Back, the last control

    launcherKeys("Tab Tab Tab Return"); // Language (past Editor and Playlist)
    launcherKeys("Down Down");          // English, then Deutsch
    qbtest::Picture language;
    ASSERT_TRUE(qbtest::windowPicture("launcher_language.png", language, kLauncherPattern));
    EXPECT_GT(brightShare(language, 75, 60, 225, 280), 0.005) << "the language names";
    launcherKeys("Tab Return"); // Back
    qbtest::Picture menu;
    ASSERT_TRUE(qbtest::windowPicture("launcher_setup_language.png", menu, kLauncherPattern));
    launcherKeys("Tab Return"); // the setup menu's Back
    launcherKeys("Tab Return"); // from Setup round to Start Game

    ASSERT_TRUE(game.waitForLog("GameStateManager::entering state: Game", kSettingsLoadSeconds)) << game.output();
    ASSERT_TRUE(waitForWindow(kSettingsGamePattern, 30.0));
    EXPECT_EQ(windowSize(windowId(kSettingsGamePattern)), std::to_string(width) + "x" + std::to_string(height));
    EXPECT_NE(game.output().find("LANGUAGE IS SI!"), std::string::npos);
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();

    setupdata saved;
    ASSERT_TRUE(readArchiveFile(game.binDir() + "/userdata/setupdatab", saved, kSettingsRecordBytes));
    EXPECT_EQ(saved.screenWidth, width);
    EXPECT_EQ(saved.screenHeight, height);
    EXPECT_FALSE(saved.fullscreen);
    EXPECT_EQ(saved.languageIndex, 1);
}

// A record with full screen at the display's size: the game covers the whole screen.
TEST(LauncherSettings, FullScreenCoversTheWholeScreen)
{
    qbtest::GameProcess game;
    setupdata record;
    record.screenWidth = 1280;
    record.screenHeight = 1024;
    record.fullscreen = true;
    ASSERT_TRUE(writeArchiveFile(game.binDir() + "/userdata/setupdatab", record));
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(launchertest::waitForLauncher(game, kSettingsStartSeconds));
    launcherKeys("Return"); // Start Game
    ASSERT_TRUE(game.waitForLog("Main loop started", kSettingsLoadSeconds)) << game.output();
    ASSERT_TRUE(waitForWindow(kSettingsGamePattern, 30.0));
    const std::string display = qbtest::runCommand("xdotool getdisplaygeometry 2>/dev/null");
    std::string screen = display.substr(0, display.find('\n'));
    if (screen.find(' ') != std::string::npos)
        screen[screen.find(' ')] = 'x';
    EXPECT_EQ(windowSize(windowId(kSettingsGamePattern)), screen);
    // The world loads behind the plain loading screen first: the picture waits for the camp.
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kSettingsLoadSeconds)) << game.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(2000)); // full-screen frames: no window picture to poll
    // In full screen the picture is drawn into the window system's full-screen window, not the
    // captioned one: the whole screen is taken.
    const std::string picture = qbtest::outputDir() + "launcher_fullscreen_game.png";
    qbtest::runCommand("import -window root " + picture + " >/dev/null 2>&1");
    const std::string facts = qbtest::runCommand("convert " + picture + " -format '%w %h %k' info: 2>/dev/null");
    int width = 0, height = 0, colours = 0;
    ASSERT_EQ(std::sscanf(facts.c_str(), "%d %d %d", &width, &height, &colours), 3) << facts;
    EXPECT_EQ(std::to_string(width) + "x" + std::to_string(height), screen);
    EXPECT_GT(colours, 100) << "a drawn frame, not an empty screen";
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
}
