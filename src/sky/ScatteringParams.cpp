/*
 * Computes how strongly air and haze scatter and dim sunlight in three colour channels. update()
 * turns the tweakable factors, the turbidity and the sun's zenith angle into the Rayleigh and Mie
 * triples and the sun colour, so a changed factor shows after its next call. The index operators
 * present the inputs and results as one flat list.
 */
#include "sky/ScatteringParams.h"

#include "utils/Assert.h"

#include <cmath>

namespace {

constexpr float kScatteringPi = 3.14159265358979f;
// Rayleigh scattering of the three channels (wavelengths 650, 570 and 475 nm).
const float kRayleigh[3] = {0.0006971528f, 0.0011789137f, 0.0024445956f};
// Mie: K(lambda) / lambda^2 for the same wavelengths.
const float kMieLambda[3] = {0.685f * 2.3668638e12f, 0.679f * 3.0778702e12f, 0.67f * 4.432133e12f};
// Wavelengths in micrometres for the sun's extinction.
const float kLambdaMicro[3] = {0.65f, 0.57f, 0.475f};

} // namespace

ScatteringParams::ScatteringParams()
{
    tweakables_.add("Inscatering Factor", &inscattering_, 0.0f, 30.0f, 1.0f, "Sky");
    tweakables_.add("Rayleigh Factor", &rayleighFactor_, 0.0f, 10.0f, 0.01f, "Sky");
    tweakables_.add("Mie Factor", &mieFactor_, 0.0f, 2.0f, 0.01f, "Sky");
    tweakables_.add("Turbidity", &turbidity_, 0.0f, 10.0f, 0.2f, "Sky");
    tweakables_.add("HeyneyGreenstein", &henyeyGreenstein_, -1.0f, 1.0f, 0.01f, "Sky");
}

float& ScatteringParams::operator[](int i)
{
    QB_ASSERT(i >= 0 && i < kNumValues);
    // The order of both tables defines the index of each value. The scalars take 0 to 4, so
    // kBetaRayleigh has to be 5.
    float* scalars[5] = {&mieFactor_, &rayleighFactor_, &henyeyGreenstein_, &inscattering_, &turbidity_};
    if (i < kBetaRayleigh)
        return *scalars[i];
    float* triples[5] = {betaRayleigh_, betaRayleighAngular_, betaMie_, betaMieAngular_, sunColor_};
    // Three values per triple: k = 7 is the second channel of betaMie_.
    const int k = i - kBetaRayleigh;
    return triples[k / 3][k % 3];
}

float ScatteringParams::operator[](int i) const
{
    // Reuses the tables above; returning by value keeps the object unchanged.
    return (*const_cast<ScatteringParams*>(this))[i];
}

void ScatteringParams::update(float sunZenith)
{
    const float t = turbidity_;
    const float c = (6.544f * t - 6.51f) * 1e-17f;
    const float k = c * 0.434f * kScatteringPi * (2.0f * kScatteringPi) * (2.0f * kScatteringPi);
    for (int i = 0; i < 3; ++i) {
        betaRayleigh_[i] = rayleighFactor_ * kRayleigh[i];
        // 3 / (16 pi) here and 1 / (4 pi) for Mie are the constant parts of the phase functions.
        betaRayleighAngular_[i] = betaRayleigh_[i] * 3.0f / (16.0f * kScatteringPi);
        betaMie_[i] = mieFactor_ * k * kMieLambda[i];
        betaMieAngular_[i] = betaMie_[i] / (4.0f * kScatteringPi);
    }

    // The sun's light after the air mass of its zenith angle: aerosol then Rayleigh extinction.
    const float beta = 0.04608366f * t - 0.04586026f;
    const float zenithDeg = sunZenith * 180.0f / kScatteringPi;
    // About 1 for a sun overhead and 36.5 at the horizon, where the second term keeps the divisor
    // above 0. The zenith must stay below 93.885 degrees, or the power has no real value.
    const float airMass = 1.0f / (std::cos(sunZenith) + 0.15f * std::pow(93.885f - zenithDeg, -1.253f));
    for (int i = 0; i < 3; ++i) {
        // The negative exponents dim short wavelengths most, so a low sun turns red.
        const float l = kLambdaMicro[i];
        sunColor_[i] =
            std::exp(-airMass * beta * std::pow(l, -1.3f)) * std::exp(-0.008735f * airMass * std::pow(l, -4.08f));
    }
}
