// Freeing what the toolkit keeps on a GL context (before a new video mode replaces it): glyph
// textures, image textures, the scheme and the fades' capture textures go, and everything is
// made again on the next use.

#include "GuiTestSupport.h"

#include "frostgui/core/Renderer.h"
#include "frostgui/core/WindowAnimation.h"
#include "frostgui/core/WindowManager.h"
#include "frostgui/services/BytePairs.h"
#include "frostgui/services/Font.h"
#include "frostgui/services/Image.h"
#include "support/GLContext.h"
#include "support/TestSupport.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

using namespace Frost;

TEST(ReleaseContextResources, FreesTexturesAndSchemeAndEverythingComesBack)
{
    ASSERT_TRUE(qbtest::ensureGLContext().ok);
    guitest::initializeToolkit();
    WindowManager* wm = WindowManager::instance();

    Font::GLTextRenderer* font = Font::getTextRenderer(guitest::defaultFont(), 17);
    font->render(Font::bytePairsFromLatin1("Snow"), Rectangle(0, 0, 200, 40), false, TextRenderer::Left,
                 TextRenderer::Top);
    ASSERT_GT(font->typeFace().textureCount(), 0u);
    const GLuint glyphs = font->typeFace().textureHandle(0);

    qbtest::TempDir dir;
    std::string ppm = "P6\n2 2\n255\n";
    ppm.append(12, '\x7f');
    ASSERT_TRUE(qbtest::writeFile(dir.file("p.ppm"), ppm));
    DevILImage* image = loadImage(dir.file("p.ppm"));
    Renderer::createTexture(*image);
    const GLuint picture = image->handle();
    ASSERT_NE(picture, 0u);

    WindowTexturePool::instance()->initialize(16, 2);
    ASSERT_NE(wm->scheme(), nullptr);

    wm->releaseContextResources();
    EXPECT_EQ(font->typeFace().textureCount(), 0u);
    EXPECT_EQ(glIsTexture(glyphs), GL_FALSE);
    EXPECT_EQ(image->handle(), 0u);
    EXPECT_EQ(glIsTexture(picture), GL_FALSE);
    EXPECT_EQ(wm->scheme(), nullptr);

    // Used again, on the context that is current now.
    font->render(Font::bytePairsFromLatin1("Snow"), Rectangle(0, 0, 200, 40), false, TextRenderer::Left,
                 TextRenderer::Top);
    EXPECT_GT(font->typeFace().textureCount(), 0u);
    Renderer::bindImage(*image);
    Renderer::drawImage(*image, Rectangle(0, 0, 2, 2), 0, 0, 1, 1);
    EXPECT_NE(image->handle(), 0u);
    guitest::initializeToolkit();
    EXPECT_NE(wm->scheme(), nullptr);

    image->release();
    font->release();
}
