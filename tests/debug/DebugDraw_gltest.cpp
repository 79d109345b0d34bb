/*
 * Draws one box through drawDebugBox() into a real GL context, then checks the state it leaves
 * behind and two pixels read back. Lighting, blending and culling are switched on beforehand so
 * that finding them off proves the call did it.
 */
#include "debug/DebugDraw.h"

#include "utils/Math3D.h"

#include "support/GLContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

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
    // GL_BACK is GL's default, so only starting from GL_FRONT makes the later cull mode check mean
    // anything.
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
    // Three quarters of the width is x = 0.5, inside the box; one quarter is x = -0.5, outside it.
    glReadPixels(info.width * 3 / 4, info.height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside);
    glReadPixels(info.width / 4, info.height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, outside);
    EXPECT_GT(inside[0], 200);
    EXPECT_LT(outside[0], 50);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
