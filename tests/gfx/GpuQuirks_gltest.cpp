#include "platform/Platform.h"
#include "utils/Math3D.h"

#include "support/GLContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

TEST(GpuQuirks, RendererNameComparison)
{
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
    isMobilityRadeon9000 = true;
    detectGpuQuirks();
    EXPECT_FALSE(isMobilityRadeon9000);
    EXPECT_GE(maxTextureUnits, 2);
}

TEST(DebugBox, DrawsTheBoxWithLightingBlendingAndCullingOff)
{
    auto info = qbtest::ensureGLContext();
    ASSERT_TRUE(info.ok);
    glViewport(0, 0, info.width, info.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 0, 0);

    BoundingBox box; // the right half of the view, fully in depth
    box.min = Point3D(0.0f, -0.5f, -1.0f);
    box.max = Point3D(1.0f, 0.5f, 1.0f);
    drawDebugBox(box);

    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLint cull = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &cull);
    EXPECT_EQ(cull, GL_BACK);
    unsigned char inside[4], outside[4];
    glReadPixels(info.width * 3 / 4, info.height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside);
    glReadPixels(info.width / 4, info.height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, outside);
    EXPECT_GT(inside[0], 200);
    EXPECT_LT(outside[0], 50);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
