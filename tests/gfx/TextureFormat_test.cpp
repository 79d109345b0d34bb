/*
 * Checks which texture format is chosen for a given set of extensions, and the table behind that
 * choice. Resolution starts at the requested format and follows the fallback entries until one is
 * supported or the chain ends in Invalid. The extension flags are filled in by hand, so the
 * results do not depend on the driver.
 */
#include "gfx/TextureFormat.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

using namespace gfx;

namespace {
// The flags are positional; the last two default to off because few cases need them.
TextureExtensions ext(bool depth, bool fl, bool comp, bool s3tc, bool dxt1 = false, bool threeDc = false)
{
    TextureExtensions e;
    e.depthTexture = depth;
    e.textureFloat = fl;
    e.textureCompression = comp;
    e.s3tc = s3tc;
    e.dxt1 = dxt1;
    e.threeDc = threeDc;
    return e;
}
} // namespace

TEST(TextureFormatTest, ResolutionFollowsTheFallBackChain)
{
    struct Case {
        // An int, so that numbers outside the enumeration, such as 42 and -1, can be passed too.
        int requested;
        TextureExtensions ext;
        TextureFormat expected;
    };
    const TextureExtensions none = ext(false, false, false, false);
    const Case cases[] = {
        {TF_RGBA8, none, TF_RGBA8},
        {TF_DXT5_RGBA, ext(false, false, true, false), TF_CompressedRGBA}, // ARB compression, no S3TC
        {TF_DXT5_RGBA, none, TF_RGBA8},                                    // neither
        {TF_DXT5_RGBA, ext(false, false, true, true), TF_DXT5_RGBA},
        {TF_3Dc, ext(false, false, true, false), TF_CompressedRGB},   // 19 -> 15 -> 12
        {TF_3Dc, ext(false, false, false, false, true), TF_DXT1_RGB}, // DXT1 alone serves 15
        {TF_3Dc, ext(false, false, false, false, false, true), TF_3Dc},
        {TF_DXT1_RGBA, ext(false, false, false, false, true), TF_RGBA8}, // 16 needs S3TC itself
        {TF_RGB32F, none, Invalid},                                      // via its 16-bit partner
        {TF_RGBA32F, ext(false, true, false, false), TF_RGBA32F},
        {TF_Depth32, none, Invalid}, // 7 -> 11 -> 3 -> Invalid
        {TF_Depth32, ext(true, false, false, false), TF_Depth32},
        {TF_Luminance16F, none, Invalid},
        {Invalid, none, Invalid},
        {42, none, Invalid},
        {-1, none, Invalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveTextureFormat(c.requested, c.ext), c.expected) << c.requested;
}

TEST(TextureFormatTest, TableRowsAndReverseLookup)
{
    // Stops the test here on null, since the next line dereferences the row.
    ASSERT_NE(textureFormatInfo(TF_RGBA8), nullptr);
    EXPECT_EQ(textureFormatInfo(TF_RGBA8)->internalFormat, static_cast<unsigned>(GL_RGBA8));
    EXPECT_EQ(textureFormatInfo(TF_3Dc)->pixelFormat, static_cast<unsigned>(GL_RGB));
    EXPECT_EQ(textureFormatInfo(TF_Depth16)->fallback, TF_Depth);
    EXPECT_EQ(textureFormatInfo(Invalid), nullptr);
    EXPECT_EQ(textureFormatFromInternal(GL_RGBA8), TF_RGBA8);
    EXPECT_EQ(textureFormatFromInternal(GL_LUMINANCE16F_ARB), TF_Luminance16F);
    // A genuine GL format, but one without a table row, so the reverse lookup gives Invalid
    // instead of a near match.
    EXPECT_EQ(textureFormatFromInternal(GL_RGB5_A1), Invalid);
}
