/*
 * Computes the sky's colour in one direction from the sun's place and the turbidity, using the
 * Perez distribution. getRGB calls getxyY, which scales a zenith value for each of Y, x and y by a
 * ratio of two perez results; getRGB then compresses the luminance and converts to display RGB.
 * The sun angles and turbidity are read from members, so they must be set first. Angles are in
 * radians, with theta measured from the zenith.
 */
#include "sky/SkyLightModel.h"

#include <cmath>

namespace sky {

namespace {

constexpr float kPi = 3.14159265358979f;

// Perez distribution coefficients A..E, each a T + b.
struct Distribution {
    float slope[5];
    float offset[5];
    // At turbidity 2 the first luminance coefficient is 0.1787 * 2 - 1.4630 = -1.1056.
    void at(float t, float out[5]) const
    {
        for (int i = 0; i < 5; ++i)
            out[i] = slope[i] * t + offset[i];
    }
};

const Distribution kLuminance = {{0.1787f, -0.3554f, -0.0227f, 0.1206f, -0.0670f},
                                 {-1.4630f, 0.4275f, 5.3251f, -2.5771f, 0.3703f}};
const Distribution kChromaX = {{-0.0193f, -0.0665f, -0.0004f, -0.0641f, -0.0033f},
                               {-0.2592f, 0.0008f, 0.2125f, -0.8989f, 0.0452f}};
const Distribution kChromaY = {{-0.0167f, -0.0950f, -0.0079f, -0.0441f, -0.0109f},
                               {-0.2608f, 0.0092f, 0.2102f, -1.6537f, 0.0529f}};

// Zenith chromaticity: rows T^2, T, 1 by columns theta_s^3, theta_s^2, theta_s, 1.
const float kZenithX[3][4] = {{0.00166f, -0.00375f, 0.00209f, 0.0f},
                              {-0.02903f, 0.06377f, -0.03202f, 0.00394f},
                              {0.11693f, -0.21196f, 0.06052f, 0.25886f}};
const float kZenithY[3][4] = {{0.00275f, -0.00610f, 0.00317f, 0.0f},
                              {-0.04214f, 0.08970f, -0.04153f, 0.00516f},
                              {0.15346f, -0.26756f, 0.06670f, 0.26688f}};

// CIE XYZ to linear RGB, ITU-R BT.709 primaries, D65 white.
const float kXyzToRgb[3][3] = {
    {3.240479f, -1.537150f, -0.498535f}, {-0.969256f, 1.875992f, 0.041556f}, {0.055648f, -0.204043f, 1.057311f}};

// theta must stay below pi/2: the cosine reaches zero at the horizon and changes sign past it,
// which sends the exponential towards infinity when c[1] is negative.
float perez(const float c[5], float theta, float gamma)
{
    const float cg = std::cos(gamma);
    return (1.0f + c[0] * std::exp(c[1] / std::cos(theta))) * (1.0f + c[2] * std::exp(c[3] * gamma) + c[4] * cg * cg);
}

float zenithChroma(const float m[3][4], float t, float t2, float ts)
{
    const float rows[3] = {t2, t, 1.0f};
    const float cols[4] = {ts * ts * ts, ts * ts, ts, 1.0f};
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            sum += rows[i] * m[i][j] * cols[j];
    return sum;
}

} // namespace

void SkyLightModel::getxyY(float theta, float phi, float& x, float& y, float& Y) const
{
    const float ts = sunZenith_;
    float cosGamma = std::cos(ts) * std::cos(theta) + std::cos(sunAzimuth_ - phi) * std::sin(ts) * std::sin(theta);
    float gamma = 0.0f;
    // Rounding can carry the cosine just past 1 when looking straight at the sun, and acos would
    // then return NaN.
    if (cosGamma > 1.0f)
        gamma = 0.0f;
    else if (cosGamma < -1.0f)
        gamma = kPi;
    else
        gamma = std::acos(cosGamma);

    const float t = turbidity_;
    float cY[5], cx[5], cy[5];
    kLuminance.at(t, cY);
    kChromaX.at(t, cx);
    kChromaY.at(t, cy);

    // At turbidity 2 a sun at the zenith gives chi of about 1.344 and zenithY of about 15.5; at
    // the horizon chi is 0 and only the linear part remains, about 1.988.
    const float chi = (4.0f / 9.0f - t / 120.0f) * (kPi - 2.0f * ts);
    const float zenithY = std::fabs((4.0453f * t - 4.9710f) * std::tan(chi) - 0.2155f * t + 2.4192f);
    const float zenithX = zenithChroma(kZenithX, t, turbidity2_, ts);
    const float zenithYc = zenithChroma(kZenithY, t, turbidity2_, ts);

    // Looking at the zenith, theta is 0 and gamma equals ts, so the two perez values cancel and
    // the zenith value comes out unchanged.
    Y = zenithY * perez(cY, theta, gamma) / perez(cY, 0.0f, ts);
    x = zenithX * perez(cx, theta, gamma) / perez(cx, 0.0f, ts);
    y = zenithYc * perez(cy, theta, gamma) / perez(cy, 0.0f, ts);
}

void SkyLightModel::getRGB(float theta, float phi, const SkyTone& tone, float& r, float& g, float& b) const
{
    float x = 0.0f, y = 0.0f, Y = 0.0f;
    getxyY(theta, phi, x, y, Y);
    // Squeezes any positive luminance below 1: Y equal to luminanceExposure gives 1 - 1/e, about
    // 0.632.
    const float Yn = 1.0f - std::exp(-Y / tone.luminanceExposure);
    // xyY to XYZ with the compressed luminance. The chromaticity is kept, and y must not be zero
    // because it divides.
    const float xyz[3] = {x * Yn / y, Yn, (1.0f - x - y) * Yn / y};
    float rgb[3];
    for (int i = 0; i < 3; ++i) {
        float c = kXyzToRgb[i][0] * xyz[0] + kXyzToRgb[i][1] * xyz[1] + kXyzToRgb[i][2] * xyz[2];
        // A channel outside the gamut comes out negative; its power would be NaN and poison the
        // dome's colours, so it counts as no light.
        c = c > 0.0f ? std::pow(c, 1.0f / tone.gamma) : 0.0f;
        rgb[i] = 1.0f - std::exp(-c / tone.rgbExposure);
    }
    r = rgb[0];
    g = rgb[1];
    b = rgb[2];
}

} // namespace sky
