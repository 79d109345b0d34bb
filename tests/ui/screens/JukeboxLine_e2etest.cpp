// The jukebox line in the running game: at the camp, with the cinema bars down, keypad 6 starts
// the next track and the "now playing" line shows centred in the 40 pixels above the bottom of the
// window, in the picture taken as soon as the track is logged.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace {

using qbtest::e2e::onWindow;

const char* const kNowPlaying = "JukeboxEngine: now playing: ";
constexpr double kLoadSeconds = 180.0;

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

// The box around the pixels that differ clearly between two pictures (summed channel difference
// above 90) within the rows [y0, y1); false when none does.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};
bool changedBox(const qbtest::Picture& a, const qbtest::Picture& b, int y0, int y1, Box& box)
{
    bool any = false;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < a.width; ++x) {
            int sum = 0;
            for (int c = 0; c < 3; ++c)
                sum += std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c]));
            if (sum <= 90)
                continue;
            if (!any)
                box = Box{x, y, x, y};
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
            any = true;
        }
    return any;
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
    // The line's letters: centred on the screen (their extent's middle within a letter's width of
    // the centre), inside the 40 pixels above the bottom, none above them.
    Box letters;
    ASSERT_TRUE(changedBox(before, after, H - 40, H, letters));
    std::printf("now-playing letters from %d to %d, rows %d to %d\n", letters.left, letters.right, letters.top,
                letters.bottom);
    EXPECT_NEAR(0.5 * (letters.left + letters.right), 0.5 * W, 12.0);
    EXPECT_GT(letters.right - letters.left, 200);
    Box above;
    EXPECT_FALSE(changedBox(before, after, H - 80, H - 42, above) && above.right - above.left > 100)
        << "something changed above the line, from " << above.left << " to " << above.right;

    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
}
