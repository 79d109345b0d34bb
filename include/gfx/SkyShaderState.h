#pragma once
// The sun, atmospheric-scattering and weather values of the time of day. The time-of-day object
// fills it once per tick; the graphics engine turns it into program.env[0], [1] and [3..11] for
// every ARB vertex program, and the GLSL techniques and post effects read it directly.

struct SkyShaderState {
    float lightDirection[3] = {0.0f, -1.0f, 0.0f}; // direction of the sunlight (unit)
    float sunTheta = 0.0f;                         // the sun's zenith angle, radians
    float sunAzimuth = 0.0f;                       // the second sun angle, radians
    float sunPosition[3] = {0.0f, 4900.0f, 0.0f};  // on a sphere of radius 4900 (= -4900 * light)
    float mie = 0.01f;                             // m
    float rayleigh = 0.5f;                         // r
    float henyeyGreenstein = 0.8f;                 // g
    float inscattering = 25.0f;                    // k
    float betaRayleigh[3] = {0.0f, 0.0f, 0.0f};
    float betaRayleighAngular[3] = {0.0f, 0.0f, 0.0f};
    float betaMie[3] = {0.0f, 0.0f, 0.0f};
    float betaMieAngular[3] = {0.0f, 0.0f, 0.0f};
    float sunColor[3] = {1.0f, 1.0f, 1.0f}; // after extinction
    float daylightColor[3] = {1.0f, 1.0f, 1.0f};
    float shadowColor[3] = {0.45f, 0.5f, 0.6f};
    float badWeather = 0.0f;  // 0 (clear) to 1
    float fogClampMin = 1.0f; // from the bad weather: 1 up to 0.2, then falling to 0.2
};

// The atmospheric-scattering terms the sky's programs read, in the form both the ARB vertex
// programs (env 3..10) and the GLSL techniques (uniforms "sunColorIntensity" .. "henyeyGreenstein")
// take them.
struct ScatteringTerms {
    float sunColorIntensity[4]; // k * sun colour; w: 9.2 - 550 * mie
    float betaRayleigh[3];      // r * beta_R
    float betaDashRayleigh[3];  // r * beta'_R
    float betaMie[3];           // m * beta_M
    float betaDashMie[3];       // m * beta'_M
    float betaRayleighMie[3];   // their sum: the extinction
    float oneOverBetaRayMie[3];
    float henyeyGreenstein[4]; // 1 - g^2, 1 + g^2, 2g, k
};
ScatteringTerms computeScatteringTerms(const SkyShaderState& s);

// The vertex-program environment parameters 0..11 computed from the state (index 2 is not
// written by the engine and is left untouched in env).
void computeVertexProgramEnv(const SkyShaderState& s, float env[12][4]);
// Computes them and loads them into the current context's vertex-program environment (index 2
// untouched). Needs ARB_vertex_program.
void uploadVertexProgramEnv(const SkyShaderState& s);
