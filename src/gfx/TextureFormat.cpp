/*
 * Maps the engine's texture format numbers to GL enums and picks a replacement when the driver
 * lacks one. A single table holds the GL formats, the fallback and the extension needed for each
 * number. Support is judged against a TextureExtensions value, either read from GLEW or supplied
 * by the caller, so resolving a format makes no GL calls itself.
 */
#include "gfx/TextureFormat.h"

#include <GL/glew.h>

namespace gfx {

namespace {

// The extension, or choice of extensions, a format depends on; None is usable everywhere.
enum Needs { None, Depth, Float, Compression, S3tcOrDxt1, S3tc, ThreeDc };

struct Row {
    TextureFormatInfo info;
    Needs needs;
};

// The row position is the TextureFormat value, so rows must follow the enum's order and number
// exactly Invalid. Each fallback has the same pixel format as its row, which lets callers upload
// unchanged data after a replacement; keep that when editing.
const Row kRows[20] = {
    {{GL_RGB8, GL_RGB, Invalid}, None},
    {{GL_RGBA8, GL_RGBA, Invalid}, None},
    {{GL_LUMINANCE8, GL_LUMINANCE, Invalid}, None},
    {{GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, Invalid}, Depth},
    {{GL_RGB32F_ARB, GL_RGB, TF_RGB16F}, Float},
    {{GL_RGBA32F_ARB, GL_RGBA, TF_RGBA16F}, Float},
    {{GL_LUMINANCE32F_ARB, GL_LUMINANCE, TF_Luminance16F}, Float},
    {{GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, TF_Depth16}, Depth},
    {{GL_RGB16F_ARB, GL_RGB, Invalid}, Float},
    {{GL_RGBA16F_ARB, GL_RGBA, Invalid}, Float},
    {{GL_LUMINANCE16F_ARB, GL_LUMINANCE, Invalid}, Float},
    {{GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, TF_Depth}, Depth},
    {{GL_COMPRESSED_RGB_ARB, GL_RGB, TF_RGB8}, Compression},
    {{GL_COMPRESSED_RGBA_ARB, GL_RGBA, TF_RGBA8}, Compression},
    {{GL_COMPRESSED_LUMINANCE_ARB, GL_LUMINANCE, TF_Luminance8}, Compression},
    {{GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_RGB, TF_CompressedRGB}, S3tcOrDxt1},
    {{GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_RGBA, TF_CompressedRGBA}, S3tc},
    {{GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_RGBA, TF_DXT1_RGBA}, S3tc},
    {{GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_RGBA, TF_DXT3_RGBA}, S3tc},
    {{GL_COMPRESSED_LUMINANCE_ALPHA_3DC_ATI, GL_RGB, TF_DXT1_RGB}, ThreeDc},
};

} // namespace

// GLEW's flags are filled in by its initialisation, so call this after it.
TextureExtensions TextureExtensions::fromGlew()
{
    TextureExtensions e;
    e.depthTexture = GLEW_ARB_depth_texture;
    e.textureFloat = GLEW_ARB_texture_float;
    e.textureCompression = GLEW_ARB_texture_compression;
    e.s3tc = GLEW_EXT_texture_compression_s3tc;
    e.dxt1 = GLEW_EXT_texture_compression_dxt1;
    e.threeDc = GLEW_ATI_texture_compression_3dc;
    return e;
}

// Gives null for a number outside the table, otherwise a pointer into static data that stays valid
// and must not be freed. It says nothing about driver support.
const TextureFormatInfo* textureFormatInfo(int format)
{
    if (format < 0 || format >= Invalid)
        return nullptr;
    return &kRows[format].info;
}

bool isTextureFormatSupported(int format, const TextureExtensions& ext)
{
    if (format < 0 || format >= Invalid)
        return false;
    switch (kRows[format].needs) {
    case None:
        return true;
    case Depth:
        return ext.depthTexture;
    case Float:
        return ext.textureFloat;
    case Compression:
        return ext.textureCompression;
    // Either extension is enough for this format.
    case S3tcOrDxt1:
        return ext.s3tc || ext.dxt1;
    case S3tc:
        return ext.s3tc;
    case ThreeDc:
        return ext.threeDc;
    }
    return false;
}

// Follows fallbacks until one is supported. With only generic compression available, DXT5 goes to
// DXT3, DXT1 RGBA and then TF_CompressedRGBA, which is returned. A 32-bit float format without
// float support goes to its 16-bit form and then to Invalid.
TextureFormat resolveTextureFormat(int format, const TextureExtensions& ext)
{
    // Every chain in the table ends in Invalid or a format that needs nothing; the bound only
    // guards a table edit that would make a loop.
    for (int steps = 0; steps <= Invalid && format >= 0 && format < Invalid; ++steps) {
        if (isTextureFormatSupported(format, ext))
            return static_cast<TextureFormat>(format);
        format = kRows[format].info.fallback;
    }
    return Invalid;
}

// No two rows share an internal format, so the search order does not matter. A driver may report a
// specific format where a generic compressed one was requested, so the result can differ from the
// format used at upload.
TextureFormat textureFormatFromInternal(unsigned int internalFormat)
{
    for (int i = 0; i < Invalid; ++i)
        if (kRows[i].info.internalFormat == internalFormat)
            return static_cast<TextureFormat>(i);
    return Invalid;
}

} // namespace gfx
