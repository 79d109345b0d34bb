#pragma once
// A small PNG writer for the generated pictures: 8-bit RGB or RGBA, stored (uncompressed)
// deflate blocks. The bytes depend on the pixels only, so regenerating media is deterministic.

#include <cstdint>
#include <string>
#include <vector>

namespace mediagen {

// pixels: rows from the top, channels (3 or 4) bytes per pixel.
std::string encodePng(int width, int height, int channels, const std::vector<uint8_t>& pixels);

} // namespace mediagen
