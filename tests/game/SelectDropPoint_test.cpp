// The drop-point selection's pure parts: the base camps the helicopter starts from, the time
// line of the information panel and the number format the panels share.
#include "game/SelectDropPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(SelectDropPoint, BaseTable)
{
    const float kHalfPi = 1.5707963f;
    struct Case {
        int index;
        const char* baseName;
        const char* model;
        float yaw;
    };
    const Case cases[] = {
        {0, "baseworld_HeliBase_1", "heli", 0.0f},
        {1, "scienceworld_ScienceBase_1", "heli_ec", -kHalfPi},
        {2, "militaryworld_MilitaryBase_1", "heli_ch", 0.0f},
        {3, "alienworld_UfoBase_1", "heli", 0.0f},
        // Outside 0..3: the helicopter base.
        {-1, "baseworld_HeliBase_1", "heli", 0.0f},
        {4, "baseworld_HeliBase_1", "heli", 0.0f},
        {1000, "baseworld_HeliBase_1", "heli", 0.0f},
    };
    for (const Case& c : cases) {
        const DropPointBase& base = SelectDropPoint::base(c.index);
        EXPECT_STREQ(base.baseName, c.baseName) << c.index;
        EXPECT_STREQ(base.heliModel, c.model) << c.index;
        EXPECT_NEAR(base.yaw, c.yaw, 1e-6f) << c.index;
    }
}

// Below 12 hours "AM", from 12 on "PM"; the hour is not turned into a 12-hour clock and has no
// leading zero; the minutes always have two digits ("9:5" would read as ten to ten).
TEST(SelectDropPoint, ScoutTimeText)
{
    struct Case {
        int hours, minutes;
        const char* text;
    };
    const Case cases[] = {
        {9, 5, "9:05 AM"}, {13, 0, "13:00 PM"},  {11, 59, "11:59 AM"}, {12, 0, "12:00 PM"},
        {0, 0, "0:00 AM"}, {17, 12, "17:12 PM"}, {7, 30, "7:30 AM"},   {10, 8, "10:08 AM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectDropPoint_Scout::timeText(c.hours, c.minutes), c.text) << c.hours << ":" << c.minutes;
}

// A text stream's default: six significant digits, no trailing zeros, exponent form for large
// and small magnitudes.
TEST(SelectDropPoint, FloatToString)
{
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {24.0f, "24"},
        {24.5f, "24.5"},
        {3.14159265f, "3.14159"},
        {0.0f, "0"},
        {-1.0f, "-1"},
        {-0.25f, "-0.25"},
        {45.123456f, "45.1235"},
        {123456.0f, "123456"},
        {1234567.0f, "1.23457e+06"},
        {0.0001f, "0.0001"},
        {0.00001f, "1e-05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(floatToString(c.value), c.text) << c.value;
}

// The scouting heading looks along -x; back from a run near the square's western edge, where that
// view would reach beyond the square within a kilometre, it turns towards the square's inside.
TEST(SelectDropPoint, ScoutHeadingBackFromARun)
{
    const struct {
        float x, z;
        bool back;
        bool turned;
    } cases[] = {
        {-3146.0f, -1513.0f, false, false}, // the first entry keeps the fixed heading
        {0.0f, 0.0f, true, false},          {-2400.0f, 900.0f, true, false}, {-2401.0f, 900.0f, true, true},
        {-3146.0f, -1513.0f, true, true},   {-3300.0f, 2500.0f, true, true},
    };
    for (const auto& c : cases) {
        const float h = SelectDropPoint_Scout::scoutHeading(Point3D(c.x, 400.0f, c.z), c.back);
        if (!c.turned) {
            EXPECT_FLOAT_EQ(h, SelectDropPoint_Scout::kScoutHeading) << c.x << " " << c.z;
            continue;
        }
        EXPECT_GE(h, 0.0f);
        EXPECT_LT(h, 6.2831853f);
        // The view's x component (sin of the heading, -1 for the fixed heading) points inwards.
        EXPECT_GT(std::sin(h), 0.5f) << c.x << " " << c.z;
    }
}
