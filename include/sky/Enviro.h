#pragma once
// The world's time of day and weather: the clock and its speed, the bad-weather amount and its
// timed transitions, the gusting wind, the snowfall, the sky's turbidity, the sun's angles and
// position with the light colours of the hour, the scattering coefficients, and a few values the
// renderer parks here. The hub owns the one instance and advances it once per tick; everyone else
// reads the accessors. Listeners (terrain, skinned models) connect a member function taking an
// ENotifyProperty and are told which property changed, in connection order.
//
// Calling order users rely on: set time and weather, update(true), then read angles, colours and
// the light direction.

#include "frostgui/core/Signal.h"
#include "sky/ScatteringParams.h"
#include "sky/SkyLightModel.h"
#include "sky/SunAngles.h"
#include "utils/Math3D.h"

#include <cstdint>
#include <functional>
#include <memory>

class ForecastView;

// What a change notice is about (the values are part of the interface).
struct EnviroNotify {
    enum ENotifyProperty {
        Time = 1, // time of day or warp set, or the clock advanced
        Sky = 2,  // turbidity or sky tone set; twice in every update
        Snowfall = 3,
        Wind = 4,
        Turbulence = 5,
        SkyDb = 6,
        Lighting = 7, // never sent; listeners treat it as Time
        BadWeather = 8,
    };
};

class Enviro : public EnviroNotify, public Frost::Signal1<EnviroNotify::ENotifyProperty> {
  public:
    // Real-time milliseconds (the clock's pace) and the engine's current update interval in ms.
    using MillisecondSource = std::function<uint32_t()>;
    using IntervalSource = std::function<int()>;

    static constexpr float kMinHour = 7.0f;
    static constexpr float kMaxHour = 17.2f;
    static constexpr float kSunDistance = 4900.0f;
    static constexpr uint32_t kClockStepMs = 500;
    static constexpr int kForecastMs = 5000;

    // Computes the sun once and becomes the instance() (the last one constructed).
    Enviro();
    // Disconnects every listener; if it was the instance(), the one that was the instance before
    // it (still alive, as a test's own inside the hub) is again.
    ~Enviro();
    Enviro(const Enviro&) = delete;
    Enviro& operator=(const Enviro&) = delete;

    // The live instance; null when none exists.
    static Enviro* instance();

    // ---- seams (the hub sets them; the defaults are a steady clock and 8 ms) ----
    void setClockSource(MillisecondSource source) { clock_ = std::move(source); }
    void setIntervalSource(IntervalSource source) { interval_ = std::move(source); }
    // Not owned; null shows the forecast nowhere.
    void setForecastView(ForecastView* view) { forecastView_ = view; }

    // ---- per tick ----
    // Wind, weather transition, forecast countdown, turbidity, snowfall and fog clamp every call;
    // the clock advances (sun, colours and scattering recomputed) when force is set, or when at
    // least 500 ms of real time passed and the time warp is not 0.
    void update(bool force);
    // Starts a transition of the bad weather to target over durationMs (at once when <= 0) and
    // the 5000-ms forecast countdown; with announce the forecast line is shown.
    void changeWeather(float target, float durationMs, bool announce);
    // Ends a running weather transition where it stands (a world that opens sets its own weather
    // and must not inherit the last one's change).
    void stopWeatherChange() { transitionDuration_ = transitionElapsed_ = 0; }
    // Sun angles, position, light direction, light, terrain and saved colours from the hour.
    void computeSun();
    // Calls every connected slot with p, in connection order.
    void notify(ENotifyProperty p) { emit(p); }

    // ---- accessors ----
    float getTimeOfDay() const { return timeOfDay_; }
    float getTimeWarp() const { return timeWarp_; }
    // hours = floor(time), minutes truncated (never 60).
    void getTime(int& hours, int& minutes) const;
    void getSunAngles(float& zenith, float& azimuth) const;
    Point3D getSunPosition() const { return sunPosition_; }
    // Unit vector from the sun towards the origin.
    Point3D getLightDirection() const { return lightDirection_; }
    void getLightColors(float out[9]) const;
    void getSavedLightColors(float out[9]) const;
    void getTerrainColors(float out[9]) const;
    // The tint of the hour: morning up to 8 h, noon at 12.5 h, evening from 17 h, blended between.
    Point3D getDaylightColor() const;
    // The sky colour in a view direction (radians, azimuth as the sun's); not clamped.
    void getSkyColor(float zenith, float azimuth, float& r, float& g, float& b) const;
    void getSkyTone(float& gamma, float& rgbExposure, float& luminanceExposure) const;
    Point3D getShadowColor() const { return shadowColor_; }
    float getTurbidity() const { return turbidity_; }
    float getBadWeather() const { return badWeather_; }
    float getSnowfall() const { return snowfall_; }
    float getWind() const { return wind_; }
    Point3D getWindVector() const { return windVector_; }
    int getTurbulence() const { return turbulence_; }
    int getSkyDb() const { return skyDb_; }
    float getFogClampMin() const { return fFogClampMin_; }
    ScatteringParams& getScattering() { return scattering_; }
    const ScatteringParams& getScattering() const { return scattering_; }
    // Milliseconds left of the forecast line, -1 when idle.
    int getForecastCountdown() const { return forecastCountdown_; }

    // ---- setters: store, then notify; none recomputes the sun (update(true) does) ----
    void setTimeOfDay(float hours);
    void setTime(int hours, int minutes);
    void setTimeWarp(float warp);
    void setTurbidity(float turbidity);
    void setSkyTone(float gamma, float rgbExposure, float luminanceExposure);
    void setBadWeather(float badWeather);
    void setSnowfall(float snowfall);
    void setWind(float wind);
    void setTurbulence(int turbulence);
    void setSkyDb(int skyDb);
    // Stored without a notice.
    void setShadowColor(float r, float g, float b) { shadowColor_.set(r, g, b); }

    // Lower clamp of the fog shader; game states write it directly, every update overwrites it.
    float fFogClampMin_ = 1.0f;

  private:
    void updateWind();
    void updateTransition(int intervalMs);
    void updateForecast(int intervalMs);
    void advanceClock(uint32_t now);

    ScatteringParams scattering_;
    int forecastCountdown_ = -1;
    float transitionTarget_ = 0.0f;
    int transitionDuration_ = 0;
    int transitionElapsed_ = 0;
    float transitionStart_ = 0.0f;
    std::unique_ptr<sky::SunAngles> sunAngles_;
    std::unique_ptr<sky::SkyLightModel> skyLight_;
    float timeOfDay_ = 10.0f;
    float timeWarp_ = 1.0f;
    Point3D sunPosition_;
    Point3D lightDirection_;
    sky::SkyTone tone_;
    float lightColors_[9] = {};
    float terrainColors_[9] = {};
    float savedLightColors_[9] = {};
    Point3D shadowColor_;
    float turbidity_ = 4.0f;
    float badWeather_ = 0.0f;
    int turbulence_ = 0;
    int skyDb_ = 0;
    float snowfall_ = 0.0f;
    float wind_ = 0.0f;
    Point3D windVector_;
    uint32_t lastClockTick_ = 0;

    MillisecondSource clock_;
    IntervalSource interval_;
    ForecastView* forecastView_ = nullptr;
    Enviro* previousInstance_ = nullptr;
    TweakableOwner tweakables_;
};
