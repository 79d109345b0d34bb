// The editor menu in the running program (started as "--state Editor"): the bar and the help
// line show, "World Editor" opens the world panel under it, and "Exit" ends the program with
// status 0. Screenshots: e2e_editor_entered.png and e2e_editor_menu.png in the test output
// folder.
#include "EditorE2eSupport.h"

#include "support/GameProcess.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace editore2e;

TEST(EditorMenu, TheBarOpensTheWorldPanelAndExitEndsTheProgram)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(startEditor(game));

    qbtest::Picture entered;
    ASSERT_TRUE(qbtest::windowPicture("e2e_editor_entered.png", entered, kGamePattern));
    const int w = entered.width, h = entered.height;
    ASSERT_GT(w, 400);
    const int c = w / 5;
    // The bar's texts and buttons across the top, the help line along the bottom.
    const double bar = qbtest::edgeShare(entered, 0, 0, w, 60);
    const double help = qbtest::edgeShare(entered, 0, h - 40, w, 40);
    std::printf("editor bar edges %.3f, help line edges %.3f\n", bar, help);
    EXPECT_GT(bar, 0.01);
    EXPECT_GT(help, 0.005);

    // "World Editor", the bar's first button: the world panel opens under it.
    onWindow("mousemove --window %1 " + std::to_string(c / 2) + " 45 click 1");
    sleepMs(1500);
    qbtest::Picture menu;
    ASSERT_TRUE(qbtest::windowPicture("e2e_editor_menu.png", menu, kGamePattern));
    const double panel = qbtest::edgeShare(menu, 5, 60, 180, 215);
    const double before = qbtest::edgeShare(entered, 5, 60, 180, 215);
    std::printf("world panel edges %.3f (before %.3f)\n", panel, before);
    EXPECT_GT(panel, before + 0.01) << "the world panel's buttons";

    // "Exit", the bar's last button.
    onWindow("mousemove --window %1 " + std::to_string(4 * c + c / 2) + " 45 click 1");
    const int status = game.wait(30.0);
    if (status == -1)
        game.kill();
    EXPECT_EQ(status, 0) << game.output();
    EXPECT_NE(game.log().find("Main loop ended"), std::string::npos);
}
