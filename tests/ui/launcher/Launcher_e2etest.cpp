// The launcher in the running program: it opens first (300 x 400), is driven by keyboard and
// mouse, hands over to the game's window, leaves with status 0 and keeps the setup record safe.
// Screenshots: launcher_main.png, launcher_setup.png and launcher_game_text.png in the test
// output folder.

#include "services/ArchiveFile.h"
#include "services/SetupData.h"
#include "ui/launcher/SetupClient.h"

#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/LauncherDriver.h"
#include "support/ScriptedPlayer.h"
#include "support/TestSupport.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using qbtest::launcher::kGamePattern;
using qbtest::launcher::kLauncherPattern;
using qbtest::launcher::waitForWindow;
using qbtest::launcher::windowId;
using qbtest::launcher::windowSize;

constexpr double kStartSeconds = 60.0;
constexpr double kLoadSeconds = 120.0;
constexpr std::size_t kRecordBytes = 1 << 16;

// The button centres in the main window (three columns of 75, 150, 75; the rows of the grid).
constexpr int kButtonX = 150;
constexpr int kExitY = 187;

// Shares of a picture: the start button's green, the status strips' pale ground, and bright text.
struct Shares {
    double green = 0, pale = 0, bright = 0, dark = 0;
    // Light glyph colours on a dark panel: near white, yellow or light green.
    double glyph = 0;
};

Shares shares(const qbtest::Picture& p, int x0, int y0, int x1, int y1)
{
    Shares s;
    double n = 0;
    for (int y = y0; y < y1 && y < p.height; ++y)
        for (int x = x0; x < x1 && x < p.width; ++x) {
            const unsigned char* px = p.at(x, y);
            ++n;
            if (px[1] > px[0] + 40 && px[1] > 110 && px[1] >= px[2])
                ++s.green;
            if (px[0] > 190 && px[1] > 205 && px[2] > 220)
                ++s.pale;
            if (px[0] + px[1] + px[2] > 600)
                ++s.bright;
            if (px[0] + px[1] + px[2] > 450 && std::max({px[0], px[1], px[2]}) > 200)
                ++s.glyph;
            if (px[0] + px[1] + px[2] < 150)
                ++s.dark;
        }
    if (n > 0) {
        s.green /= n;
        s.pale /= n;
        s.bright /= n;
        s.dark /= n;
        s.glyph /= n;
    }
    return s;
}

// An immutable folder stays unwritable even for root; undone when the test ends.
struct ImmutableFolder {
    explicit ImmutableFolder(std::string p) : path(std::move(p))
    {
        made = std::system(("chattr +i '" + path + "' >/dev/null 2>&1").c_str()) == 0;
    }
    ~ImmutableFolder()
    {
        if (made && std::system(("chattr -i '" + path + "' >/dev/null 2>&1").c_str()) != 0) {
        }
    }
    std::string path;
    bool made = false;
};

} // namespace

// A start without arguments shows the launcher: 300 x 400, the offline state and the version
// line, the caption changing after a second. Return on "Start Game" (where the highlight starts)
// hands over to the game, whose window has the record's size and draws legible text.
TEST(Launcher, OpensFirstAndStartGameHandsOverToTheGame)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(qbtest::launcher::waitForLauncher(game, kStartSeconds));
    const std::string id = windowId(kLauncherPattern);
    EXPECT_EQ(windowSize(id), "300x400");
    EXPECT_NE(qbtest::runCommand("xdotool getwindowname " + id), "") << "the window has a caption";
    // The caption changes after the first second of frames.
    EXPECT_TRUE(waitForWindow("^Quelby Rider Setup$", 30.0)) << "the caption after the first second";
    EXPECT_EQ(game.log().find("Initialize engines:"), std::string::npos) << "the engines wait for the launcher";

    qbtest::Picture main;
    ASSERT_TRUE(qbtest::windowPicture("launcher_main.png", main, kLauncherPattern));
    ASSERT_EQ(main.width, 300);
    ASSERT_EQ(main.height, 400);
    const Shares start = shares(main, 75, 102, 225, 162);
    EXPECT_GT(start.green, 0.5) << "the green Start Game button";
    EXPECT_GT(start.bright, 0.02) << "its caption";
    const Shares status = shares(main, 80, 205, 220, 280);
    EXPECT_GT(status.pale, 0.3) << "the pale status lines";
    // The faces draw at the skins' pixel heights: the lines' letters are small and thin.
    EXPECT_GT(status.dark, 0.002) << "their dark text (offline state, version line)";

    qbtest::launcher::keys("Return");
    ASSERT_TRUE(game.waitForLog("GameStateManager::entering state: Game", kLoadSeconds)) << game.output();
    ASSERT_TRUE(waitForWindow(kGamePattern, 30.0));
    EXPECT_EQ(windowSize(windowId(kGamePattern)), "800x600") << "the record's size";
    EXPECT_TRUE(windowId(kLauncherPattern).empty());
    EXPECT_NE(game.output().find("+- init SetupClient SDL"), std::string::npos);
    EXPECT_EQ(game.output().find("GLEW"), std::string::npos) << game.output();

    // The profiler panel's text, drawn by the toolkit's shared text renderers on the game's
    // context: dark rows with bright glyphs, no blocks of garbage.
    ASSERT_TRUE(game.waitForLog("Main loop started", kLoadSeconds));
    ASSERT_FALSE(qbtest::profilerReport(game, "GameLoop").empty());
    // The world loads behind the plain loading screen first: the picture waits for the camp.
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kLoadSeconds)) << game.output();
    // The camp's first frame follows its line: pictures until the panel's dark rows and their text
    // are drawn (the text's share follows the zones' names and figures of each frame, and lies
    // near the bound in some frames).
    qbtest::Picture text;
    qbtest::e2e::waitForPicture(
        "launcher_game_text.png", text,
        [](const qbtest::Picture& p) {
            const Shares s = shares(p, 10, 10, 400, 300);
            return s.dark > 0.3 && s.glyph > 0.01;
        },
        kLoadSeconds, kGamePattern);
    const Shares panel = shares(text, 10, 10, 400, 300);
    EXPECT_GT(panel.dark, 0.3) << "the panel's dark rows";
    // The rows' text is yellow or light green (the zones of the frame just drawn).
    EXPECT_GT(panel.glyph, 0.01) << "its text";
    EXPECT_LT(panel.glyph, 0.4) << "glyphs, not filled blocks";

    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
}

