/*
 * Checks that a failed QB_ASSERT or QB_FATAL writes its text and ends the process with
 * kFatalExitCode, and that a passing assertion evaluates its condition exactly once.
 */
#include "utils/Assert.h"

#include <gtest/gtest.h>

TEST(AssertDeathTest, FailedAssertionNamesConditionAndExitsNonZero)
{
    auto fail = [] {
        int x = 2;
        QB_ASSERT(x == 3);
    };
    EXPECT_EXIT(fail(), ::testing::ExitedWithCode(qb::kFatalExitCode),
                "Assertion <x == 3> failed.*Assert_test.cpp, line: ");
}

TEST(Assert, PassingAssertionDoesNothing)
{
    int calls = 0;
    QB_ASSERT(++calls == 1);
    EXPECT_EQ(calls, 1);
}

namespace {
void recordHook(const char* text)
{
    std::fprintf(stderr, "HOOK:%s\n", text);
}
} // namespace

TEST(AssertDeathTest, HookSeesTheText)
{
    auto fail = [] {
        // Installed inside the lambda, so the hook exists only in the death test's child process.
        qb::setFatalHook(recordHook);
        QB_FATAL("no such state");
    };
    EXPECT_EXIT(fail(), ::testing::ExitedWithCode(qb::kFatalExitCode), "HOOK:Assertion <no such state> failed");
}
