#pragma once
// The toolkit's images: pixel access for texture creation, shared per file name. loadImage
// keeps one DevILImage per file name and hands out references; every holder calls release once,
// and the last release deletes the image (and its texture).

#include <string>

namespace Frost {

struct ImageSize {
    unsigned width = 0;
    unsigned height = 0;
};

class Image {
  public:
    explicit Image(std::string fileName) : fileName_(std::move(fileName)) {}
    // Deletes the texture when one was made.
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    virtual ImageSize size() const = 0;
    virtual int numberOfBitsPerPixel() const = 0;
    virtual unsigned char* data() = 0;
    // Tightly packed rows, the first row in memory being the bottom row of the picture.
    virtual const unsigned char* constData() const = 0;
    virtual void release() = 0;

    const std::string& fileName() const { return fileName_; }
    // The OpenGL texture name, 0 until the renderer creates the texture.
    unsigned handle() const { return handle_; }
    void setHandle(unsigned handle) { handle_ = handle; }

  private:
    std::string fileName_;
    unsigned handle_ = 0;
};

class ReferenceCountedImage : public Image {
  public:
    using Image::Image;
    int referenceCount() const { return referenceCount_; }
    void addReference() { ++referenceCount_; }
    void removeReference() { --referenceCount_; }
    // Drops one reference; the last one deletes the image.
    void release() override;

  private:
    int referenceCount_ = 0;
};

// An image file read through DevIL, as 32-bit RGBA with the bottom row first. A file that cannot
// be read gives an empty image (size 0 x 0, no data): it draws nothing.
class DevILImage : public ReferenceCountedImage {
  public:
    explicit DevILImage(const std::string& fileName);
    ~DevILImage() override;

    ImageSize size() const override;
    int numberOfBitsPerPixel() const override;
    unsigned char* data() override;
    const unsigned char* constData() const override;
    bool isLoaded() const { return loaded_; }

  private:
    unsigned imageName_ = 0;
    bool loaded_ = false;
};

// The shared image of the file (path used unchanged), loaded on first request; adds a reference.
DevILImage* loadImage(const std::string& fileName);
// Number of images currently shared (diagnostics).
std::size_t loadedImageCount();
// Deletes the texture of every shared image (on the current GL context); the images stay and
// upload their texture again when next drawn.
void releaseImageTextures();

} // namespace Frost
