// The input engine in the running game: the keypad's music keys, the profiler's key and the
// ways out of the game, driven with xdotool on the test display.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowClose.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using qbtest::countOf;

// Types keys into the game's window, through the keyboard of the focused window (see
// e2e::onWindow).
void keys(const std::string& names)
{
    qbtest::e2e::onWindow("key --window %1 --delay 80 " + names);
}

// A picture of the whole test display, left for a person to look at; true when a PNG file was
// written (an empty screen compresses to a few hundred bytes).
bool screenshot(const std::string& name, std::string& bytes)
{
    const std::string path = qbtest::outputDir() + name;
    std::remove(path.c_str());
    if (std::system(("import -window root " + path + " >/dev/null 2>&1").c_str()) != 0)
        return false;
    bytes = qbtest::readFile(path);
    return bytes.size() > 100 && bytes.compare(1, 3, "PNG") == 0;
}

} // namespace

// Keypad 6 skips to the next track; keypad 5 alone does not restart a playing track, while
// keypad 0 then 5 stops and starts it again; F12 still reaches the profiler panel; closing the
// window ends the game normally.
TEST(Input, MusicKeysProfilerKeyAndClosingTheWindow)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    // The camp starts the music 2 s into its intro.
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, 240.0)) << game.output();
    ASSERT_TRUE(qbtest::e2e::waitForStartedTracks(game, 1, 10.0)) << game.log();
    std::string before;
    EXPECT_TRUE(screenshot("input_e2e_running.png", before));
    qbtest::Picture beforeWindow;
    EXPECT_TRUE(qbtest::windowPicture("input_e2e_running_window.png", beforeWindow));

    // Tracks play in wall time: one that ends meanwhile starts the next by itself, and the log says
    // so. The tracks counted here are those the keys started.
    keys("KP_6");
    ASSERT_TRUE(qbtest::e2e::waitForStartedTracks(game, 2, 10.0)) << game.log();

    // A key that changes nothing leaves no line: the stop of keypad 0 after it tells that it has
    // been read (keys are taken in order).
    const std::size_t beforeStop = game.log().size();
    keys("KP_5 KP_0");
    ASSERT_TRUE(game.waitForLine("JukeboxEngine: stopped", 10.0, qbtest::GameProcess::Lines::Log, beforeStop));
    EXPECT_EQ(qbtest::e2e::startedTracks(game.log()).size(), 2u) << "keypad 5 leaves a playing track alone";
    keys("KP_5");
    ASSERT_TRUE(qbtest::e2e::waitForStartedTracks(game, 3, 10.0)) << game.log();
    // Stopping goes back to the first track, so the restart names the track of the start.
    const std::vector<std::string> tracks = qbtest::e2e::startedTracks(game.log());
    ASSERT_EQ(tracks.size(), 3u) << game.log();
    EXPECT_EQ(tracks[2], tracks[0]);
    EXPECT_NE(tracks[1], tracks[0]);

    // F12 opens the profiler panel, which writes its report.
    const std::string report = game.binDir() + "/test_report.txt";
    std::remove(report.c_str());
    std::string text;
    keys("F12");
    EXPECT_TRUE(qbtest::e2e::pollFor(
        "the profiler panel's report after F12", [&] { return !(text = qbtest::readFile(report)).empty(); }, 30.0));
    std::string withPanel;
    EXPECT_TRUE(screenshot("input_e2e_profiler.png", withPanel));
    // The panel's rows of text, down the window's left side, give that area far more edges than
    // the snow and sky it covers (the file's size is no measure: the panel's flat rows compress
    // better than the snow's grain).
    qbtest::Picture panelWindow;
    ASSERT_TRUE(qbtest::windowPicture("input_e2e_profiler_window.png", panelWindow));
    EXPECT_GT(qbtest::edgeShare(panelWindow, 10, 10, 380, 560),
              qbtest::edgeShare(beforeWindow, 10, 10, 380, 560) + 0.02)
        << "the profiler panel changed nothing on screen";

    ASSERT_TRUE(qbtest::closeGameWindows());
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
    EXPECT_NE(game.log().find("Main loop ended"), std::string::npos);
}

// The termination signal still ends the game through its quit event.
TEST(Input, TerminationSignalEndsTheGame)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog("Main loop started", 60.0)) << game.output();
    // The keys reach the game before the signal does. While it loads, the game takes them into its
    // queue at each step's look for a quit; two more steps logged (or the camp's first lines) tell
    // that one such look came after the keys.
    const char* const step = "^(Loading: |GameStateManager|UI3DObject|JukeboxEngine)";
    std::size_t mark = game.log().size();
    keys("Escape F6 space");
    for (int lines = 0; lines < 2; ++lines, mark = game.log().size())
        EXPECT_TRUE(game.waitForLine(step, 30.0, qbtest::GameProcess::Lines::Log, mark));
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
    EXPECT_NE(game.log().find("Main loop ended"), std::string::npos);
    EXPECT_NE(game.output().find("AbstractKeyMapper initialized!"), std::string::npos);
}
