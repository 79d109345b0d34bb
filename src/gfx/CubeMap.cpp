/*
 * Wraps one OpenGL cube map texture name, filled a face at a time from images.
 */
#include "gfx/CubeMap.h"

#include "gfx/Image.h"
#include "utils/Assert.h"

#include <GL/glew.h>

namespace {
// Both tables are indexed by the image format: entry 3 takes BGR pixels and stores them as RGB8.
const GLenum kInternal[] = {GL_RGB8, GL_RGBA8, GL_LUMINANCE8, GL_RGB8, GL_RGBA8};
const GLenum kPixel[] = {GL_RGB, GL_RGBA, GL_LUMINANCE, GL_BGR, GL_BGRA};
} // namespace

CubeMap::CubeMap()
{
    GLuint n = 0;
    glGenTextures(1, &n);
    name_ = n;
}

// The given name is taken over: the destructor deletes it too.
CubeMap::CubeMap(unsigned int glName) : name_(glName) {}

CubeMap::~CubeMap()
{
    GLuint n = name_;
    if (n)
        glDeleteTextures(1, &n);
}

void CubeMap::Bind() const
{
    glBindTexture(GL_TEXTURE_CUBE_MAP, name_);
}

void CubeMap::SetFace(unsigned int faceTarget, const Image& image)
{
    const int f = image.GetFormat();
    QB_ASSERT(f >= 0 && f < 5);
    Bind();
    glTexImage2D(faceTarget, 0, kInternal[f], image.GetWidth(), image.GetHeight(), 0, kPixel[f],
                 image.GetType() == Image::Float ? GL_FLOAT : GL_UNSIGNED_BYTE, image.GetData());
}
