/*
 * Checks the 32-texel, one-dimensional gradient textures by filling them and reading the texels
 * back as floats. The tests also pin down what each call leaves bound: construction and setColors
 * end with no 1D texture bound, while fill and setRange leave the gradient's own texture bound.
 * The helpers therefore matter to the order of checks, since some restore the binding and others
 * reset it to 0.
 */
#include "gfx/Gradient.h"

#include "support/GLContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// One texel as read back from the RGBA8 texture.
struct Texel {
    float r, g, b, a;
};

// The vector has room for exactly 32 RGBA texels, so a wider texture would be written past its
// end. The former binding is put back, so binding checks still hold after a call.
std::vector<Texel> readTexels(unsigned int texture)
{
    std::vector<Texel> out(32);
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_1D, &previous);
    glBindTexture(GL_TEXTURE_1D, texture);
    glGetTexImage(GL_TEXTURE_1D, 0, GL_RGBA, GL_FLOAT, out.data());
    glBindTexture(GL_TEXTURE_1D, static_cast<GLuint>(previous));
    return out;
}

GLint boundTexture1D()
{
    // Starts at -1 so that a failed query cannot pass for 0, which means nothing is bound.
    GLint name = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_1D, &name);
    return name;
}

// Eight-bit storage rounds each channel to the nearest 1/255.
const float kTol = 0.5f / 255.0f + 1e-6f;

// Allows for half a storage step: 0.05 is stored as 13/255 = 0.05098, off by 0.00098, while the
// tolerance is about 0.00196.
void expectTexel(const Texel& t, float r, float g, float b, float a)
{
    EXPECT_NEAR(t.r, r, kTol);
    EXPECT_NEAR(t.g, g, kTol);
    EXPECT_NEAR(t.b, b, kTol);
    EXPECT_NEAR(t.a, a, kTol);
}

// Leaves 0 bound instead of the former texture, so a binding must be checked before this is
// called.
GLint texParameter(unsigned int texture, GLenum name)
{
    glBindTexture(GL_TEXTURE_1D, texture);
    GLint v = 0;
    glGetTexParameteriv(GL_TEXTURE_1D, name, &v);
    glBindTexture(GL_TEXTURE_1D, 0);
    return v;
}

GLint levelParameter(unsigned int texture, GLenum name)
{
    glBindTexture(GL_TEXTURE_1D, texture);
    GLint v = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_1D, 0, name, &v);
    glBindTexture(GL_TEXTURE_1D, 0);
    return v;
}

class GradientTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(qbtest::ensureGLContext().ok);
        glBindTexture(GL_TEXTURE_1D, 0);
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }
};

} // namespace

