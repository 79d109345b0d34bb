// The solar position, the sun's place and light, the colours of the hour, the sky-light model
// and the scattering block.

#include "sky/Enviro.h"
#include "sky/SunAngles.h"

#include "support/EnviroFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Degrees per radian, for comparing stored angles with expected values given in degrees.
constexpr double kRad = 180.0 / 3.14159265358979323846;

// One input shared by the check of the raw solver, which answers in degrees, and the check of the
// stored angles, which are in radians.
sky::SunInput workedExample()
{
    sky::SunInput in;
    in.year = 2003;
    in.month = 10;
    in.day = 17;
    in.hour = 12;
    in.minute = 30;
    in.second = 30;
    in.timeZone = -7.0;
    in.longitude = -105.1786;
    in.latitude = 39.742476;
    in.elevation = 1830.14;
    in.deltaT = 67.0;
    in.pressure = 820.0;
    in.temperature = 11.0;
    in.atmosRefract = 0.5667;
    return in;
}

} // namespace

// Each case spoils a default SunInput, so the defaults must pass the checks themselves, or another
// field's code would come back first. Hour 24 is accepted only as 24:00:00: with minute 30 it
// gives the minute's code 5, with second 1 the second's code 6.
TEST(SunAngles, EachInputCheckHasItsCodeAndKeepsTheAngles)
{
    const struct {
        // The lambdas capture nothing, so they convert to this plain function pointer; a capturing
        // one would not compile here.
        void (*spoil)(sky::SunInput&);
        int code;
    } cases[] = {
        {[](sky::SunInput& i) { i.year = 6001; }, 1},
        {[](sky::SunInput& i) { i.month = 13; }, 2},
        {[](sky::SunInput& i) { i.day = 0; }, 3},
        {[](sky::SunInput& i) { i.hour = 25; }, 4},
        {[](sky::SunInput& i) { i.minute = 60; }, 5},
        {[](sky::SunInput& i) { i.second = -1; }, 6},
        {[](sky::SunInput& i) { i.hour = 24, i.minute = 30; }, 5},
        {[](sky::SunInput& i) { i.hour = 24, i.second = 1; }, 6},
        {[](sky::SunInput& i) { i.deltaT = 8001.0; }, 7},
        {[](sky::SunInput& i) { i.timeZone = -12.5; }, 8},
        {[](sky::SunInput& i) { i.longitude = 181.0; }, 9},
        {[](sky::SunInput& i) { i.latitude = -90.5; }, 10},
    };
    for (const auto& c : cases) {
        sky::SunInput in;
        c.spoil(in);
        sky::SunAngles angles;
        // Both values are exact in binary, so the equality checks below show that a refused input
        // leaves the earlier angles untouched.
        angles.set(0.25f, 0.5f);
        EXPECT_EQ(angles.compute(in), c.code);
        EXPECT_EQ(angles.zenith(), 0.25f) << c.code;
        EXPECT_EQ(angles.azimuth(), 0.5f) << c.code;
    }
    sky::SunInput midnight;
    midnight.hour = 24;
    EXPECT_EQ(sky::validateSunInput(midnight), 0);
}

// The fraction is split in sixtieths: 10.25 leaves 0.25, and 0.25 x 60 = 15 minutes with no
// seconds over. The chosen times are exact as floats, so no rounding can turn a full minute into
// 59 seconds.
TEST(SunAngles, TimeOfDaySplitsIntoHourMinuteSecond)
{
    const struct {
        float t;
        int h, m, s;
    } cases[] = {{10.5f, 10, 30, 0}, {10.25f, 10, 15, 0}, {7.0f, 7, 0, 0}};
    for (const auto& c : cases) {
        // Starting at -1, which no valid split yields, makes an output that was never written
        // fail.
        int h = -1, m = -1, s = -1;
        sky::splitTimeOfDay(c.t, h, m, s);
        EXPECT_EQ(h, c.h) << c.t;
        EXPECT_EQ(m, c.m) << c.t;
        EXPECT_EQ(s, c.s) << c.t;
    }
}

TEST(SunAngles, PublishedWorkedExample)
{
    double zenith = 0.0, azimuth = 0.0;
    // An error code would leave the two zeros in place, so the test stops here rather than compare
    // them.
    ASSERT_EQ(sky::solarPosition(workedExample(), zenith, azimuth), 0);
    EXPECT_NEAR(zenith, 50.11162, 0.002);
    EXPECT_NEAR(azimuth, 194.34024, 0.002);

    // Stored: zenith in radians, azimuth from south towards west plus pi/2.
    sky::SunAngles angles;
    ASSERT_EQ(angles.compute(workedExample()), 0);
    EXPECT_NEAR(angles.zenith() * kRad, 50.11162, 0.002);
    // The azimuth of 194.34 degrees is 14.34 past south, stored as 14.34 + 90 = 104.34 degrees in
    // radians. Taking pi/2 off again gives the 14.34 compared here.
    EXPECT_NEAR((angles.azimuth() - 3.14159265 / 2.0) * kRad, 194.34024 - 180.0, 0.002);
}

