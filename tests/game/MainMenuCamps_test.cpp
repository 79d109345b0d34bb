// The base camps' table, the main menu's conditions line and the time splitter: pure functions.
#include "data/GameInfo.h"
#include "game/MainMenuState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Plain tables of inputs and expected results drive the checks of the camp table, the weather
// wording, the conditions line and the time splitter, with no engine running. Each loop calls one
// function per row and names the row's input on failure. The weather wording is checked alone
// first, then again as the tail of the conditions line, so a changed text or threshold can fail
// both. The last case reads the starting values of a new game info object instead of a table.
TEST(MainMenuCamps, TheThreeCampsAndTheirHoursAndWeather)
{
    struct Row {
        int kind;
        const char* base;
        const char* title;
        Point3D eye;
        float hourAt0, hourAt1, weatherAt0, weatherAt1;
        const char* heli;
        Point3D offset;
        float yaw;
    };
    const float pi = 3.14159265f, k = MainMenuState::kHourFactor;
    const Row rows[] = {
        {0, "baseworld_HeliBase_1", "Central Nordland Basecamp", Point3D(-4091, 1149, -809), 9 * k, 11 * k, 0.3f, 0.5f,
         "staticheli", Point3D(0, 2, 0), 0.0f},
        {1, "scienceworld_ScienceBase_1", "Scientific Research Station", Point3D(-2000, 1465, -2046), 11 * k, 12 * k,
         0.0f, 0.2f, "staticheli_ec", Point3D(0, 0.5f, 0), pi},
        {2, "militaryworld_MilitaryBase_1", "High Altitude Army Camp", Point3D(-2000, 2500, -500), 16 * k, 17 * k, 0.6f,
         1.0f, "staticheli_ch", Point3D(0, 1, 0), -pi / 2},
    };
    // The trace adds the kind to each failure message. A null camp ends the whole test at the
    // assert, before the pointer is read, so later rows are not reached.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        const BaseCamp* c = MainMenuState::camp(r.kind);
        ASSERT_NE(c, nullptr);
        EXPECT_STREQ(c->baseName, r.base);
        EXPECT_STREQ(c->title, r.title);
        EXPECT_EQ(c->introEye.x, r.eye.x);
        EXPECT_EQ(c->introEye.y, r.eye.y);
        EXPECT_EQ(c->introEye.z, r.eye.z);
        // A camp stores unscaled hours as a base and a span; factors 0 and 1 give the two ends of
        // its range. Kind 0 runs from 9 * k to 11 * k.
        EXPECT_FLOAT_EQ((c->hourBase + c->hourSpan * 0) * k, r.hourAt0);
        EXPECT_FLOAT_EQ((c->hourBase + c->hourSpan * 1) * k, r.hourAt1);
        EXPECT_FLOAT_EQ(c->weatherBase, r.weatherAt0);
        EXPECT_FLOAT_EQ(c->weatherBase + c->weatherSpan, r.weatherAt1);
        EXPECT_STREQ(c->heliModel, r.heli);
        EXPECT_EQ(c->heliOffset.y, r.offset.y);
        EXPECT_NEAR(c->heliYaw, r.yaw, 1e-6);
    }
    for (int kind : {-1, 3, 4})
        EXPECT_EQ(MainMenuState::camp(kind), nullptr) << kind;
    // A resumed camp parks its helicopter for kinds 0 to 3 only.
    EXPECT_STREQ(MainMenuState::resumedHeliModel(0), "staticheli");
    EXPECT_STREQ(MainMenuState::resumedHeliModel(1), "staticheli_ec");
    EXPECT_STREQ(MainMenuState::resumedHeliModel(2), "staticheli_ch");
    // Kind 3 has no entry in the camp table, yet it gets the same model as kind 2 here, so the two
    // lookups accept different ranges.
    EXPECT_STREQ(MainMenuState::resumedHeliModel(3), "staticheli_ch");
    EXPECT_EQ(MainMenuState::resumedHeliModel(4), nullptr);
    EXPECT_EQ(MainMenuState::resumedHeliModel(-1), nullptr);
    EXPECT_EQ(MainMenuState::resumedHeliOffset().y, 1.5f);
}

