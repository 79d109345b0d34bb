#include "services/GameClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// A counter in milliseconds (frequency 1000) that the test moves by hand.
struct ManualClock {
    uint32_t now = 1000;
    GameClock clock{[this] { return now; }, 1000.0};
};

// The main loop on a scripted clock (microseconds): a frame takes frameUs, an update updateUs of
// wall time. Records every update's length, every physics step as the physics engine takes it
// (the interval when the step starts) and the frames.
class ScriptedLoop : public MainLoopWork {
  public:
    explicit ScriptedLoop(double frameMs, double updateMs = 0.5)
        : frameUs(static_cast<uint32_t>(frameMs * 1000)), updateUs(static_cast<uint32_t>(updateMs * 1000))
    {
        clock.start();
        clock.resetGameTickLength();
    }

    bool physicsRunning() override { return stepping; }
    void fetchPhysics() override { stepping = false; }
    void update() override
    {
        updates.push_back(clock.interval());
        ++updatesSinceFrame;
        if (onUpdate)
            onUpdate();
        now += updateUs;
    }
    void simulatePhysics() override
    {
        steps.push_back(clock.interval());
        stepping = true;
    }
    void frame() override
    {
        mostUpdatesPerFrame = std::max(mostUpdatesPerFrame, updatesSinceFrame);
        updatesSinceFrame = 0;
        ++frames;
        now += frameUs;
    }

    // Runs passes for ms of wall time.
    void run(double ms)
    {
        const uint64_t end = wallUs + static_cast<uint64_t>(ms * 1000);
        while (wallUs < end) {
            const uint32_t before = now;
            runMainLoopPass(clock, *this);
            wallUs += now - before;
        }
    }

    static uint64_t sum(const std::vector<uint32_t>& v, std::size_t from = 0)
    {
        uint64_t total = 0;
        for (std::size_t i = from; i < v.size(); ++i)
            total += v[i];
        return total;
    }

    uint32_t now = 5000000;
    uint64_t wallUs = 0;
    GameClock clock{[this] { return now; }};
    uint32_t frameUs, updateUs;
    bool stepping = false;
    std::vector<uint32_t> updates, steps;
    int frames = 0, updatesSinceFrame = 0, mostUpdatesPerFrame = 0;
    std::function<void()> onUpdate;
};

bool allWithin(const std::vector<uint32_t>& v, uint32_t low, uint32_t high)
{
    return std::all_of(v.begin(), v.end(), [=](uint32_t x) { return x >= low && x <= high; });
}

} // namespace

// Whatever the frames take up to the cap, the updates (and the physics steps, each of 8 to 16 ms)
// add up to the wall time: one second of play is one second of game time.
TEST(GameClock, GameTimeKeepsPaceWithTheWallClockAtEveryFrameTime)
{
    // A frame's time and an update's cost (a frame and its updates stay within the cap).
    const struct {
        double frameMs, updateMs;
    } cases[] = {{4, 0},  {4, 0.5}, {4, 3},    {16, 0}, {16, 0.5}, {16, 3},   {25, 0.5},
                 {25, 3}, {40, 0},  {40, 0.5}, {40, 3}, {100, 0},  {100, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameMs << " ms frames, " << c.updateMs << " ms updates");
        ScriptedLoop loop(c.frameMs, c.updateMs);
        loop.run(1000); // settle
        const std::size_t u0 = loop.updates.size(), s0 = loop.steps.size();
        const uint64_t wall0 = loop.wallUs;
        const int frames0 = loop.frames;
        loop.run(20000);
        const double seconds = static_cast<double>(loop.wallUs - wall0) / 1e6;
        const double gamePerSecond = static_cast<double>(ScriptedLoop::sum(loop.updates, u0)) / seconds;
        const double stepsPerSecond = static_cast<double>(ScriptedLoop::sum(loop.steps, s0)) / seconds;
        EXPECT_NEAR(gamePerSecond, 1000.0, 30.0);
        EXPECT_NEAR(stepsPerSecond, 1000.0, 30.0);
        EXPECT_TRUE(allWithin(loop.updates, GameClock::kTickLength, GameClock::kLongestUpdate));
        EXPECT_TRUE(allWithin(loop.steps, GameClock::kTickLength, GameClock::kLongestUpdate));
        EXPECT_GT(loop.frames - frames0, static_cast<int>(seconds * 1000 / (c.frameMs + 8 * c.updateMs) * 0.9));
        EXPECT_EQ(loop.clock.gameTimeMs(), ScriptedLoop::sum(loop.updates));
    }
}

// Fast frames update every 8 ms; slow ones get fewer, longer updates.
TEST(GameClock, FastFramesUpdateEveryTickSlowFramesInLongerUpdates)
{
    ScriptedLoop fast(4);
    fast.run(2000);
    EXPECT_TRUE(allWithin(fast.updates, 8, 8));
    EXPECT_LE(fast.mostUpdatesPerFrame, 1);

    ScriptedLoop slow(40);
    slow.run(2000);
    const auto longer = std::count(slow.updates.begin(), slow.updates.end(), GameClock::kLongestUpdate);
    EXPECT_GT(longer, static_cast<long>(slow.updates.size() / 2));
    // A 40 ms frame and the remainder carried from the one before.
    constexpr int kMostFor40 = 4;
    EXPECT_LE(slow.mostUpdatesPerFrame, kMostFor40);
}