// Keyboard: Tab twice reaches "Setup", Return opens the setup menu once; Escape leaves with
// status 0, without starting the engines, and the record is saved.
TEST(Launcher, KeyboardOpensTheSetupMenuAndEscapeLeaves)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(qbtest::launcher::waitForLauncher(game, kStartSeconds));
    ASSERT_TRUE(qbtest::launcher::keysTo(game, "Tab Tab Return", SetupClient::kSetupWindow));
    // The setup menu is drawn on the frame after it is shown: pictures until the main window's
    // green button has gone.
    qbtest::Picture menu;
    qbtest::launcher::pictureWhen(
        "launcher_setup", [](const qbtest::Picture& p) { return shares(p, 75, 102, 225, 162).green < 0.05; }, &menu);
    EXPECT_LT(shares(menu, 75, 102, 225, 162).green, 0.05) << "the main window is gone";
    EXPECT_GT(shares(menu, 0, 96, 150, 126).bright, 0.02) << "the Video Setup button's caption";

    qbtest::launcher::keys("Escape");
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
    EXPECT_EQ(qbtest::countOf(game.output(), " STETUP BUTTOON "), 1) << game.output();
    EXPECT_EQ(game.log().find("Initialize engines:"), std::string::npos);
    setupdata saved;
    EXPECT_TRUE(readArchiveFile(game.binDir() + "/userdata/setupdatab", saved, kRecordBytes));
}

// "Exit" by mouse ends with status 0; the record is written through a temporary file (none is
// left behind) over a damaged one, which the launcher reported and replaced by its defaults.
TEST(Launcher, ExitByMouseOverADamagedRecord)
{
    qbtest::GameProcess game;
    const std::string record = game.binDir() + "/userdata/setupdatab";
    ASSERT_TRUE(qbtest::writeFile(record, "not an archive at all"));
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(qbtest::launcher::waitForLauncher(game, kStartSeconds));
    qbtest::launcher::click(kButtonX, kExitY);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
    EXPECT_NE(game.log().find("Setup file ./userdata/setupdatab is damaged"), std::string::npos) << game.log();
    EXPECT_EQ(game.log().find("Initialize engines:"), std::string::npos);
    setupdata saved;
    ASSERT_TRUE(readArchiveFile(record, saved, kRecordBytes));
    EXPECT_EQ(saved.screenWidth, 800);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(game.binDir() + "/userdata")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1) << "no temporary file left";
}

// A folder the record cannot be written into: the failure is logged, the old file stays whole,
// and leaving still ends with status 0.
TEST(Launcher, AnUnwritableUserFolderKeepsTheOldRecord)
{
    qbtest::GameProcess game;
    const std::string record = game.binDir() + "/userdata/setupdatab";
    setupdata old;
    old.sensX = 77;
    ASSERT_TRUE(writeArchiveFile(record, old));
    const std::string before = qbtest::readFile(record);
    ImmutableFolder lock(game.binDir() + "/userdata");
    if (!lock.made)
        GTEST_SKIP() << "chattr cannot make the folder unwritable here";
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(qbtest::launcher::waitForLauncher(game, kStartSeconds));
    qbtest::launcher::keys("Escape");
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
    EXPECT_NE(game.log().find("Cannot write data file ./userdata/setupdatab"), std::string::npos) << game.log();
    EXPECT_EQ(qbtest::readFile(record), before);
}

// A named start state never shows the launcher.
TEST(Launcher, AStartStateSkipsTheLauncher)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog("Main loop started", kLoadSeconds)) << game.output();
    EXPECT_EQ(game.output().find("+- init SetupClient SDL"), std::string::npos);
    EXPECT_TRUE(windowId(kLauncherPattern).empty());
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
}
