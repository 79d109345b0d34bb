/*
 * Converts colours between RGB and CMYK, channels 0 to 1; black takes the share common to all
 * three inks.
 */
#include "utils/Color.h"

#include <algorithm>

CmykColor rgbToCmyk(float r, float g, float b)
{
    CmykColor out;
    out.k = std::min({1.0f - r, 1.0f - g, 1.0f - b});
    const float rest = 1.0f - out.k;
    // Pure black stops here, since the divisions below would be by zero.
    if (rest <= 0.0f)
        return out;
    out.c = (1.0f - r - out.k) / rest;
    out.m = (1.0f - g - out.k) / rest;
    out.y = (1.0f - b - out.k) / rest;
    return out;
}

void cmykToRgb(const CmykColor& cmyk, float& r, float& g, float& b)
{
    const float keep = 1.0f - cmyk.k;
    r = 1.0f - std::min(1.0f, cmyk.c * keep + cmyk.k);
    g = 1.0f - std::min(1.0f, cmyk.m * keep + cmyk.k);
    b = 1.0f - std::min(1.0f, cmyk.y * keep + cmyk.k);
}
