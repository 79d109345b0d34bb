// The test support's wait measure: the wall clock without a game, the game's main thread's
// processor time while one runs, and never more than kMaxStretch wall seconds to one of its own
// (a game that gets no processor time, a game that has ended); a wait that ran out on a game that
// did not run reports the game's threads.
#include "support/PollUntil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process that sleeps (no processor time) until it is ended.
int sleepingChild()
{
    const int pid = fork();
    if (pid == 0) {
        pause();
        _exit(0);
    }
    return pid;
}

void endChild(int pid)
{
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

// The processor clock's tick: the finest step of a thread's processor time.
const double kTick = 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK));

} // namespace

TEST(WaitTime, WithoutAGameTheWallClockCounts)
{
    qbtest::waitClockProcess() = 0;
    const qbtest::WaitTime waited;
    EXPECT_FALSE(waited.gameTime());
    usleep(50 * 1000);
    EXPECT_GE(waited.seconds(), 0.05);
}

TEST(WaitTime, AGameWithoutProcessorTimeStretchesTheWaitAndAnEndedOneToo)
{
    const int pid = sleepingChild();
    ASSERT_GT(pid, 0);
    qbtest::waitClockProcess() = pid;
    const qbtest::WaitTime waited;
    EXPECT_TRUE(waited.gameTime());
    usleep(200 * 1000);
    // The sleeping game's time stands still: only the wall clock's fifth counts.
    double seconds = waited.seconds(), wall = waited.wall();
    EXPECT_LE(seconds, wall / qbtest::kMaxStretch + kTick);
    EXPECT_GE(seconds, 0.2 / qbtest::kMaxStretch);
    // A wait on such a game still ends, after its length stretched at most kMaxStretch times.
    const qbtest::WaitTime polled;
    EXPECT_FALSE(qbtest::pollUntil([] { return false; }, 0.1, 10));
    EXPECT_GE(polled.wall(), 0.1 * qbtest::kMaxStretch - kTick);

    endChild(pid);
    // Ended and reaped: the wall clock's fifth goes on counting.
    usleep(50 * 1000);
    seconds = waited.seconds();
    wall = waited.wall();
    EXPECT_NEAR(seconds, wall / qbtest::kMaxStretch, kTick);
    qbtest::waitClockProcess() = 0;
}

TEST(WaitTime, TheMainThreadsProcessorTimeIsRead)
{
    // This process's own main thread has run: its time is read and grows.
    const double before = qbtest::mainThreadSeconds(getpid());
    ASSERT_GE(before, 0.0);
    volatile double sink = 0;
    for (long i = 0; qbtest::mainThreadSeconds(getpid()) < before + 2 * kTick; ++i)
        sink = sink + static_cast<double>(i);
    EXPECT_GE(qbtest::mainThreadSeconds(getpid()), before + 2 * kTick);
    EXPECT_LT(qbtest::mainThreadSeconds(-1), 0.0);
}

TEST(WaitTime, AWaitThatRunsOutNamesWhatItWaitedForInTheClockThatMeasuredIt)
{
    // Without a game the wall's seconds, with one the game's time beside the wall's.
    const int pid = sleepingChild();
    ASSERT_GT(pid, 0);
    // A game that never ran in the wait (this one sleeps) is reported stalled, with its threads.
    const struct {
        int game;
        const char* clock;
        bool stalled;
    } cases[] = {{0, " s", false}, {pid, " s of the game's time (", true}};
    for (const auto& c : cases) {
        qbtest::waitClockProcess() = c.game;
        const ::testing::AssertionResult ranOut = qbtest::pollFor(
            "the line \"x\"", [] { return false; }, 0.02, 5);
        EXPECT_FALSE(ranOut);
        const std::string message = ranOut.message();
        EXPECT_EQ(message.rfind("waited for the line \"x\" in vain: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.clock), std::string::npos) << message;
        EXPECT_EQ(message.find("the game stalled") != std::string::npos, c.stalled) << message;
        if (c.stalled) {
            EXPECT_NE(message.find("thread " + std::to_string(pid) + " "), std::string::npos) << message;
        }
        EXPECT_TRUE(qbtest::pollFor(
            "anything", [] { return true; }, 0.02, 5));
    }
    qbtest::waitClockProcess() = 0;
    endChild(pid);
}
