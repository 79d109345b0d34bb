#include "sky/Enviro.h"

#include <algorithm>

Enviro* Enviro::instance()
{
    static Enviro enviro;
    return &enviro;
}

Point3D Enviro::getDaylightColor() const
{
    const Point3D morning(250.0f / 255.0f, 236.0f / 255.0f, 216.0f / 255.0f);
    const Point3D noon(200.0f / 255.0f, 221.0f / 255.0f, 255.0f / 255.0f);
    const Point3D evening(253.0f / 255.0f, 222.0f / 255.0f, 191.0f / 255.0f);
    const float m = std::clamp((timeOfDay_ - 8.0f) / 9.0f, 0.0f, 1.0f);
    if (m < 0.5f) {
        const float s = 1.0f - 2.0f * m;
        return morning * s + noon * (1.0f - s);
    }
    const float s = 1.0f - 2.0f * (m - 0.5f);
    return noon * s + evening * (1.0f - s);
}

void Enviro::getLightColors(float out[9]) const
{
    // Mostly white, a little of the daylight tint, each colour a step darker than the one before.
    const Point3D tint = getDaylightColor();
    const float base[3] = {1.0f, 0.95f, 0.9f};
    for (int k = 0; k < 3; ++k) {
        out[3 * k + 0] = 0.15f * tint.x + 0.85f * base[k];
        out[3 * k + 1] = 0.15f * tint.y + 0.85f * base[k];
        out[3 * k + 2] = 0.15f * tint.z + 0.85f * base[k];
    }
}

void Enviro::getTerrainColors(float out[9]) const
{
    // The rock brown does not change with the hour.
    for (int k = 0; k < 3; ++k) {
        out[3 * k + 0] = 90.0f / 255.0f;
        out[3 * k + 1] = 70.0f / 255.0f;
        out[3 * k + 2] = 57.0f / 255.0f;
    }
}

void Enviro::getSunAngles(float& zenith, float& azimuth) const
{
    zenith = 0.0f;
    azimuth = 0.0f;
}
