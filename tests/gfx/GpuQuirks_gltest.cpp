/*
 * Checks which renderer names match and that detection refreshes the global settings from the live
 * context.
 */
#include "gfx/GpuQuirks.h"

#include "support/GLContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

TEST(GpuQuirks, RendererNameComparison)
{
    // Case is ignored and trailing text is allowed, but the name must come first.
    const std::pair<const char*, bool> cases[] = {
        {"MOBILITY RADEON 9000 DDR x86/SSE2", true},
        {"Mobility Radeon 9000", true},
        {"MOBILITY RADEON 900", false},
        {"MOBILITY RADEON 9600", false},
        {"ATI MOBILITY RADEON 9000", false},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {nullptr, false},
    };
    for (auto [renderer, expected] : cases)
        EXPECT_EQ(isMobilityRadeon9000Renderer(renderer), expected) << (renderer ? renderer : "(null)");
}

TEST(GpuQuirks, DetectionReadsTheCurrentContext)
{
    ASSERT_TRUE(qbtest::ensureGLContext().ok);
    // Set wrongly beforehand, so the false below proves that detection wrote it.
    isMobilityRadeon9000 = true;
    detectGpuQuirks();
    EXPECT_FALSE(isMobilityRadeon9000);
    EXPECT_GE(maxTextureUnits, 2);
}
