// The free-ride run's arithmetic: where the rider sits in the helicopter's door and where it
// starts, the time splitter of the run's screens, the UFO chance of the insertion and the run
// record as a new run has it.
#include "data/GameInfo.h"
#include "game/FreeRide.h"
#include "game/FreeRideRun.h"
#include "utils/Random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

// The door's axes come from the inverse of the helicopter's matrix, which loses a little in
// float at coordinates of hundreds of metres.
void expectPoint(const Point3D& p, float x, float y, float z, float tolerance = 1e-4f)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
    EXPECT_NEAR(p.z, z, tolerance);
}

Point3D translation(const Matrix4& m)
{
    return Point3D(m.m[12], m.m[13], m.m[14]);
}

} // namespace

// The door lies 0.55 to the left, 0.78 down and 0.2 forward of the drop point in the
// helicopter's own axes, whatever the heading; the door keeps the helicopter's rotation.
TEST(FreeRideTransforms, TheDoorFollowsTheHeading)
{
    struct Case {
        float heading;
        float dx, dy, dz;
    } const cases[] = {
        {0.0f, -0.55f, -0.78f, 0.2f},
        {kPi / 2, -0.2f, -0.78f, -0.55f},
        {kPi, 0.55f, -0.78f, -0.2f},
        {-kPi / 2, 0.2f, -0.78f, 0.55f},
    };
    const Point3D drop(-842.0f, 130.0f, 575.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        const Matrix4 heli = dropTransformAt(drop, c.heading);
        expectPoint(translation(heli), drop.x, drop.y, drop.z);
        EXPECT_NEAR(heli.m[2], std::sin(c.heading), 1e-5f);
        EXPECT_NEAR(heli.m[10], std::cos(c.heading), 1e-5f);
        const Matrix4 door = doorTransformOf(heli);
        expectPoint(translation(door), drop.x + c.dx, drop.y + c.dy, drop.z + c.dz, 2e-3f);
        for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
            EXPECT_FLOAT_EQ(door.m[i], heli.m[i]) << i;
    }
}

// The rider starts a quarter turn right of its seat (unturned from the cabin helicopter, variant
// 2), 3 above the snow under it, at the seat's x and z.
TEST(FreeRideTransforms, TheStartIsTurnedAndThreeAboveTheSnow)
{
    struct Case {
        float heading;
        int variant;
        float startHeading;
    } const cases[] = {
        {0.0f, 0, -kPi / 2}, {0.0f, 1, -kPi / 2}, {kPi / 2, 0, 0.0f},
        {kPi, 1, kPi / 2},   {0.0f, 2, 0.0f},     {kPi / 2, 2, kPi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heading << " variant " << c.variant);
        Matrix4 seat = dropTransformAt(Point3D(12.0f, 95.0f, -40.0f), c.heading);
        const Matrix4 start = startTransformOf(seat, c.variant, 61.5f);
        expectPoint(translation(start), 12.0f, 64.5f, -40.0f);
        EXPECT_NEAR(start.m[2], std::sin(c.startHeading), 1e-5f);
        EXPECT_NEAR(start.m[10], std::cos(c.startHeading), 1e-5f);
        EXPECT_NEAR(start.m[5], 1.0f, 1e-5f);
    }
}

TEST(FreeRideRecord, SplitMilliseconds)
{
    struct Case {
        unsigned int ms;
        int h, m, s, hundredths;
    } const cases[] = {
        {0u, 0, 0, 0, 0},
        {9u, 0, 0, 0, 0},
        {59999u, 0, 0, 59, 99},
        {60000u, 0, 1, 0, 0},
        {3723456u, 1, 2, 3, 45},
        {86399990u, 23, 59, 59, 99},
        {4294967295u, 1193, 2, 47, 29},
    };
    for (const Case& c : cases) {
        int h = -1, m = -1, s = -1, hundredths = -1;
        splitMilliseconds(c.ms, h, m, s, hundredths);
        EXPECT_EQ(h, c.h) << c.ms;
        EXPECT_EQ(m, c.m) << c.ms;
        EXPECT_EQ(s, c.s) << c.ms;
        EXPECT_EQ(hundredths, c.hundredths) << c.ms;
    }
}

// rand() / 32767 x 6 truncating to 0, 1 or 2: half the range; seed 1 draws 41, 18467, 6334.
TEST(FreeRideRecord, TheUfoChanceIsTheLowerHalfOfTheDraws)
{
    struct Case {
        int draw;
        bool hit;
    } const cases[] = {{0, true}, {10922, true}, {16383, true}, {16384, false}, {27306, false}, {32767, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ufoDrawTriggers(c.draw), c.hit) << c.draw;

    const uint32_t saved = qb::globalRandom().state();
    qb::srand(1);
    const bool first = ufoDrawTriggers(qb::rand());
    const bool second = ufoDrawTriggers(qb::rand());
    const bool third = ufoDrawTriggers(qb::rand());
    qb::globalRandom().seed(saved);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(third);
}

// A new record: no challenge, not released, nothing ridden; its summary copies the four fields.
TEST(FreeRideRecord, ANewRunHasNoChallengeAndNoRunTime)
{
    FreerideGameInfo info;
    EXPECT_TRUE(info.isType(typeid(FreerideGameInfo)));
    EXPECT_FALSE(info.isType(typeid(CurrentGameInfo)));
    EXPECT_EQ(info.courseHeightDiff_, -1);
    EXPECT_EQ(info.runTime_, -1);
    EXPECT_EQ(info.score_, 0);
    EXPECT_TRUE(info.getBestPlayerName().empty());
    EXPECT_TRUE(info.getCourseName().empty());

    info.startPosition_ = Point3D(1.0f, 200.0f, 3.0f);
    info.lastPosition_ = Point3D(4.0f, 150.0f, 6.0f);
    info.score_ = 870;
    info.runTime_ = 41000;
    const FinishedRun run = info.summary();
    expectPoint(run.startPosition, 1.0f, 200.0f, 3.0f);
    expectPoint(run.lastPosition, 4.0f, 150.0f, 6.0f);
    EXPECT_EQ(run.score, 870);
    EXPECT_EQ(run.runTime, 41000);
}

// The flying start counts 3, 2, 1 down over its 3000 ms; the out-of-speed line rounds.
TEST(FreeRideRunTexts, CountdownsRead)
{
    struct Case {
        int elapsed;
        const char* text;
    } const starts[] = {{0, "Flying Start in 4 seconds (Hint: F2 to change camera)"},
                        {8, "Flying Start in 3 seconds (Hint: F2 to change camera)"},
                        {1000, "Flying Start in 3 seconds (Hint: F2 to change camera)"},
                        {1001, "Flying Start in 2 seconds (Hint: F2 to change camera)"},
                        {2999, "Flying Start in 1 seconds (Hint: F2 to change camera)"}};
    for (const Case& c : starts)
        EXPECT_EQ(FreeRide_Run::flyingStartText(c.elapsed), c.text) << c.elapsed;
    EXPECT_EQ(FreeRide_Run::outOfSpeedText(2999.6f), "Out of speed - this run ends in 3000 ms");
    EXPECT_EQ(FreeRide_Run::outOfSpeedText(8.0f), "Out of speed - this run ends in 8 ms");
}
