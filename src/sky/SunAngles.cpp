#include "sky/SunAngles.h"

#include <erfa.h>

#include <cmath>

namespace sky {

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr float kStoredDegToRad = 0.017453292f; // the factor the stored angles are scaled with
constexpr float kHalfPi = 1.5707963267948966f;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kSunRadiusDeg = 0.26667;
constexpr double kStandardPressure = 1010.0;   // millibars
constexpr double kStandardTemperature = 283.0; // kelvin

// Atmospheric refraction of the apparent elevation e0 (degrees), the correction of the
// published solar position algorithm; used only when a pressure is given.
double refraction(double pressure, double temperature, double atmosRefract, double e0)
{
    if (pressure <= 0.0 || e0 < -(kSunRadiusDeg + atmosRefract))
        return 0.0;
    return (pressure / kStandardPressure) * (kStandardTemperature / (273.0 + temperature)) * 1.02 /
           (60.0 * std::tan(kDegToRad * (e0 + 10.3 / (e0 + 5.11))));
}

} // namespace

int validateSunInput(const SunInput& in)
{
    if (in.year < -2000 || in.year > 6000)
        return kSunBadYear;
    if (in.month < 1 || in.month > 12)
        return kSunBadMonth;
    if (in.day < 1 || in.day > 31)
        return kSunBadDay;
    if (in.hour < 0 || in.hour > 24)
        return kSunBadHour;
    if (in.minute < 0 || in.minute > 59)
        return kSunBadMinute;
    if (in.second < 0 || in.second > 59)
        return kSunBadSecond;
    if (in.hour == 24 && in.minute > 0)
        return kSunBadMinute;
    if (in.hour == 24 && in.second > 0)
        return kSunBadSecond;
    if (std::fabs(in.deltaT) > 8000.0)
        return kSunBadDeltaT;
    if (std::fabs(in.timeZone) > 12.0)
        return kSunBadTimeZone;
    if (std::fabs(in.longitude) > 180.0)
        return kSunBadLongitude;
    if (std::fabs(in.latitude) > 90.0)
        return kSunBadLatitude;
    return kSunOk;
}

int solarPosition(const SunInput& in, double& zenithDeg, double& azimuthEastOfNorthDeg)
{
    const int error = validateSunInput(in);
    if (error != kSunOk)
        return error;

    // Universal time from the local time; UT1 is taken equal to it and TT = UT + delta T.
    double jd0 = 0.0, mjd = 0.0;
    if (eraCal2jd(in.year, in.month, in.day, &jd0, &mjd) < 0)
        return kSunBadDay;
    const double dayFraction = (in.hour + in.minute / 60.0 + in.second / 3600.0 - in.timeZone) / 24.0;
    const double ut1 = mjd + dayFraction;
    const double tt = ut1 + in.deltaT / kSecondsPerDay;

    // The Earth's place, the precession-nutation of the date and the Earth's rotation, combined
    // with the observer's place into one set of star-independent parameters.
    double pvh[2][3], pvb[2][3];
    eraEpv00(jd0, tt, pvh, pvb);
    double bpn[3][3];
    eraPnm06a(jd0, tt, bpn);
    double x = 0.0, y = 0.0;
    eraBpn2xy(bpn, &x, &y);
    const double s = eraS06(jd0, tt, x, y);
    const double theta = eraEra00(jd0, ut1);
    const double sp = eraSp00(jd0, tt);
    eraASTROM astrom;
    eraApco(jd0, tt, pvb, pvh[0], x, y, s, theta, in.longitude * kDegToRad, in.latitude * kDegToRad, in.elevation, 0.0,
            0.0, sp, 0.0, 0.0, &astrom);

    // The sun seen from the observer (parallax included, since the observer's own heliocentric
    // place is used), then aberration, then into the intermediate system and to the horizon.
    double toSun[3], aberrated[3], cirs[3];
    eraSxp(-1.0, astrom.eh, toSun);
    eraAb(toSun, astrom.v, astrom.em, astrom.bm1, aberrated);
    eraRxp(astrom.bpn, aberrated, cirs);
    double ri = 0.0, di = 0.0;
    eraC2s(cirs, &ri, &di);
    double aob = 0.0, zob = 0.0, hob = 0.0, dob = 0.0, rob = 0.0;
    eraAtioq(ri, di, &astrom, &aob, &zob, &hob, &dob, &rob);

    const double e0 = 90.0 - zob / kDegToRad;
    const double e = e0 + refraction(in.pressure, in.temperature, in.atmosRefract, e0);
    zenithDeg = 90.0 - e;
    azimuthEastOfNorthDeg = eraAnp(aob) / kDegToRad;
    return kSunOk;
}

void splitTimeOfDay(float timeOfDay, int& hour, int& minute, int& second)
{
    hour = static_cast<int>(std::floor(timeOfDay));
    const float hundredths = (timeOfDay - static_cast<float>(hour)) * 100.0f;
    minute = static_cast<int>(hundredths * 60.0f / 100.0f);
    second = static_cast<int>((hundredths - std::floor(hundredths)) * 100.0f * 60.0f / 100.0f);
}

void placeSun(float zenith, float azimuth, float distance, Point3D& position, Point3D& lightDirection)
{
    position.set(distance * std::sin(zenith) * std::cos(azimuth), distance * std::cos(zenith),
                 distance * std::sin(zenith) * std::sin(azimuth));
    lightDirection = -position / std::sqrt(position.magsquared());
}

int SunAngles::compute(const SunInput& in)
{
    double zenithDeg = 0.0, azimuthDeg = 0.0;
    const int error = solarPosition(in, zenithDeg, azimuthDeg);
    if (error != kSunOk)
        return error;
    // The astronomers' azimuth is measured from south towards west.
    double astronomers = azimuthDeg - 180.0;
    if (astronomers < 0.0)
        astronomers += 360.0;
    zenith_ = static_cast<float>(zenithDeg) * kStoredDegToRad;
    azimuth_ = static_cast<float>(astronomers) * kStoredDegToRad + kHalfPi;
    return kSunOk;
}

} // namespace sky
