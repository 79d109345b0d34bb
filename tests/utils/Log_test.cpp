#include "utils/Log.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct LogFixture : ::testing::Test {
    qbtest::TempDir dir;
    std::string path = dir.file("test.log");
    const int mask = Logger::instance().mask();
    void SetUp() override { ASSERT_TRUE(Logger::instance().reopen(path)); }
    void TearDown() override { Logger::instance().setMask(mask); }
    std::string contents() { return qbtest::readFile(path); }
};

} // namespace

TEST_F(LogFixture, LineGoesToFileAndStderrWithPrefix)
{
    ::testing::internal::CaptureStderr();
    logMessage(&LOG_PROGRESS, "hello %d", 42);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "(log) hello 42\n");
    EXPECT_EQ(contents(), "hello 42\n");
}

TEST_F(LogFixture, LongMessageIsCutTo3999Characters)
{
    std::string big(5000, 'x');
    ::testing::internal::CaptureStderr();
    logMessage(LOG_WARNING, "%s", big.c_str());
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(contents(), std::string(3999, 'x') + "\n");
}

TEST_F(LogFixture, MaskFiltersLevels)
{
    Logger::instance().setMask(LOG_ERROR);
    ::testing::internal::CaptureStderr();
    logMessage(&LOG_PROGRESS, "hidden");
    logMessage(&LOG_ERROR, "shown");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(contents(), "shown\n");
}

// The every-tick lines stay out of the log and off stderr until the trace bit is asked for.
TEST_F(LogFixture, TraceLinesOnlyWhenAsked)
{
    Logger::instance().setMask(15); // every level but the trace: the default without QB_LOG_TRACE=1
    ::testing::internal::CaptureStderr();
    logMessage(LOG_TRACE, "tick %d", 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    Logger::instance().setMask(15 | LOG_TRACE);
    ::testing::internal::CaptureStderr();
    logMessage(LOG_TRACE, "tick %d", 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "(log) tick 2\n");
    EXPECT_EQ(contents(), "tick 2\n");
}

// Standard output's progress lines pass the same mask; the debug lines are off by default and
// come with the trace.
TEST_F(LogFixture, OutputLinesFollowTheMask)
{
    Logger::instance().setMask(15);
    ::testing::internal::CaptureStdout();
    logOutput(LOG_PROGRESS, "loading %s\n", "test7");
    logOutput(LOG_DEBUG, "STETUP BUTTOON\n");
    logOutput(LOG_TRACE, "tick\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "loading test7\n");
    EXPECT_FALSE(logEnabled(LOG_DEBUG));
    Logger::instance().setMask(15 | LOG_DEBUG);
    ::testing::internal::CaptureStdout();
    logOutput(LOG_DEBUG, "STETUP BUTTOON\n");
    logOutput(LOG_TRACE, "tick\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "STETUP BUTTOON\n");
    EXPECT_EQ(contents(), ""); // standard output's lines stay out of the log file
}
