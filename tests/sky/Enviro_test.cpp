// The clock, the weather and its transitions, the wind, the forecast line and the change notices.

#include "sky/Enviro.h"
#include "sky/ForecastView.h"

#include "support/EnviroFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps each notice in arrival order, repeats included, so a test can compare the whole sequence
// and not just the set of properties.
struct Listener : Frost::SlotHolder {
    std::vector<int> seen;
    void onChange(Enviro::ENotifyProperty p) { seen.push_back(p); }
};

// Stands in for the on-screen line and logs what it is told, in order. Both texts go into one
// entry joined by "|", so a single comparison covers the pair.
struct RecordingForecast : ForecastView {
    std::vector<std::string> calls;
    void hideNowPlaying() override { calls.push_back("hideNowPlaying"); }
    void setTexts(const std::string& a, const std::string& b) override { calls.push_back(a + "|" + b); }
    void showIfCinemaBarsHidden() override { calls.push_back("show"); }
    void hide() override { calls.push_back("hide"); }
};

struct EnviroTest : ::testing::Test {
    qbtest::EnviroFixture f;
    Enviro& e = f.enviro;
    // n updates of the fixture's interval, the real clock moving with them.
    void run(int n)
    {
        for (int i = 0; i < n; ++i) {
            // The clock moves before the update, so that the update already sees the new time.
            f.nowMs += static_cast<uint32_t>(f.intervalMs);
            e.update(false);
        }
    }
};

} // namespace

TEST_F(EnviroTest, InstanceIsTheLiveOneAndFallsBackToThePrevious)
{
    EXPECT_EQ(Enviro::instance(), &e);
    {
        // Constructing a second one makes it the live instance; its destruction at the end of the
        // scope has to hand the role back to e.
        Enviro inner;
        EXPECT_EQ(Enviro::instance(), &inner);
    }
    EXPECT_EQ(Enviro::instance(), &e);
}

TEST_F(EnviroTest, ChangeWeatherRunsItsTransition)
{
    e.update(false);
    e.changeWeather(1.0f, 3000.0f, false);
    // 375 updates of 8 ms add up to exactly 3000 ms, so the transition has just ended.
    run(3000 / 8);
    EXPECT_FLOAT_EQ(e.getBadWeather(), 1.0f);
    EXPECT_FLOAT_EQ(e.getTurbidity(), 8.0f);
    EXPECT_FLOAT_EQ(e.getSnowfall(), 1.0f);
    EXPECT_FLOAT_EQ(e.getFogClampMin(), 0.2f);
}

TEST_F(EnviroTest, TransitionStopsAtItsTargetWhenTheLastStepPassesTheEnd)
{
    f.intervalMs = 7; // 3000 is no multiple of 7: the last step ends at 3003 ms
    e.changeWeather(0.5f, 3000.0f, false);
    // 428 steps reach only 2996 ms and the 429th reaches 3003. Without a stop at the target, the
    // last step would carry the value past 0.5.
    run(429);
    EXPECT_FLOAT_EQ(e.getBadWeather(), 0.5f);
}

TEST_F(EnviroTest, ChangeWeatherWithoutDurationKeepsTheBadWeather)
{
    // Zero, negative and below one millisecond all count as no duration: the target 0.7 is ignored
    // and the snowfall follows the kept 0.3.
    for (float duration : {0.0f, -5.0f, 0.5f}) {
        e.setBadWeather(0.3f);
        e.changeWeather(0.7f, duration, false);
        run(50);
        EXPECT_FLOAT_EQ(e.getBadWeather(), 0.3f) << duration;
        EXPECT_FLOAT_EQ(e.getSnowfall(), 0.3f) << duration;
    }
    // The next change with a duration starts from the kept value.
    e.changeWeather(0.7f, 1.0f, false);
    // One 8 ms update passes the whole 1 ms transition, so it lands on the target at once.
    run(1);
    EXPECT_FLOAT_EQ(e.getBadWeather(), 0.7f);
}

