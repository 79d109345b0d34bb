#pragma once
// A minimal BMP encoder for generated pictures: 24-bit, uncompressed, rows bottom-up and padded
// to four bytes, as the image loaders expect of a plain Windows bitmap.

#include <cstdint>
#include <string>
#include <vector>

namespace mediagen {

// pixels: width * height * 3 bytes, RGB, rows top to bottom.
std::string encodeBmp(int width, int height, const std::vector<uint8_t>& pixels);

} // namespace mediagen
