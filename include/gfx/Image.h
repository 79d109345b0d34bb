#pragma once
// A picture in main memory, held by DevIL: loaded from a file (cube-map faces) or built from
// pixels. DevIL must have been initialised (the graphics engine does it).

#include "utils/Referenced.h"

#include <string>

class Image : public Referenced {
  public:
    // Format: 0 RGB, 1 RGBA, 2 luminance, 3 BGR, 4 BGRA. Type: 0 unsigned byte, 1 float.
    enum Format { RGB = 0, RGBA = 1, Luminance = 2, BGR = 3, BGRA = 4 };
    enum Type { UnsignedByte = 0, Float = 1 };

    // An empty DevIL image (sizes 0, format RGBA, type float).
    Image();
    // Adopts an existing DevIL image and reads its properties.
    explicit Image(unsigned int ilName);
    ~Image() override;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // False when DevIL cannot read the file (the properties stay as they were). A type or
    // format outside the tables above is fatal.
    bool Load(const std::string& file);
    // Replaces the pixels (data may be null: undefined contents).
    void Create(int width, int height, int depth, int bytesPerPixel, int format, int type, const void* data);
    // DevIL's pixel pointer (binds the image).
    unsigned char* GetData() const;

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetDepth() const { return depth_; }
    int GetFormat() const { return format_; }
    int GetType() const { return type_; }
    int GetBytesPerPixel() const { return bytesPerPixel_; }
    unsigned int GetILName() const { return ilName_; }

  private:
    void readProperties();

    int width_ = 0;
    int height_ = 0;
    int depth_ = 0;
    int format_ = RGBA;
    int type_ = Float;
    int bytesPerPixel_ = 0;
    int reserved_ = 0;
    unsigned int ilName_ = 0;
};
