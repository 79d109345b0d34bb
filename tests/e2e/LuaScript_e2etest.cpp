// The AI script in the running game: the generated script greets during start-up, and a broken
// one is reported with its file and line while the game runs on.

#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

TEST(LuaScript, GeneratedScriptLoadsDuringStartUp)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog("Main loop started", 90.0)) << game.output();
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
    const std::string out = game.output();
    EXPECT_NE(out.find("AlienAI: script loaded"), std::string::npos) << out;
    EXPECT_EQ(out.find("lua("), std::string::npos) << out;
}

TEST(LuaScript, SyntaxErrorIsLoggedWithFileAndLineAndTheGameRunsOn)
{
    qbtest::GameProcess game;
    // The media tree holds links: the link goes, a file of the test's own takes its place.
    const std::string script = game.binDir() + "/../Media/ai_alien.lua";
    std::filesystem::remove(script);
    ASSERT_TRUE(qbtest::writeFile(script, "AlienAI = {}\n\nfunction AlienAI:think(s) local = 1 end\n"));

    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog("Main loop started", 90.0)) << game.output();
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
    const std::string log = game.log();
    EXPECT_NE(log.find("ai_alien.lua : 3): "), std::string::npos) << log;
    EXPECT_EQ(game.output().find("AlienAI: script loaded"), std::string::npos);
}
