#pragma once
// A mid-afternoon sun from the south-east, a clear sky and the scattering of a clean atmosphere:
// the sky state the terrain pictures of the tests and benchmarks are lit with.

#include "gfx/SkyShaderState.h"
#include "utils/Math3D.h"

#include <cmath>

namespace qbtest {

inline void afternoonSky(SkyShaderState& sky)
{
    Point3D sun(2600.0f, 2400.0f, 3300.0f);
    sun = sun * (4900.0f / std::sqrt(sun.magsquared()));
    const Point3D light = -sun * (1.0f / 4900.0f);
    sky.lightDirection[0] = light.x;
    sky.lightDirection[1] = light.y;
    sky.lightDirection[2] = light.z;
    sky.sunPosition[0] = sun.x;
    sky.sunPosition[1] = sun.y;
    sky.sunPosition[2] = sun.z;
    sky.sunTheta = std::acos(sun.y / 4900.0f);
    sky.sunAzimuth = std::atan2(sun.z, sun.x);
    const float rayleigh[3] = {6.95e-6f, 1.18e-5f, 2.44e-5f};
    const float mie[3] = {2.0e-4f, 2.2e-4f, 2.6e-4f};
    for (int c = 0; c < 3; ++c) {
        sky.betaRayleigh[c] = rayleigh[c];
        sky.betaRayleighAngular[c] = rayleigh[c] * 3.0f / (16.0f * 3.14159265f);
        sky.betaMie[c] = mie[c];
        sky.betaMieAngular[c] = mie[c] / (4.0f * 3.14159265f);
    }
    sky.sunColor[0] = 0.95f;
    sky.sunColor[1] = 0.88f;
    sky.sunColor[2] = 0.78f;
    sky.daylightColor[0] = 0.86f;
    sky.daylightColor[1] = 0.9f;
    sky.daylightColor[2] = 1.0f;
}

} // namespace qbtest
