#pragma once
// The sun and atmospheric-scattering values that every ARB vertex program reads from its
// environment parameters. The time-of-day object fills it once per tick; the graphics engine
// turns it into program.env[0], [1] and [3..11].

struct SkyShaderState {
    float lightDirection[3] = {0.0f, -1.0f, 0.0f}; // direction of the sunlight (unit)
    float sunTheta = 0.0f;                         // the sun's zenith angle, radians
    float mie = 0.01f;                             // m
    float rayleigh = 0.5f;                         // r
    float henyeyGreenstein = 0.8f;                 // g
    float inscattering = 25.0f;                    // k
    float betaRayleigh[3] = {0.0f, 0.0f, 0.0f};
    float betaRayleighAngular[3] = {0.0f, 0.0f, 0.0f};
    float betaMie[3] = {0.0f, 0.0f, 0.0f};
    float betaMieAngular[3] = {0.0f, 0.0f, 0.0f};
    float sunColor[3] = {1.0f, 1.0f, 1.0f}; // after extinction
    // Tints the effects read as they begin a run of objects (not program environment).
    float daylightColor[3] = {1.0f, 1.0f, 1.0f}; // the light of the time of day
    float shadowColor[3] = {0.45f, 0.5f, 0.62f}; // flat silhouettes (shadow effects)
};

// The vertex-program environment parameters 0..11 computed from the state (index 2 is not
// written by the engine and is left untouched in env).
void computeVertexProgramEnv(const SkyShaderState& s, float env[12][4]);
