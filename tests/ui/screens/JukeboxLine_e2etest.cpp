// The jukebox line in the running game: at the camp, with the cinema bars down, keypad 6 starts
// the next track and the "now playing" line shows centred near the bottom of the window.
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace {

const char* const kNowPlaying = "JukeboxEngine: now playing: ";
constexpr double kLoadSeconds = 180.0;

void onWindow(const std::string& commands)
{
    qbtest::runCommand("xdotool search --name 'Quelby Rider' " + commands + " >/dev/null 2>&1");
}

bool waitForCount(const qbtest::GameProcess& game, const char* text, int count, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (qbtest::countOf(game.log(), text) >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Summed colour difference of two pictures over a rectangle.
double difference(const qbtest::Picture& a, const qbtest::Picture& b, int x0, int y0, int x1, int y1)
{
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c]));
    return sum / double((x1 - x0) * (y1 - y0));
}

} // namespace

TEST(JukeboxLine, NextTrackShowsNowPlayingAboveTheBottom)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kLoadSeconds)) << game.output();
    ASSERT_TRUE(waitForCount(game, kNowPlaying, 1, 10.0)) << game.log();
    onWindow("key --window %1 space"); // the intro skipped: the camp's view, no cinema bars
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // The camp's menu covers the bottom of the screen; the pause hides it and leaves the line's
    // place free (its settings bar is at the top).
    onWindow("key --window %1 Escape");
    ASSERT_TRUE(game.waitForLog("GameStateManager: entering state: Paused", 10.0)) << game.log();
    std::this_thread::sleep_for(std::chrono::seconds(4)); // any earlier line has gone
    qbtest::Picture before, after;
    ASSERT_TRUE(qbtest::windowPicture("jukebox_line_before.png", before));

    const int tracks = qbtest::countOf(game.log(), kNowPlaying);
    onWindow("key --window %1 KP_6");
    ASSERT_TRUE(waitForCount(game, kNowPlaying, tracks + 1, 10.0)) << game.log();
    ASSERT_TRUE(qbtest::windowPicture("jukebox_line_now_playing.png", after));
    ASSERT_EQ(before.width, after.width);
    const int W = after.width, H = after.height;
    // The line's band: centred, its top 40 pixels above the bottom. A band of the sky, where only
    // the screen's grain changes between the pictures, measures the noise.
    const double band = difference(before, after, W / 2 - 150, H - 40, W / 2 + 150, H - 22);
    const double sky = difference(before, after, W / 2 - 150, 100, W / 2 + 150, 118);
    std::printf("now-playing band %.1f, sky %.1f\n", band, sky);
    EXPECT_GT(band, 2.0 * sky + 10.0) << "the line shows";

    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
}
