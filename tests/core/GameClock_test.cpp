#include "core/GameClock.h"

#include <gtest/gtest.h>

namespace {

// A counter in milliseconds (frequency 1000) that the test moves by hand.
struct ManualClock {
    uint32_t now = 1000;
    GameClock clock{[this] { return now; }, 1000.0};
};

} // namespace

TEST(GameClock, PassAfterResetAddsWholeTicksAndLengthensInterval)
{
    ManualClock m;
    m.clock.start();
    m.clock.resetGameTickLength();
    EXPECT_EQ(m.clock.interval(), 8u);
    m.now += 20;
    m.clock.advanceClock();
    EXPECT_EQ(m.clock.getGameTicks(), 2); // the 4 ms remainder is lost
    EXPECT_EQ(m.clock.interval(), 16u);
    EXPECT_TRUE(m.clock.updateDue());
}

TEST(GameClock, PassesWithoutUpdateShrinkIntervalDownToEight)
{
    ManualClock m;
    m.clock.resetGameTickLength();
    // Three updates of 8 ms each lengthen the interval to 32... then no-update passes shrink it.
    for (int i = 0; i < 2; ++i) {
        m.now += 40;
        m.clock.advanceClock();
    }
    EXPECT_EQ(m.clock.interval(), 24u);
    m.now += 5;
    m.clock.advanceClock();
    EXPECT_EQ(m.clock.interval(), 16u);
    EXPECT_FALSE(m.clock.updateDue());
    m.clock.advanceClock();
    EXPECT_EQ(m.clock.interval(), 8u);
    m.clock.advanceClock();
    EXPECT_EQ(m.clock.interval(), 8u);
}

TEST(GameClock, ExactlyTheIntervalIsAnUpdateButNotOverdue)
{
    ManualClock m;
    m.clock.resetGameTickLength();
    m.now += 8;
    m.clock.advanceClock();
    EXPECT_EQ(m.clock.getGameTicks(), 1);
    EXPECT_FALSE(m.clock.updateDue());
    EXPECT_EQ(m.clock.interval(), 16u);
}

TEST(GameClock, CounterWrapIsMeasuredModulo32Bits)
{
    ManualClock m;
    m.now = 0xFFFFFFF0u;
    m.clock.resetGameTickLength();
    m.now += 32; // wraps past zero
    m.clock.advanceClock();
    EXPECT_EQ(m.clock.elapsedMs(), 32u);
    EXPECT_EQ(m.clock.getGameTicks(), 4);
}

TEST(GameClock, ReplayTickLengthSteersTheInterval)
{
    ManualClock m;
    uint32_t replay = 0;
    m.clock.setReplayTickSource([&](int handler) { return handler == 1 ? replay : 0u; });
    m.clock.resetGameTickLength();
    replay = 30;
    m.now += 16;
    m.clock.advanceClock();
    // The recorded length itself, not 8 ms more: the tick must see what was recorded.
    EXPECT_EQ(m.clock.interval(), 30u);
    m.now += 1;
    m.clock.advanceClock();
    EXPECT_EQ(m.clock.interval(), 30u);
    m.clock.advanceClock();
    EXPECT_EQ(m.clock.interval(), 30u); // not above 30 any more
    // The replay over, updates lengthen the interval again.
    replay = 0;
    m.now += 40;
    m.clock.advanceClock();
    EXPECT_EQ(m.clock.interval(), 38u);
}

TEST(GameClock, ResumeAfterPauseContinuesWithoutJump)
{
    ManualClock m;
    m.clock.resetGameTickLength();
    m.now += 8;
    m.clock.advanceClock();
    int ticks = m.clock.getGameTicks();
    m.clock.pause();
    // Updates go on during the pause.
    for (int i = 0; i < 250; ++i) {
        m.now += 8;
        m.clock.advanceClock();
    }
    EXPECT_GT(m.clock.getGameTicks(), ticks);
    m.clock.resume();
    for (int i = 0; i < 50; ++i) {
        int before = m.clock.getGameTicks();
        m.now += 8;
        m.clock.advanceClock();
        int advance = m.clock.getGameTicks() - before;
        ASSERT_LE(advance, 2) << "tick jump after resume at pass " << i;
    }
    // A second pause and resume behaves the same.
    m.clock.pause();
    m.now += 2000;
    m.clock.advanceClock();
    m.clock.resume();
    int before = m.clock.getGameTicks();
    m.now += 8;
    m.clock.advanceClock();
    EXPECT_LE(m.clock.getGameTicks() - before, 2);
}
