/*
 * Holds four independent float channels for the drawing code to read, copy and compare; what is
 * stored comes back unchanged.
 */
#pragma once
// A colour of the skins: red, green, blue, alpha, nominally 0..1 (nothing clamps them).

namespace Frost {

class Color {
  public:
    Color() = default;
    Color(float r, float g, float b, float a) : red(r), green(g), blue(b), alpha(a) {}
    virtual ~Color() = default;
    Color(const Color&) = default;
    Color& operator=(const Color&) = default;

    // Compares exactly, without tolerance, so a rounding difference in one channel makes two
    // colours unequal.
    bool operator==(const Color& o) const
    {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    bool operator!=(const Color& o) const { return !(*this == o); }

    float getRed() const { return red; }
    float getGreen() const { return green; }
    float getBlue() const { return blue; }
    float getAlpha() const { return alpha; }
    void setRed(float v) { red = v; }
    void setGreen(float v) { green = v; }
    void setBlue(float v) { blue = v; }
    void setAlpha(float v) { alpha = v; }

    // The defaults give opaque black, so a default colour is visible when drawn.
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 1.0f;
};

} // namespace Frost
