/*
 * Fills the vertex program constants from a sky state and compares single entries with values
 * worked out by hand. Row 1 depends on the sun angle, and the later rows combine the scattering
 * factors with the beta values.
 */
#include "gfx/SkyShaderState.h"

#include <gtest/gtest.h>

TEST(VertexProgramEnv, SunAngleZeroGivesMinusOneOneOne)
{
    SkyShaderState s;
    s.sunTheta = 0.0f;
    float env[12][4] = {};
    // A marker value that the call must leave alone.
    env[2][0] = 42.0f;
    computeVertexProgramEnv(s, env);
    EXPECT_FLOAT_EQ(env[1][0], -1.0f);
    EXPECT_FLOAT_EQ(env[1][1], 1.0f);
    EXPECT_FLOAT_EQ(env[1][2], 1.0f);
    EXPECT_FLOAT_EQ(env[1][3], 1.0f);
    EXPECT_FLOAT_EQ(env[2][0], 42.0f); // index 2 is not the engine's
}

TEST(VertexProgramEnv, NegativeSunAngleSwapsTheFirstTwo)
{
    SkyShaderState s;
    s.sunTheta = -0.7853982f; // -pi/4 -> s = 0.5
    float env[12][4] = {};
    computeVertexProgramEnv(s, env);
    EXPECT_NEAR(env[1][0], 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(env[1][1], -1.0f);
    EXPECT_NEAR(env[1][2], 0.5f, 1e-6);
}

TEST(VertexProgramEnv, ScatteringTermsFollowTheFactors)
{
    SkyShaderState s;
    s.mie = 0.01f;
    s.rayleigh = 0.5f;
    s.henyeyGreenstein = 0.8f;
    s.inscattering = 25.0f;
    for (int c = 0; c < 3; ++c) {
        // The betas grow with the channel, so a mixed-up component shows: row 4, channel 1 is 0.5
        // * 4 = 2.
        s.betaRayleigh[c] = 2.0f * (c + 1);
        s.betaMie[c] = 100.0f * (c + 1);
        s.betaRayleighAngular[c] = 1.0f;
        s.betaMieAngular[c] = 3.0f;
        s.sunColor[c] = 0.5f;
    }
    float env[12][4] = {};
    computeVertexProgramEnv(s, env);
    EXPECT_FLOAT_EQ(env[3][0], 12.5f);
    EXPECT_FLOAT_EQ(env[4][1], 2.0f);
    EXPECT_FLOAT_EQ(env[5][2], 0.5f);
    EXPECT_FLOAT_EQ(env[6][0], 1.0f);
    EXPECT_FLOAT_EQ(env[7][0], 0.03f);
    EXPECT_FLOAT_EQ(env[8][0], 2.0f); // 0.5*2 + 0.01*100
    EXPECT_FLOAT_EQ(env[9][0], 0.5f);
    EXPECT_FLOAT_EQ(env[11][0], -2.0f);
    // With g = 0.8 these are 1 - 0.64, 1 + 0.64 and 2 * 0.8.
    EXPECT_NEAR(env[10][0], 0.36f, 1e-6);
    EXPECT_NEAR(env[10][1], 1.64f, 1e-6);
    EXPECT_NEAR(env[10][2], 1.6f, 1e-6);
    EXPECT_FLOAT_EQ(env[10][3], 25.0f);
}
