// The time-and-weather window against a recording weather: the weather rule and its class names,
// the time rule, opening the window without side effects, its place; and the forecast line the
// live weather fills and shows only while the cinema bars are hidden.
#include "ScreenTestSupport.h"

#include "sky/Enviro.h"
#include "ui/screens/TimeScreens.h"
#include "ui/widgets/QbSpinBox.h"

#include "frostgui/core/Slideable.h"
#include "frostgui/core/StaticText.h"

#include "support/EnviroFixture.h"

using namespace Frost;
using namespace screentest;

namespace {

// RecordingClock stands in for the weather behind the time window: it answers from plain fields
// and logs each requested time or weather change without applying it. A test moves a slider or
// spin box and reads the log to see what the window asked for. Since setTime leaves hours and
// minutes alone, the log and the boxes are where a new time shows up. The last test swaps the
// recorder for a live weather driving the forecast line.
struct RecordingClock : WeatherClock {
    int hours = 12, minutes = 30;
    float badWeather = 0.0f;
    std::vector<std::pair<int, int>> timesSet;
    struct Change {
        float target, durationMs;
        bool announce;
    };
    std::vector<Change> changes;

    void getTime(int& h, int& m) const override
    {
        h = hours;
        m = minutes;
    }
    void setTime(int h, int m) override { timesSet.emplace_back(h, m); }
    float getBadWeather() const override { return badWeather; }
    void changeWeather(float target, float durationMs, bool announce) override
    {
        changes.push_back({target, durationMs, announce});
    }
};

class TimeScreensTest : public ScreenTest {
  protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        time.setWeatherClock(&recording);
        time.build();
    }
    // Declared before the window that keeps a pointer to it, so it is destroyed after the window.
    RecordingClock recording;
    TimeHUD time;
};

} // namespace

TEST_F(TimeScreensTest, TheSliderStartsAFiveSecondChangeAndNamesTheClass)
{
    struct Case {
        int value;
        const char* name;
    };
    // Slider values in percent. 60 and 80 share a text while 70 between them has its own, so the
    // names do not simply follow the value upwards.
    const Case cases[] = {{35, "Light Snowfall"},    {9, "Perfect Nice"},        {60, "Medium Bad Weather"},
                          {70, "Light Bad Weather"}, {80, "Medium Bad Weather"}, {100, "Heavy Bad Weather"}};
    for (const Case& c : cases) {
        // Emptied for each case, so a size of one proves that a single move starts exactly one
        // change.
        recording.changes.clear();
        StdoutLines out;
        time.weatherSlider().setValue(c.value);
        const std::vector<std::string> lines = out.take();
        ASSERT_EQ(recording.changes.size(), 1u) << c.value;
        // The slider's percent becomes a fraction: 35 asks for 0.35.
        EXPECT_FLOAT_EQ(recording.changes[0].target, c.value / 100.0f);
        EXPECT_EQ(recording.changes[0].durationMs, 5000.0f);
        EXPECT_FALSE(recording.changes[0].announce);
        EXPECT_EQ(lines, std::vector<std::string>{"ivaL: " + std::to_string(c.value)});
        EXPECT_EQ(textOf(&time.weatherClassText()), c.name);
    }
    // The function takes a class number, not a percentage: 9 gives "Bad Weather" here, while the
    // slider at 9 shows "Perfect Nice". Numbers outside the classes, such as -1 and 11, give an
    // empty name.
    EXPECT_EQ(weatherClassName(11), "");
    EXPECT_EQ(weatherClassName(-1), "");
    EXPECT_EQ(weatherClassName(9), "Bad Weather");
}

TEST_F(TimeScreensTest, TheHourStaysInTheDayAndMinutesRollOver)
{
    // Fixes the minutes that accompany the next hour; the call it causes is cleared away.
    time.minuteBox().setValue(15);
    recording.timesSet.clear();
    // 22 is pulled back to 20, and the clock gets 20:15. The last entry is compared because
    // correcting the box may log more than one time.
    time.hourBox().setValue(22);
    EXPECT_EQ(time.hourBox().value(), 20);
    ASSERT_FALSE(recording.timesSet.empty());
    EXPECT_EQ(recording.timesSet.back(), std::make_pair(20, 15));

    time.hourBox().setValue(12);
    recording.timesSet.clear();
    // Above 60 the hour goes up and the minutes restart at 0, not at the remainder: 12:61 becomes
    // 13:00, not 13:01.
    time.minuteBox().setValue(61);
    EXPECT_EQ(time.hourBox().value(), 13);
    EXPECT_EQ(time.minuteBox().value(), 0);
    EXPECT_EQ(recording.timesSet.back(), std::make_pair(13, 0));

    // The lower end of the day: 3 is raised to 7.
    time.hourBox().setValue(3);
    EXPECT_EQ(time.hourBox().value(), 7);
    time.minuteBox().setValue(60);
    EXPECT_EQ(recording.timesSet.back(), std::make_pair(7, 60)) << "60 minutes pass unchanged";
}

