/*
 * Gets a GL context, has GLEW confirm five ARB and EXT extensions, then clears the window and
 * reads a pixel back to see that drawing works.
 */
#include "support/GLContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>

// The fixture itself: Xvfb is up, llvmpipe answers and the extensions the renderer uses exist.
TEST(GLContext, SoftwareRendererOffersTheExtensionsWeUse)
{
    auto info = qbtest::ensureGLContext();
    ASSERT_TRUE(info.ok);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(GLEW_ARB_vertex_program);
    EXPECT_TRUE(GLEW_ARB_fragment_program);
    EXPECT_TRUE(GLEW_ARB_vertex_buffer_object);
    EXPECT_TRUE(GLEW_ARB_shader_objects);
    EXPECT_TRUE(GLEW_EXT_framebuffer_object);

    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Starts at zero, so a read that fails leaves px[1] at 0 and cannot pass for the green clear.
    unsigned char px[4] = {0, 0, 0, 0};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[1], 255);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
