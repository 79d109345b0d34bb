#pragma once
// A minimal PNG encoder for generated pictures: 8-bit RGB or RGBA, no filtering, the image data
// in stored (uncompressed) deflate blocks. Larger than a compressed file, but exact, fast and
// free of any library, so the generated media stays byte-identical from build to build.

#include <cstdint>
#include <string>
#include <vector>

namespace mediagen {

// pixels: width * height * channels bytes, rows top to bottom; channels 3 (RGB) or 4 (RGBA).
std::string encodePng(int width, int height, int channels, const std::vector<uint8_t>& pixels);

} // namespace mediagen
