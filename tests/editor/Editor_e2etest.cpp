// The editor in the running program: reached from the launcher's setup menu ("Setup", then
// "Editor"), it shows the mountain under the sky from the editor camera; holding space while the
// mouse drags flies the move camera with the drop guard off, releasing it hands the view back to
// the drop tools; closing the window ends the program with status 0. Screenshots:
// editor_enter.png and editor_flight.png in the test output folder.
#include "support/E2eDriver.h"
#include "support/EditorDriver.h"
#include "support/LauncherDriver.h"
#include "support/WindowClose.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Shares of sky (blue above red) and of snow (bright and nearly grey) in a picture.
struct Look {
    double sky = 0, snow = 0;
};

Look lookOf(const qbtest::Picture& p)
{
    Look look;
    double n = 0;
    for (int y = 0; y < p.height; y += 2)
        for (int x = 0; x < p.width; x += 2) {
            const unsigned char* c = p.at(x, y);
            ++n;
            if (c[2] > c[0] + 30)
                ++look.sky;
            else if (c[0] + c[1] + c[2] > 450)
                ++look.snow;
        }
    if (n > 0) {
        look.sky /= n;
        look.snow /= n;
    }
    return look;
}

} // namespace

TEST(Editor, TheLaunchersEditorButtonOpensTheEditorAndSpaceFliesTheCamera)
{
    qbtest::GameProcess game;
    qbtest::editor::EditorDriver editor(game);
    // "Setup", then the setup menu's "Editor"; the first tick after the start-up steps lands in
    // drop mode.
    ASSERT_TRUE(editor.startFromLauncher());
    ASSERT_FALSE(qbtest::launcher::windowId(qbtest::editor::kGamePattern).empty());
    EXPECT_NE(game.output().find("EntityDropMultiShape::Init"), std::string::npos);
    for (const char* tool : {"EntityDropBonus", "EntityDropBox", "EntityDropCone", "DropBuoyEntity"}) {
        EXPECT_NE(game.output().find(std::string(tool) + ": Constructor:"), std::string::npos) << tool;
        EXPECT_NE(game.output().find(std::string(tool) + "::Init"), std::string::npos) << tool;
    }

    // The mountain under the sky once the editor camera's first view is drawn.
    qbtest::Picture enter;
    editor.waitForPicture(
        "editor_enter", enter,
        [](const qbtest::Picture& p) {
            const Look look = lookOf(p);
            return look.sky > 0.05 && look.snow > 0.05;
        },
        60.0);
    const Look look = lookOf(enter);
    std::printf("editor_enter: sky %.3f snow %.3f\n", look.sky, look.snow);
    EXPECT_GT(look.sky, 0.05) << "the sky above the mountain";
    EXPECT_GT(look.snow, 0.05) << "the mountain's snow";

    // Space held with the left button dragging sideways: the move camera turns.
    qbtest::e2e::movePointer(400, 300);
    // The game takes the pointer's place on its next frame and logs no pointer moves.
    qbtest::e2e::sleepMs(300);
    qbtest::e2e::onWindow("keydown --window %1 space");
    ASSERT_TRUE(editor.waitForOutput(" DROP GUARD DISABLED \n", 1, 10.0)) << game.output();
    // In steps, as a hand moves: the camera turns by each move the game sees.
    qbtest::e2e::drag(400, 300, 200, 300);
    // Space is let go a few frames after the button, as a hand does (the game logs neither).
    qbtest::e2e::sleepMs(300);
    qbtest::e2e::onWindow("keyup --window %1 space");
    ASSERT_TRUE(editor.waitForOutput("DROP GUARD ENABLED\n", 2, 10.0)) << game.output();

    qbtest::Picture flight;
    editor.waitForPicture(
        "editor_flight", flight, [&](const qbtest::Picture& p) { return qbtest::changedShare(enter, p) > 0.05; }, 30.0);
    const double changed = qbtest::changedShare(enter, flight);
    std::printf("editor_flight: changed %.3f\n", changed);
    EXPECT_GT(changed, 0.05) << "the view moved";

    // Closing the window (as a window manager's close button) ends the program normally.
    ASSERT_TRUE(qbtest::closeGameWindows(qbtest::editor::kGamePattern));
    const int status = game.wait(30.0);
    if (status == -1)
        game.kill();
    EXPECT_EQ(status, 0) << game.output();
    EXPECT_NE(game.log().find("Main loop ended"), std::string::npos);
    // The idle drop tools never write the fog of war.
    EXPECT_EQ(game.log().find("fog of war"), std::string::npos);
}
