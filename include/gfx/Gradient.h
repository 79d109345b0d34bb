#pragma once
// One-dimensional lookup textures (32 RGBA8 texels, clamp to edge) for the shading effects.
// CelGradient holds the lighting bands of cel-shaded objects; AlphaGradient marks a range of a
// 0..1 lookup coordinate in its alpha channel. Both need a current GL context; the destructor
// deletes the texture.

#include "utils/Referenced.h"

#include <functional>

class CelGradient : public Referenced {
  public:
    static constexpr int kTexels = 32;
    // Fills red, green and blue of texel index; last is always kTexels - 1.
    using FillCallback = std::function<void(float& r, float& g, float& b, int index, int last)>;

    // Creates the texture with the given min/mag filter (GL_NEAREST gives hard band edges);
    // its contents are undefined until set. Leaves no 1-D texture bound.
    explicit CelGradient(int filter);
    ~CelGradient() override;
    CelGradient(const CelGradient&) = delete;
    CelGradient& operator=(const CelGradient&) = delete;

    // Bands from dark to light: texels 0-1 are c3 darkened by 0.1 per channel (not below 0),
    // 2-9 c3, 10-19 c2, 20-31 c1; alpha 1. Uploads and leaves no 1-D texture bound.
    void setColors(float r1, float g1, float b1, float r2, float g2, float b2, float r3, float g3, float b3);
    // Fills every texel from the callback with alpha 1 and uploads; the texture stays bound.
    void fill(const FillCallback& callback);

    unsigned int getTexture() const { return texture; }

    unsigned int texture = 0; // GL name of the GL_TEXTURE_1D
};

class AlphaGradient : public Referenced {
  public:
    static constexpr int kTexels = 32;
    using FillCallback = std::function<void(float& r, float& g, float& b, float& a, int index, int last)>;

    // Creates the texture (nearest filtering) with every texel (0, 0, 0, 0). Leaves no 1-D
    // texture bound.
    AlphaGradient();
    ~AlphaGradient() override;
    AlphaGradient(const AlphaGradient&) = delete;
    AlphaGradient& operator=(const AlphaGradient&) = delete;

    // from and to in 0..1: texels trunc(from*32) to trunc(to*32) become (1, 1, 1, 1), all
    // others (1, 1, 1, 0); from > to marks none. Uploads; the texture stays bound.
    void setRange(float from, float to);
    // Fills every texel, alpha included, from the callback and uploads; the texture stays bound.
    void fill(const FillCallback& callback);

    unsigned int getTexture() const { return texture; }

    unsigned int texture = 0; // GL name of the GL_TEXTURE_1D
};
