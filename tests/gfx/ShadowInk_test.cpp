// The texels a sampler of a shadow's ink may read, and the union of two passes' inks.

#include "gfx/ShadowInk.h"

#include <gtest/gtest.h>

namespace {

InkBounds bounds(float s0, float s1, float t0, float t1)
{
    InkBounds b;
    b.s0 = s0;
    b.s1 = s1;
    b.t0 = t0;
    b.t1 = t1;
    return b;
}

} // namespace

TEST(ShadowInk, TexelsReadAreTheBoundsWidenedByTheMarginInsideTheTexture)
{
    struct Case {
        InkBounds ink;
        int x, y, width, height;
    };
    const Case cases[] = {
        // 0.25..0.5 of 512 is texels 128..256; two more each side.
        {bounds(0.25f, 0.5f, 0.5f, 0.75f), 126, 254, 132, 132},
        // Edges that fall inside a texel take the whole texel.
        {bounds(0.2501f, 0.4999f, 0.5f, 0.5f), 126, 254, 132, 4},
        // Clamped to the texture.
        {bounds(0.0f, 1.0f, 0.0f, 1.0f), 0, 0, 512, 512},
        {bounds(0.999f, 1.0f, -0.5f, 0.001f), 509, 0, 3, 3},
        // Nothing drawn: nothing read.
        {bounds(0.6f, 0.4f, 0.0f, 1.0f), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const shadowink::TexelRect r = shadowink::texelsRead(c.ink, 512);
        EXPECT_EQ(r.x, c.x) << c.ink.s0;
        EXPECT_EQ(r.y, c.y) << c.ink.t0;
        EXPECT_EQ(r.width, c.width) << c.ink.s0 << ".." << c.ink.s1;
        EXPECT_EQ(r.height, c.height) << c.ink.t0 << ".." << c.ink.t1;
    }
}

TEST(ShadowInk, UniteHoldsBothAndAnEmptyOneAddsNothing)
{
    const InkBounds a = bounds(0.1f, 0.3f, 0.5f, 0.6f), b = bounds(0.2f, 0.4f, 0.2f, 0.55f);
    const InkBounds u = shadowink::unite(a, b);
    EXPECT_FLOAT_EQ(u.s0, 0.1f);
    EXPECT_FLOAT_EQ(u.s1, 0.4f);
    EXPECT_FLOAT_EQ(u.t0, 0.2f);
    EXPECT_FLOAT_EQ(u.t1, 0.6f);
    const InkBounds none = bounds(1.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(shadowink::unite(none, a).s0, 0.1f);
    EXPECT_FLOAT_EQ(shadowink::unite(a, none).t1, 0.6f);
    EXPECT_TRUE(shadowink::unite(none, none).empty());
}
