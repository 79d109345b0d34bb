// From the launcher to the base camp's menus in the running program: the player (a rider named
// in the record) picks another resolution and "Deutsch" in the launcher and starts the game; the
// camp's menu comes up at the chosen size; escape opens the pause's settings bar in German; the
// music slider is dragged in the audio window and kept with "Ok"; "Back" returns to the camp;
// "Credits" and "Back to game" go there and back; "Exit" ends the game. The record then holds the
// new music volume, the size and the language.
// Pictures: menus_e2e_main.png, menus_e2e_pause.png, menus_e2e_audio.png,
// menus_e2e_audio_dragged.png, menus_e2e_credits.png, menus_e2e_back.png.
#include "services/ArchiveFile.h"
#include "services/SetupData.h"

#include "ui/launcher/SetupClient.h"

#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/LauncherDriver.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using qbtest::launcher::keysTo;
using qbtest::launcher::waitForWindow;
using qbtest::launcher::windowId;
using qbtest::launcher::windowSize;

const char* const kGamePattern = qbtest::launcher::kGamePattern;
constexpr double kLauncherStartSeconds = 60.0;
using qbtest::e2e::kLoadSeconds;
constexpr std::size_t kSetupRecordBytes = 1 << 16;
const char* const kPausedState = "GameStateManager: entering state: Paused";
const char* const kPauseLeft = "GameStateManager: exiting state: Paused";
const char* const kCreditsState = "GameStateManager: entering state: CreditsState";

// The launcher's video window: the resolution box and the first line of its open list (the test
// display's own size), and the open list's lines.
constexpr int kComboX = 225, kComboY = 115, kFirstLineY = 140;
constexpr qbtest::e2e::ScreenArea kOpenList{150, 130, 150, 70};
// The line the text table writes when a language is chosen.
constexpr const char* kLanguageChosen = "LANGUAGE IS ";

// The game's screens by its size: the menu 450 wide, its top 250 above the bottom, rows of
// buttons 25 apart; the settings bar's quarter columns, 50 high; the audio window's origin at
// (width / 2 - 200, height / 3) with the music slider's thumb (at the default volume), a point
// further right on its track and the Ok button; the credits' button below their centre.
struct Screen {
    int width = 0, height = 0;
    int menuX() const { return qbtest::e2e::campMenuButton(2, width, height).x; }
    int menuTop() const { return height - 250; }
    int creditsY() const { return qbtest::e2e::campMenuButton(2, width, height).y; }
    int exitY() const { return qbtest::e2e::campMenuButton(3, width, height).y; }
    int barColumn() const { return width / 4; }
    int audioLeft() const { return width / 2 - 200; }
    int audioTop() const { return height / 3; }
};
constexpr int kBarY = 20, kBarHeight = 50;
constexpr int kThumbX = 240, kThumbY = 36, kDragToX = 330;
constexpr int kAudioOkX = 111, kAudioOkY = 195;
constexpr int kCreditsButtonBelowCentre = 174;

// The end of the game's output, for a failure's message.
std::string lastLines(const std::string& text)
{
    constexpr std::size_t kTail = 4000;
    return text.size() > kTail ? text.substr(text.size() - kTail) : text;
}

// The width between the first and the last column holding white text in the area: a caption's
// length in pixels.
int textSpan(const qbtest::Picture& p, int left, int top, int width, int height)
{
    int first = -1, last = -1;
    for (int x = left; x < left + width && x < p.width; ++x)
        for (int y = top; y < top + height && y < p.height; ++y) {
            const unsigned char* px = p.at(x, y);
            if (px[0] > 200 && px[1] > 200 && px[2] > 200) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    return first < 0 ? 0 : last - first + 1;
}

// The span of the caption in a settings bar column (its middle, away from the button's edges).
int barCaptionSpan(const qbtest::Picture& p, const Screen& s, int column)
{
    const int centre = s.barColumn() * column + s.barColumn() / 2;
    return textSpan(p, centre - 120, 8, 240, 26);
}

// The share of an area's pixels that differ clearly between two pictures of the same size.
double audioAreaChanged(const qbtest::Picture& a, const qbtest::Picture& b, int left, int top, int width, int height)
{
    if (a.width != b.width || a.height != b.height || a.width < left + width || a.height < top + height)
        return 0.0;
    int changed = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            const unsigned char* p = a.at(x, y);
            const unsigned char* q = b.at(x, y);
            changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60 ? 1 : 0;
        }
    return static_cast<double>(changed) / (width * height);
}

} // namespace

