/*
 * Lets the player read and change the time of day and the weather, and shows a short forecast
 * line. TimeHUD works on a WeatherClock, behind which liveWeatherClock() puts the running Enviro.
 * Data flows both ways: refresh() copies the clock into the controls, and the controls' handlers
 * write back to the clock, with refreshing_ keeping the first from setting off the second.
 * TimeMiniForecast passes texts on to a TimeMiniHUD and asks its callbacks about the rest of the
 * screen.
 */
#include "ui/screens/TimeScreens.h"

#include "utils/Log.h"

#include "sky/Enviro.h"
#include "ui/screens/ScreenSupport.h"
#include "ui/widgets/QbSpinBox.h"

#include "frostgui/core/Layouter.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/Slideable.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/core/WindowManager.h"

#include <cstdio>

using namespace Frost;
using namespace screens;

namespace {

// Where the window stands until it is built.
const Rectangle kTimeUnbuilt(300, 0, 600, 280);
const Rectangle kTimePanelRectangle(0, 0, 300, 400);

// The slider counts in hundredths of the clock's weather value, so 100 stands for 1.0.
constexpr int kSliderMax = 100;
constexpr int kSliderTicks = 10;

// Asks for the Enviro on every call and keeps no pointer, so it may be created before the Enviro
// and used after it is gone. Without one, reading gives 0:00 and weather 0, and writing does
// nothing.
class EnviroClock : public WeatherClock {
  public:
    void getTime(int& hours, int& minutes) const override
    {
        // Set first so that the caller gets defined values even when there is no Enviro.
        hours = minutes = 0;
        if (Enviro* e = Enviro::instance())
            e->getTime(hours, minutes);
    }
    void setTime(int hours, int minutes) override
    {
        if (Enviro* e = Enviro::instance())
            e->setTime(hours, minutes);
    }
    float getBadWeather() const override
    {
        Enviro* e = Enviro::instance();
        return e ? e->getBadWeather() : 0.0f;
    }
    void changeWeather(float target, float durationMs, bool announce) override
    {
        if (Enviro* e = Enviro::instance())
            e->changeWeather(target, durationMs, announce);
    }
};

} // namespace

// Takes the weather value in whole tenths, 0 to 10: a value of 0.35 is class 3, "Light Snowfall".
// Anything outside that range gives an empty text.
std::string weatherClassName(int c)
{
    switch (c) {
    case 0:
        return "Perfect Nice";
    case 1:
    case 2:
        return "Good conditions";
    case 3:
    case 4:
    case 5:
        return "Light Snowfall";
    case 6:
    case 8:
        return "Medium Bad Weather";
    case 7:
        return "Light Bad Weather";
    case 9:
        return "Bad Weather";
    case 10:
        return "Heavy Bad Weather";
    default:
        return "";
    }
}

WeatherClock& liveWeatherClock()
{
    // Created at the first call and shared by all callers. The object has no data of its own, so
    // sharing it carries nothing from one user to another.
    static EnviroClock clock;
    return clock;
}

// ---- TimeHUD

TimeHUD::TimeHUD()
    : FrameWindow(kTimeUnbuilt, nullptr, ""), title_(std::make_unique<StaticText>(nullptr, "")),
      timeHeading_(std::make_unique<StaticText>(nullptr, "")),
      weatherHeading_(std::make_unique<StaticText>(nullptr, "")),
      weatherClass_(std::make_unique<StaticText>(nullptr, "")),
      hint_(std::make_unique<StaticText>(nullptr, screenText(" [Hide (F4)] "))),
      hour_(std::make_unique<QbSpinBox>(nullptr, 0)), minute_(std::make_unique<QbSpinBox>(nullptr, 0)),
      slider_(std::make_unique<Slider>(nullptr, 0, Rectangle(0, 0, 150, 32)))
{
}

