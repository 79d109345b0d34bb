/*
 * Copies the framebuffer into tightly packed bytes and writes such bytes as a PNG through a
 * short-lived DevIL image, so the result of the one can go straight into the other with three
 * channels.
 */
#include "support/SavePicture.h"

#include "support/TestSupport.h"

#include <GL/glew.h>
#include <IL/il.h>

#include <filesystem>

namespace qbtest {

std::vector<unsigned char> readFramebufferRGB(int w, int h)
{
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    // OpenGL pads packed rows to 4 bytes by default: at w = 5 a row of 15 bytes would take 16, and
    // the read would run past the end of the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

std::string savePicture(const std::vector<unsigned char>& pixels, int w, int h, const std::string& name, int channels)
{
    const std::string path = outputDir() + name;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    // Rows come bottom-first from OpenGL, which is DevIL's lower-left origin.
    ilTexImage(w, h, 1, static_cast<ILubyte>(channels), channels == 4 ? IL_RGBA : IL_RGB, IL_UNSIGNED_BYTE,
               const_cast<unsigned char*>(pixels.data()));
    ilEnable(IL_FILE_OVERWRITE);
    ilSave(IL_PNG, path.c_str());
    ilDeleteImages(1, &image);
    return path;
}

} // namespace qbtest
