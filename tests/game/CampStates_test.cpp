// The camp states' pure rules: where the configurator's figure stands at each camp (on entry,
// every tick, with the tweaks), when the credits stop the clock, and the pause's jukebox line.
#include "debug/Tweaker.h"
#include "game/CreditsState.h"
#include "game/Paused.h"
#include "game/RiderConfigState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Compares each axis within 1e-4, because sums of floats such as 100 + 7.3 need not be exact.
void expectPoint(const Point3D& got, const Point3D& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

} // namespace

TEST(CampStates, FigurePlacementPerCamp)
{
    struct Row {
        int kind;
        const char* base;
        Point3D entry, tick;
        float yaw;
    };
    // Entry and tick offsets are separate columns because kinds 1 and 2 move the figure after
    // entry: kind 1 goes from x -15.3 to 7.3. Kinds 0 and 3 keep one place.
    const Row rows[] = {
        {0, "baseworld_HeliBase_1", Point3D(-15.3f, 0, -5), Point3D(-15.3f, 0, -5), 0.0f},
        {1, "scienceworld_ScienceBase_1", Point3D(-15.3f, 0, -5), Point3D(7.3f, 0, -4), 3.0f},
        {2, "militaryworld_MilitaryBase_1", Point3D(-15.3f, 0, -5), Point3D(-2, 0, -9.4f), 0.0f},
        {3, "alienworld_UfoBase_1", Point3D(0, 0, 0), Point3D(0, 0, 0), 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        const RiderConfigState::Placement* p = RiderConfigState::placement(r.kind);
        // Stops the test here on null, since the lines below follow the pointer.
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->baseName, r.base);
        expectPoint(p->entryOffset, r.entry);
        expectPoint(p->tickOffset, r.tick);
        EXPECT_FLOAT_EQ(p->yaw, r.yaw);
    }
    // Kinds run from 0 to 3; the nearest values on either side give null, which callers must check
    // for.
    EXPECT_EQ(RiderConfigState::placement(-1), nullptr);
    EXPECT_EQ(RiderConfigState::placement(4), nullptr);
}

// The figure stands 0.1 above the snow plus the tweak; without ground the base's height is kept.
TEST(CampStates, FigureTickPositionTakesTheSnowAndTheTweak)
{
    struct Row {
        const char* what;
        Point3D base, offset;
        bool hasGround;
        float ground;
        Point3D tweak, want;
    };
    const Point3D base(100, 50, -200);
    // Height is ground + 0.1 + tweak, so 42 + 0.1 + 2 = 44.1. Without ground the base's 50
    // replaces the ground and the 0.1 still applies, giving 50.1; the 999 is there to show up if
    // the ground were used anyway. X and z are base + offset + tweak: 100 + 0 - 1.5 = 98.5.
    const Row rows[] = {
        {"on the snow", base, Point3D(7.3f, 0, -4), true, 42.0f, Point3D(0, 0, 0), Point3D(107.3f, 42.1f, -204)},
        {"raised by JorryPosY", base, Point3D(7.3f, 0, -4), true, 42.0f, Point3D(0, 2, 0),
         Point3D(107.3f, 44.1f, -204)},
        {"moved by X and Z", base, Point3D(0, 0, 0), true, 10.0f, Point3D(-1.5f, 0, 3), Point3D(98.5f, 10.1f, -197)},
        {"no ground: the base's height", base, Point3D(-2, 0, -9.4f), false, 999.0f, Point3D(0, 0, 0),
         Point3D(98, 50.1f, -209.4f)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        expectPoint(RiderConfigState::tickPosition(r.base, r.offset, r.hasGround, r.ground, r.tweak), r.want);
    }
}

// The six "General" values exist once, in their order, within their bounds, and are what the
// state reads.
TEST(CampStates, TweakablesAreRegisteredOnceInGeneral)
{
    // The tweak registry is shared by the whole program, so entries from earlier tests would spoil
    // the count.
    Tweaker::instance()->resetForTest();
    {
        // Built and destroyed before the second state, which must find or replace the entries: six
        // names are expected, not twelve.
        RiderConfigState first;
    }
    RiderConfigState second;
    const auto& groups = Tweaker::instance()->groups();
    ASSERT_EQ(groups.count("General"), 1u);
    const Tweaker::Group& general = groups.at("General");
    std::vector<std::string> names;
    for (const auto& t : general)
        names.push_back(t->getName());
    EXPECT_EQ(names, (std::vector<std::string>{
                         "JorryPosX:", "JorryPosY:", "JorryPosZ:", "TotemPosX:", "TotemPosZ:", "TotemYAW:"}));
    // Guards the indexing below, where 1 is the figure's height and 5 the yaw.
    ASSERT_EQ(general.size(), 6u);
    // Enough steps to run into the bounds: height stops at -100 and yaw at 6.2831855. The way back
    // from -100 to 100 needs steps of at least 200 / 3000, about 0.067, so a much finer step would
    // fail here.
    for (int i = 0; i < 3000; ++i) {
        general[1]->decrease();
        general[5]->increase();
    }
    EXPECT_FLOAT_EQ(RiderConfigState::tweakOffset().y, -100.0f);
    EXPECT_FLOAT_EQ(RiderConfigState::tweakYaw(), 6.2831855f);
    for (int i = 0; i < 3000; ++i) {
        general[1]->increase();
        general[5]->decrease();
    }
    EXPECT_FLOAT_EQ(RiderConfigState::tweakOffset().y, 100.0f);
    EXPECT_FLOAT_EQ(RiderConfigState::tweakYaw(), 0.0f);
    RiderConfigState::setTweaks(Point3D(1, 2, 3), 0.5f);
    expectPoint(RiderConfigState::tweakOffset(), Point3D(1, 2, 3));
    EXPECT_FLOAT_EQ(RiderConfigState::tweakYaw(), 0.5f);
    // The tweaks are read through static calls and outlast the state objects, so they go back to
    // zero for later tests.
    RiderConfigState::setTweaks(Point3D(0, 0, 0), 0.0f);
    Tweaker::instance()->resetForTest();
}

TEST(CampStates, CreditsStopTheClockOnlyPastFour)
{
    struct Row {
        float hour;
        bool stops;
    };
    // The limit itself does not count: 16.0 lets the clock run, 16.01 stops it, and later hours
    // such as 17.2 stop it as well.
    const Row rows[] = {{16.5f, true}, {16.01f, true}, {16.0f, false}, {15.9f, false}, {7.0f, false}, {17.2f, true}};
    for (const Row& r : rows)
        EXPECT_EQ(CreditsState::stopsClock(r.hour), r.stops) << r.hour;
}

TEST(CampStates, JukeboxLineNamesTitleAndArtist)
{
    // Both arguments are strings, so swapping them would still compile; two different names make
    // the order visible.
    EXPECT_EQ(Paused::nowPlaying("Snow Drift", "The Quelbys"), "now playing: Snow Drift by The Quelbys");
    EXPECT_EQ(Paused::nowPlaying("", ""), "now playing:  by ");
}