// Each threshold belongs to the band it opens: 0.59 is still light snowfall, 0.6 is not. The
// thresholds need float precision, because 0.7f and 0.9f lie slightly below the doubles 0.7 and
// 0.9 and would drop into the band beneath. Amounts below 0 or above 1 give a single space.
TEST(MainMenuCamps, WeatherTexts)
{
    const struct {
        float amount;
        const char* text;
    } rows[] = {{0.0f, " Perfect Nice"},
                {0.09f, " Perfect Nice"},
                {0.1f, " Good conditions"},
                {0.25f, " Good conditions"},
                {0.3f, " Light Snowfall"},
                {0.5f, " Light Snowfall"},
                {0.59f, " Light Snowfall"},
                {0.6f, " Light Bad Weather"},
                {0.7f, " Medium Bad Weather"},
                {0.89f, " Medium Bad Weather"},
                {0.9f, " Bad Weather"},
                {1.0f, " Heavy Bad Weather"},
                {1.1f, " "},
                {-0.2f, " "}};
    for (const auto& r : rows)
        EXPECT_EQ(MainMenuState::weatherText(r.amount), r.text) << r.amount;
}

TEST(MainMenuCamps, ConditionsLine)
{
    // The hour is never turned into a 12-hour clock; the label turns to " PM" at 12 o'clock; the
    // minutes always have two digits.
    const struct {
        int hours, minutes;
        float weather;
        // Two spaces follow the dash: one ends the separator, the other begins the weather text.
        const char* line;
    } rows[] = {{0, 0, 0.0f, "0:00 AM -  Perfect Nice"},       {10, 0, 1.0f, "10:00 AM -  Heavy Bad Weather"},
                {11, 59, 0.5f, "11:59 AM -  Light Snowfall"},  {12, 0, 0.3f, "12:00 PM -  Light Snowfall"},
                {12, 21, 0.2f, "12:21 PM -  Good conditions"}, {13, 0, 0.0f, "13:00 PM -  Perfect Nice"},
                {13, 5, 0.0f, "13:05 PM -  Perfect Nice"},     {17, 12, 0.65f, "17:12 PM -  Light Bad Weather"},
                {23, 59, 0.9f, "23:59 PM -  Bad Weather"},     {10, 8, 0.0f, "10:08 AM -  Perfect Nice"}};
    for (const auto& r : rows)
        EXPECT_EQ(MainMenuState::conditionsText(r.hours, r.minutes, r.weather), r.line) << r.hours << ":" << r.minutes;
}

// Every part is cut off, not rounded: 999 ms gives 99 hundredths. Hours do not wrap at 24. The
// largest 32-bit value holds 1193 hours, leaving 167295 ms, which is 2 minutes, 47 seconds and 29
// hundredths.
TEST(GameInfo, SplitMilliseconds)
{
    const struct {
        unsigned ms;
        int h, m, s, hundredths;
    } rows[] = {{0, 0, 0, 0, 0},
                {999, 0, 0, 0, 99},
                {61010, 0, 1, 1, 1},
                {3600000 + 59 * 60000 + 59990, 1, 59, 59, 99},
                {4294967295u, 1193, 2, 47, 29}};
    for (const auto& r : rows) {
        // No row expects -1, so an output the function leaves unwritten fails.
        int h = -1, m = -1, s = -1, c = -1;
        splitMilliseconds(r.ms, h, m, s, c);
        EXPECT_EQ(h, r.h) << r.ms;
        EXPECT_EQ(m, r.m) << r.ms;
        EXPECT_EQ(s, r.s) << r.ms;
        EXPECT_EQ(c, r.hundredths) << r.ms;
    }
}

TEST(GameInfo, CurrentGameInfoStartsAsTheRunsExpect)
{
    RefPtr<CurrentGameInfo> info(new CurrentGameInfo);
    EXPECT_TRUE(info->isType(typeid(CurrentGameInfo)));
    EXPECT_FALSE(info->isType(typeid(GameInfo)));
    EXPECT_TRUE(info->finishedRuns_.empty());
    EXPECT_EQ(info->riderRunValue_, -1);
    EXPECT_FALSE(info->ufoAppeared_);
    EXPECT_FALSE(info->ufoTriggeredAtInsertion_);
    // Exact comparison works for these floats because whole numbers of this size are stored
    // without rounding.
    EXPECT_EQ(info->dropPosition_.x, -842.0f);
    EXPECT_EQ(info->dropPosition_.y, 5.0f);
    EXPECT_EQ(info->dropPosition_.z, 575.0f);
    EXPECT_EQ(info->areaCeiling_, 300000.0f);
    EXPECT_EQ(info->areaRadius_, 1500000.0f);
}