TEST_F(GradientTest, CelGradientTextureShape)
{
    for (GLint filter : {GL_NEAREST, GL_LINEAR}) {
        RefPtr<CelGradient> g = new CelGradient(filter);
        ASSERT_NE(g->getTexture(), 0u);
        EXPECT_EQ(g->getTexture(), g->texture);
        EXPECT_EQ(boundTexture1D(), 0);
        EXPECT_EQ(texParameter(g->texture, GL_TEXTURE_MIN_FILTER), filter);
        EXPECT_EQ(texParameter(g->texture, GL_TEXTURE_MAG_FILTER), filter);
        EXPECT_EQ(texParameter(g->texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(texParameter(g->texture, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(levelParameter(g->texture, GL_TEXTURE_WIDTH), 32);
        EXPECT_EQ(levelParameter(g->texture, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    }
}

TEST_F(GradientTest, SetColorsLaysOutTheBands)
{
    RefPtr<CelGradient> g = new CelGradient(GL_NEAREST);
    // The colours run from lightest to darkest, while the texels run the other way, so the last
    // triple fills the low indexes.
    g->setColors(0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.05f, 0.3f, 0.5f);
    EXPECT_EQ(boundTexture1D(), 0);
    const auto t = readTexels(g->texture);
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        // The four bands take 2, 8, 10 and 12 texels. The lowest is the shadow less 0.1 per
        // channel: 0.3 becomes 0.2, and 0.05 stops at 0.
        if (i < 2)
            expectTexel(t[i], 0.0f, 0.2f, 0.4f, 1); // darker shadow, clamped at 0
        else if (i < 10)
            expectTexel(t[i], 0.05f, 0.3f, 0.5f, 1);
        else if (i < 20)
            expectTexel(t[i], 0.6f, 0.5f, 0.4f, 1);
        else
            expectTexel(t[i], 0.9f, 0.8f, 0.7f, 1);
    }
}

TEST_F(GradientTest, CelFillCallsBackPerTexelWithOpaqueAlpha)
{
    RefPtr<CelGradient> g = new CelGradient(GL_NEAREST);
    int calls = 0;
    // Texels are visited in ascending order, and last is the index of the final texel, 31, not the
    // count. The callback has no alpha argument; the texels read back below are opaque.
    g->fill([&](float& r, float& gr, float& b, int index, int last) {
        EXPECT_EQ(index, calls);
        EXPECT_EQ(last, 31);
        ++calls;
        r = index / 31.0f;
        gr = 1.0f - index / 31.0f;
        b = 0.5f;
    });
    EXPECT_EQ(calls, 32);
    EXPECT_EQ(boundTexture1D(), static_cast<GLint>(g->texture)); // stays bound
    const auto t = readTexels(g->texture);
    for (int i = 0; i < 32; ++i)
        expectTexel(t[i], i / 31.0f, 1.0f - i / 31.0f, 0.5f, 1);
}

TEST_F(GradientTest, AlphaGradientStartsTransparentBlack)
{
    RefPtr<AlphaGradient> g = new AlphaGradient();
    EXPECT_EQ(boundTexture1D(), 0);
    EXPECT_EQ(texParameter(g->texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(texParameter(g->texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(texParameter(g->texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(levelParameter(g->texture, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    for (const auto& t : readTexels(g->getTexture()))
        expectTexel(t, 0, 0, 0, 0);
}

TEST_F(GradientTest, SetRangeMarksTheTexelsInRange)
{
    // Both ends are inclusive: 0.5 to 0.5 still marks texel 16, while a reversed range marks none.
    struct Case {
        float from, to;
        int first, last; // opaque texels; first > last: none
    } cases[] = {
        {0.5f, 1.0f, 16, 31}, {0.5f, 0.5f, 16, 16}, {0.9f, 0.1f, 1, 0},
        {0.0f, 0.0f, 0, 0},   {0.0f, 1.0f, 0, 31},  {0.26f, 0.74f, 8, 23},
    };
    // One gradient serves all cases, so each setRange must also clear old marks: after 0.5 to 1,
    // the next case needs texels 17 to 31 transparent again.
    RefPtr<AlphaGradient> g = new AlphaGradient();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
        g->setRange(c.from, c.to);
        EXPECT_EQ(boundTexture1D(), static_cast<GLint>(g->texture));
        const auto t = readTexels(g->texture);
        // Only alpha tells the texels apart; those outside the range are still white.
        for (int i = 0; i < 32; ++i)
            expectTexel(t[i], 1, 1, 1, (c.first <= i && i <= c.last) ? 1.0f : 0.0f);
    }
}

TEST_F(GradientTest, AlphaFillWritesAlphaToo)
{
    RefPtr<AlphaGradient> g = new AlphaGradient();
    g->fill([](float& r, float& gr, float& b, float& a, int index, int last) {
        r = 0.25f;
        gr = 0.5f;
        b = 0.75f;
        a = float(index) / float(last);
    });
    const auto t = readTexels(g->texture);
    for (int i = 0; i < 32; ++i)
        expectTexel(t[i], 0.25f, 0.5f, 0.75f, i / 31.0f);
}

TEST_F(GradientTest, LastReferenceDeletesTheTexture)
{
    unsigned int cel = 0, alpha = 0;
    {
        RefPtr<CelGradient> c = new CelGradient(GL_NEAREST);
        RefPtr<AlphaGradient> a = new AlphaGradient();
        // The names are copied out because the objects are gone when they are checked again.
        cel = c->texture;
        alpha = a->texture;
        EXPECT_TRUE(glIsTexture(cel));
        EXPECT_TRUE(glIsTexture(alpha));
    }
    // The inner scope held the only references, so leaving it must have deleted both textures
    // while the context is still current.
    EXPECT_FALSE(glIsTexture(cel));
    EXPECT_FALSE(glIsTexture(alpha));
}