TEST_F(TimeScreensTest, OpeningTheWindowCopiesTheWeatherWithoutChangingIt)
{
    recording.badWeather = 0.256f;
    recording.hours = 9;
    recording.minutes = 45;
    recording.changes.clear();
    recording.timesSet.clear();
    StdoutLines out;
    time.refresh();
    EXPECT_TRUE(out.take().empty());
    // The fraction is cut, not rounded: 0.256 is 25.6 percent and shows as 25.
    EXPECT_EQ(time.weatherSlider().value(), 25);
    EXPECT_EQ(textOf(&time.weatherClassText()), "Good conditions");
    EXPECT_EQ(time.hourBox().value(), 9);
    EXPECT_EQ(time.minuteBox().value(), 45);
    // The text is checked apart from the value, so a silent refresh that updated the number alone
    // would fail.
    EXPECT_EQ(textOf(&time.hourBox().textField()), "9");
    EXPECT_TRUE(recording.changes.empty()) << "a change already running goes on";
    EXPECT_TRUE(recording.timesSet.empty()) << "no time set with a stale hour";

    time.weatherSlider().setValue(40); // the player's moves still act
    EXPECT_EQ(recording.changes.size(), 1u);
}

TEST_F(TimeScreensTest, TheWindowIsCentredBelowTheTopAndHidden)
{
    // Centred on the 800 wide test screen: (800 - 500) / 2 = 150.
    EXPECT_EQ(time.position().x, 150.0f);
    EXPECT_EQ(time.position().y, 50.0f);
    EXPECT_EQ(time.size().x, 500.0f);
    EXPECT_EQ(time.size().y, 240.0f);
    EXPECT_EQ(textOf(&time.hintText()), "Press F4 to hide");
    EXPECT_EQ(time.weatherSlider().maximum(), 100);
    EXPECT_EQ(time.weatherSlider().tickSpacing(), 10);
    EXPECT_TRUE(isRegistered(&time));
    EXPECT_FALSE(isShown(time));
}

TEST_F(TimeScreensTest, AnAnnouncedChangeShowsTheForecastOnlyWhileTheBarsAreHidden)
{
    qbtest::EnviroFixture weather;
    TimeMiniHUD line;
    line.build();
    EXPECT_EQ(line.product()->window()->position().y, 2.0f);
    bool barsHidden = false;
    int jukeboxHidden = 0;
    // Both lambdas capture by reference, so flipping barsHidden later changes what the forecast
    // sees.
    TimeMiniForecast forecast(
        line, [&] { return barsHidden; }, [&] { ++jukeboxHidden; });
    weather.enviro.setForecastView(&forecast);

    weather.enviro.changeWeather(0.5f, 1000.0f, true);
    // The texts are written even while the bars keep the line hidden.
    EXPECT_EQ(textOf(line.product()->pText0_), "Today's weather: Upcoming snowfall");
    EXPECT_EQ(textOf(line.product()->pText1_), "Press F4 to change time & weather (BETA)");
    EXPECT_FALSE(line.isVisible()) << "the bars are up";
    EXPECT_GE(jukeboxHidden, 1);

    barsHidden = true;
    weather.enviro.changeWeather(0.5f, 1000.0f, true);
    EXPECT_TRUE(line.isVisible());
    // One step more than the whole intervals in 5000 ms, so the forecast's time is surely passed:
    // an interval of 20 ms would give 251 steps, or 5020 ms.
    for (int t = 0; t < 5000 / weather.intervalMs + 1; ++t)
        weather.enviro.update(false);
    EXPECT_FALSE(isShown(*line.product()->window())) << "hidden when the forecast runs out";
    // The forecast is declared after the weather and destroyed before it, so it is detached first
    // to leave no dangling pointer.
    weather.enviro.setForecastView(nullptr);
}
