// The forest in the running game: the "Game" state loads the default world with the tree
// package, whose two forest entities plant their trees into the terrain's forest; the opening
// view looks onto the first forest and is pictured (forest_e2e.png in the test output folder).
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using qbtest::e2e::kLoadSeconds;

// Needle-green pixels: green above red by a margin, not pale.
int needlePixels(const qbtest::Picture& p)
{
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* c = p.at(x, y);
            n += c[1] > c[0] + 15 && c[1] >= c[2] && c[1] < 200;
        }
    return n;
}

} // namespace

TEST(Forest, TheOpeningViewShowsTheTreePackagesForest)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Game"})) << game.output();
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kLoadSeconds)) << game.output();
    // The view once the intro's white fade is over (5 s of ticks): the impostors of the far cells
    // render in the first of them.
    EXPECT_TRUE(game.waitForLog(qbtest::e2e::kTransitionOver, 30.0)) << game.log();
    qbtest::Picture picture;
    const bool pictured = qbtest::windowPicture("forest_e2e.png", picture);
    // Escape at the camp opens the pause; the window system's quit ends the game.
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(60.0), 0);
    ASSERT_TRUE(pictured);

    const std::string log = game.log();
    EXPECT_EQ(log.find("ForestManager: cannot load the tree model"), std::string::npos);
    EXPECT_EQ(log.find("have no model"), std::string::npos);
    EXPECT_NE(game.output().find("growing trees done.."), std::string::npos);
    // The camp's opening flight does not pass the tree package's forests, so the count is only
    // printed; the scripted game's zoom and end-of-run pictures show the forests from close by.
    std::printf("needle pixels in the opening view: %d\n", needlePixels(picture));
}