TEST(SunAngles, TheGamesPlaceAndDate)
{
    qbtest::EnviroFixture f;
    const struct {
        float hour, zenithDeg;
    } cases[] = {{12.5f, 50.0f}, {7.0f, 80.0f}};
    for (const auto& c : cases) {
        f.at(c.hour);
        float zenith = 0.0f, azimuth = 0.0f;
        f.enviro.getSunAngles(zenith, azimuth);
        // Measured from overhead, 50 degrees puts the sun 40 above the horizon and 80 puts it only
        // 10 above. The tolerance is a whole degree, as the expected angles are round figures.
        EXPECT_NEAR(zenith * kRad, c.zenithDeg, 1.0) << c.hour;
    }
    // Morning sun in the east, evening sun in the west: x changes its sign between them.
    f.at(8.0f);
    const Point3D morning = f.enviro.getSunPosition();
    f.at(17.0f);
    const Point3D evening = f.enviro.getSunPosition();
    EXPECT_GT(morning.y, 0.0f);
    EXPECT_GT(evening.y, 0.0f);
    // A negative product means opposite signs, whichever side of the meridian counts as positive
    // x.
    EXPECT_LT(morning.x * evening.x, 0.0f) << "the sun crosses the meridian during the day";
}

TEST(SunAngles, SunPlacementAndLight)
{
    Point3D pos, light;
    // With the sun straight overhead the azimuth must not matter: 1.3 is passed, yet x and z come
    // out as 0. The distance of 4900 becomes the height, and the light is the unit vector pointing
    // back down.
    sky::placeSun(0.0f, 1.3f, 4900.0f, pos, light);
    EXPECT_FLOAT_EQ(pos.x, 0.0f);
    EXPECT_FLOAT_EQ(pos.y, 4900.0f);
    EXPECT_FLOAT_EQ(pos.z, 0.0f);
    EXPECT_FLOAT_EQ(light.x, 0.0f);
    EXPECT_FLOAT_EQ(light.y, -1.0f);
    EXPECT_FLOAT_EQ(light.z, 0.0f);

    qbtest::EnviroFixture f;
    f.at(10.0f);
    const Point3D p = f.enviro.getSunPosition(), l = f.enviro.getLightDirection();
    // The position keeps its distance of 4900 from the origin at any angle, so dividing it by 4900
    // and negating it gives the light direction checked next.
    EXPECT_NEAR(std::sqrt(p.magsquared()), 4900.0f, 0.01f);
    EXPECT_NEAR(l.x, -p.x / 4900.0f, 1e-5f);
    EXPECT_NEAR(l.y, -p.y / 4900.0f, 1e-5f);
    EXPECT_NEAR(l.z, -p.z / 4900.0f, 1e-5f);
}

// The hours 6 and 8 share one tint, as do 17 and 17.2, so the tint must hold steady across each
// pair. Only the light colours take it up; the terrain colours stay the same at all five hours.
TEST(SunColours, TintsLightAndTerrainColoursOfTheHour)
{
    qbtest::EnviroFixture f;
    const struct {
        float hour;
        float r, g, b;
    } cases[] = {{6.0f, 0.98039216f, 0.9254902f, 0.84705883f},
                 {8.0f, 0.98039216f, 0.9254902f, 0.84705883f},
                 {12.5f, 0.78431374f, 0.8666667f, 1.0f},
                 {17.0f, 0.99215686f, 0.87058824f, 0.7490196f},
                 {17.2f, 0.99215686f, 0.87058824f, 0.7490196f}};
    for (const auto& c : cases) {
        f.at(c.hour);
        const Point3D d = f.enviro.getDaylightColor();
        EXPECT_NEAR(d.x, c.r, 1e-6f) << c.hour;
        EXPECT_NEAR(d.y, c.g, 1e-6f) << c.hour;
        EXPECT_NEAR(d.z, c.b, 1e-6f) << c.hour;
        float light[9], saved[9], rock[9];
        f.enviro.getLightColors(light);
        f.enviro.getSavedLightColors(saved);
        f.enviro.getTerrainColors(rock);
        // One grey level per light colour, not per channel: k picks the colour, and 3 * k is its
        // red. At 12.5 h the last colour's blue is 0.15 x 1.0 + 0.85 x 0.9 = 0.915.
        const float base[3] = {1.0f, 0.95f, 0.9f};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(light[3 * k], 0.15f * c.r + 0.85f * base[k], 1e-6f);
            EXPECT_NEAR(light[3 * k + 2], 0.15f * c.b + 0.85f * base[k], 1e-6f);
            EXPECT_NEAR(rock[3 * k], 90.0f / 255.0f, 1e-7f);
            EXPECT_NEAR(rock[3 * k + 1], 70.0f / 255.0f, 1e-7f);
            EXPECT_NEAR(rock[3 * k + 2], 57.0f / 255.0f, 1e-7f);
        }
        // Right after the sun was computed, the saved copy must match the light colours bit for
        // bit.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(saved[i], light[i]);
    }
}

