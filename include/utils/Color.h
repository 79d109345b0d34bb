#pragma once
// Conversions between red-green-blue and cyan-magenta-yellow-black colours, all components 0..1.
// Pure functions; the terrain's shadow colour darkens a light colour through its black component.

struct CmykColor {
    float c = 0.0f, m = 0.0f, y = 0.0f, k = 0.0f;
};

// k = min(1 - r, 1 - g, 1 - b), c = (1 - r - k) / (1 - k), likewise m and y. Pure black (k = 1)
// has c = m = y = 0 instead of a division by zero.
CmykColor rgbToCmyk(float r, float g, float b);
// r = 1 - min(1, c x (1 - k) + k), likewise g and b.
void cmykToRgb(const CmykColor& cmyk, float& r, float& g, float& b);