TEST_F(EnviroTest, FogClampFollowsTheBadWeather)
{
    // The fog values fit 1 - (bad - 0.2) / 0.8 held between 0.2 and 1: 0.5 gives 0.625, while 1
    // would give 0 and stays at 0.2.
    const struct {
        float bad, fog;
    } cases[] = {{0.0f, 1.0f}, {0.1f, 1.0f}, {0.2f, 1.0f}, {0.5f, 0.625f}, {1.0f, 0.2f}};
    for (const auto& c : cases) {
        e.setBadWeather(c.bad);
        e.update(false);
        EXPECT_FLOAT_EQ(e.fFogClampMin_, c.fog) << c.bad;
        EXPECT_FLOAT_EQ(e.getTurbidity(), 2.0f + 6.0f * c.bad) << c.bad;
        EXPECT_FLOAT_EQ(e.getSnowfall(), c.bad) << c.bad;
    }
    e.setBadWeather(3.0f); // pulled back to 1 by the update
    e.update(false);
    EXPECT_FLOAT_EQ(e.getBadWeather(), 1.0f);
}

TEST_F(EnviroTest, GetTimeTruncatesTheMinutes)
{
    // 0.999 h is 59.94 minutes, which rounding would turn into an invalid minute 60.
    const struct {
        float t;
        int h, m;
    } cases[] = {{10.999f, 10, 59}, {10.5f, 10, 30}, {7.0f, 7, 0}, {16.25f, 16, 15}};
    for (const auto& c : cases) {
        e.setTimeOfDay(c.t);
        // Starting from -1 makes an output that getTime leaves unwritten fail the check.
        int h = -1, m = -1;
        e.getTime(h, m);
        EXPECT_EQ(h, c.h) << c.t;
        EXPECT_EQ(m, c.m) << c.t;
    }
    e.setTime(9, 45);
    EXPECT_FLOAT_EQ(e.getTimeOfDay(), 9.75f);
}

TEST_F(EnviroTest, ClockAdvancesInStepsOfHalfASecondWithItsWarp)
{
    e.setTimeOfDay(10.0f);
    e.setTimeWarp(3600.0f); // one game hour per real second
    e.update(false);        // reads the clock first
    f.nowMs += 499;
    e.update(false);
    EXPECT_FLOAT_EQ(e.getTimeOfDay(), 10.0f);
    // The 500th millisecond completes the step: 0.5 s at warp 3600 is 1800 game seconds, or half
    // an hour.
    f.nowMs += 1;
    e.update(false);
    EXPECT_NEAR(e.getTimeOfDay(), 10.5f, 1e-5f);

    // Time that passes without updates counts at the next advance.
    f.nowMs += 1000;
    e.update(false);
    EXPECT_NEAR(e.getTimeOfDay(), 11.5f, 1e-5f);

    // Warp 0 stands still unless forced.
    e.setTimeWarp(0.0f);
    f.nowMs += 5000;
    e.update(false);
    EXPECT_NEAR(e.getTimeOfDay(), 11.5f, 1e-5f);
    e.setTimeOfDay(8.0f);
    float zenith0 = 0.0f, azimuth0 = 0.0f, zenith1 = 0.0f, azimuth1 = 0.0f;
    // Setting the hour does not move the sun by itself. These angles still belong to the earlier
    // time, and the forced update works them out for 8 h.
    e.getSunAngles(zenith0, azimuth0);
    e.update(true);
    e.getSunAngles(zenith1, azimuth1);
    EXPECT_NE(zenith0, zenith1);
}

TEST_F(EnviroTest, ClockIsClampedToTheDaylightHours)
{
    // Hours outside 7 to 17.2 are pulled to the nearer end and 17.1 stays as it is. The update is
    // forced so that the limit applies without waiting for a clock step.
    for (const auto& c : std::vector<std::pair<float, float>>{{20.0f, 17.2f}, {17.1f, 17.1f}, {4.0f, 7.0f}}) {
        e.setTimeOfDay(c.first);
        e.update(true);
        EXPECT_FLOAT_EQ(e.getTimeOfDay(), c.second) << c.first;
    }
}

