/*
 * Creates textures, images and cube maps in a live GL context and compares what the wrappers
 * report with what GL itself returns. Storage comes from a constructor with a size, from SetImage,
 * from adopting an existing GL name or from a picture file loaded through the resource engine.
 * Many checks query the texture that is currently bound, so the order of Bind, setters and queries
 * matters. The file tests also cover broken, missing and non-regular files, which must fail
 * without leaving an entry in the cache.
 */
#include "GfxGLTest.h"

#include "gfx/CubeMap.h"
#include "gfx/Image.h"
#include "gfx/Texture.h"
#include "io/ImageLoader.h"
#include "services/ResourceEngine.h"

#include "support/TestSupport.h"

#include <sys/stat.h>

using namespace gfxtest;

namespace {
struct TextureGLTest : GLTest {};

// Leaves t bound and asks about level 0 of its target. This works for 1D and 2D textures; a cube
// map has to be asked about one of its faces instead, as the cube map test does.
GLint internalFormatOf(const Texture& t)
{
    t.Bind();
    GLint v = 0;
    glGetTexLevelParameteriv(t.GetTarget(), 0, GL_TEXTURE_INTERNAL_FORMAT, &v);
    return v;
}
} // namespace

TEST_F(TextureGLTest, AllocationUsesTheResolvedFormat)
{
    // Flags passed in replace GLEW's own, so the fallback can be tested on a driver that does
    // support compression. With none set, DXT5 ends at plain RGBA8.
    gfx::TextureExtensions none;
    RefPtr<Texture2> plain(new Texture2(16, 16, gfx::TF_DXT5_RGBA, none));
    EXPECT_EQ(plain->GetFormat(), gfx::TF_RGBA8);
    EXPECT_EQ(internalFormatOf(*plain), GL_RGBA8);
    EXPECT_EQ(plain->GetWidth(), 16);

    gfx::TextureExtensions compression;
    compression.textureCompression = true;
    RefPtr<Texture2> compressed(new Texture2(16, 16, gfx::TF_DXT5_RGBA, compression));
    // Only the wrapper's format is compared, because GL may pick any specific compressed format
    // for a generic request.
    EXPECT_EQ(compressed->GetFormat(), gfx::TF_CompressedRGBA);

    // With GLEW's own flags (llvmpipe has float textures).
    RefPtr<Texture2> real(new Texture2(8, 8, gfx::TF_RGBA16F));
    EXPECT_EQ(real->GetFormat(), gfx::TF_RGBA16F);
}

TEST_F(TextureGLTest, SamplingStateRoundTrips)
{
    RefPtr<Texture2> t(new Texture2(4, 4, gfx::TF_RGB8));
    t->SetMinFilter(Texture::LinearMipmapNearest);
    // The getter answers with a small code: 0 here, 2 for LinearMipmapLinear.
    EXPECT_EQ(t->GetMinFilter(), 0);
    t->SetMinFilter(Texture::NearestMipmapNearest);
    GLint min = 0;
    // There is no Bind before this query, so it relies on t still being bound after the setter.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
    EXPECT_EQ(min, GL_NEAREST_MIPMAP_NEAREST);
    t->SetMinFilter(Texture::LinearMipmapLinear);
    EXPECT_EQ(t->GetMinFilter(), 2);
    t->SetMagFilter(Texture::Nearest);
    EXPECT_EQ(t->GetMagFilter(), 0);
    t->SetMagFilter(Texture::Linear);
    EXPECT_EQ(t->GetMagFilter(), 1);
    const int wraps[] = {Texture::Repeat, Texture::ClampToEdge, Texture::MirroredRepeat};
    for (int w : wraps) {
        t->SetWrapMode(w);
        EXPECT_EQ(t->GetWrapMode(), w);
    }
    t->SetGenerateMipmap(true);
    EXPECT_TRUE(t->GetGenerateMipmap());
    t->SetGenerateMipmap(false);
    EXPECT_FALSE(t->GetGenerateMipmap());
}

