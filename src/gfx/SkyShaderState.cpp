#include "gfx/SkyShaderState.h"

#include <GL/glew.h>

#include <cmath>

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
    const float sn = 1.0f - std::fabs(s.sunTheta / halfPi);
    if (s.sunTheta < 0.0f)
        set(1, sn, -1.0f, sn, 1.0f);
    else
        set(1, -1.0f, sn, sn, 1.0f);

    const float k = s.inscattering, r = s.rayleigh, m = s.mie, g = s.henyeyGreenstein;
    float E[3];
    for (int c = 0; c < 3; ++c)
        E[c] = r * s.betaRayleigh[c] + m * s.betaMie[c];
    set(3, k * s.sunColor[0], k * s.sunColor[1], k * s.sunColor[2], 1.0f);
    set(4, r * s.betaRayleigh[0], r * s.betaRayleigh[1], r * s.betaRayleigh[2], 1.0f);
    set(5, r * s.betaRayleighAngular[0], r * s.betaRayleighAngular[1], r * s.betaRayleighAngular[2], 1.0f);
    set(6, m * s.betaMie[0], m * s.betaMie[1], m * s.betaMie[2], 1.0f);
    set(7, m * s.betaMieAngular[0], m * s.betaMieAngular[1], m * s.betaMieAngular[2], 1.0f);
    set(8, E[0], E[1], E[2], 1.0f);
    set(9, 1.0f / E[0], 1.0f / E[1], 1.0f / E[2], 1.0f);
    set(10, 1.0f - g * g, 1.0f + g * g, 2.0f * g, k);
    set(11, -E[0], -E[1], -E[2], 1.0f);
}

void uploadVertexProgramEnv(const SkyShaderState& s)
{
    float env[12][4] = {};
    computeVertexProgramEnv(s, env);
    for (int i = 0; i < 12; ++i)
        if (i != 2)
            glProgramEnvParameter4fARB(GL_VERTEX_PROGRAM_ARB, i, env[i][0], env[i][1], env[i][2], env[i][3]);
}