TEST(SkyColour, BluerOverheadBrighterNearTheSunGreyerInStorm)
{
    qbtest::EnviroFixture f;
    f.at(12.5f);
    float zs = 0.0f, as = 0.0f;
    f.enviro.getSunAngles(zs, as);
    float r = 0, g = 0, b = 0;
    // A zenith angle of 0 looks straight up, away from the sun, which stands about 50 degrees
    // lower at this hour.
    f.enviro.getSkyColor(0.0f, 0.0f, r, g, b);
    EXPECT_GT(b, r) << "a clear zenith is blue";
    for (float c : {r, g, b}) {
        EXPECT_GE(c, 0.0f);
        EXPECT_LE(c, 1.0f);
    }
    float nr = 0, ng = 0, nb = 0, fr = 0, fg = 0, fb = 0;
    f.enviro.getSkyColor(zs, as, nr, ng, nb);            // at the sun
    f.enviro.getSkyColor(zs, as + 3.14159f, fr, fg, fb); // opposite
    // The sum of the channels serves as brightness: the same height in the sky is compared on the
    // sun's side and half a turn away.
    EXPECT_GT(nr + ng + nb, fr + fg + fb);

    // Storm: turbidity 8 washes the blue out.
    f.enviro.setBadWeather(1.0f);
    // Passing false keeps the clock at 12.5 h, so the sun stays where it was and only the weather
    // differs between the two overhead colours.
    f.enviro.update(false);
    float sr = 0, sg = 0, sb = 0;
    f.enviro.getSkyColor(0.0f, 0.0f, sr, sg, sb);
    // Blue minus red measures how blue the sky is, whatever its overall brightness does.
    EXPECT_LT(sb - sr, b - r);
    // Directions near and below the horizon and out-of-gamut channels stay finite.
    for (float z : {1.4f, 1.5341444f}) {
        f.enviro.getSkyColor(z, as, r, g, b);
        EXPECT_TRUE(std::isfinite(r) && std::isfinite(g) && std::isfinite(b)) << z;
    }
}

TEST(Scattering, ZeroUntilTheFirstAdvanceThenTheCoefficients)
{
    qbtest::EnviroFixture f;
    // Held by reference and read again after the clock moves, so getScattering must hand out the
    // live block and not a copy.
    const ScatteringParams& s = f.enviro.getScattering();
    EXPECT_FLOAT_EQ(s[0], 0.01f);
    EXPECT_FLOAT_EQ(s[1], 0.5f);
    EXPECT_FLOAT_EQ(s[2], 0.8f);
    EXPECT_FLOAT_EQ(s[3], 25.0f);
    EXPECT_FLOAT_EQ(s[4], 3.2f);
    for (int i = 5; i < 20; ++i)
        EXPECT_EQ(s[i], 0.0f) << i;
    f.enviro.update(false); // reads the clock, does not advance
    EXPECT_EQ(s[17], 0.0f);

    f.at(12.5f);
    // Coefficients before scaling. The block's second parameter, 0.5, multiplies them, so the
    // first channel ends at 0.5 x 0.0006971528 = 0.0003485764.
    const float rayleigh[3] = {0.0006971528f, 0.0011789137f, 0.0024445956f};
    const float pi = 3.14159265f;
    for (int c = 0; c < 3; ++c) {
        EXPECT_FLOAT_EQ(s.getBetaRayleigh()[c], 0.5f * rayleigh[c]);
        // The named getter and the flat index must show the same numbers, since SkySync's test
        // reads the block by index.
        EXPECT_FLOAT_EQ(s[5 + c], 0.5f * rayleigh[c]);
        EXPECT_NEAR(s.getBetaRayleighAngular()[c], 0.5f * rayleigh[c] * 3.0f / (16.0f * pi), 1e-10f);
        EXPECT_GT(s.getBetaMie()[c], 0.0f);
        EXPECT_NEAR(s.getBetaMieAngular()[c], s.getBetaMie()[c] / (4.0f * pi), 1e-12f);
        EXPECT_GT(s.sunColor_[c], 0.0f);
        EXPECT_LT(s.sunColor_[c], 1.0f);
    }
    EXPECT_GT(s.sunColor_[0], s.sunColor_[2]) << "red passes the air better than blue";
    // Mie: (6.544 T - 6.51) 1e-17 x 0.434 pi (2 pi)^2 x K/lambda^2 x factor, at T = 3.2.
    const double k =
        (6.544 * 3.2 - 6.51) * 1e-17 * 0.434 * 3.14159265358979 * 4.0 * 3.14159265358979 * 3.14159265358979;
    // The leading 0.01 is the block's first parameter. At T = 3.2 the bracket is 20.9408 - 6.51 =
    // 14.4308, and the whole product comes to about 1.26e-4, so the tolerance of 1e-9 is tight.
    EXPECT_NEAR(s.getBetaMie()[0], 0.01 * k * 0.685 * 2.3668638e12, 1e-9);

    // A lower sun passes through more air: redder.
    const float noonBlue = s.sunColor_[2] / s.sunColor_[0];
    f.at(7.0f);
    // Comparing blue to red cancels the overall dimming of a low sun and leaves only the shift in
    // hue.
    EXPECT_LT(s.sunColor_[2] / s.sunColor_[0], noonBlue);
}