TEST_F(TextureGLTest, AttachReadsSizeAndFormatBack)
{
    // Both textures are made with plain GL calls. The first is 8 by 4, so that swapped dimensions
    // would show; the second uses a format the table does not know, which is reported as Invalid
    // without failing the attach.
    GLuint names[2];
    glGenTextures(2, names);
    glBindTexture(GL_TEXTURE_2D, names[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, names[1]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB5_A1, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);

    RefPtr<Texture2> a(new Texture2());
    a->AttachGLTexture(names[0]);
    EXPECT_EQ(a->GetName(), names[0]);
    EXPECT_EQ(a->GetWidth(), 8);
    EXPECT_EQ(a->GetHeight(), 4);
    EXPECT_EQ(a->GetFormat(), gfx::TF_RGBA8);
    RefPtr<Texture2> b(new Texture2());
    b->AttachGLTexture(names[1]);
    EXPECT_EQ(b->GetFormat(), gfx::Invalid);
    // Drops the only reference, which deletes the GL name as well. The test therefore never
    // deletes the names itself; the first goes when a leaves scope.
    b.reset();
    EXPECT_FALSE(glIsTexture(names[1])); // the adopted name goes with the texture
}

TEST_F(TextureGLTest, OneDimensionalImagesKeepTheRequestedFormat)
{
    RefPtr<Texture1> t(new Texture1(32));
    // The constructor's width alone uploads nothing; SetImage does.
    EXPECT_FALSE(t->IsUploaded());
    // Three floats per texel, 96 in all, to match the RGB format passed with them.
    std::vector<float> texels(32 * 3, 0.5f);
    t->SetImage(texels.data(), 32, gfx::TF_RGB32F, Texture::Float);
    EXPECT_TRUE(t->IsUploaded());
    EXPECT_EQ(internalFormatOf(*t), GL_RGB32F_ARB);
    EXPECT_EQ(t->GetTarget(), static_cast<unsigned>(GL_TEXTURE_1D));
}

TEST_F(TextureGLTest, SubImageAndImageUploads)
{
    RefPtr<Texture2> t(new Texture2());
    const unsigned char red[4 * 4] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    t->SetImage(red, 2, 2, gfx::TF_RGBA8, Texture::UnsignedByte);
    const unsigned char green[4] = {0, 255, 0, 255};
    // Replaces only the texel at (1, 1). In a picture two texels wide that is texel 1 * 2 + 1 = 3,
    // which starts at byte 12, so bytes 12 and 13 turn from 255, 0 to 0, 255 while byte 0 stays
    // red.
    t->SetSubImage(1, 1, 1, 1, gfx::TF_RGBA8, Texture::UnsignedByte, green);
    unsigned char out[16];
    t->Bind();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[12], 0);
    EXPECT_EQ(out[13], 255);
}

TEST_F(TextureGLTest, ImagesAndCubeMapFaces)
{
    RefPtr<Image> img(new Image());
    EXPECT_EQ(img->GetFormat(), Image::RGBA);
    const unsigned char bytes[2 * 2 * 3] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    img->Create(2, 2, 1, 3, Image::RGB, Image::UnsignedByte, bytes);
    EXPECT_EQ(img->GetWidth(), 2);
    ASSERT_NE(img->GetData(), nullptr);
    // Byte 4 is the green value of the second pixel: 3 bytes for the first pixel, then 40, then
    // 50.
    EXPECT_EQ(img->GetData()[4], 50);

    RefPtr<CubeMap> cube(new CubeMap());
    // The six face targets have consecutive values from positive X to negative Z, so checking
    // negative Z below covers the last step of the loop.
    for (int face = 0; face < 6; ++face)
        cube->SetFace(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, *img);
    cube->Bind();
    GLint w = 0, internal = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(internal, GL_RGB8);

    qbtest::TempDir dir;
    ASSERT_TRUE(qbtest::writeFile(dir.file("face.bmp"), makeBmp({{{1, 2, 3, 255}, {4, 5, 6, 255}}})));
    RefPtr<Image> loaded(new Image());
    // The same Image is used again after each refusal, so a failed Load must leave it able to take
    // a good file.
    EXPECT_FALSE(loaded->Load(dir.file("missing.bmp")));
    // A FIFO in a picture's place (a sky face, say) is refused without waiting for a writer.
    ASSERT_EQ(::mkfifo(dir.file("fifo.png").c_str(), 0600), 0);
    EXPECT_FALSE(loaded->Load(dir.file("fifo.png")));
    ASSERT_TRUE(loaded->Load(dir.file("face.bmp")));
    EXPECT_EQ(loaded->GetWidth(), 2);
    EXPECT_EQ(loaded->GetHeight(), 1);
    EXPECT_EQ(loaded->GetType(), Image::UnsignedByte);
}

