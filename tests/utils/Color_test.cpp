#include "utils/Color.h"

#include <gtest/gtest.h>

TEST(Color, CmykRoundTripsAndDarkensThroughBlack)
{
    struct Case {
        float r, g, b;
        CmykColor cmyk;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
        {1.0f, 0.5f, 0.0f, {0.0f, 0.5f, 1.0f, 0.0f}},
        {0.5f, 0.25f, 0.5f, {0.0f, 0.5f, 0.0f, 0.5f}},
        // Pure black: no division by zero, only the black component.
        {0.0f, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        const CmykColor got = rgbToCmyk(c.r, c.g, c.b);
        EXPECT_FLOAT_EQ(got.c, c.cmyk.c);
        EXPECT_FLOAT_EQ(got.m, c.cmyk.m);
        EXPECT_FLOAT_EQ(got.y, c.cmyk.y);
        EXPECT_FLOAT_EQ(got.k, c.cmyk.k);
        float r, g, b;
        cmykToRgb(got, r, g, b);
        EXPECT_NEAR(r, c.r, 1e-6f);
        EXPECT_NEAR(g, c.g, 1e-6f);
        EXPECT_NEAR(b, c.b, 1e-6f);
    }
    // Replacing the black of a warm white by 0.6 keeps its hue and scales it to 0.4.
    CmykColor warm = rgbToCmyk(1.0f, 0.9f, 0.8f);
    warm.k = 0.6f;
    float r, g, b;
    cmykToRgb(warm, r, g, b);
    EXPECT_NEAR(r, 0.4f, 1e-6f);
    EXPECT_NEAR(g, 0.36f, 1e-6f);
    EXPECT_NEAR(b, 0.32f, 1e-6f);
}
