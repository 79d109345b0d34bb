// Trick detection and scoring, fed with motion tables: the angle and the stick input of each
// tick, as the rider's gameplay update hands them over.
#include "RiderTestWorld.h"

#include "rider/TrickParams.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ridertest;

namespace {

constexpr float kPi = 3.14159265358979f;
// The rider's tick, and the still ticks in a row that end a flip: 42 x 8 ms reach 330 ms.
constexpr int kTick = 8;
constexpr int kQuietTicksToEnd = 42;

// Heading angles turning by step per tick from 0 to at least end (then exactly end).
std::vector<float> turn(float from, float to, float step)
{
    std::vector<float> out;
    const float dir = to > from ? 1.0f : -1.0f;
    for (float a = from; dir * (to - a) > 0.0f; a += dir * step)
        out.push_back(a);
    out.push_back(to);
    return out;
}

int spinTicks(SpinParams& spins, const std::vector<float>& angles, float input)
{
    for (float a : angles)
        spins.update(true, a, input, true, 8);
    return int(angles.size());
}

// A pitch that swings between -1.5 and 1.5 (as an arc sine does through a flip) until its
// summed change reaches total; the first entry arms the detector.
std::vector<float> pitchPath(float total)
{
    std::vector<float> out{0.0f};
    float a = 0.0f, sum = 0.0f, dir = 1.0f;
    const float step = 0.05f;
    while (sum < total) {
        if (std::fabs(a + dir * step) > 1.5f)
            dir = -dir;
        a += dir * step;
        sum += step;
        out.push_back(a);
    }
    return out;
}

class TrickTest : public testing::Test {
  protected:
    TestWorld world;
};

} // namespace

TEST_F(TrickTest, HalfTurnThenStillLeavesTwo180RecordsWorth1000)
{
    SpinParams spins;
    spins.reset();
    spinTicks(spins, turn(0.0f, 0.8f * kPi + 0.001f, 0.2f), 1.0f);
    EXPECT_EQ(spins.level, 2);
    // Passing a level announces it and records it (whose text then holds 5000 ms).
    ASSERT_EQ(world.hud.tricks, std::vector<std::string>({"180 8000", "180 5000"}));
    spinTicks(spins, std::vector<float>(30, 0.8f * kPi + 0.001f), 1.0f);
    EXPECT_EQ(world.hud.tricks, std::vector<std::string>({"180 8000", "180 5000", "180 5000"}));
    EXPECT_EQ(spins.onAir.size(), 2u);
    EXPECT_EQ(spins.closeFlight(false), 1000);
    EXPECT_EQ(spins.wholeRun.size(), 2u);
}

TEST_F(TrickTest, WholeTurnIs360AndAReversalEndsIt)
{
    SpinParams spins;
    spins.reset();
    spinTicks(spins, turn(0.0f, 1.6f * kPi + 0.001f, 0.2f), -1.0f);
    EXPECT_EQ(spins.level, 3);
    spins.update(true, 1.6f * kPi - 0.2f, -1.0f, true, 8); // turning back
    EXPECT_EQ(spins.level, 0);
    EXPECT_EQ(world.hud.tricks, std::vector<std::string>({"180 8000", "180 5000", "360 8000", "360 5000", "360 5000"}));
    EXPECT_EQ(spins.closeFlight(false), 500 + 1000 + 1000);
}

TEST_F(TrickTest, SpinNeedsInputAndIgnoresWraps)
{
    SpinParams spins;
    spins.reset();
    spinTicks(spins, turn(0.0f, 2.0f * kPi, 0.2f), 0.0f);
    EXPECT_EQ(spins.level, 0);
    EXPECT_TRUE(spins.onAir.empty());

    spins.reset();
    spinTicks(spins, {0.0f, 0.2f, 0.4f}, 1.0f);
    const float accumulated = spins.accumulatedAngle;
    spins.update(true, 0.4f + kPi / 2.0f + 0.01f, 1.0f, true, 8); // a wrap, not a turn
    EXPECT_EQ(spins.accumulatedAngle, accumulated);
    EXPECT_EQ(spins.level, 1);

    // Nothing happens on the ground.
    spins.reset();
    for (float a : turn(0.0f, 2.0f * kPi, 0.2f))
        spins.update(false, a, 1.0f, true, 8);
    EXPECT_EQ(spins.level, 0);
}