// Takes the frame out of the window manager and detaches the panel before destroying it. The
// controls are members and go after this body, so the panel never holds controls that are already
// destroyed.
TimeHUD::~TimeHUD()
{
    WindowManager::instance()->removeWindow(this);
    setClientWindow(nullptr);
    panel_.reset();
}

void TimeHUD::build()
{
    loadLook(kHudSkin, "framelesswindow");
    enableMoving();
    panel_ = std::make_unique<Panel>(kTimePanelRectangle, this, "");
    panel_->loadLook(kHudSkin, "panel_grey");
    refresh(); // nothing is connected yet

    // Range and ticks are set before the slider's signal is connected, so a value corrected to fit
    // the range cannot start a weather change.
    slider_->setRange(0, kSliderMax);
    slider_->setTickSpacing(kSliderTicks);
    slider_->loadLook(kHudElements, "slider");
    // Both spin boxes share one handler, which reads the two values itself, because a change in
    // one may require a change in the other.
    hour_->valueChanged.connect(this, &TimeHUD::onTimeChanged);
    minute_->valueChanged.connect(this, &TimeHUD::onTimeChanged);
    slider_->valueChanged.connect(this, &TimeHUD::onWeatherChanged);
    hour_->loadLook(kWeatherSkin, "editFieldDesc");
    minute_->loadLook(kWeatherSkin, "editFieldDesc");

    title_->loadLook(kWeatherSkin, "text_titel");
    weatherClass_->loadLook(kWeatherSkin, "text_small");
    timeHeading_->loadLook(kWeatherSkin, "text_small_headline");
    weatherHeading_->loadLook(kWeatherSkin, "text_small_headline");
    hint_->loadLook(kWeatherSkin, "text_small_headline");
    title_->setText(screenText("Dynamic Climate Control"));
    weatherClass_->setText(screenText("current weather"));
    timeHeading_->setText(screenText("Time Control (click to change)"));
    weatherHeading_->setText(screenText("Weather Control (use the slider)"));
    hint_->setText(screenText("Press F4 to hide"));

    const Vector2 screen = screens::screenSize();
    setPosition(Vector2(0.5f * screen.x - 0.5f * kWidth, kTop));
    setSize(Vector2(kWidth, kHeight));
    // The columns are symmetrical and add up to 500: hour and minute sit in the two columns of 64,
    // with two empty ones of 32 between them. The weather name and the slider span three columns
    // each, which is 250 for either half.
    layouter_ = &screens::giveGrid(*panel_, {154, 64, 32, 32, 64, 154}, {80, 30, 30, 30, 30, 30});
    screens::addCell(*panel_, *title_, 0, 0, 6);
    screens::addCell(*panel_, *timeHeading_, 0, 1, 6);
    screens::addCell(*panel_, *hour_, 1, 2);
    screens::addCell(*panel_, *minute_, 4, 2);
    screens::addCell(*panel_, *weatherHeading_, 0, 3, 6);
    screens::addCell(*panel_, *weatherClass_, 0, 4, 3);
    screens::addCell(*panel_, *slider_, 3, 4, 3);
    screens::addCell(*panel_, *hint_, 0, 5, 6);
    screens::putOnScreen(*this, *panel_, *layouter_);
}

void TimeHUD::refresh()
{
    // Setting a control notifies its handlers; opening the window must neither set the time
    // (with the stale hour of the spin box in between) nor restart the weather change.
    refreshing_ = true;
    int hours = 0, minutes = 0;
    clock().getTime(hours, minutes);
    // Both boxes are set while the guard is up, so the half-updated pair between these two lines
    // never reaches the clock.
    minute_->setValue(minutes);
    hour_->setValue(hours);
    minute_->updateText();
    hour_->updateText();
    const float badWeather = clock().getBadWeather();
    // Both casts cut off the fraction: 0.58 puts the slider at about 58 and gives class 5, because
    // 5.8 becomes 5.
    slider_->setValue(static_cast<int>(badWeather * 100.0f));
    weatherClass_->setText(screenText(weatherClassName(static_cast<int>(badWeather * 10.0f))));
    refreshing_ = false;
}

