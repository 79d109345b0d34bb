#pragma once
// The texture formats a caller may ask for, each with the GL formats it maps to, the extension it
// needs and the format tried instead when that extension is missing. Resolution follows the
// fall-back chain until a supported format or Invalid.

namespace gfx {

enum TextureFormat {
    TF_RGB8 = 0,
    TF_RGBA8 = 1,
    TF_Luminance8 = 2,
    TF_Depth = 3,
    TF_RGB32F = 4,
    TF_RGBA32F = 5,
    TF_Luminance32F = 6,
    TF_Depth32 = 7,
    TF_RGB16F = 8,
    TF_RGBA16F = 9,
    TF_Luminance16F = 10,
    TF_Depth16 = 11,
    TF_CompressedRGB = 12,
    TF_CompressedRGBA = 13,
    TF_CompressedLuminance = 14,
    TF_DXT1_RGB = 15,
    TF_DXT1_RGBA = 16,
    TF_DXT3_RGBA = 17,
    TF_DXT5_RGBA = 18,
    TF_3Dc = 19,
    Invalid = 20,
};

// The extension flags format resolution reads. fromGlew() takes GLEW's availability flags (after
// the shader switch); tests build their own.
struct TextureExtensions {
    bool depthTexture = false;       // GL_ARB_depth_texture
    bool textureFloat = false;       // GL_ARB_texture_float
    bool textureCompression = false; // GL_ARB_texture_compression
    bool s3tc = false;               // GL_EXT_texture_compression_s3tc
    bool dxt1 = false;               // GL_EXT_texture_compression_dxt1
    bool threeDc = false;            // GL_ATI_texture_compression_3dc

    static TextureExtensions fromGlew();
};

struct TextureFormatInfo {
    unsigned int internalFormat; // GLenum
    unsigned int pixelFormat;    // GLenum used for uploads
    TextureFormat fallback;
};

// The table row of a format (Invalid and values outside 0..19 have no row: null).
const TextureFormatInfo* textureFormatInfo(int format);
// Whether the row's extension is present (rows that need nothing are always supported).
bool isTextureFormatSupported(int format, const TextureExtensions& ext);
// The requested format, or the first supported one down its fall-back chain, or Invalid.
TextureFormat resolveTextureFormat(int format, const TextureExtensions& ext);
// The first format whose internal format equals the GL value, or Invalid.
TextureFormat textureFormatFromInternal(unsigned int internalFormat);

} // namespace gfx
