#pragma once
// The time-of-day and weather screens. TimeHUD is the small window the player opens with F4 while
// scouting: spin boxes for the hour and the minutes, a slider for the amount of bad weather
// (0..100) and the name of its weather class. TimeMiniHUD is the forecast line at the top left
// that the weather shows for a few seconds when a change is announced; TimeMiniForecast hands it
// to the weather as its forecast view.
//
// Opening the window (refresh) only copies the current time and weather into the controls: no
// time is set and no weather change starts until the player moves a control.

#include "sky/ForecastView.h"
#include "ui/hud/InfoLayouts.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Signal.h"

#include <functional>
#include <memory>
#include <string>

namespace Frost {
class ComplexGridLayouter;
class Panel;
class QbSpinBox;
class Slider;
class StaticText;
} // namespace Frost

// The weather class of c (0..10); empty for any other number. Class 7 ("Light Bad Weather")
// lies between two "Medium Bad Weather" classes, as the game has always named them.
std::string weatherClassName(int c);

// What TimeHUD reads and changes of the time of day and the weather. The default is the live
// weather (Enviro::instance(); nothing happens without one); tests install a recording one.
class WeatherClock {
  public:
    virtual ~WeatherClock() = default;
    virtual void getTime(int& hours, int& minutes) const = 0;
    virtual void setTime(int hours, int minutes) = 0;
    virtual float getBadWeather() const = 0;
    virtual void changeWeather(float target, float durationMs, bool announce) = 0;
};
WeatherClock& liveWeatherClock();

class TimeHUD : public Frost::FrameWindow {
  public:
    static constexpr float kWidth = 500.0f;
    static constexpr float kHeight = 240.0f;
    static constexpr float kTop = 50.0f;
    static constexpr int kHourMin = 7;
    static constexpr int kHourMax = 20;
    static constexpr int kWeatherChangeMs = 5000;

    TimeHUD();
    ~TimeHUD() override;

    // Looks, texts, grid; centred horizontally at y = 50, 500 x 240; registered and hidden.
    void build();
    // Copies the time and the weather into the controls without acting on them.
    void refresh();
    // The time rule: the hour is kept in 7..20, minutes above 60 roll over into the next hour;
    // then the time of day is set from the spin boxes.
    void onTimeChanged(int value);
    // Prints "ivaL: <v>", starts a 5000-ms change to v / 100 without announcement and names the
    // weather class of v / 10.
    void onWeatherChanged(int value);

    // Not owned; null restores the live weather.
    void setWeatherClock(WeatherClock* clock);

    Frost::QbSpinBox& hourBox() { return *hour_; }
    Frost::QbSpinBox& minuteBox() { return *minute_; }
    Frost::Slider& weatherSlider() { return *slider_; }
    Frost::StaticText& weatherClassText() { return *weatherClass_; }
    Frost::StaticText& hintText() { return *hint_; }

  private:
    WeatherClock& clock() const { return clock_ ? *clock_ : liveWeatherClock(); }

    std::unique_ptr<Frost::StaticText> title_;
    std::unique_ptr<Frost::StaticText> timeHeading_;
    std::unique_ptr<Frost::StaticText> weatherHeading_;
    std::unique_ptr<Frost::StaticText> weatherClass_;
    std::unique_ptr<Frost::StaticText> hint_;
    std::unique_ptr<Frost::QbSpinBox> hour_;
    std::unique_ptr<Frost::QbSpinBox> minute_;
    std::unique_ptr<Frost::Slider> slider_;
    std::unique_ptr<Frost::Panel> panel_;
    Frost::ComplexGridLayouter* layouter_ = nullptr; // owned by the panel
    WeatherClock* clock_ = nullptr;
    bool refreshing_ = false;
};

class TimeMiniHUD : public Frost::SlotHolder {
  public:
    static constexpr float kWidth = 500.0f;

    ~TimeMiniHUD() override;
    // Placeholder text, at (0, 2), hidden.
    void build();
    // The two lines; size and place stay.
    void setTexts(const std::string& first, const std::string& second);
    void show();
    void hide();
    bool isVisible() const;

    IngameInfoHUDWeather* product() const { return product_.get(); }

  private:
    RefPtr<IngameInfoHUDWeather> product_;
};

// The weather's forecast view over the forecast line: the texts go to TimeMiniHUD, the line
// shows only while the cinema bars are hidden, and the jukebox's line hides for it.
class TimeMiniForecast : public ForecastView {
  public:
    using Query = std::function<bool()>;
    using Action = std::function<void()>;

    // barsHidden: whether the cinema bars are fully hidden; hideJukeboxLine: hides the jukebox's
    // "now playing" line (either may be empty: bars count as hidden, no line to hide).
    TimeMiniForecast(TimeMiniHUD& line, Query barsHidden, Action hideJukeboxLine);

    void hideNowPlaying() override;
    void setTexts(const std::string& first, const std::string& second) override;
    void showIfCinemaBarsHidden() override;
    void hide() override;

  private:
    TimeMiniHUD& line_;
    Query barsHidden_;
    Action hideJukeboxLine_;
};