TEST(LauncherToMenu, ASizeAndGermanFromTheLauncherReachTheMenusAndTheRecord)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(qbtest::launcher::waitForLauncher(game, kLauncherStartSeconds));

    // 1. The launcher: Setup, Video Setup, the resolution, Back; Language, "Deutsch", Back; Back;
    //    Start Game. Each step waits for the window it leads to, or for what it changes.
    ASSERT_TRUE(keysTo(game, "Tab Tab Return", SetupClient::kSetupWindow));
    ASSERT_TRUE(keysTo(game, "Return", SetupClient::kVideoWindow));
    ASSERT_TRUE(qbtest::launcher::clickUntilChanged(kComboX, kComboY, kOpenList, "menus_e2e_launcher_list"));
    const std::size_t beforeMode = game.output().size();
    qbtest::launcher::click(kComboX, kFirstLineY);
    ASSERT_TRUE(qbtest::e2e::waitForOutput(game, "Resolution: (", qbtest::launcher::kAnswerSeconds, beforeMode))
        << game.output();
    Screen screen;
    const std::string out = game.output();
    const size_t at = out.find("Resolution: (", beforeMode);
    ASSERT_NE(at, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "Resolution: (%d,%d)", &screen.width, &screen.height), 2);
    ASSERT_NE(screen.width, 800) << "a size other than the record's";
    ASSERT_TRUE(keysTo(game, "shift+Tab Return", SetupClient::kSetupWindow));
    ASSERT_TRUE(keysTo(game, "Tab Tab Tab Return", SetupClient::kLanguageWindow));
    // English, then Deutsch: the text table names each language as it is chosen.
    const std::size_t beforeLanguage = game.output().size();
    qbtest::launcher::keys("Down Down");
    ASSERT_TRUE(qbtest::pollFor(
        "two languages chosen", [&] { return qbtest::countOf(game.output(beforeLanguage), kLanguageChosen) >= 2; },
        qbtest::launcher::kAnswerSeconds))
        << game.output(beforeLanguage);
    ASSERT_TRUE(keysTo(game, "Tab Return", SetupClient::kSetupWindow));
    ASSERT_TRUE(keysTo(game, "Tab Return", SetupClient::kMainWindow));
    qbtest::launcher::keys("Tab Return");

    // 2. The camp: the menu state, the rider loaded, the menu at the chosen size.
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kLoadSeconds)) << game.output();
    ASSERT_TRUE(waitForWindow(kGamePattern, 30.0));
    EXPECT_EQ(windowSize(windowId(kGamePattern)), std::to_string(screen.width) + "x" + std::to_string(screen.height));
    EXPECT_NE(game.output().find("######### INIT @ BASE = "), std::string::npos) << game.output();
    ASSERT_TRUE(qbtest::skipCampIntro(game)) << game.output();
    qbtest::Picture menu;
    ASSERT_TRUE(qbtest::windowPicture("menus_e2e_main.png", menu, kGamePattern));
    EXPECT_EQ(menu.width, screen.width);
    EXPECT_EQ(menu.height, screen.height);
    EXPECT_GT(qbtest::edgeShare(menu, screen.width / 2 - 225, screen.menuTop(), 450, 170), 0.01) << "the menu";

    // 3. Escape: the settings bar with the German captions ("Steuerung" and "Zurück" are longer
    //    than "Input" and "Back"; "Audio" is the same in both).
    qbtest::pressKey("Escape");
    ASSERT_TRUE(game.waitForLog(kPausedState, 10.0)) << game.log();
    qbtest::Picture pause;
    ASSERT_TRUE(qbtest::waitForWindowInArea("menus_e2e_pause.png", pause, 0, 0, screen.width, kBarHeight, 0.01, 30.0,
                                            kGamePattern));
    EXPECT_GT(qbtest::edgeShare(pause, 0, 0, screen.width, kBarHeight), 0.01) << "the settings bar";
    const int audioSpan = barCaptionSpan(pause, screen, 0);
    const int inputSpan = barCaptionSpan(pause, screen, 1);
    const int backSpan = barCaptionSpan(pause, screen, 3);
    std::printf("bar captions: %d %d %d pixels\n", audioSpan, inputSpan, backSpan);
    EXPECT_GT(audioSpan, 20) << "a caption on Audio";
    EXPECT_GT(inputSpan, audioSpan * 3 / 2) << "Steuerung, not Input";
    EXPECT_GT(backSpan, audioSpan) << "Zurück, not Back";

    // 4. "Audio", the music slider dragged to the right, "Ok", "Back".
    qbtest::clickGame(screen.barColumn() / 2, kBarY);
    qbtest::Picture audio;
    ASSERT_TRUE(qbtest::waitForWindowInArea("menus_e2e_audio.png", audio, screen.audioLeft(), screen.audioTop(), 400,
                                            210, 0.01, 30.0, kGamePattern));
    EXPECT_GT(qbtest::edgeShare(audio, screen.audioLeft(), screen.audioTop(), 400, 210), 0.01) << "the audio window";
    qbtest::dragGame(screen.audioLeft() + kThumbX, screen.audioTop() + kThumbY, screen.audioLeft() + kDragToX,
                     screen.audioTop() + kThumbY);
    qbtest::Picture dragged;
    ASSERT_TRUE(qbtest::windowPicture("menus_e2e_audio_dragged.png", dragged, kGamePattern));
    qbtest::clickGame(screen.audioLeft() + kAudioOkX, screen.audioTop() + kAudioOkY);
    // The audio window closes on the next frame; a click before then would land on it. Its going
    // shows the camp where its navy stood.
    qbtest::e2e::pictureWhen(
        "menus_e2e_audio_closed",
        [&](const qbtest::Picture&, const qbtest::Picture& now) {
            return audioAreaChanged(dragged, now, screen.audioLeft(), screen.audioTop(), 400, 210) > 0.3;
        },
        30.0);
    const std::size_t beforeBack = game.log().size();
    qbtest::clickGame(screen.barColumn() * 3 + screen.barColumn() / 2, kBarY);
    ASSERT_TRUE(game.waitForLog(kPauseLeft, 10.0)) << game.log();
    ASSERT_TRUE(qbtest::e2e::waitForCampMenu(game, beforeBack, 30.0)) << game.log();

    // 5. "Credits" and "Back to game".
    const std::size_t beforeCredits = game.log().size();
    qbtest::clickGame(screen.menuX(), screen.creditsY());
    ASSERT_TRUE(game.waitForLog(kCreditsState, 10.0)) << game.log();
    qbtest::Picture credits;
    EXPECT_TRUE(qbtest::waitForWindowInArea("menus_e2e_credits.png", credits, screen.width / 2 - 300,
                                            screen.height / 2 - 150, 600, 300, 0.12, 60.0, kGamePattern))
        << "the credits' lines (denser than the camp with its logo)\n"
        << lastLines(game.output());
    qbtest::clickGame(screen.width / 2, screen.height / 2 + kCreditsButtonBelowCentre);
    ASSERT_TRUE(qbtest::waitForLogCount(game, qbtest::kCampEntered, 2, 10.0)) << game.log();
    ASSERT_TRUE(qbtest::e2e::waitForCampMenu(game, beforeCredits, 30.0)) << game.log();
    qbtest::Picture back;
    ASSERT_TRUE(qbtest::windowPicture("menus_e2e_back.png", back, kGamePattern));

    // 6. "Exit": status 0, and the record holds what was chosen.
    qbtest::clickGame(screen.menuX(), screen.exitY());
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
    setupdata saved;
    ASSERT_TRUE(readArchiveFile(game.binDir() + "/userdata/setupdatab", saved, kSetupRecordBytes));
    std::printf("saved music volume %d\n", saved.musicVolume);
    EXPECT_GT(saved.musicVolume, 100) << "the slider dragged right from 50";
    EXPECT_EQ(saved.screenWidth, screen.width);
    EXPECT_EQ(saved.screenHeight, screen.height);
    EXPECT_FALSE(saved.fullscreen);
    EXPECT_EQ(saved.languageIndex, 1);
    EXPECT_EQ(saved.meshConfigName, qbtest::kScriptedRider);
}