TEST_F(EnviroTest, SettersAndUpdatesNotify)
{
    Listener l;
    e.connect(&l, &Listener::onChange);
    e.setTimeOfDay(9.0f);
    e.setTime(9, 30);
    e.setTimeWarp(2.0f);
    e.setTurbidity(3.0f);
    e.setSkyTone(0.8f, 0.35f, 10.0f);
    e.setBadWeather(0.1f);
    e.setSnowfall(0.1f);
    e.setWind(0.1f);
    e.setTurbulence(1);
    e.setSkyDb(10);
    e.setShadowColor(0.1f, 0.2f, 0.3f);
    // Eleven setter calls leave ten notices, so a caller cannot count on exactly one for each
    // setter.
    EXPECT_EQ(l.seen, (std::vector<int>{1, 1, 1, 2, 2, 8, 3, 4, 5, 6}));
    EXPECT_FLOAT_EQ(e.getShadowColor().z, 0.3f);

    l.seen.clear();
    e.update(false); // the first update only reads the clock
    EXPECT_EQ(l.seen, (std::vector<int>{2, 2}));
    l.seen.clear();
    // Forcing adds the time notice, and it comes after the two that a plain update sends.
    e.update(true);
    EXPECT_EQ(l.seen, (std::vector<int>{2, 2, 1}));
}

TEST_F(EnviroTest, HandSetWeatherLastsUntilTheNextUpdate)
{
    // Snowfall, wind and turbidity are derived from the bad weather at each update, so values set
    // by hand are overwritten; only the bad weather itself persists.
    e.setBadWeather(0.0f);
    e.setSnowfall(0.9f);
    e.setWind(0.9f);
    e.setTurbidity(9.0f);
    e.update(false);
    EXPECT_EQ(e.getSnowfall(), 0.0f);
    EXPECT_EQ(e.getTurbidity(), 2.0f);
    // Clear weather: no wind at all, whatever the gust phase.
    for (int i = 0; i < 50; ++i) {
        e.update(false);
        EXPECT_EQ(e.getWind(), 0.0f);
        const Point3D w = e.getWindVector();
        EXPECT_EQ(w.x, 0.0f);
        EXPECT_EQ(w.y, 0.0f);
        EXPECT_EQ(w.z, 0.0f);
    }
    e.setBadWeather(1.0f);
    // A single reading may fall in a lull, so the peak over many updates is checked. The vertical
    // part must never point upwards.
    float strongest = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        e.update(false);
        strongest = std::max(strongest, e.getWind());
        EXPECT_LE(e.getWindVector().y, 0.0f);
    }
    EXPECT_GT(strongest, 0.0f);
}

TEST_F(EnviroTest, ForecastLineShowsAndGoesAfterFiveSeconds)
{
    // 0.79 and 0.8 pin the limit of the heavy line, which includes 0.8 itself.
    const struct {
        float target;
        const char* line;
    } cases[] = {{0.1f, "Mostly sunny with partial clouds"},
                 {0.3f, "Upcoming snowfall"},
                 {0.79f, "Upcoming snowfall"},
                 {0.8f, "Heavy snowfall and fog"}};
    for (const auto& c : cases) {
        RecordingForecast view;
        e.setForecastView(&view);
        e.changeWeather(c.target, 3000.0f, true);
        // All three calls come from changeWeather itself, before any update has run.
        ASSERT_EQ(view.calls.size(), 3u);
        EXPECT_EQ(view.calls[0],
                  std::string("Today's weather: ") + c.line + "|Press F4 to change time & weather (BETA)");
        EXPECT_EQ(view.calls[1], "hideNowPlaying");
        EXPECT_EQ(view.calls[2], "show");
        view.calls.clear();
        // 624 updates make 4992 ms, so the line is still up and the now-playing display is still
        // being held hidden.
        run(5000 / 8 - 1);
        EXPECT_EQ(view.calls.back(), "hideNowPlaying");
        EXPECT_GT(e.getForecastCountdown(), 0);
        run(1); // exactly 5000 ms
        EXPECT_EQ(view.calls.back(), "hide");
        // -1 means no countdown is running; the later updates must then leave the view alone, so
        // hide is sent once.
        EXPECT_EQ(e.getForecastCountdown(), -1);
        view.calls.clear();
        run(10);
        EXPECT_TRUE(view.calls.empty());
        // The view is local to this pass of the loop and must be detached before it is destroyed,
        // or later updates would call a dead object.
        e.setForecastView(nullptr);
    }
    // Without announce nothing is shown, but the countdown runs; without a view nothing breaks.
    e.changeWeather(0.5f, 1000.0f, false);
    // The countdown starts at 5000 whatever the transition's duration, here 1000. The 700 updates
    // below cover 5600 ms, enough to run it out.
    EXPECT_EQ(e.getForecastCountdown(), 5000);
    run(700);
    EXPECT_EQ(e.getForecastCountdown(), -1);
}