// A frame beyond the cap gives the cap's game time, the rest is dropped: a stall is no burst.
TEST(GameClock, FramesBeyondTheCapGiveTheCap)
{
    ScriptedLoop loop(250, 0.0);
    loop.run(1000);
    const std::size_t u0 = loop.updates.size();
    const int frames0 = loop.frames;
    loop.run(10000);
    const double perFrame =
        static_cast<double>(ScriptedLoop::sum(loop.updates, u0)) / static_cast<double>(loop.frames - frames0);
    EXPECT_NEAR(perFrame, GameClock::kMaxFrameLength, GameClock::kMaxFrameLength * 0.03);
    EXPECT_TRUE(allWithin(loop.steps, GameClock::kTickLength, GameClock::kLongestUpdate));

    // One stall of five seconds: the next frame comes after at most the cap's worth of updates.
    ScriptedLoop stall(20);
    stall.run(500);
    const std::size_t before = stall.updates.size();
    stall.now += 5000000;
    stall.run(1);
    while (stall.updatesSinceFrame > 0 || stall.updates.size() == before)
        runMainLoopPass(stall.clock, stall);
    EXPECT_LE(ScriptedLoop::sum(stall.updates, before), GameClock::kMaxFrameLength + GameClock::kLongestUpdate);
}

// What the cap drops is counted: game time and dropped time add up to the wall time, and nothing is
// dropped while every frame (with its updates) stays within the cap.
TEST(GameClock, GameTimeAndDroppedTimeAddUpToTheWallTime)
{
    const struct {
        double frameMs, updateMs;
        bool drops;
    } cases[] = {{16, 0.5, false}, {40, 3, false}, {100, 0, false}, {250, 0, true}, {10, 20, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameMs << " ms frames, " << c.updateMs << " ms updates");
        ScriptedLoop loop(c.frameMs, c.updateMs);
        loop.run(10000);
        const double wallMs = static_cast<double>(loop.wallUs) / 1000.0;
        const double accounted = static_cast<double>(loop.clock.gameTimeMs()) + loop.clock.droppedMs();
        // Not yet counted: what is still behind (at most the cap) and the pass last run, which the
        // clock reads at the next pass.
        EXPECT_NEAR(accounted, wallMs, GameClock::kMaxFrameLength + c.frameMs + c.updateMs + 1.0);
        if (c.drops)
            EXPECT_GT(loop.clock.droppedMs(), wallMs / 10);
        else
            EXPECT_EQ(loop.clock.droppedMs(), 0.0);
    }
}

// Updates that take longer than they cover cannot keep pace; the frames still come, with a bounded
// number of updates between them, and the world goes on at the pace the machine allows.
TEST(GameClock, UpdatesSlowerThanTheirLengthStillLetFramesThrough)
{
    ScriptedLoop loop(10, 20);
    loop.run(5000);
    EXPECT_GT(loop.frames, 5000 / 200);
    EXPECT_LE(loop.mostUpdatesPerFrame, static_cast<int>(GameClock::kMaxFrameLength / GameClock::kTickLength) + 1);
    EXPECT_TRUE(allWithin(loop.steps, GameClock::kTickLength, GameClock::kLongestUpdate));
}

// During a pause updates go on (the pause menu runs on them) but no physics step starts; the
// paused time is not caught up after the resume.
TEST(GameClock, PausedTimeIsNotCounted)
{
    ScriptedLoop loop(40);
    loop.run(2000);
    loop.clock.pause();
    const std::size_t stepsBefore = loop.steps.size(), updatesBefore = loop.updates.size();
    loop.run(3000);
    EXPECT_EQ(loop.steps.size(), stepsBefore) << "no physics step while paused";
    EXPECT_GT(loop.updates.size(), updatesBefore) << "the updates go on";
    loop.clock.resume();
    loop.mostUpdatesPerFrame = 0;
    loop.run(2000);
    // As many updates as a 40 ms frame and the carried remainder need.
    EXPECT_LE(loop.mostUpdatesPerFrame, 4) << "no catch-up after the resume";
    // The world's time (its physics steps) is the unpaused wall time.
    EXPECT_NEAR(static_cast<double>(ScriptedLoop::sum(loop.steps)), 4000.0, 4000.0 * 0.03);

    // A pause entered by an update: that update's step is not started.
    ScriptedLoop inUpdate(25);
    inUpdate.onUpdate = [&inUpdate] {
        if (inUpdate.updates.size() == 10)
            inUpdate.clock.pause();
    };
    inUpdate.run(500);
    EXPECT_EQ(inUpdate.steps.size(), 9u);
}

