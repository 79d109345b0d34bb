/*
 * Holds the weather and the time of day and derives the rest of the environment from them.
 * update() works in a fixed order: wind, weather transition, forecast text, then turbidity,
 * snowfall and fog from the new bad weather, and last the clock, which moves the sun. The wind
 * therefore uses the bad weather of the previous step. Setters store a value and notify, but what
 * update() derives, such as wind, turbidity and snowfall, is overwritten by its next call.
 */
#include "sky/Enviro.h"

#include "SkyTime.h"
#include "sky/ForecastView.h"

#include <algorithm>
#include <cmath>

namespace {

Enviro* g_instance = nullptr;
// Update calls of all instances; drives the phases of the gusts.
int g_updateCalls = 0;

constexpr int kDefaultIntervalMs = 8;
constexpr float kGustPhase = 350.0f;
constexpr float kMsPerHour = 3600000.0f;
constexpr float kFogStart = 0.2f; // bad weather from which fog thickens
constexpr float kFogRange = 0.8f;
constexpr float kFogFloor = 0.2f;
constexpr float kClearTurbidity = 2.0f;
constexpr float kStormTurbidityGain = 6.0f;
constexpr float kSunnyBelow = 0.3f;
constexpr float kSnowfallBelow = 0.8f;

} // namespace

Enviro::Enviro()
    : sunAngles_(new sky::SunAngles), skyLight_(new sky::SkyLightModel), clock_(sky::steadyMilliseconds),
      interval_([] { return kDefaultIntervalMs; })
{
    skyLight_->setTurbidity(turbidity_);
    tweakables_.add("TimeWarp", &timeWarp_, 0.0f, 1000.0f, 10.0f, "General");
    tweakables_.add("Time", &timeOfDay_, 4.0f, 21.0f, 1.0f, "General");
    // Instances form a chain: the newest answers instance(), and its destructor puts the previous
    // one back. This relies on destruction in reverse order.
    previousInstance_ = g_instance;
    g_instance = this;
    // 0 means that no clock reading exists yet; update() then takes the first reading as its
    // start, so the time before it does not count.
    lastClockTick_ = 0;
    // Gives the sun and the colours valid values before the first update().
    computeSun();
}

Enviro::~Enviro()
{
    if (g_instance == this)
        g_instance = previousInstance_;
}

Enviro* Enviro::instance()
{
    return g_instance;
}

void Enviro::getTime(int& hours, int& minutes) const
{
    const float h = std::floor(timeOfDay_);
    hours = static_cast<int>(h);
    // The fraction is cut, not rounded: 14.75 gives 14 and 45.
    minutes = static_cast<int>((timeOfDay_ - h) * 60.0f);
}

void Enviro::getSunAngles(float& zenith, float& azimuth) const
{
    zenith = sunAngles_->zenith();
    azimuth = sunAngles_->azimuth();
}

void Enviro::getLightColors(float out[9]) const
{
    std::copy(lightColors_, lightColors_ + 9, out);
}

void Enviro::getSavedLightColors(float out[9]) const
{
    std::copy(savedLightColors_, savedLightColors_ + 9, out);
}

void Enviro::getTerrainColors(float out[9]) const
{
    std::copy(terrainColors_, terrainColors_ + 9, out);
}

void Enviro::getSkyTone(float& gamma, float& rgbExposure, float& luminanceExposure) const
{
    gamma = tone_.gamma;
    rgbExposure = tone_.rgbExposure;
    luminanceExposure = tone_.luminanceExposure;
}

void Enviro::getSkyColor(float zenith, float azimuth, float& r, float& g, float& b) const
{
    skyLight_->getRGB(zenith, azimuth, tone_, r, g, b);
}

// ---- setters ----

void Enviro::setTimeOfDay(float hours)
{
    // Stores the hour as given. The clamp and the new sun position come with advanceClock(), which
    // update(true) runs at once.
    timeOfDay_ = hours;
    notify(Time);
}

void Enviro::setTime(int hours, int minutes)
{
    timeOfDay_ = static_cast<float>(hours) + static_cast<float>(minutes) / 60.0f;
    notify(Time);
}

void Enviro::setTimeWarp(float warp)
{
    timeWarp_ = warp;
    notify(Time);
}

void Enviro::setTurbidity(float turbidity)
{
    turbidity_ = turbidity;
    skyLight_->setTurbidity(turbidity);
    notify(Sky);
}

void Enviro::setSkyTone(float gamma, float rgbExposure, float luminanceExposure)
{
    tone_.gamma = gamma;
    tone_.rgbExposure = rgbExposure;
    tone_.luminanceExposure = luminanceExposure;
    notify(Sky);
}

void Enviro::setBadWeather(float badWeather)
{
    // A running transition replaces this value in the next update(), and values outside 0 to 1 are
    // clamped there.
    badWeather_ = badWeather;
    notify(BadWeather);
}

void Enviro::setSnowfall(float snowfall)
{
    snowfall_ = snowfall;
    notify(Snowfall);
}

void Enviro::setWind(float wind)
{
    wind_ = wind;
    notify(Wind);
}

void Enviro::setTurbulence(int turbulence)
{
    turbulence_ = turbulence;
    notify(Turbulence);
}

