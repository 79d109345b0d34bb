#include "support/E2eDriver.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using qbtest::e2e::expectInOrder;

} // namespace

// The real executable starts, logs its start-up in order, opens its window with its caption,
// runs the main loop and shuts down cleanly on the window system's quit event (SDL turns the
// termination signal into one).
TEST(Startup, StartsRunsAndQuitsCleanly)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog("Main loop started", 60.0)) << game.output();

    const std::string windows = qbtest::runCommand("xdotool search --name 'Quelby Rider' getwindowname %@ 2>/dev/null");
    EXPECT_NE(windows.find("Quelby Rider - The first"), std::string::npos) << windows;

    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();

    expectInOrder(game.log(), {"Initialize engines:", "- determine working and media directory", "MediaPath: \"",
                               "Loading settings file", "Advertising Spot Manager", "- graphics", "- audio",
                               "AudioEngine: sound initialised", "- inpute", "- physics",
                               "Zeit: ", "AdSpotManager::connect() connect failed: error connecting to session server",
                               "+- init OpenGL", "OPENGL VERSION: ", "Initializing Effects", "Main loop started",
                               "Main loop ended"});
    EXPECT_NE(game.output().find("graphicsEngine_->initialize: "), std::string::npos);
    EXPECT_NE(game.output().find("resetting iCurrentTargetGameTickLength_ to: 8"), std::string::npos);
    // The shadow pass object, then the post effects: motion blur on by default, volume fog off.
    EXPECT_NE(game.output().find("graphicsEngine_->RegisterObjects: ShadowRender done at: "), std::string::npos);
    // The camera manager comes after the object it is glued to.
    const size_t glued = game.output().find("graphicsEngine_->RegisterObjects: Camera glued done at: ");
    ASSERT_NE(glued, std::string::npos) << game.output();
    EXPECT_NE(game.output().find("graphicsEngine_->RegisterObjects: Camera done at: ", glued), std::string::npos)
        << game.output();
    EXPECT_NE(game.output().find("GameEngine: PostFXObjectMotionBlur Added \n"), std::string::npos) << game.output();
    EXPECT_EQ(game.output().find("PostFXFog"), std::string::npos);

    // First run: the version file is created with version 0 and the setup record is saved.
    EXPECT_NE(game.output().find("Quelby Rider Version File could not be found -> reset game version to 0"),
              std::string::npos);
    EXPECT_EQ(qbtest::readFile(game.binDir() + "/qbvf"), std::string(4, '\0'));
    EXPECT_FALSE(qbtest::readFile(game.binDir() + "/userdata/setupdatab").empty());
}