// A flip ends, and is recorded, once the rider has held still for a third of a second in the
// air; the landing then pays it.
TEST_F(TrickTest, FlipLevelsAndPointsByDirection)
{
    struct Case {
        float total;
        float input;
        int level;
        const char* name;
        int points;
    };
    const Case cases[] = {
        {5.0f, -1.0f, 1, nullptr, 0},
        {5.11f, -1.0f, 2, "Front Flip", 1500},
        {11.39f, -1.0f, 3, "2X Front Flip", 2500},
        {17.68f, -1.0f, 4, "3X Front Flip", 3750},
        {7.45f, 1.0f, 1, nullptr, 0},
        {7.51f, 1.0f, 5, "Back Flip", 1500},
        {13.79f, 1.0f, 6, "2X Back Flip", 2500},
        {20.08f, 1.0f, 7, "3X Back Flip", 3750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        world.hud.tricks.clear();
        FlipParams flips;
        flips.reset();
        testing::internal::CaptureStdout();
        const std::vector<float> path = pitchPath(c.total);
        for (float a : path)
            flips.update(true, a, c.input, true, kTick);
        EXPECT_EQ(flips.level, c.level);
        if (c.name) {
            EXPECT_EQ(world.hud.tricks.back(), std::string(c.name) + " 5000");
        }
        // Still in the air, still.
        for (int i = 0; i < kQuietTicksToEnd; ++i)
            flips.update(true, path.back(), 0.0f, true, kTick);
        EXPECT_EQ(flips.onAir.size(), c.name ? 1u : 0u);
        EXPECT_EQ(flips.closeFlight(false), c.points);
        testing::internal::GetCapturedStdout();
    }
}

// A flip the landing cuts (the rider still turning, or not yet still long enough) earns nothing,
// whatever level it reached, and leaves nothing for the next flight.
TEST_F(TrickTest, AFlipCutByTheLandingEarnsNothing)
{
    for (float total : {5.11f, 11.39f, 17.68f}) {
        for (int still : {0, kQuietTicksToEnd - 1}) {
            SCOPED_TRACE(testing::Message() << total << " then " << still << " still ticks");
            testing::internal::CaptureStdout();
            FlipParams flips;
            flips.reset();
            const std::vector<float> path = pitchPath(total);
            for (float a : path)
                flips.update(true, a, -1.0f, true, kTick);
            ASSERT_GE(flips.level, FlipParams::kFrontFlip);
            for (int i = 0; i < still; ++i)
                flips.update(true, path.back(), 0.0f, true, kTick);
            EXPECT_EQ(flips.closeFlight(false), 0);
            EXPECT_TRUE(flips.wholeRun.empty());
            EXPECT_EQ(flips.level, 0);
            testing::internal::GetCapturedStdout();
        }
    }
}

TEST_F(TrickTest, FlipQuietEndRecordsAndBailScoresNothing)
{
    // The every-tick lines are trace lines.
    qbtest::LogLevels trace(LOG_TRACE);
    testing::internal::CaptureStdout();
    FlipParams flips;
    flips.reset();
    const std::vector<float> path = pitchPath(5.2f);
    for (float a : path)
        flips.update(true, a, -1.0f, true, kTick);
    ASSERT_EQ(flips.level, 2);
    // A turning update in between starts the count again.
    for (int i = 0; i < kQuietTicksToEnd - 1; ++i)
        flips.update(true, path.back(), 0.0f, true, kTick);
    flips.update(true, path.back() - 0.01f, 0.0f, true, kTick);
    for (int i = 0; i < kQuietTicksToEnd - 1; ++i)
        flips.update(true, path.back() - 0.01f, 0.0f, true, kTick);
    EXPECT_TRUE(flips.onAir.empty());
    flips.update(true, path.back() - 0.01f, 0.0f, true, kTick); // 330 ms of calm
    EXPECT_EQ(flips.onAir.size(), 1u);
    flips.update(true, path.back() + 4.0f, 0.0f, true, kTick); // a jump of the angle
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count(out, "TRICK-Pitch: yaw inactivity detected: canceling pitch-flip"), 1);
    EXPECT_EQ(count(out, "TRICK-Pitch: ignored due to delta of: "), 1);
    EXPECT_EQ(flips.closeFlight(false), 1500);

    testing::internal::CaptureStdout();
    flips.reset();
    for (float a : path)
        flips.update(true, a, -1.0f, true, kTick);
    for (int i = 0; i < kQuietTicksToEnd; ++i)
        flips.update(true, path.back(), 0.0f, true, kTick);
    ASSERT_EQ(flips.onAir.size(), 1u);
    EXPECT_EQ(flips.closeFlight(true), 0); // bailed: even a recorded flip earns nothing
    EXPECT_TRUE(flips.wholeRun.empty());
    testing::internal::GetCapturedStdout();
}

