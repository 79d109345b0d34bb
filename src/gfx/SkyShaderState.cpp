/*
 * Turns the sky's scattering settings into the constants a vertex program reads. The settings are
 * first scaled into ScatteringTerms, then packed into twelve four-component slots, and finally
 * sent to GL as ARB program environment parameters. Only the upload needs a GL context; the other
 * two steps are plain arithmetic.
 */
#include "gfx/SkyShaderState.h"

#include <GL/glew.h>

#include <cmath>

ScatteringTerms computeScatteringTerms(const SkyShaderState& s)
{
    ScatteringTerms t;
    const float k = s.inscattering, r = s.rayleigh, m = s.mie, g = s.henyeyGreenstein;
    for (int c = 0; c < 3; ++c) {
        t.sunColorIntensity[c] = k * s.sunColor[c];
        t.betaRayleigh[c] = r * s.betaRayleigh[c];
        t.betaDashRayleigh[c] = r * s.betaRayleighAngular[c];
        t.betaMie[c] = m * s.betaMie[c];
        t.betaDashMie[c] = m * s.betaMieAngular[c];
        t.betaRayleighMie[c] = t.betaRayleigh[c] + t.betaMie[c];
        // Rayleigh and Mie must not sum to zero in a channel, or this reciprocal is not finite.
        t.oneOverBetaRayMie[c] = 1.0f / t.betaRayleighMie[c];
    }
    // Falls as Mie scattering grows: m = 0.004 gives 9.2 - 2.2 = 7.
    t.sunColorIntensity[3] = 9.2f - 550.0f * m;
    t.henyeyGreenstein[0] = 1.0f - g * g;
    t.henyeyGreenstein[1] = 1.0f + g * g;
    t.henyeyGreenstein[2] = 2.0f * g;
    t.henyeyGreenstein[3] = k;
    return t;
}

void computeVertexProgramEnv(const SkyShaderState& s, float env[12][4])
{
    auto set = [&](int i, float x, float y, float z, float w) {
        env[i][0] = x;
        env[i][1] = y;
        env[i][2] = z;
        env[i][3] = w;
    };
    set(0, s.lightDirection[0], s.lightDirection[1], s.lightDirection[2], 1.0f);

    const float halfPi = 1.5707963267948966f;
    // 1 at angle zero, falling to 0 at a quarter turn either way; pi/4 gives 0.5, so slot 1
    // becomes (-1, 0.5, 0.5, 1), or (0.5, -1, 0.5, 1) for -pi/4.
    const float sn = 1.0f - std::fabs(s.sunTheta / halfPi);
    if (s.sunTheta < 0.0f)
        set(1, sn, -1.0f, sn, 1.0f);
    else
        set(1, -1.0f, sn, sn, 1.0f);

    const ScatteringTerms t = computeScatteringTerms(s);
    auto set3 = [&](int i, const float v[3]) { set(i, v[0], v[1], v[2], 1.0f); };
    set3(3, t.sunColorIntensity);
    set3(4, t.betaRayleigh);
    set3(5, t.betaDashRayleigh);
    set3(6, t.betaMie);
    set3(7, t.betaDashMie);
    set3(8, t.betaRayleighMie);
    set3(9, t.oneOverBetaRayMie);
    set(10, t.henyeyGreenstein[0], t.henyeyGreenstein[1], t.henyeyGreenstein[2], t.henyeyGreenstein[3]);
    set(11, -t.betaRayleighMie[0], -t.betaRayleighMie[1], -t.betaRayleighMie[2], 1.0f);
}

void uploadVertexProgramEnv(const SkyShaderState& s)
{
    float env[12][4] = {};
    computeVertexProgramEnv(s, env);
    // Slot 2 is not computed above, so whatever GL holds there is left alone. Environment
    // parameters are shared by all vertex programs of the context.
    for (int i = 0; i < 12; ++i)
        if (i != 2)
            glProgramEnvParameter4fARB(GL_VERTEX_PROGRAM_ARB, i, env[i][0], env[i][1], env[i][2], env[i][3]);
}
