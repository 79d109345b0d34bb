// The launcher's video and language windows in the running program, driven as a player does: a
// resolution picked with the mouse and the second language reach the setup record and the game
// window; a record with full screen opens the game over the whole screen. Screenshots:
// launcher_video.png (the resolution list open), launcher_language.png (both languages),
// launcher_fullscreen_game.png (the first game frame in full screen), in the test output folder.

#include "services/ArchiveFile.h"
#include "services/SetupData.h"

#include "ui/launcher/SetupClient.h"

#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/LauncherDriver.h"
#include "support/PollUntil.h"
#include "support/ScriptedPlayer.h"
#include "support/TestSupport.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace {

using qbtest::launcher::clickTo;
using qbtest::launcher::keysTo;
using qbtest::launcher::waitForWindow;
using qbtest::launcher::windowId;
using qbtest::launcher::windowSize;

const char* const kSettingsGamePattern = qbtest::launcher::kGamePattern;
constexpr double kSettingsStartSeconds = 60.0;
constexpr double kSettingsLoadSeconds = 120.0;
constexpr double kSettingsAnswerSeconds = 30.0;
constexpr std::size_t kSettingsRecordBytes = 1 << 16;

// The resolution box in the video window (column 1, row 3 of its grid) and a point on the first
// line of its list, which opens below it. The test display names one mode, its own size; the
// record's 800x600 follows it.
constexpr int kComboX = 225;
constexpr int kComboY = 115;
constexpr int kFirstLineY = 140;
// The open list's lines, and the language names.
constexpr int kListLeft = 150, kListTop = 130, kListRight = 300, kListBottom = 200;
constexpr int kNamesLeft = 75, kNamesTop = 60, kNamesRight = 225, kNamesBottom = 280;
// The line the text table writes when a language is chosen (its units: SI or not).
constexpr const char* kLanguageChosen = "LANGUAGE IS ";
// A drawn frame has many colours, an empty screen a few; a picture of the whole screen takes a
// second or more, so it is taken once a second.
constexpr int kDrawnColours = 100;
// Below this share of pure white pixels a picture is not the loading page.
constexpr double kLoadingPageWhite = 0.3;
constexpr int kScreenPollMs = 1000;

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
    ASSERT_TRUE(qbtest::launcher::waitForLauncher(game, kSettingsStartSeconds));
    ASSERT_TRUE(keysTo(game, "Tab Tab Return", SetupClient::kSetupWindow));
    // Video Setup, where the menu's highlight starts.
    ASSERT_TRUE(keysTo(game, "Return", SetupClient::kVideoWindow));
    // The resolution box opens its list (the launcher tells nothing of it: its picture does).
    qbtest::Picture video;
    ASSERT_TRUE(qbtest::launcher::clickUntilChanged(
        kComboX, kComboY, {kListLeft, kListTop, kListRight - kListLeft, kListBottom - kListTop}, "launcher_video",
        &video));
    EXPECT_GT(brightShare(video, kListLeft, kListTop, kListRight, kListBottom), 0.01) << "the open list's lines";
    const std::size_t beforeMode = game.output().size();
    qbtest::launcher::click(kComboX, kFirstLineY);
    ASSERT_TRUE(qbtest::e2e::waitForOutput(game, "Resolution: (", kSettingsAnswerSeconds, beforeMode)) << game.output();
    const std::string out = game.output();
    const size_t at = out.find("Resolution: (", beforeMode);
    ASSERT_NE(at, std::string::npos) << out;
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "Resolution: (%d,%d)", &width, &height), 2);
    EXPECT_NE(width, 800) << "a mode other than the first";
    ASSERT_TRUE(keysTo(game, "shift+Tab Return", SetupClient::kSetupWindow)); // Back, the last control

    // Language (past Editor and Playlist); English, then Deutsch: the text table names each
    // language's units as it is chosen.
    ASSERT_TRUE(keysTo(game, "Tab Tab Tab Return", SetupClient::kLanguageWindow));
    const std::size_t beforeLanguage = game.output().size();
    qbtest::launcher::keys("Down Down");
    EXPECT_TRUE(qbtest::pollFor(
        "two languages chosen", [&] { return qbtest::countOf(game.output(beforeLanguage), kLanguageChosen) >= 2; },
        kSettingsAnswerSeconds))
        << game.output(beforeLanguage);
    qbtest::Picture language;
    qbtest::launcher::pictureWhen(
        "launcher_language",
        [](const qbtest::Picture& p) {
            return brightShare(p, kNamesLeft, kNamesTop, kNamesRight, kNamesBottom) > 0.005;
        },
        &language);
    EXPECT_GT(brightShare(language, kNamesLeft, kNamesTop, kNamesRight, kNamesBottom), 0.005) << "the language names";
    ASSERT_TRUE(keysTo(game, "Tab Return", SetupClient::kSetupWindow)); // Back
    qbtest::launcher::picture("launcher_setup_language");
    ASSERT_TRUE(keysTo(game, "Tab Return", SetupClient::kMainWindow)); // the setup menu's Back
    qbtest::launcher::keys("Tab Return");                              // from Setup round to Start Game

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
    ASSERT_TRUE(qbtest::launcher::waitForLauncher(game, kSettingsStartSeconds));
    qbtest::launcher::keys("Return"); // Start Game
    ASSERT_TRUE(game.waitForLog("Main loop started", kSettingsLoadSeconds)) << game.output();
    ASSERT_TRUE(waitForWindow(kSettingsGamePattern, 30.0));
    const std::string display = qbtest::runCommand("xdotool getdisplaygeometry 2>/dev/null");
    std::string screen = display.substr(0, display.find('\n'));
    if (screen.find(' ') != std::string::npos)
        screen[screen.find(' ')] = 'x';
    EXPECT_EQ(windowSize(windowId(kSettingsGamePattern)), screen);
    // The world loads behind the plain loading screen first: the picture waits for the camp.
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kSettingsLoadSeconds)) << game.output();
    // In full screen the picture is drawn into the window system's full-screen window, not the
    // captioned one: the whole screen is taken, until it holds a drawn frame.
    const std::string picture = qbtest::outputDir() + "launcher_fullscreen_game.png";
    int width = 0, height = 0, colours = 0;
    double white = 1.0;
    std::string facts;
    EXPECT_TRUE(qbtest::pollFor(
        "a drawn picture of the whole screen",
        [&] {
            qbtest::runCommand("import -window root " + picture + " >/dev/null 2>&1");
            // Width, height, colours, and the share of pure white pixels: the loading page is mostly
            // white (0.86), a drawn frame of the camp has next to none.
            facts = qbtest::runCommand("convert " + picture +
                                       " -format '%w %h %k ' -write info: -fill black +opaque '#ffffff' "
                                       "-format '%[fx:mean]' info: 2>/dev/null");
            return std::sscanf(facts.c_str(), "%d %d %d %lf", &width, &height, &colours, &white) == 4 &&
                   colours > kDrawnColours && white < kLoadingPageWhite;
        },
        kSettingsAnswerSeconds, kScreenPollMs));
    ASSERT_EQ(std::sscanf(facts.c_str(), "%d %d %d %lf", &width, &height, &colours, &white), 4) << facts;
    EXPECT_EQ(std::to_string(width) + "x" + std::to_string(height), screen);
    EXPECT_GT(colours, kDrawnColours) << "a drawn frame, not an empty screen";
    EXPECT_LT(white, kLoadingPageWhite) << "the camp's frame, not the loading page";
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
}