// The detector follows the pitch about the lateral axis at any heading (the Euler attitude alone
// stays 0 in a flip with the nose along world z).
TEST_F(TrickTest, FlipsSeenAtBothHeadings)
{
    for (float heading : {0.0f, kPi / 2.0f}) {
        SCOPED_TRACE(heading);
        Matrix4 yaw;
        Matrix4::fromEuler(yaw, 0.0f, heading, 0.0f);
        FlipParams flips;
        flips.reset();
        testing::internal::CaptureStdout();
        for (int i = 0; i <= 72; ++i) { // one whole turn about the rider's lateral axis
            Matrix4 pitch;
            Matrix4::fromEuler(pitch, float(i) * kPi / 36.0f, 0.0f, 0.0f);
            Matrix4 m;
            Matrix4::multiply(m, yaw, pitch);
            flips.update(true, FlipParams::pitchOf(m), -1.0f, true, kTick);
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(flips.level, 2);
    }
}

TEST_F(TrickTest, GrabsDurationPointsAndSwitch)
{
    const float angles[3] = {0.0f, 0.0f, 0.0f};
    for (int kind : {GrabParams::kIndyAir, GrabParams::kBacksideAir}) {
        testing::internal::CaptureStdout();
        GrabParams grabs;
        grabs.reset();
        grabs.setShow(true, true);
        for (int i = 0; i < 125; ++i)
            grabs.update(kind, i, 0, angles, 8);
        EXPECT_TRUE(grabs.isActive());
        grabs.update(GrabParams::kNone, 125, 0, angles, 8);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(grabs.onAir.size(), 1u);
        EXPECT_EQ(grabs.onAir.front().duration, 1008);
        EXPECT_EQ(grabs.closeFlight(false), kind == GrabParams::kIndyAir ? 100 : 110);
    }
    EXPECT_EQ(world.hud.messages.back(), "Backside Air (1008)");

    testing::internal::CaptureStdout();
    GrabParams grabs;
    grabs.reset();
    for (int i = 0; i < 10; ++i)
        grabs.update(GrabParams::kIndyAir, i, 0, angles, 8);
    for (int i = 0; i < 10; ++i)
        grabs.update(GrabParams::kBacksideAir, i, 0, angles, 8);
    grabs.update(GrabParams::kNone, 0, 0, angles, 8);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(grabs.onAir.size(), 2u);
    EXPECT_EQ(grabs.onAir.back().kind, GrabParams::kBacksideAir);
    EXPECT_EQ(grabs.onAir.back().duration, 0);
    EXPECT_EQ(grabs.closeFlight(false), 8); // 88 ms of Indy Air, nothing for the second
}

TEST_F(TrickTest, ScoreCounterCountsUpFourPerTick)
{
    ScoreCounter score;
    score.reset();
    score.addScore(1000);
    score.update(8);
    EXPECT_EQ(score.getDisplayedScore(), 4);
    score.addScore(100);
    EXPECT_EQ(score.getScore(), 1100);
    for (int i = 0; i < 1000; ++i)
        score.update(8);
    EXPECT_EQ(score.getDisplayedScore(), 1100);
    EXPECT_EQ(score.getShownMaximum(), 1100);
}
