#pragma once
// The sun's topocentric zenith angle and azimuth for a local date, time and place. The
// ephemeris, precession, nutation and Earth rotation are those of the ERFA library; the input
// checks, the time split and the azimuth convention are the game's own.

#include "utils/Math3D.h"

namespace sky {

// The inputs of one solar-position computation (local civil time).
struct SunInput {
    int year = 2006, month = 4, day = 20;
    int hour = 12, minute = 0, second = 0;
    double timeZone = -9.0;    // hours east of Greenwich
    double longitude = -149.5; // degrees, east positive
    double latitude = 61.0;    // degrees, north positive
    double deltaT = 0.0;       // terrestrial minus universal time, seconds
    double elevation = 0.0;    // metres
    double pressure = 0.0;     // millibars; 0 switches the refraction correction off
    double temperature = 0.0;  // degrees Celsius
    double atmosRefract = 0.0; // refraction at sunrise, degrees (the sun's disc counts with it)
};

// Input rejection codes; 0 means the input was accepted.
enum SunInputError {
    kSunOk = 0,
    kSunBadYear = 1,
    kSunBadMonth = 2,
    kSunBadDay = 3,
    kSunBadHour = 4,
    kSunBadMinute = 5,
    kSunBadSecond = 6,
    kSunBadDeltaT = 7,
    kSunBadTimeZone = 8,
    kSunBadLongitude = 9,
    kSunBadLatitude = 10,
};

// The validation code of an input (0 when every value is in range).
int validateSunInput(const SunInput& in);

// The topocentric zenith angle and the azimuth east of north, both in degrees. Returns the
// validation code; on an error both outputs are left untouched.
int solarPosition(const SunInput& in, double& zenithDeg, double& azimuthEastOfNorthDeg);

// Splits an hour of the day into hour, minute and second: the fraction is taken as hundredths of
// an hour, minutes and seconds are truncated.
void splitTimeOfDay(float timeOfDay, int& hour, int& minute, int& second);

// The sun on a sphere of the given radius (y up) for its zenith angle and azimuth (radians), and
// the unit direction of its light (from the sun towards the origin).
void placeSun(float zenith, float azimuth, float distance, Point3D& position, Point3D& lightDirection);

class SunAngles {
  public:
    // Computes and stores the angles for the input: zenith in radians, azimuth as the
    // astronomers' azimuth (from south towards west) in radians plus pi/2. Returns the validation
    // code; on an error the previous angles stay.
    int compute(const SunInput& in);

    float zenith() const { return zenith_; }
    float azimuth() const { return azimuth_; }
    void set(float zenith, float azimuth)
    {
        zenith_ = zenith;
        azimuth_ = azimuth;
    }

  private:
    float zenith_ = 0.0f;
    float azimuth_ = 0.0f;
};

} // namespace sky
