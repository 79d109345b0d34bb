#include "frostgui/core/Renderer.h"
#include "frostgui/services/Image.h"
#include "support/GLContext.h"
#include "support/TestSupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

using namespace Frost;

namespace {

// A 2 x 2 binary PPM: top row red, green; bottom row blue, white.
std::string writeTestPicture(const qbtest::TempDir& dir, const std::string& name)
{
    std::string bytes = "P6\n2 2\n255\n";
    const unsigned char px[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    bytes.append(reinterpret_cast<const char*>(px), sizeof px);
    const std::string path = dir.file(name);
    EXPECT_TRUE(qbtest::writeFile(path, bytes));
    return path;
}

} // namespace

TEST(Image, LoadedOncePerNameAsRgbaWithTheBottomRowFirst)
{
    ASSERT_TRUE(qbtest::ensureGLContext().ok);
    qbtest::TempDir dir;
    const std::string path = writeTestPicture(dir, "pic.ppm");
    const std::size_t before = loadedImageCount();
    DevILImage* a = loadImage(path);
    DevILImage* b = loadImage(path);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->referenceCount(), 2);
    ASSERT_TRUE(a->isLoaded());
    EXPECT_EQ(a->size().width, 2u);
    EXPECT_EQ(a->size().height, 2u);
    EXPECT_EQ(a->numberOfBitsPerPixel(), 32); // RGB converted to RGBA
    const unsigned char* d = a->constData();
    // First row in memory is the bottom row: blue, white.
    EXPECT_EQ(d[0], 0);
    EXPECT_EQ(d[2], 255);
    EXPECT_EQ(d[3], 255);
    EXPECT_EQ(d[8], 255); // top-left red, first pixel of the second row
    EXPECT_EQ(d[9], 0);

    // The same file by another path is another image.
    DevILImage* other = loadImage(dir.path() + "/./pic.ppm");
    EXPECT_NE(other, a);
    other->release();

    EXPECT_EQ(a->handle(), 0u);
    Renderer::createTexture(*a);
    EXPECT_NE(a->handle(), 0u);
    EXPECT_TRUE(glIsTexture(a->handle()));
    const unsigned texture = a->handle();
    a->release();
    EXPECT_EQ(loadedImageCount(), before + 1);
    b->release();
    EXPECT_EQ(loadedImageCount(), before);
    EXPECT_FALSE(glIsTexture(texture)); // the last release deleted the texture

    DevILImage* again = loadImage(path);
    EXPECT_EQ(again->referenceCount(), 1);
    again->release();
}

TEST(Image, AnUnreadableFileIsAnEmptyImage)
{
    ASSERT_TRUE(qbtest::ensureGLContext().ok);
    DevILImage* missing = loadImage("/nonexistent/picture.png");
    EXPECT_FALSE(missing->isLoaded());
    EXPECT_EQ(missing->size().width, 0u);
    EXPECT_EQ(missing->constData(), nullptr);
    missing->release();
}
