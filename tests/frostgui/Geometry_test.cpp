/*
 * Pins down the arithmetic of Vector2 and Rectangle: corner order, inclusive borders, growing,
 * rounding and text output.
 */
#include "frostgui/core/Geometry.h"

#include <gtest/gtest.h>

using namespace Frost;

TEST(Geometry, RectangleFromCornersInAnyOrder)
{
    // The smaller coordinates become the origin: x = 5, y = 20, width 10 - 5, height 40 - 20.
    Rectangle r(Vector2(10, 20), Vector2(5, 40));
    EXPECT_EQ(r, Rectangle::fromSize(5, 20, 5, 20));
    Rectangle flat(Vector2(0, 30), Vector2(100, 30));
    EXPECT_EQ(flat.width, 100.0f);
    EXPECT_EQ(flat.height, 0.0f);
    // Four plain numbers are two corners, unlike fromSize, which takes origin and size.
    EXPECT_EQ(Rectangle(30, 40, 10, 20), Rectangle::fromSize(10, 20, 20, 20));
}

TEST(Geometry, BorderIsInsideAHundredthBeyondIsNot)
{
    Rectangle r = Rectangle::fromSize(10, 10, 100, 50);
    EXPECT_TRUE(r.contains(Vector2(110, 60)));
    EXPECT_TRUE(r.contains(Vector2(10, 10)));
    EXPECT_FALSE(r.contains(Vector2(110.01f, 30)));
    EXPECT_FALSE(r.contains(Vector2(30, 60.01f)));
    EXPECT_FALSE(r.contains(Vector2(9.99f, 30)));
}

TEST(Geometry, CornersGrowTranslateRound)
{
    Rectangle r = Rectangle::fromSize(10, 20, 100, 30);
    EXPECT_EQ(r.topRight(), Vector2(110, 20));
    EXPECT_EQ(r.bottomLeft(), Vector2(10, 50));
    EXPECT_EQ(r.bottomRight(), Vector2(110, 50));
    EXPECT_EQ(r.center(), Vector2(60, 35));
    // Each side moves in by 3, so the width loses 6: 100 becomes 94.
    r.grow(-3);
    EXPECT_EQ(r, Rectangle::fromSize(13, 23, 94, 24));
    r.translate(Vector2(2, 2));
    EXPECT_EQ(r, Rectangle::fromSize(15, 25, 94, 24));
    r.grow(-50); // nothing clamps
    EXPECT_LT(r.width, 0.0f);
    // Halves round upwards, also below zero: -0.5 gives 0, where std::round would give -1.
    Rectangle q = Rectangle::fromSize(0.5f, 1.49f, -0.5f, 2.5f);
    q.round();
    EXPECT_EQ(q, Rectangle::fromSize(1, 1, 0, 3));
    EXPECT_EQ(Vector2(-0.5f, 2.5f).rounded(), Vector2(0, 3));
    EXPECT_EQ(Vector2(1, 2) + Vector2(3, 4), Vector2(4, 6));
    EXPECT_EQ(Vector2(1, 2) * 2.0f, Vector2(2, 4));
}

TEST(Geometry, TextForms)
{
    EXPECT_EQ(toString(Vector2(1.5f, -2)), "(1.5, -2)");
    // The second pair is the bottom right corner, not the size.
    EXPECT_EQ(toString(Rectangle::fromSize(1, 2, 3, 4)), "[(1, 2) -> (4, 6)]");
}