// Entering a state restarts the clock from now: however long the state change took, the next
// pass draws a frame and the first update is one tick.
TEST(GameClock, ResetRestartsFromNowWithoutCatchUp)
{
    ScriptedLoop loop(40);
    loop.run(500);
    loop.now += 3000000; // a world loaded in the update
    loop.clock.resetGameTickLength();
    EXPECT_EQ(loop.clock.interval(), GameClock::kTickLength);
    const std::size_t before = loop.updates.size();
    const int frames = loop.frames;
    EXPECT_FALSE(runMainLoopPass(loop.clock, loop));
    EXPECT_EQ(loop.frames, frames + 1);
    // The 40 ms of that frame and a second of play, nothing of the three seconds before.
    loop.run(1000);
    EXPECT_NEAR(static_cast<double>(ScriptedLoop::sum(loop.updates, before)), 1040.0, 60.0);
}

// While a replay plays, every update lasts exactly the recorded tick length of the entry it plays,
// at any frame time, including lengths the clock would not choose; a length beyond the cap is
// clamped, so the player sees the difference and stops rather than the game standing still.
TEST(GameClock, ReplayTickLengthsAreReproducedExactly)
{
    const std::vector<uint32_t> recorded = {8, 16, 16, 24, 8, 30, 5, 100, 16, 8, 12, 64, 16, 16, 8};
    for (double frame : {4.0, 16.0, 40.0, 250.0}) {
        SCOPED_TRACE(testing::Message() << frame << " ms frames");
        ScriptedLoop loop(frame);
        std::size_t played = 0;
        // The player answers the length of the entry the next update plays; the normal handler
        // plays nothing.
        loop.clock.setReplayTickSource(
            [&](int handler) { return handler == 1 && played < recorded.size() ? recorded[played] : 0u; });
        loop.onUpdate = [&] { ++played; };
        loop.clock.resetGameTickLength();
        EXPECT_EQ(loop.clock.interval(), recorded[0]) << "the first update after the reset";
        const std::size_t before = loop.updates.size(), stepsBefore = loop.steps.size();
        while (played < recorded.size())
            loop.run(1);
        const auto n = static_cast<std::ptrdiff_t>(recorded.size());
        const auto first = loop.updates.begin() + static_cast<std::ptrdiff_t>(before);
        EXPECT_EQ(std::vector<uint32_t>(first, first + n), recorded);
        // The physics steps take the same lengths.
        const auto firstStep = loop.steps.begin() + static_cast<std::ptrdiff_t>(stepsBefore);
        EXPECT_EQ(std::vector<uint32_t>(firstStep, firstStep + n), recorded);
    }

    ManualClock m;
    m.clock.setReplayTickSource([](int handler) { return handler == 0 ? 150u : 0u; });
    m.clock.resetGameTickLength();
    m.now += 100;
    m.clock.advanceClock();
    EXPECT_TRUE(m.clock.updateDue());
    EXPECT_EQ(m.clock.interval(), GameClock::kMaxFrameLength);
}

TEST(GameClock, ReadingsGiveWholeUpdatesAndCarryTheRest)
{
    ManualClock m;
    m.clock.start();
    m.clock.resetGameTickLength();
    m.now += 5;
    m.clock.advanceClock();
    EXPECT_FALSE(m.clock.updateDue()) << "less than a tick";
    m.now += 15; // 20 ms behind: one update of 16, 4 ms carried
    m.clock.advanceClock();
    EXPECT_TRUE(m.clock.updateDue());
    EXPECT_EQ(m.clock.interval(), 16u);
    EXPECT_EQ(m.clock.getGameTicks(), 2);
    m.clock.advanceClock();
    EXPECT_FALSE(m.clock.updateDue());
    EXPECT_EQ(m.clock.interval(), 16u) << "a frame keeps the last update's length";
    m.now += 4; // with the carried 4 ms, one tick
    m.clock.advanceClock();
    EXPECT_TRUE(m.clock.updateDue());
    EXPECT_EQ(m.clock.interval(), 8u);
    EXPECT_EQ(m.clock.getGameTicks(), 3);
    EXPECT_EQ(m.clock.gameTimeMs(), 24u);
}

TEST(GameClock, CounterWrapIsMeasuredModulo32Bits)
{
    ManualClock m;
    m.now = 0xFFFFFFF0u;
    m.clock.start();
    m.clock.resetGameTickLength();
    m.now += 32; // wraps past zero
    m.clock.advanceClock();
    EXPECT_EQ(m.clock.elapsedMs(), 32u);
    EXPECT_TRUE(m.clock.updateDue());
    EXPECT_EQ(m.clock.interval(), 16u);
}

TEST(GameClock, ResumeAfterPauseContinuesWithoutJump)
{
    ManualClock m;
    m.clock.resetGameTickLength();
    m.clock.pause();
    // Updates go on during the pause.
    for (int i = 0; i < 250; ++i) {
        m.now += 8;
        m.clock.advanceClock();
    }
    EXPECT_GT(m.clock.getGameTicks(), 0);
    m.clock.pause();
    m.now += 2000;
    m.clock.advanceClock();
    m.clock.resume();
    for (int i = 0; i < 50; ++i) {
        const int before = m.clock.getGameTicks();
        m.now += 8;
        m.clock.advanceClock();
        ASSERT_LE(m.clock.getGameTicks() - before, 2) << "tick jump after resume at pass " << i;
    }
}
