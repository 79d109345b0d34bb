/*
 * Wraps one DevIL image and caches its size, pixel format and sample type. The library works on
 * whichever image is bound, so Load, Create and GetData each bind ilName_ first. Load fills the
 * image from file bytes and rereads the cached fields, while Create sets both from its arguments.
 */
#include "gfx/Image.h"

#include "utils/Assert.h"
#include "utils/FileKind.h"

#include <IL/il.h>
#include <IL/ilu.h>

namespace {
const ILenum kIlFormats[] = {IL_RGB, IL_RGBA, IL_LUMINANCE, IL_BGR, IL_BGRA};
}

Image::Image()
{
    ILuint n = 0;
    ilGenImages(1, &n);
    ilName_ = n;
}

// Takes over an existing image: the destructor deletes ilName, so the caller must not.
Image::Image(unsigned int ilName) : ilName_(ilName)
{
    ilBindImage(ilName_);
    readProperties();
}

Image::~Image()
{
    ILuint n = ilName_;
    if (n)
        ilDeleteImages(1, &n);
}

// Describes the bound image, so callers bind first. A sample type or format outside the two
// switches is fatal.
void Image::readProperties()
{
    width_ = ilGetInteger(IL_IMAGE_WIDTH);
    height_ = ilGetInteger(IL_IMAGE_HEIGHT);
    bytesPerPixel_ = ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL);
    depth_ = 1;
    switch (ilGetInteger(IL_IMAGE_TYPE)) {
    case IL_UNSIGNED_BYTE:
        type_ = UnsignedByte;
        break;
    case IL_FLOAT:
        type_ = Float;
        break;
    default:
        QB_FATAL("Type not supported!");
    }
    switch (ilGetInteger(IL_IMAGE_FORMAT)) {
    case IL_RGB:
        format_ = RGB;
        break;
    case IL_RGBA:
        format_ = RGBA;
        break;
    case IL_LUMINANCE:
        format_ = Luminance;
        break;
    case IL_BGR:
        format_ = BGR;
        break;
    case IL_BGRA:
        format_ = BGRA;
        break;
    default:
        QB_FATAL("Format not supported!");
    }
}

bool Image::Load(const std::string& file)
{
    ilBindImage(ilName_);
    // Read here, not by the library: it opens any path without asking what it is, and a FIFO
    // (a skybox picture's place, say) would block it.
    constexpr std::size_t kMaxImageBytes = 256u << 20;
    std::string bytes;
    if (!readRegularFile(file, kMaxImageBytes, bytes, "Picture") ||
        !ilLoadL(ilTypeFromExt(file.c_str()), bytes.data(), static_cast<ILuint>(bytes.size())))
        return false;
    // A failed read or decode returns before this, leaving the cached fields as they were.
    readProperties();
    return true;
}

void Image::Create(int width, int height, int depth, int bytesPerPixel, int format, int type, const void* data)
{
    // The value indexes kIlFormats directly, so that table must keep the order of the format
    // constants.
    QB_ASSERT(format >= 0 && format < 5);
    ilBindImage(ilName_);
    ilTexImage(width, height, depth, static_cast<ILubyte>(bytesPerPixel), kIlFormats[format],
               type == Float ? IL_FLOAT : IL_UNSIGNED_BYTE, const_cast<void*>(data));
    width_ = width;
    height_ = height;
    depth_ = depth;
    bytesPerPixel_ = bytesPerPixel;
    format_ = format;
    type_ = type;
}

unsigned char* Image::GetData() const
{
    ilBindImage(ilName_);
    // The pixels stay the library's; callers must not free them.
    return ilGetData();
}
