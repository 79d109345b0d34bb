// The race window in the running program (started as "--state Editor"): "Race Editor", then
// "New Race", a name typed into the name dialog and Return open the new race, and the race window
// shows at the lower right; its Save writes the race into userdata/; "Exit" ends the program with status 0. Screenshot:
// e2e_race_window.png in the test output folder.
#include "support/E2eDriver.h"
#include "support/EditorDriver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace qbtest;
using namespace qbtest::editor;

TEST(RaceWindow, ANewRaceOpensTheRaceWindowAtTheLowerRight)
{
    GameProcess game;
    EditorDriver editor(game);
    ASSERT_TRUE(editor.start());

    Picture before;
    ASSERT_TRUE(editor.picture("e2e_race_window_before", before));
    const int w = editor.width(), h = editor.height();
    ASSERT_GT(w, 400);
    // "Race Editor", "New Race", the name typed into the centred name dialog and Return.
    editor.newRace("Ridge");

    // The race window: 250 x 210 at (w - 210, h - 290), moved left until it lies on the screen.
    const auto raceWindowEdges = [w, h](const Picture& p) { return edgeShare(p, w - 205, h - 285, 200, 200); };
    const double empty = raceWindowEdges(before);
    Picture opened;
    editor.waitForPicture(
        "e2e_race_window", opened, [&](const Picture& p) { return raceWindowEdges(p) > empty + 0.01; }, 30.0);
    const double area = raceWindowEdges(opened);
    std::printf("race window edges %.3f (before %.3f)\n", area, empty);
    EXPECT_GT(area, empty + 0.01) << "the race window's buttons and lines";

    // Save writes the new race into userdata/.
    EXPECT_EQ(courseFile(game, "Ridge"), "") << "a new race is written only by Save";
    editor.saveRace();
    EXPECT_TRUE(e2e::pollFor(
        "userdata/Ridge_<seconds>.qbc, which Save writes", [&game] { return !courseFile(game, "Ridge").empty(); },
        20.0));

    EXPECT_EQ(editor.exitByMenu(30.0), 0) << game.output();
}
