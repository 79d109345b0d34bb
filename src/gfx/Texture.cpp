/*
 * Wraps GL texture objects: the base class owns the name and its sampling state, and the derived
 * classes upload images and remember size and format. Methods that touch GL bind the texture first
 * and mostly leave it bound, so callers must not count on the earlier binding surviving. Formats
 * pass through the gfx format table, which supplies the GL enums. When a name is deleted its
 * shadow bounds are dropped too, because GL may hand the same name out again.
 */
#include "gfx/Texture.h"

#include "gfx/ShadowInk.h"
#include "utils/Assert.h"

#include <GL/glew.h>

namespace {
// Indexed by the filter number callers pass, so the order is part of the interface; GetMinFilter
// and GetMagFilter return the same numbers.
const GLenum kFilters[] = {GL_NEAREST, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_NEAREST,
                           GL_NEAREST_MIPMAP_NEAREST};
// The position is the wrap mode number; GetWrapMode maps back by the same order.
const GLenum kWraps[] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT};

GLenum filterEnum(int filter)
{
    QB_ASSERT(filter >= 0 && filter < int(sizeof(kFilters) / sizeof(kFilters[0])));
    return kFilters[filter];
}

GLenum pixelTypeEnum(int type)
{
    return type == Texture::Float ? GL_FLOAT : GL_UNSIGNED_BYTE;
}
} // namespace

// Only reserves a name; the first Bind gives the object its target.
Texture::Texture(unsigned int target) : target_(target)
{
    GLuint n = 0;
    glGenTextures(1, &n);
    name_ = n;
}

// Needs the GL context that owns the name to be current.
Texture::~Texture()
{
    GLuint n = name_;
    if (n) {
        glDeleteTextures(1, &n);
        // A texture made later under the same name holds no caster's shadow.
        shadowink::forget(n);
    }
}

void Texture::Bind() const
{
    glBindTexture(target_, name_);
}

void Texture::SetMinFilter(int filter)
{
    Bind();
    glTexParameteri(target_, GL_TEXTURE_MIN_FILTER, filterEnum(filter));
}

void Texture::SetMagFilter(int filter)
{
    Bind();
    glTexParameteri(target_, GL_TEXTURE_MAG_FILTER, filterEnum(filter));
}

// Asks GL instead of a cached value, so even this const getter changes the current binding.
int Texture::GetMinFilter() const
{
    Bind();
    GLint v = 0;
    glGetTexParameteriv(target_, GL_TEXTURE_MIN_FILTER, &v);
    if (v == GL_LINEAR)
        return 1;
    if (v == GL_LINEAR_MIPMAP_LINEAR)
        return 2;
    return 0;
}

int Texture::GetMagFilter() const
{
    Bind();
    GLint v = 0;
    glGetTexParameteriv(target_, GL_TEXTURE_MAG_FILTER, &v);
    return v == GL_LINEAR ? 1 : 0;
}

void Texture::SetWrapMode(int mode)
{
    QB_ASSERT(mode >= 0 && mode < 3);
    Bind();
    glTexParameteri(target_, GL_TEXTURE_WRAP_S, kWraps[mode]);
    glTexParameteri(target_, GL_TEXTURE_WRAP_T, kWraps[mode]);
    glTexParameteri(target_, GL_TEXTURE_WRAP_R, kWraps[mode]);
}

int Texture::GetWrapMode() const
{
    Bind();
    GLint v = 0;
    // One axis is enough, since SetWrapMode gives all three the same mode.
    glGetTexParameteriv(target_, GL_TEXTURE_WRAP_S, &v);
    if (v == GL_CLAMP_TO_EDGE)
        return 1;
    if (v == GL_MIRRORED_REPEAT)
        return 2;
    return 0;
}

// GL rebuilds the smaller levels when the base level changes, so switch this on before uploading
// the image.
void Texture::SetGenerateMipmap(bool on)
{
    Bind();
    glTexParameteri(target_, GL_GENERATE_MIPMAP, on ? GL_TRUE : GL_FALSE);
}

bool Texture::GetGenerateMipmap() const
{
    Bind();
    GLint v = 0;
    glGetTexParameteriv(target_, GL_GENERATE_MIPMAP, &v);
    return v == 1;
}

