// The sun and the colours of the hour.
#include "sky/Enviro.h"

#include <algorithm>
#include <cmath>

namespace {

const Point3D kMorning(250.0f / 255.0f, 236.0f / 255.0f, 216.0f / 255.0f);
const Point3D kNoon(200.0f / 255.0f, 221.0f / 255.0f, 255.0f / 255.0f);
const Point3D kEvening(253.0f / 255.0f, 222.0f / 255.0f, 191.0f / 255.0f);
const Point3D kRock(90.0f / 255.0f, 70.0f / 255.0f, 57.0f / 255.0f);
// The two shares add up to 1, which keeps the mixed light colours within 0 to 1.
constexpr float kTintShare = 0.15f;
constexpr float kBaseShare = 0.85f;
const float kLightBase[3] = {1.0f, 0.95f, 0.9f};

} // namespace

Point3D Enviro::getDaylightColor() const
{
    // 8:00 gives 0, 12:30 gives 0.5 and 17:00 gives 1; outside these hours the end colour holds.
    // At 10:15 m is 0.25, an equal mix of morning and noon. Both branches meet in the noon colour,
    // so there is no jump.
    const float m = std::clamp((timeOfDay_ - 8.0f) / 9.0f, 0.0f, 1.0f);
    if (m < 0.5f) {
        const float s = 1.0f - 2.0f * m;
        return kMorning * s + kNoon * (1.0f - s);
    }
    const float s = 1.0f - 2.0f * (m - 0.5f);
    return kNoon * s + kEvening * (1.0f - s);
}

void Enviro::computeSun()
{
    // The game's fixed date and place: 20 April 2006 in the mountains at 61 degrees north.
    sky::SunInput in;
    sky::splitTimeOfDay(timeOfDay_, in.hour, in.minute, in.second);
    sunAngles_->compute(in);

    // The angles must be computed first, as the sun's position, the light direction and the sky
    // model all use them.
    const float z = sunAngles_->zenith(), a = sunAngles_->azimuth();
    sky::placeSun(z, a, kSunDistance, sunPosition_, lightDirection_);
    skyLight_->setSunAngles(z, a);

    const Point3D tint = getDaylightColor();
    for (int k = 0; k < 3; ++k) {
        lightColors_[3 * k + 0] = kTintShare * tint.x + kBaseShare * kLightBase[k];
        lightColors_[3 * k + 1] = kTintShare * tint.y + kBaseShare * kLightBase[k];
        lightColors_[3 * k + 2] = kTintShare * tint.z + kBaseShare * kLightBase[k];
        // The terrain takes the same rock colour three times, whatever the hour.
        terrainColors_[3 * k + 0] = kRock.x;
        terrainColors_[3 * k + 1] = kRock.y;
        terrainColors_[3 * k + 2] = kRock.z;
    }
    // The saved copy is renewed with each computation.
    std::copy(lightColors_, lightColors_ + 9, savedLightColors_);
}
