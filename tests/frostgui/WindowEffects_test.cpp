/*
 * Checks the flakes of the snow effect at both ends of their life: at progress 0 they lie within
 * the window's bounds, and at progress 1 their size is 0.
 */
#include "frostgui/core/WindowAnimation.h"

#include <gtest/gtest.h>

using namespace Frost;

TEST(WindowEffects, SnowFlakesStartOnTheWindowAndShrinkToNothing)
{
    // Each end of the effect draws from its own generator, so the calls for one do not shift the
    // numbers of the other.
    qb::Random start(0), end(0);
    for (int n = 0; n < 500; ++n) {
        const auto f0 = WindowEffects::makeFlake(100, 50, 300, 150, 0.1f, 0.9f, 0.5f, 0.7f, 0.0f, start);
        EXPECT_GE(f0.x, 100.0f);
        EXPECT_LE(f0.x, 300.0f);
        EXPECT_GE(f0.y, 50.0f);
        EXPECT_LE(f0.y, 150.0f);
        EXPECT_GE(f0.size, 25.0f);
        EXPECT_LE(f0.size, 75.0f);
        EXPECT_EQ(f0.rotation, 0.0f);
        const auto f1 = WindowEffects::makeFlake(100, 50, 300, 150, 0.1f, 0.9f, 0.5f, 0.7f, 1.0f, end);
        EXPECT_EQ(f1.size, 0.0f);
    }
    // The same seed gives the same flakes (both passes of the effect rely on it).
    qb::Random a(0), b(0);
    const auto fa = WindowEffects::makeFlake(0, 0, 10, 10, 0, 1, 1, 0, 0.3f, a);
    const auto fb = WindowEffects::makeFlake(0, 0, 10, 10, 0, 1, 1, 0, 0.3f, b);
    EXPECT_EQ(fa.x, fb.x);
    EXPECT_EQ(fa.u1, fb.u1);
}
