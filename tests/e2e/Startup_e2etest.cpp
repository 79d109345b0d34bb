#include "support/GameProcess.h"

#include <gtest/gtest.h>

// The real executable starts in a fresh runtime tree, writes its log and ends cleanly.
TEST(Startup, GameRunsAndWritesItsLog)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start());
    int status = game.wait(60.0);
    EXPECT_EQ(status, 0) << game.output();
    EXPECT_NE(game.log().find("quelbyrider started"), std::string::npos) << game.log();
}
