// The terrain-set editor in the running program: started straight into the editor, it reads the
// detail-noise type table on entry and creates the one debug-shape entity the editor's
// components share.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using qbtest::e2e::waitForOutput;

constexpr double kTerrainLoadSeconds = 180.0;

} // namespace

TEST(EditorTerrain, EnteringTheEditorLoadsTheNoiseTypesAndMakesOneDebugEntity)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Editor"})) << game.output();
    ASSERT_TRUE(game.waitForLog("GameStateManager::entering state: Editor", kTerrainLoadSeconds)) << game.output();
    ASSERT_TRUE(waitForOutput(game, "DROP GUARD ENABLED\n", kTerrainLoadSeconds)) << game.output();
    const std::string output = game.output();
    EXPECT_EQ(qbtest::countOf(output, "LOAD DETAIL NOISE TYPES\n"), 1) << output;
    // Each debug-shape entity says so when it is made; the editor makes exactly one.
    EXPECT_EQ(qbtest::countOf(output, "DebugEntity::Init\n"), 1) << output;
    game.kill();
}
