#include "frostgui/services/Image.h"

#include "frostgui/core/Exception.h"
#include "frostgui/core/Renderer.h"
#include "utils/FileKind.h"
#include "utils/Log.h"

#include <GL/gl.h>
#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>

#include <map>

namespace Frost {

namespace {

std::map<std::string, DevILImage*>& imageMap()
{
    // Never destroyed: images released by objects that die during static destruction still
    // remove their entry here.
    static auto* map = new std::map<std::string, DevILImage*>();
    return *map;
}

bool devilInitialised = false;

void initialiseDevil()
{
    glPushAttrib(GL_ENABLE_BIT);
    ilInit();
    iluInit();
    ilutRenderer(ILUT_OPENGL);
    devilInitialised = true;
    glPopAttrib();
}

} // namespace

Image::~Image()
{
    if (handle_ != 0 && Renderer::textureDeleter)
        Renderer::textureDeleter(handle_);
}

void ReferenceCountedImage::release()
{
    removeReference();
    if (referenceCount() == 0)
        delete this;
}

namespace {
// The toolkit's pictures are small; far beyond this is no picture of a skin.
constexpr std::size_t kMaxImageBytes = 64u << 20;
} // namespace

DevILImage::DevILImage(const std::string& fileName) : ReferenceCountedImage(fileName)
{
    ilGenImages(1, &imageName_);
    ilBindImage(imageName_);
    // Read here, not by the library: it opens any path without asking what it is, and a FIFO
    // would block it.
    std::string bytes;
    if (!readRegularFile(fileName, kMaxImageBytes, bytes, "GUI image") ||
        !ilLoadL(ilTypeFromExt(fileName.c_str()), bytes.data(), static_cast<ILuint>(bytes.size()))) {
        logMessage(LOG_WARNING, "GUI: image \"%s\" cannot be read; it draws nothing", fileName.c_str());
        return;
    }
    // Rows must end bottom-first, the order OpenGL uploads them in.
    if (ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_UPPER_LEFT)
        iluFlipImage();
    if (ilGetInteger(IL_IMAGE_FORMAT) != IL_RGBA || ilGetInteger(IL_IMAGE_TYPE) != IL_UNSIGNED_BYTE)
        ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE);
    loaded_ = true;
}

DevILImage::~DevILImage()
{
    // A destructor must not throw: a count above 0 here is only logged.
    if (referenceCount() != 0)
        logMessage(LOG_ERROR, "GUI: image \"%s\" destroyed while referenced", fileName().c_str());
    auto& map = imageMap();
    auto it = map.find(fileName());
    if (it != map.end() && it->second == this)
        map.erase(it);
    if (imageName_)
        ilDeleteImages(1, &imageName_);
}

ImageSize DevILImage::size() const
{
    if (!loaded_)
        return ImageSize{};
    ilBindImage(imageName_);
    return ImageSize{static_cast<unsigned>(ilGetInteger(IL_IMAGE_WIDTH)),
                     static_cast<unsigned>(ilGetInteger(IL_IMAGE_HEIGHT))};
}

int DevILImage::numberOfBitsPerPixel() const
{
    if (!loaded_)
        return 0;
    ilBindImage(imageName_);
    return ilGetInteger(IL_IMAGE_BITS_PER_PIXEL) & 0xff;
}

unsigned char* DevILImage::data()
{
    if (!loaded_)
        return nullptr;
    ilBindImage(imageName_);
    return ilGetData();
}

const unsigned char* DevILImage::constData() const
{
    if (!loaded_)
        return nullptr;
    ilBindImage(imageName_);
    return ilGetData();
}

DevILImage* loadImage(const std::string& fileName)
{
    if (!devilInitialised)
        initialiseDevil();
    auto& map = imageMap();
    auto imageIterator = map.find(fileName);
    if (imageIterator == map.end()) {
        map[fileName] = new DevILImage(fileName);
        imageIterator = map.find(fileName);
    }
    FROST_ASSERT(imageIterator != imageMap().end());
    imageIterator->second->addReference();
    return imageIterator->second;
}

std::size_t loadedImageCount()
{
    return imageMap().size();
}

void releaseImageTextures()
{
    for (auto& entry : imageMap()) {
        DevILImage* image = entry.second;
        if (image->handle() != 0)
            Renderer::deleteTexture(image->handle());
        image->setHandle(0);
    }
}

} // namespace Frost