// ---- Texture1 ----

Texture1::Texture1(int width) : Texture(GL_TEXTURE_1D)
{
    width_ = width;
}

// Takes the format as given, without the fallback search Texture2 makes, so the driver must
// support it.
void Texture1::SetImage(const void* data, int width, int format, int pixelType, int level)
{
    const gfx::TextureFormatInfo* info = gfx::textureFormatInfo(format);
    QB_ASSERT(info != nullptr);
    Bind();
    glTexImage1D(GL_TEXTURE_1D, level, info->internalFormat, width, 0, info->pixelFormat, pixelTypeEnum(pixelType),
                 data);
    format_ = static_cast<TextureFormat>(format);
    width_ = width;
    uploaded_ = true;
}

// ---- Texture2 ----

Texture2::Texture2() : Texture(GL_TEXTURE_2D) {}

Texture2::Texture2(int width, int height, int format)
    : Texture2(width, height, format, gfx::TextureExtensions::fromGlew())
{
}

// Allocates storage without contents. The format may be replaced by a fallback the given
// extensions allow, so format_ can differ from the one asked for.
Texture2::Texture2(int width, int height, int format, const gfx::TextureExtensions& ext) : Texture(GL_TEXTURE_2D)
{
    format_ = gfx::resolveTextureFormat(format, ext);
    QB_ASSERT(format_ != gfx::Invalid);
    const gfx::TextureFormatInfo* info = gfx::textureFormatInfo(format_);
    width_ = width;
    height_ = height;
    Bind();
    glTexImage2D(GL_TEXTURE_2D, 0, info->internalFormat, width, height, 0, info->pixelFormat, GL_UNSIGNED_BYTE,
                 nullptr);
    // GL's default minification filter uses mipmaps; with only level 0 present the texture would
    // be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// The format is resolved again on each call. Fallbacks keep the same pixel format, so the caller's
// data still has the right channel layout.
void Texture2::SetImage(const void* data, int width, int height, int format, int pixelType, int level)
{
    format_ = gfx::resolveTextureFormat(format, gfx::TextureExtensions::fromGlew());
    QB_ASSERT(format_ != gfx::Invalid);
    const gfx::TextureFormatInfo* info = gfx::textureFormatInfo(format_);
    Bind();
    glTexImage2D(target_, level, info->internalFormat, width, height, 0, info->pixelFormat, pixelTypeEnum(pixelType),
                 data);
    width_ = width;
    height_ = height;
}

// Here format describes only the incoming data; the texture keeps its own format and size, and the
// rectangle must lie inside the level's existing image.
void Texture2::SetSubImage(int x, int y, int width, int height, int format, int pixelType, const void* data, int level)
{
    const gfx::TextureFormatInfo* info = gfx::textureFormatInfo(format);
    QB_ASSERT(info != nullptr);
    Bind();
    glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, info->pixelFormat, pixelTypeEnum(pixelType), data);
}

void Texture2::SetWindowOrderImage(const void* bgra, int width, int height)
{
    Bind();
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Four-byte pixels are then read without row padding. With an alignment of 8, a row of 3
    // pixels would be taken as 16 bytes, not 12. The caller's setting is put back after the
    // upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The unsized internal format lets the GL store the texels in the order they come in; a sized
    // GL_RGBA8 is stored red first whatever the upload's order.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    format_ = gfx::TF_RGBA8;
    width_ = width;
    height_ = height;
}

// Takes ownership of an existing GL texture: the old name is deleted here, and the new one by the
// destructor. Passing the name already held only refreshes the size and format.
void Texture2::AttachGLTexture(unsigned int glName)
{
    if (name_ && name_ != glName) {
        GLuint n = name_;
        glDeleteTextures(1, &n);
        shadowink::forget(n);
    }
    name_ = glName;
    Bind();
    GLint w = 0, h = 0, internal = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
    width_ = w;
    height_ = h;
    // Invalid when GL reports an internal format the table does not list.
    format_ = gfx::textureFormatFromInternal(static_cast<unsigned int>(internal));
    glBindTexture(GL_TEXTURE_2D, 0);
}
