// The world window in the running program (started as "--state Editor"): "World Editor", then
// "New World" and the name dialog's Ok create a world, and the world window appears at the lower
// right edge; its "Weather" opens the weather window, where typing 14 into the hour box sets the
// time at once. Screenshots: e2e_world_window_before.png, e2e_world_window.png,
// e2e_weather_before.png and e2e_weather_after.png in the test output folder.
#include "support/E2eDriver.h"
#include "support/EditorDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace qbtest;
using namespace qbtest::editor;

TEST(WorldWindow, ANewWorldShowsTheWorldWindow)
{
    GameProcess game;
    EditorDriver editor(game);
    ASSERT_TRUE(editor.start());

    Picture before;
    ASSERT_TRUE(editor.picture("e2e_world_window_before", before));
    const int w = editor.width(), h = editor.height();
    ASSERT_GT(w, 400);
    editor.world(WorldRow::NewWorld);
    // The name dialog keeps its starting name.
    editor.nameDialogOk();

    // The world window at (w - 240, h - 220), above the help line.
    const auto worldWindowEdges = [w, h](const Picture& p) { return edgeShare(p, w - 235, h - 215, 225, 150); };
    const double empty = worldWindowEdges(before);
    Picture after;
    editor.waitForPicture(
        "e2e_world_window", after, [&](const Picture& p) { return worldWindowEdges(p) > empty + 0.01; }, 30.0);
    const double shown = worldWindowEdges(after);
    std::printf("world window edges %.3f (before %.3f)\n", shown, empty);
    EXPECT_GT(shown, empty + 0.01) << game.output();

    // "Weather" (the world window's first button): the weather window, 350 x 180 at (300, 100).
    editor.worldWindow(WorldButton::Weather);
    Picture weatherBefore;
    EXPECT_TRUE(
        e2e::waitForWindowInArea("e2e_weather_before.png", weatherBefore, 305, 105, 340, 170, 0.02, 30.0, kGamePattern))
        << "the weather window";
    // The sky left of the weather window, between the bar and the horizon, has a colour of its hour.
    const auto skyShift = [&weatherBefore](const Picture& p) {
        const Mean a = meanColour(weatherBefore, 20, 80, 260, 220), b = meanColour(p, 20, 80, 260, 220);
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    // Typing 14 into its hour box sets the time at once.
    editor.replaceField(522, 141, "14", 3);
    editor.keys("Return");
    EXPECT_TRUE(editor.waitForOutput("14 : 30", 1, 20.0)) << game.output();
    // The sky is redrawn on a later frame.
    Picture weatherAfter;
    editor.waitForPicture(
        "e2e_weather_after", weatherAfter, [&](const Picture& p) { return skyShift(p) > 6.0; }, 20.0);
    const double shift = skyShift(weatherAfter);
    std::printf("sky colour shift %.1f\n", shift);
    EXPECT_GT(shift, 6.0) << "the sky of 14:30 is not the sky of 8:30";

    EXPECT_EQ(editor.exitByMenu(30.0), 0) << game.output();
}
