// The jukebox line in the running game: at the camp, with the cinema bars down, keypad 6 starts
// the next track and the "now playing" line shows centred in the 40 pixels above the bottom of the
// window, in the first picture after the track is logged that shows it.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

namespace {

using qbtest::e2e::onWindow;

constexpr double kLoadSeconds = 180.0;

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
    ASSERT_TRUE(qbtest::e2e::waitForStartedTracks(game, 1, 10.0)) << game.log();
    // The intro skipped: the camp's view, no cinema bars.
    ASSERT_TRUE(qbtest::e2e::skipCampIntro(game)) << game.output();
    // The camp's menu covers the bottom of the screen; the pause hides it and leaves the line's
    // place free (its settings bar is at the top). The pause shows the line of the track playing.
    onWindow("key --window %1 Escape");
    ASSERT_TRUE(game.waitForLog("GameStateManager: entering state: Paused", 10.0)) << game.log();
    qbtest::Picture before, after;
    // The pause's windows faded in: two pictures in a row alike but for the snowfall.
    ASSERT_TRUE(qbtest::e2e::waitForStillPicture("jukebox_line_before.png", before, 0.01, 30.0));

    const int tracks = static_cast<int>(qbtest::e2e::startedTracks(game.log()).size());
    onWindow("key --window %1 KP_6");
    ASSERT_TRUE(qbtest::e2e::waitForStartedTracks(game, tracks + 1, 10.0)) << game.log();
    const int W = before.width, H = before.height;
    // The line's band: centred, its top 40 pixels above the bottom. A band of the sky, where only
    // the screen's grain changes between the pictures, measures the noise.
    const auto band = [&](const qbtest::Picture& p) {
        return difference(before, p, W / 2 - 150, H - 40, W / 2 + 150, H - 22);
    };
    const auto sky = [&](const qbtest::Picture& p) {
        return difference(before, p, W / 2 - 150, 100, W / 2 + 150, 118);
    };
    // The track starts on an update; the window shows the frame drawn after it one frame later
    // (a frame shows the one drawn before it): pictures until the line has changed.
    qbtest::e2e::waitForPicture(
        "jukebox_line_now_playing.png", after,
        [&](const qbtest::Picture& p) { return p.width == W && p.height == H && band(p) > 2.0 * sky(p) + 10.0; }, 10.0);
    ASSERT_EQ(before.width, after.width);
    std::printf("now-playing band %.1f, sky %.1f\n", band(after), sky(after));
    EXPECT_GT(band(after), 2.0 * sky(after) + 10.0) << "the line shows";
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
