// The editor menu in the running program (started as "--state Editor"): the bar and the help
// line show, "World Editor" opens the world panel under it, "Race Editor" the race panel (its
// first button "New Race"), and "Exit" ends the program with status 0. Screenshots:
// e2e_editor_entered.png, e2e_editor_menu.png and e2e_editor_race_panel.png in the test output
// folder.
#include "support/EditorDriver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace qbtest;
using namespace qbtest::editor;

TEST(EditorMenu, TheBarOpensTheWorldPanelAndExitEndsTheProgram)
{
    GameProcess game;
    EditorDriver editor(game);
    ASSERT_TRUE(editor.start());

    Picture entered;
    ASSERT_TRUE(editor.picture("e2e_editor_entered", entered));
    const int w = editor.width(), h = editor.height();
    ASSERT_GT(w, 400);
    // The bar's texts and buttons across the top, the help line along the bottom.
    const double bar = edgeShare(entered, 0, 0, w, 60);
    const double help = edgeShare(entered, 0, h - 40, w, 40);
    std::printf("editor bar edges %.3f, help line edges %.3f\n", bar, help);
    EXPECT_GT(bar, 0.01);
    EXPECT_GT(help, 0.005);

    // "World Editor", the bar's first button: the world panel opens under it.
    editor.bar(Bar::World);
    const auto panelEdges = [](const Picture& p) { return edgeShare(p, 5, 60, 180, 215); };
    const double before = panelEdges(entered);
    Picture menu;
    editor.waitForPicture(
        "e2e_editor_menu", menu, [&](const Picture& p) { return panelEdges(p) > before + 0.01; }, 30.0);
    const double panel = panelEdges(menu);
    std::printf("world panel edges %.3f (before %.3f)\n", panel, before);
    EXPECT_GT(panel, before + 0.01) << "the world panel's buttons";

    // "Race Editor": the world panel closes and the race panel opens, centred under the second
    // of the bar's five buttons (140 wide).
    editor.bar(Bar::Race);
    const int column = w / 5;
    const auto racePanelEdges = [&](const Picture& p) {
        return edgeShare(p, column + (column - 140) / 2, 60, 140, 100);
    };
    const double raceBefore = racePanelEdges(menu);
    Picture race;
    editor.waitForPicture(
        "e2e_editor_race_panel", race, [&](const Picture& p) { return racePanelEdges(p) > raceBefore + 0.01; }, 30.0);
    std::printf("race panel edges %.3f (before %.3f)\n", racePanelEdges(race), raceBefore);
    EXPECT_GT(racePanelEdges(race), raceBefore + 0.01) << "the race panel's buttons";

    EXPECT_EQ(editor.exitByMenu(30.0), 0) << game.output();
    EXPECT_NE(game.log().find("Main loop ended"), std::string::npos);
}
