#pragma once
// Loads picture files (jpg, bmp, png; any case) into 2-D textures through DevIL. Only the
// three-argument form loads: a = origin at the lower left (else upper left), b = generated
// mipmaps with trilinear minification; c is not read. Needs a GL context and an initialised DevIL.

#include "services/ResourceEngine.h"

class Texture2;

// The bound DevIL image as a new Texture2 (repeat wrapping, linear filtering, modulate; mipmaps
// generated when asked), or null when the upload fails. The image stays bound and alive.
Texture2* uploadBoundImage(bool mipmaps);

class ImageLoader : public ResourceLoader {
  public:
    static constexpr int kPriority = 10;

    int getPriority() const override { return kPriority; }
    bool canLoad(const std::string& extension) const override;
    // Images are loaded only with arguments: null.
    Resource* load(const std::string& path, const ResourceArgument* argument) override;
    // A Texture2 (repeat wrapping, linear filtering, modulate), or null when DevIL cannot read
    // the file or the upload fails.
    Resource* loadWithArgs(const std::string& path, int a, int b, const std::string& c) override;
};
