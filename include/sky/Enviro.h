#pragma once
// Time of day and weather, as far as the world needs them before the sky and weather engine
// exists: the colours of the hour the world starts at (10:00, clear sky) and the kinds of change
// notice. The clock, the sun's position, the weather and the change signal come with that engine,
// which takes this class over; until then every value stays that of the start.

#include "utils/Math3D.h"

class Enviro {
  public:
    // What a change notice is about.
    enum ENotifyProperty {
        Time = 1,
        Sky = 2,
        Snowfall = 3,
        Wind = 4,
        Turbulence = 5,
        SkyDb = 6,
        Lighting = 7,
        BadWeather = 8,
    };

    // The one instance, created on first use.
    static Enviro* instance();

    // Hours, 10.0 at the start.
    float getTimeOfDay() const { return timeOfDay_; }
    // The three light colours of the hour, brightest first: r, g, b each.
    void getLightColors(float out[9]) const;
    // The three colours the terrain shades its ground with: r, g, b each.
    void getTerrainColors(float out[9]) const;
    // The daylight tint of the hour (r, g, b): the morning colour up to 8 h, the noon colour at
    // 12.5 h, the evening colour from 17 h, blended in between.
    Point3D getDaylightColor() const;
    // The sun's zenith angle and azimuth in radians. Without the sun computation both are 0 (the
    // sun overhead).
    void getSunAngles(float& zenith, float& azimuth) const;

  private:
    Enviro() = default;

    float timeOfDay_ = 10.0f;
};
