#include "io/ImageLoader.h"

#include "gfx/Texture.h"
#include "utils/FileKind.h"

#include <GL/glew.h>
#include <IL/il.h>
// The library is built with its OpenGL part; its header only declares it when asked.
#define ILUT_USE_OPENGL
#include <IL/ilut.h>

#include <strings.h>

#include <string>

namespace {
// Pictures of the media are a few megabytes; far beyond is no picture of ours.
constexpr std::size_t kMaxImageBytes = 256u << 20;
} // namespace

Texture2* uploadBoundImage(bool mipmaps)
{
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    if (ilutGLTexImage(0) != IL_TRUE) {
        glDeleteTextures(1, &tex);
        return nullptr;
    }
    Texture2* texture = new Texture2();
    texture->AttachGLTexture(tex);
    return texture;
}

bool ImageLoader::canLoad(const std::string& extension) const
{
    const char* e = extension.c_str();
    return !strcasecmp(e, "jpg") || !strcasecmp(e, "bmp") || !strcasecmp(e, "png");
}

Resource* ImageLoader::load(const std::string&, const ResourceArgument*)
{
    return nullptr;
}

Resource* ImageLoader::loadWithArgs(const std::string& path, int a, int b, const std::string&)
{
    ilEnable(IL_ORIGIN_SET);
    ilOriginFunc(a ? IL_ORIGIN_LOWER_LEFT : IL_ORIGIN_UPPER_LEFT);
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    // The library opens a path by itself, without asking what it is (a FIFO would block it): it
    // gets the bytes of a regular file instead.
    std::string bytes;
    if (!readRegularFile(path, kMaxImageBytes, bytes, "Picture") ||
        !ilLoadL(ilTypeFromExt(path.c_str()), bytes.data(), static_cast<ILuint>(bytes.size()))) {
        ilDeleteImages(1, &image);
        return nullptr;
    }

    Texture2* texture = uploadBoundImage(b != 0);
    ilDeleteImages(1, &image);
    return texture;
}
