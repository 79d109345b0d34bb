#include "gfx/SkyBoxCubeMap.h"

#include "gfx/Image.h"
#include "services/ResourceEngine.h"
#include "utils/Log.h"

#include <GL/glew.h>
#include <IL/il.h>

#include <vector>

namespace {

std::string skyBoxMediaDirectory()
{
    std::string dir;
    if (ResourceEngine::instance())
        dir = ResourceEngine::instance()->getMediaPath();
    if (dir.empty())
        dir = "../Media/";
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

// A face standing in for a picture that cannot be read: a sky that pales towards the horizon,
// snow below. Which face it is decides the look, so a missing face does not show a wrong one.
std::vector<unsigned char> stillSkyFace(unsigned int face, int size)
{
    std::vector<unsigned char> rgb(static_cast<size_t>(size * size * 3));
    const float zenith[3] = {0.32f, 0.52f, 0.85f}, horizon[3] = {0.86f, 0.9f, 0.95f}, snow[3] = {0.9f, 0.92f, 0.95f};
    for (int y = 0; y < size; ++y) {
        // Image rows from the top; on the side faces the top row is the zenith side.
        const float t = size > 1 ? static_cast<float>(y) / static_cast<float>(size - 1) : 0.5f;
        float c[3];
        for (int k = 0; k < 3; ++k) {
            if (face == GL_TEXTURE_CUBE_MAP_POSITIVE_Y)
                c[k] = zenith[k];
            else if (face == GL_TEXTURE_CUBE_MAP_NEGATIVE_Y)
                c[k] = snow[k];
            else if (t < 0.5f)
                c[k] = zenith[k] + (horizon[k] - zenith[k]) * (t * 2.0f);
            else
                c[k] = snow[k];
        }
        for (int x = 0; x < size; ++x)
            for (int k = 0; k < 3; ++k)
                rgb[static_cast<size_t>((y * size + x) * 3 + k)] = static_cast<unsigned char>(c[k] * 255.0f + 0.5f);
    }
    return rgb;
}

struct FacePicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

// Reads one picture as 8-bit RGB; false (nothing kept) when it cannot be read.
bool readFace(const std::string& path, FacePicture& out)
{
    RefPtr<Image> image(new Image);
    if (!image->Load(path))
        return false;
    ilBindImage(image->GetILName());
    if (!ilConvertImage(IL_RGB, IL_UNSIGNED_BYTE))
        return false;
    out.width = ilGetInteger(IL_IMAGE_WIDTH);
    out.height = ilGetInteger(IL_IMAGE_HEIGHT);
    const unsigned char* data = ilGetData();
    if (!data || out.width <= 0 || out.height <= 0)
        return false;
    out.rgb.assign(data, data + static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 3);
    return true;
}

} // namespace

CubeMap* loadSkyBoxCubeMap(const std::string& mediaDir)
{
    static const struct {
        const char* file;
        GLenum face;
    } faces[6] = {
        {"skybox/CloudyHills_negz.png", GL_TEXTURE_CUBE_MAP_NEGATIVE_Z},
        {"skybox/CloudyHills_posz.png", GL_TEXTURE_CUBE_MAP_POSITIVE_Z},
        {"skybox/CloudyHills_negx.png", GL_TEXTURE_CUBE_MAP_NEGATIVE_X},
        {"skybox/CloudyHills_posx.png", GL_TEXTURE_CUBE_MAP_POSITIVE_X},
        {"skybox/CloudyHills_negy.png", GL_TEXTURE_CUBE_MAP_NEGATIVE_Y},
        {"skybox/CloudyHills_posy.png", GL_TEXTURE_CUBE_MAP_POSITIVE_Y},
    };
    std::string dir = mediaDir.empty() ? skyBoxMediaDirectory() : mediaDir;
    if (dir.back() != '/')
        dir += '/';
    FacePicture pictures[6];
    bool loaded[6] = {};
    int size = 0; // the first square face sets the size of all six
    for (int i = 0; i < 6; ++i) {
        loaded[i] = readFace(dir + faces[i].file, pictures[i]);
        if (!loaded[i]) {
            logMessage(&LOG_WARNING, "Sky box face \"%s\" cannot be read; a plain sky stands in", faces[i].file);
            continue;
        }
        if (pictures[i].width != pictures[i].height || (size && pictures[i].width != size)) {
            logMessage(&LOG_WARNING, "Sky box face \"%s\" is %dx%d, unlike the others; a plain sky stands in",
                       faces[i].file, pictures[i].width, pictures[i].height);
            loaded[i] = false;
            continue;
        }
        size = pictures[i].width;
    }
    if (!size)
        size = 16;

    CubeMap* cube = new CubeMap;
    RefPtr<Image> image(new Image);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1); // tightly packed RGB rows of any width
    for (int i = 0; i < 6; ++i) {
        const std::vector<unsigned char> rgb = loaded[i] ? pictures[i].rgb : stillSkyFace(faces[i].face, size);
        image->Create(size, size, 1, 3, Image::RGB, Image::UnsignedByte, rgb.data());
        cube->SetFace(faces[i].face, *image);
    }
    // Seams between the faces stay invisible when lookups never wrap around an edge.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return cube;
}
