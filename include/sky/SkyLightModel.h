#pragma once
// The analytic daylight model of Preetham, Shirley and Smits ("A Practical Analytic Model for
// Daylight", 1999): the colour of the clear sky in a view direction from the turbidity and the
// sun's angles, tone-mapped to RGB.

namespace sky {

// Gamma, RGB exposure and luminance exposure of the colour conversion.
struct SkyTone {
    float gamma = 0.8f;
    float rgbExposure = 0.35f;
    float luminanceExposure = 10.0f;
};

class SkyLightModel {
  public:
    // Stores T and T^2 together.
    void setTurbidity(float t)
    {
        turbidity_ = t;
        turbidity2_ = t * t;
    }
    float getTurbidity() const { return turbidity_; }
    // Radians; the azimuth in the same convention as the view directions asked for.
    void setSunAngles(float zenith, float azimuth)
    {
        sunZenith_ = zenith;
        sunAzimuth_ = azimuth;
    }

    // The CIE chromaticity x, y and the luminance Y of the sky in the view direction (zenith
    // angle theta below pi/2, azimuth phi, radians).
    void getxyY(float theta, float phi, float& x, float& y, float& Y) const;
    // The tone-mapped colour of the view direction; not clamped.
    void getRGB(float theta, float phi, const SkyTone& tone, float& r, float& g, float& b) const;

  private:
    float turbidity_ = 1.0f;
    float turbidity2_ = 1.0f;
    float sunZenith_ = 0.0f;
    float sunAzimuth_ = 0.0f;
};

} // namespace sky
