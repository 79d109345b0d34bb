// The world window in the running program (started as "--state Editor"): "World Editor", then
// "New World" and the name dialog's Ok create a world, and the world window appears at the lower
// right edge; its "Weather" opens the weather window, where typing 14 into the hour box sets the
// time at once. Screenshots: e2e_world_window_before.png, e2e_world_window.png,
// e2e_weather_before.png and e2e_weather_after.png in the test output folder.
#include "EditorE2eSupport.h"

#include "support/GameProcess.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

using namespace editore2e;

TEST(WorldWindow, ANewWorldShowsTheWorldWindow)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(startEditor(game));

    qbtest::Picture before;
    ASSERT_TRUE(qbtest::windowPicture("e2e_world_window_before.png", before, kGamePattern));
    const int w = before.width, h = before.height;
    ASSERT_GT(w, 400);
    // "World Editor" (the bar's first button), then "New World" (its panel's first row).
    clickAt(w / 10, 45);
    sleepMs(1000);
    clickAt(95, 77);
    sleepMs(1000);
    // The name dialog, centred less (100, 50), keeps its starting name: its Ok sits in the
    // second row's left cell.
    clickAt(w / 2 - 58, h / 2 + 27);
    sleepMs(1500);

    qbtest::Picture after;
    ASSERT_TRUE(qbtest::windowPicture("e2e_world_window.png", after, kGamePattern));
    // The world window at (w - 240, h - 220), above the help line.
    const double shown = qbtest::edgeShare(after, w - 235, h - 215, 225, 150);
    const double empty = qbtest::edgeShare(before, w - 235, h - 215, 225, 150);
    std::printf("world window edges %.3f (before %.3f)\n", shown, empty);
    EXPECT_GT(shown, empty + 0.01) << game.output();

    // "Weather" (the world window's first button): the weather window at (300, 100). Typing 14
    // into its hour box sets the time at once.
    clickAt(w - 240 + 70, h - 220 + 45);
    sleepMs(1000);
    qbtest::Picture weatherBefore;
    ASSERT_TRUE(qbtest::windowPicture("e2e_weather_before.png", weatherBefore, kGamePattern));
    clickAt(522, 141);
    sleepMs(300);
    onWindow("key --window %1 --delay 80 End BackSpace BackSpace BackSpace 1 4 Return");
    EXPECT_TRUE(waitForOutput(game, "14 : 30", 20.0)) << game.output();
    sleepMs(1500);
    qbtest::Picture weatherAfter;
    ASSERT_TRUE(qbtest::windowPicture("e2e_weather_after.png", weatherAfter, kGamePattern));
    // The sky left of the weather window, between the bar and the horizon, has a colour of its hour.
    const auto skyColour = [](const qbtest::Picture& p) {
        double sum[3] = {0, 0, 0};
        int n = 0;
        for (int y = 80; y < 300; y += 4)
            for (int x = 20; x < 280; x += 4, ++n)
                for (int c = 0; c < 3; ++c)
                    sum[c] += p.at(x, y)[c];
        return std::array<double, 3>{sum[0] / n, sum[1] / n, sum[2] / n};
    };
    const auto skyBefore = skyColour(weatherBefore), skyAfter = skyColour(weatherAfter);
    const double shift = std::abs(skyAfter[0] - skyBefore[0]) + std::abs(skyAfter[1] - skyBefore[1]) +
                         std::abs(skyAfter[2] - skyBefore[2]);
    std::printf("sky colour shift %.1f\n", shift);
    EXPECT_GT(shift, 6.0) << "the sky of 14:30 is not the sky of 8:30";

    // "Exit", the bar's last button.
    clickAt(w * 9 / 10, 45);
    const int status = game.wait(30.0);
    if (status == -1)
        game.kill();
    EXPECT_EQ(status, 0) << game.output();
}
