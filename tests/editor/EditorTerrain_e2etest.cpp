// The terrain-set editor in the running program: started straight into the editor, it reads the
// detail-noise type table on entry and creates the one debug-shape entity the editor's
// components share.
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

constexpr double kLoadSeconds = 180.0;

bool waitForOutput(const qbtest::GameProcess& game, const std::string& text, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (qbtest::countOf(game.output(), text) < 1) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

} // namespace

TEST(EditorTerrain, EnteringTheEditorLoadsTheNoiseTypesAndMakesOneDebugEntity)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Editor"})) << game.output();
    ASSERT_TRUE(game.waitForLog("GameStateManager::entering state: Editor", kLoadSeconds)) << game.output();
    ASSERT_TRUE(waitForOutput(game, "DROP GUARD ENABLED\n", kLoadSeconds)) << game.output();
    const std::string output = game.output();
    EXPECT_EQ(qbtest::countOf(output, "LOAD DETAIL NOISE TYPES\n"), 1) << output;
    // Each debug-shape entity says so when it is made; the editor makes exactly one.
    EXPECT_EQ(qbtest::countOf(output, "DebugEntity::Init\n"), 1) << output;
    game.kill();
}