void Enviro::setSkyDb(int skyDb)
{
    skyDb_ = skyDb;
    notify(SkyDb);
}

// ---- per tick ----

void Enviro::updateWind()
{
    const int n = ++g_updateCalls;
    const float c = static_cast<float>(n);
    // Swells from 0 to its peak in about 1571 calls and back, scaled by the bad weather, so clear
    // weather has no wind.
    wind_ = std::fabs(std::sin(0.001f * c)) * badWeather_;
    const float g = wind_ * kGustPhase;
    windVector_.x = wind_ * 12.0f * std::sin(g + 1.15f * c);
    // Zero or downward as long as the bad weather is not negative.
    windVector_.y = wind_ * -4.6f * std::fabs(std::cos(0.8f * static_cast<float>(n)));
    windVector_.z = wind_ * (7.2f * std::cos(1.1f * c / 180.0f + g) + 12.2f * std::sin(1.15f * c / 180.0f + g));
}

void Enviro::updateTransition(int intervalMs)
{
    if (transitionElapsed_ < transitionDuration_) {
        // With 100 ms in steps of 8 the 13th step reaches 104, the fraction is cut to 1, and later
        // calls skip this block.
        transitionElapsed_ += intervalMs;
        // The last step may pass the end of the transition; it stops at the target rather than
        // beyond it.
        const float f =
            std::min(1.0f, static_cast<float>(transitionElapsed_) / static_cast<float>(transitionDuration_));
        badWeather_ = transitionStart_ + f * (transitionTarget_ - transitionStart_);
    }
    badWeather_ = std::clamp(badWeather_, 0.0f, 1.0f);
}

void Enviro::updateForecast(int intervalMs)
{
    // Zero or less means that no forecast is running.
    if (forecastCountdown_ <= 0)
        return;
    // Repeated in each step of the countdown, so the other line stays hidden while the forecast is
    // up.
    if (forecastView_)
        forecastView_->hideNowPlaying();
    forecastCountdown_ -= intervalMs;
    // A countdown that lands exactly on 0 is over too; otherwise the line would never go away.
    if (forecastCountdown_ <= 0) {
        forecastCountdown_ = -1;
        if (forecastView_)
            forecastView_->hide();
    }
}

void Enviro::advanceClock(uint32_t now)
{
    // Unsigned subtraction gives the right span even when the millisecond counter wraps.
    const uint32_t dt = now - lastClockTick_;
    // The warp multiplies real time: 3600 ms at warp 1000 add one hour.
    timeOfDay_ += timeWarp_ * static_cast<float>(dt) / kMsPerHour;
    // The day stops at its last hour instead of starting over.
    timeOfDay_ = std::clamp(timeOfDay_, kMinHour, kMaxHour);
    computeSun();
    // Must follow computeSun(), which sets the zenith it reads.
    scattering_.update(sunAngles_->zenith());
    lastClockTick_ = now;
    notify(Time);
}

void Enviro::update(bool force)
{
    updateWind();
    const int intervalMs = interval_();
    updateTransition(intervalMs);
    updateForecast(intervalMs);

    // Runs from 2 in clear weather to 8 in the worst.
    turbidity_ = std::fabs(badWeather_) * kStormTurbidityGain + kClearTurbidity;
    skyLight_->setTurbidity(turbidity_);
    notify(Sky);
    snowfall_ = badWeather_;
    // Bad weather 0.2 gives 1, 0.6 gives 0.5, and from 0.84 on the floor of 0.2 holds.
    if (badWeather_ >= kFogStart && badWeather_ <= 1.0f)
        fFogClampMin_ = std::max(kFogFloor, 1.0f - (badWeather_ - kFogStart) / kFogRange);
    else
        fFogClampMin_ = 1.0f;
    notify(Sky);

    const uint32_t now = clock_();
    if (lastClockTick_ == 0)
        lastClockTick_ = now;
    const uint32_t dt = now - lastClockTick_;
    // A span that is too short is not lost: lastClockTick_ stays put, so it grows until the step
    // is reached. With force and a warp of 0 the sun is recomputed for the stored hour.
    if (force || (dt >= kClockStepMs && timeWarp_ != 0.0f))
        advanceClock(now);
}

void Enviro::changeWeather(float target, float durationMs, bool announce)
{
    transitionTarget_ = target;
    // Starting from the current value lets a new change replace a running one without a jump.
    transitionStart_ = badWeather_;
    transitionDuration_ = static_cast<int>(durationMs);
    transitionElapsed_ = 0;
    forecastCountdown_ = kForecastMs;
    // A change without a duration (under a millisecond after truncation) never runs: the bad
    // weather keeps its value. Callers that want the weather at once use setBadWeather.

    if (!announce)
        return;
    // The target decides, not the current weather. The limits belong to the worse class: 0.3
    // already announces snowfall, 0.8 heavy snowfall.
    const char* line = target < kSunnyBelow      ? "Mostly sunny with partial clouds"
                       : target < kSnowfallBelow ? "Upcoming snowfall"
                                                 : "Heavy snowfall and fog";
    if (forecastView_) {
        forecastView_->setTexts(std::string("Today's weather: ") + line, "Press F4 to change time & weather (BETA)");
        forecastView_->hideNowPlaying();
        forecastView_->showIfCinemaBarsHidden();
    }
}