// The passed value is ignored, since it does not say which box it came from. The boxes are first
// brought into range and then written to the clock together.
void TimeHUD::onTimeChanged(int)
{
    if (refreshing_)
        return;
    // Each correction notifies again and runs this rule once more before this call goes on.
    if (hour_->value() > kHourMax)
        hour_->setValue(kHourMax);
    if (hour_->value() < kHourMin)
        hour_->setValue(kHourMin);
    if (minute_->value() > 60) {
        // At 9 hours and 61 minutes the box goes to 0 and the hour to 10. Each step notifies, so
        // the clock is set to 9:00, then to 10:00, and once more at the end. If the hour was
        // already kHourMax, the nested call brings it back there.
        minute_->setValue(0);
        hour_->setValue(hour_->value() + 1);
    }
    clock().setTime(hour_->value(), minute_->value());
}

void TimeHUD::onWeatherChanged(int value)
{
    if (refreshing_)
        return;
    logOutput(LOG_DEBUG, "ivaL: %d\n", value);
    // Pushes the line out at once instead of leaving it in the buffer.
    std::fflush(stdout);
    // The clock gets a target and a duration, so the weather moves there gradually. The name below
    // belongs to the target and changes at once, while a later refresh() shows the weather reached
    // by then.
    clock().changeWeather(static_cast<float>(value) / 100.0f, static_cast<float>(kWeatherChangeMs), false);
    // Integer division gives the same classes as refresh(): 58 / 10 is 5.
    weatherClass_->setText(screenText(weatherClassName(value / 10)));
}

void TimeHUD::setWeatherClock(WeatherClock* clock)
{
    // Only the pointer is kept, so the clock has to exist for as long as this window uses it.
    clock_ = clock;
}

// ---- TimeMiniHUD

TimeMiniHUD::~TimeMiniHUD()
{
    if (product_)
        product_->shutDown();
}

void TimeMiniHUD::build()
{
    product_ = new IngameInfoHUDWeather;
    product_->build(GuiProduct::kDefaultSkinFile, kWidth);
    product_->pText0_->setText(screenText(""));
    product_->window()->setPosition(Vector2(0, 2));
}

void TimeMiniHUD::setTexts(const std::string& first, const std::string& second)
{
    // Texts sent before build() are dropped, not kept for later.
    if (!product_)
        return;
    product_->pText0_->setText(screenText(first));
    product_->pText1_->setText(screenText(second));
}

void TimeMiniHUD::show()
{
    if (product_)
        product_->window()->show();
}

void TimeMiniHUD::hide()
{
    if (product_)
        product_->window()->hide();
}

bool TimeMiniHUD::isVisible() const
{
    // A line that has not been built counts as not visible.
    return product_ && product_->window()->isVisible();
}

// ---- TimeMiniForecast

TimeMiniForecast::TimeMiniForecast(TimeMiniHUD& line, Query barsHidden, Action hideJukeboxLine)
    : line_(line), barsHidden_(std::move(barsHidden)), hideJukeboxLine_(std::move(hideJukeboxLine))
{
}

void TimeMiniForecast::hideNowPlaying()
{
    // The callback is optional, and calling an empty one would fail.
    if (hideJukeboxLine_)
        hideJukeboxLine_();
}

void TimeMiniForecast::setTexts(const std::string& first, const std::string& second)
{
    line_.setTexts(first, second);
}

void TimeMiniForecast::showIfCinemaBarsHidden()
{
    // Without a query the line is shown, as if the bars were hidden. The state is asked only at
    // this moment, so bars that appear later do not hide the line from here.
    if (!barsHidden_ || barsHidden_())
        line_.show();
}

void TimeMiniForecast::hide()
{
    line_.hide();
}
