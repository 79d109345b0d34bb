/*
 * Makes one-dimensional RGBA textures from gradients computed on the CPU. Each constructor
 * allocates the texture once; the setters fill a local array of kTexels texels and upload it over
 * the old contents. CelGradient varies colour and keeps alpha at 1, while AlphaGradient can vary
 * all four channels.
 */
#include "gfx/Gradient.h"

#include <GL/glew.h>

#include <algorithm>

namespace {

GLuint createTexture(GLint filter, const float* texels)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_1D, name);
    // Only level 0 is supplied, so the filter must be one that needs no mipmaps.
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA8, CelGradient::kTexels, 0, GL_RGBA, GL_FLOAT, texels);
    glBindTexture(GL_TEXTURE_1D, 0);
    return name;
}

// Replaces texels in existing storage, so the texture must have been made by createTexture with
// the same width.
void upload(GLuint name, const float* texels)
{
    glBindTexture(GL_TEXTURE_1D, name);
    glTexSubImage1D(GL_TEXTURE_1D, 0, 0, CelGradient::kTexels, GL_RGBA, GL_FLOAT, texels);
}

void deleteTexture(unsigned int& name)
{
    if (name != 0) {
        GLuint n = name;
        glDeleteTextures(1, &n);
        // Clearing the name makes a second call do nothing.
        name = 0;
    }
}

} // namespace

// ---- CelGradient -----------------------------------------------------------------------------

CelGradient::CelGradient(int filter)
{
    texture = createTexture(filter, nullptr);
}

CelGradient::~CelGradient()
{
    deleteTexture(texture);
}

// The third colour fills the low texels and the first the high ones: 0 and 1 are darkened, 2 to 9
// take the third, 10 to 19 the second, and 20 onwards the first. A third red of 0.05 is darkened
// to 0, not below.
void CelGradient::setColors(float r1, float g1, float b1, float r2, float g2, float b2, float r3, float g3, float b3)
{
    float texels[kTexels * 4];
    for (int i = 0; i < kTexels; ++i) {
        float* t = &texels[4 * i];
        if (i < 2) {
            // The darkest band is a touch darker than the shadow colour.
            t[0] = std::max(r3 - 0.1f, 0.0f);
            t[1] = std::max(g3 - 0.1f, 0.0f);
            t[2] = std::max(b3 - 0.1f, 0.0f);
        } else if (i < 10) {
            t[0] = r3;
            t[1] = g3;
            t[2] = b3;
        } else if (i < 20) {
            t[0] = r2;
            t[1] = g2;
            t[2] = b2;
        } else {
            t[0] = r1;
            t[1] = g1;
            t[2] = b1;
        }
        t[3] = 1.0f;
    }
    upload(texture, texels);
    glBindTexture(GL_TEXTURE_1D, 0);
}

void CelGradient::fill(const FillCallback& callback)
{
    float texels[kTexels * 4];
    for (int i = 0; i < kTexels; ++i) {
        float* t = &texels[4 * i];
        t[0] = t[1] = t[2] = 0.0f;
        // The callback gets the index and the last index, so their quotient runs from 0 to 1. A
        // channel it leaves alone stays black.
        callback(t[0], t[1], t[2], i, kTexels - 1);
        t[3] = 1.0f;
    }
    upload(texture, texels);
}

// ---- AlphaGradient ---------------------------------------------------------------------------

AlphaGradient::AlphaGradient()
{
    // Zero texels make the gradient fully transparent until it is filled.
    const float zeros[kTexels * 4] = {};
    texture = createTexture(GL_NEAREST, zeros);
}

AlphaGradient::~AlphaGradient()
{
    deleteTexture(texture);
}

void AlphaGradient::setRange(float from, float to)
{
    // The bounds are fractions of the width, truncated to texel indices, and both ends are
    // included: 0 to 0 still lights texel 0. A bound of 1 gives kTexels, one past the end, which
    // lights everything up to the last texel.
    const int a = static_cast<int>(from * kTexels);
    const int b = static_cast<int>(to * kTexels);
    float texels[kTexels * 4];
    for (int i = 0; i < kTexels; ++i) {
        float* t = &texels[4 * i];
        t[0] = t[1] = t[2] = 1.0f;
        t[3] = (a <= i && i <= b) ? 1.0f : 0.0f;
    }
    upload(texture, texels);
}

void AlphaGradient::fill(const FillCallback& callback)
{
    float texels[kTexels * 4];
    for (int i = 0; i < kTexels; ++i) {
        float* t = &texels[4 * i];
        // Alpha starts at 0 here, so the callback must set it for a texel to be opaque.
        t[0] = t[1] = t[2] = t[3] = 0.0f;
        callback(t[0], t[1], t[2], t[3], i, kTexels - 1);
    }
    upload(texture, texels);
}
