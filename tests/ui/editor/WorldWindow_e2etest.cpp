// The world window in the running program (started as "--state Editor"): "World Editor", then
// "New World" and the name dialog's Ok create a world, and the world window appears at the lower
// right edge. Screenshots: e2e_world_window_before.png and e2e_world_window.png in the test
// output folder.
#include "EditorE2eSupport.h"

#include "support/GameProcess.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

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

    // "Exit", the bar's last button.
    clickAt(w * 9 / 10, 45);
    const int status = game.wait(30.0);
    if (status == -1)
        game.kill();
    EXPECT_EQ(status, 0) << game.output();
}
