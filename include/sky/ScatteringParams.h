#pragma once
// The atmospheric scattering coefficients handed to the renderer's scattering programs: five
// tunable factors, then the Rayleigh and Mie coefficients (plain and angular) and the sun's
// colour after passing the atmosphere, 20 floats read by index. The coefficients stay zero until
// the first update.

#include "debug/Tweaker.h"

class ScatteringParams {
  public:
    static constexpr int kNumValues = 20;
    // Indices of the block.
    enum Index {
        kMieFactor = 0,
        kRayleighFactor = 1,
        kHenyeyGreenstein = 2,
        kInscattering = 3,
        kTurbidity = 4,
        kBetaRayleigh = 5,
        kBetaRayleighAngular = 8,
        kBetaMie = 11,
        kBetaMieAngular = 14,
        kSunColor = 17,
    };

    // Defaults, coefficients zero; registers the five "Sky" tweakables (removed with the block).
    ScatteringParams();
    ScatteringParams(const ScatteringParams&) = delete;
    ScatteringParams& operator=(const ScatteringParams&) = delete;

    // Recomputes the coefficients from the factors and the block's turbidity, and the sun colour
    // from the sun's zenith angle (radians).
    void update(float sunZenith);

    // The i-th float of the block, 0 <= i < 20.
    float& operator[](int i);
    float operator[](int i) const;

    const float* getBetaRayleigh() const { return betaRayleigh_; }
    const float* getBetaRayleighAngular() const { return betaRayleighAngular_; }
    const float* getBetaMie() const { return betaMie_; }
    const float* getBetaMieAngular() const { return betaMieAngular_; }

    float sunColor_[3] = {0.0f, 0.0f, 0.0f};

  private:
    // Declared in block order; operator[] maps an index onto them.
    float mieFactor_ = 0.01f;
    float rayleighFactor_ = 0.5f;
    float henyeyGreenstein_ = 0.8f;
    float inscattering_ = 25.0f;
    float turbidity_ = 3.2f;
    float betaRayleigh_[3] = {0.0f, 0.0f, 0.0f};
    float betaRayleighAngular_[3] = {0.0f, 0.0f, 0.0f};
    float betaMie_[3] = {0.0f, 0.0f, 0.0f};
    float betaMieAngular_[3] = {0.0f, 0.0f, 0.0f};
    TweakableOwner tweakables_;
};