TEST_F(TextureGLTest, ImageLoaderMakesTexturesWithTheRequestedOrigin)
{
    qbtest::TempDir dir;
    const Pixel R{255, 0, 0, 255}, G{0, 255, 0, 255}, B{0, 0, 255, 255}, W{255, 255, 255, 255};
    // The capital extension checks that a loader is found whatever the case of the letters.
    ASSERT_TRUE(qbtest::writeFile(dir.file("pic.BMP"), makeBmp({{R, G}, {B, W}})));
    ASSERT_TRUE(qbtest::writeFile(dir.file("broken.png"), "not a picture"));
    ResourceEngine engine;
    engine.setMediaPath(dir.path() + "/");
    engine.addLoader(new ImageLoader);

    // Returns the first texel of row 0. The buffer holds exactly 2 by 2 texels, so a larger
    // texture would overrun it.
    auto firstRow = [](Texture2* t) {
        unsigned char out[2 * 2 * 4];
        t->Bind();
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out);
        return Pixel{out[0], out[1], out[2], out[3]};
    };
    // The cast also gives null when the resource is of another type, so the assertion below covers
    // both a failed load and a wrong kind.
    auto* top = dynamic_cast<Texture2*>(engine.getResourceWithArgs("pic.BMP", 0, 1, ""));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetWidth(), 2);
    // DevIL's upload turns the picture into GL's convention (row 0 = the bottom row) whichever
    // origin the image was read with.
    EXPECT_TRUE(near(firstRow(top), B)) << str(firstRow(top));
    EXPECT_EQ(top->GetMinFilter(), 2); // mipmaps asked for
    EXPECT_TRUE(top->GetGenerateMipmap());
    EXPECT_EQ(top->GetWrapMode(), 0);
    EXPECT_TRUE(engine.isCached("pic.BMP"));

    // The same picture read with the origin at the lower left.
    ASSERT_TRUE(qbtest::writeFile(dir.file("pic2.bmp"), makeBmp({{R, G}, {B, W}})));
    auto* bottom = dynamic_cast<Texture2*>(engine.getResourceWithArgs("pic2.bmp", 1, 0, ""));
    ASSERT_NE(bottom, nullptr);
    EXPECT_TRUE(near(firstRow(bottom), B)) << str(firstRow(bottom));
    // Without mipmaps the filter code is 1 rather than 2.
    EXPECT_EQ(bottom->GetMinFilter(), 1);

    EXPECT_EQ(engine.getResourceWithArgs("broken.png", 0, 1, ""), nullptr);
    EXPECT_EQ(engine.getResourceWithArgs("missing.jpg", 0, 1, ""), nullptr);
    ASSERT_EQ(::mkfifo(dir.file("fifo.png").c_str(), 0600), 0);
    EXPECT_EQ(engine.getResourceWithArgs("fifo.png", 0, 1, ""), nullptr);
    // Only pic.BMP and pic2.bmp count; the three failed requests added nothing.
    EXPECT_EQ(engine.cacheSize(), 2u);
}
