/*
 * Copies the sky's current light, sun, scattering and weather values out of Enviro into the flat
 * state the sky shaders read. It computes nothing itself, so the state is a snapshot and has to be
 * filled again after Enviro changes.
 */
#include "sky/SkySync.h"

#include "gfx/SkyShaderState.h"
#include "sky/Enviro.h"

#include <algorithm>

namespace {

// Overloaded with the Point3D version below, so the caller need not care which form a getter
// returns; the target must have room for three floats.
void copy3(const float* from, float* to)
{
    std::copy(from, from + 3, to);
}

void copy3(const Point3D& from, float* to)
{
    to[0] = from.x;
    to[1] = from.y;
    to[2] = from.z;
}

} // namespace

// Fields not assigned here keep whatever the caller had in them.
void fillSkyShaderState(const Enviro& enviro, SkyShaderState& state)
{
    copy3(enviro.getLightDirection(), state.lightDirection);
    enviro.getSunAngles(state.sunTheta, state.sunAzimuth);
    copy3(enviro.getSunPosition(), state.sunPosition);

    const ScatteringParams& s = enviro.getScattering();
    state.mie = s[ScatteringParams::kMieFactor];
    state.rayleigh = s[ScatteringParams::kRayleighFactor];
    state.henyeyGreenstein = s[ScatteringParams::kHenyeyGreenstein];
    state.inscattering = s[ScatteringParams::kInscattering];
    copy3(s.getBetaRayleigh(), state.betaRayleigh);
    copy3(s.getBetaRayleighAngular(), state.betaRayleighAngular);
    copy3(s.getBetaMie(), state.betaMie);
    copy3(s.getBetaMieAngular(), state.betaMieAngular);
    copy3(s.sunColor_, state.sunColor);

    copy3(enviro.getDaylightColor(), state.daylightColor);
    state.badWeather = enviro.getBadWeather();
    state.fogClampMin = enviro.getFogClampMin();
}
