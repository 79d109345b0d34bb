#pragma once
// OpenGL texture objects as resources. Texture is the common part (target, GL name, format,
// size, sampling state); Texture2 is a 2-D texture (picture files, render targets, tables),
// Texture1 a 1-D one (gradients). The constructor generates the GL name, the destructor deletes
// it; every operation binds the texture to its target first. All need a current GL context.

#include "gfx/TextureFormat.h"
#include "services/ResourceEngine.h"

using gfx::TextureFormat;

class Texture : public Resource {
  public:
    // Filter: 0 nearest, 1 linear, 2 linear-mipmap-linear, 3 linear-mipmap-nearest,
    // 4 nearest-mipmap-nearest.
    enum Filter { Nearest = 0, Linear = 1, LinearMipmapLinear = 2, LinearMipmapNearest = 3, NearestMipmapNearest = 4 };
    // Wrap: 0 repeat, 1 clamp to edge, 2 mirrored repeat.
    enum Wrap { Repeat = 0, ClampToEdge = 1, MirroredRepeat = 2 };
    // Pixel type: 0 unsigned byte, 1 float.
    enum PixelType { UnsignedByte = 0, Float = 1 };

    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    void Bind() const;
    unsigned int GetTarget() const { return target_; }
    unsigned int GetName() const { return name_; }
    TextureFormat GetFormat() const { return format_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

    void SetMinFilter(int filter);
    void SetMagFilter(int filter);
    // 1 for linear, 2 for linear-mipmap-linear, 0 for anything else.
    int GetMinFilter() const;
    // 1 when linear, else 0.
    int GetMagFilter() const;
    // Sets wrap S, T and R.
    void SetWrapMode(int mode);
    // From wrap S: 1 clamp to edge, 2 mirrored repeat, 0 otherwise.
    int GetWrapMode() const;
    void SetGenerateMipmap(bool on);
    bool GetGenerateMipmap() const;

  protected:
    explicit Texture(unsigned int target);

    unsigned int target_;
    unsigned int name_ = 0;
    TextureFormat format_ = gfx::Invalid;
    bool uploaded_ = false;
    int width_ = 0;
    int height_ = 0;
};

class Texture1 : public Texture {
  public:
    // Nothing is allocated until SetImage.
    explicit Texture1(int width);
    // Uploads with the requested format as it is (1-D images have no fall-back); marks the
    // texture uploaded. A format outside the table is fatal.
    void SetImage(const void* data, int width, int format, int pixelType, int level = 0);
    bool IsUploaded() const { return uploaded_; }
};

class Texture2 : public Texture {
  public:
    // A name only; nothing allocated.
    Texture2();
    // Allocates level 0 in the best supported format for the request (linear filtering).
    // A request that resolves to Invalid is fatal. The extension flags default to GLEW's.
    Texture2(int width, int height, int format);
    Texture2(int width, int height, int format, const gfx::TextureExtensions& ext);

    // Resolves the format, stores it and uploads data (may be null) as the given level; stores
    // the size. Invalid is fatal.
    void SetImage(const void* data, int width, int height, int format, int pixelType, int level = 0);
    void SetSubImage(int x, int y, int width, int height, int format, int pixelType, const void* data, int level = 0);
    // Allocates level 0 as 8-bit RGBA stored in the window's byte order (blue, green, red, alpha)
    // and uploads bgra (may be null: blue, green, red, alpha bytes per texel, rows packed). A
    // software renderer copies between such a texture, a frame buffer of the same order and the
    // window as plain memory, and draws it on its fast path for simple textured passes.
    void SetWindowOrderImage(const void* bgra, int width, int height);
    // Deletes its own GL texture and adopts the given one, reading size and format of level 0
    // back (Invalid when the internal format is not in the table).
    void AttachGLTexture(unsigned int glName);
};
