// The terrain tool bar and the race window in the running editor (started as "--state Editor",
// 800 x 600). A click on the middle of "PostProc B." runs the filter pass and one on the middle
// of "Global B." the whole field's generation, each told by its progress line in the log; a race
// opened while the tool bar stands brings its window up inside the screen and above the bar.
// The places are the layout's: the bar at (w - 320, h - 400), its frame's border 4 wide with a
// title 26 high, the main panel's gap of 2, the button panel filling its cell with two columns of
// 120 and rows of 30.
// Screenshots: e2e_tools_toolbar.png, e2e_tools_progress.png (the whole field rebuilding),
// e2e_tools_race.png.
#include "support/EditorDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace qbtest;
using namespace qbtest::editor;

namespace {

constexpr int kBorder = 4, kTitle = 26, kGap = 2, kRow = 30;
// The bar's two button columns: the narrow one of short captions, the rest of its 238 pixels.
constexpr int kColumns[2] = {110, 128};

// The centre of a tool-bar button's cell, from the bar's corner: inside the frame, the main
// panel's gap, then the cell.
int buttonX(int column)
{
    return kBorder + kGap + (column == 0 ? kColumns[0] / 2 : kColumns[0] + kColumns[1] / 2);
}
int buttonY(int row)
{
    return kTitle + kGap + kRow * row + kRow / 2;
}

// The race window: at (w - 210, h - 290) unless that leaves part of its 250 x 210 off the screen.
constexpr int kRaceWidth = 250, kRaceHeight = 210;

} // namespace

TEST(EditorToolWindows, RebuildButtonsRunTheirPassesAndTheRaceWindowOpensOnScreenAboveTheBar)
{
    GameProcess game;
    EditorDriver editor(game);
    ASSERT_TRUE(editor.start());
    const int w = editor.width(), h = editor.height();
    ASSERT_TRUE(editor.selectTerrainSet("test7.qbt"));
    ASSERT_TRUE(editor.waitForOutput("LOAD DETAIL NOISE TYPES\n")) << game.output();
    const int barX = editor.toolBarX(), barY = editor.toolBarY();
    Picture toolbar;
    editor.waitForPicture(
        "e2e_tools_toolbar", toolbar,
        [&](const Picture& p) { return edgeShare(p, barX + 10, barY + 30, 230, 230) > 0.02; }, 30.0);

    // A pass has ended when its progress lines (dark text on their own line above the help bar)
    // have left the screen.
    const auto progressLines = [w, h](const Picture& p) { return darkShare(p, w / 3, h - 85, w / 3, 25); };
    const auto passEnded = [&] {
        return editor.waitForPicture([&](const Picture& p) { return progressLines(p) < 0.002; }, 300.0);
    };

    // "PostProc B." is column 1 of row 3, "Global B." column 1 of row 4.
    editor.click(barX + buttonX(1), barY + buttonY(3), 0);
    ASSERT_TRUE(editor.waitForLog("Rebuild: Filter", 1, 60.0)) << game.log();
    ASSERT_TRUE(passEnded());
    EXPECT_EQ(countOf(game.log(), "Rebuild: Generate"), 0) << game.log();

    editor.click(barX + buttonX(1), barY + buttonY(4), 0);
    ASSERT_TRUE(editor.waitForLog("Rebuild: Generate", 1, 60.0)) << game.log();
    Picture progress;
    editor.picture("e2e_tools_progress", progress);
    EXPECT_GT(progressLines(progress), 0.01) << "the progress lines above the help bar";
    ASSERT_TRUE(passEnded());
    EXPECT_EQ(countOf(game.log(), "Rebuild: Filter"), 1) << game.log();

    // A new race while the tool bar stands: the race window comes up over the bar's lower right.
    editor.newRace("Ridge");
    const int raceX = std::min(w - 210, w - kRaceWidth), raceY = h - 290;
    const auto rightBorder = [&](const Picture& p) { return edgeShare(p, w - 12, raceY + 30, 12, kRaceHeight - 40); };
    Picture race;
    editor.waitForPicture(
        "e2e_tools_race", race, [&](const Picture& p) { return rightBorder(p) > 0.01; }, 30.0);
    ASSERT_LE(raceX + kRaceWidth, w);
    ASSERT_LE(raceY + kRaceHeight, h);
    // The window's right border lies on the screen: its edges show in the last columns.
    EXPECT_GT(rightBorder(race), 0.01) << "the right border";
    // Where the bar's "NX B." / "Global B." row was, the race window's buttons now stand.
    const double covered = changedShareIn(toolbar, race, raceX + 5, barY + buttonY(4) - 10, 100, 20);
    std::printf("race window over the tool bar: %.3f changed\n", covered);
    EXPECT_GT(covered, 0.05) << "the race window lies above the tool bar";
    EXPECT_EQ(editor.exitByMenu(), 0) << game.output();
}
