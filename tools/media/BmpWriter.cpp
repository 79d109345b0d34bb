/*
 * Assembles a bitmap file in one string: 54 bytes of headers in little-endian order, then the
 * picture rows from the last to the first, with the size fields worked out beforehand from the
 * padded row length.
 */
#include "BmpWriter.h"

namespace mediagen {

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kBitsPerPixel = 24;

void put16(std::string& out, uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

// The caller must supply at least width * height * 3 bytes; the size of pixels is not checked.
std::string encodeBmp(int width, int height, const std::vector<uint8_t>& pixels)
{
    // Rounds up to a multiple of four: width 5 needs 15 bytes and gets 16, so one zero byte is
    // appended to each row.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3u + 3u) & ~3u;
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
    const uint32_t offset = kFileHeaderSize + kInfoHeaderSize;
    std::string out;
    out.reserve(offset + imageBytes);
    out += "BM";
    put32(out, offset + imageBytes);
    put32(out, 0); // reserved
    put32(out, offset);
    put32(out, kInfoHeaderSize);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height)); // positive: bottom-up
    put16(out, 1);                             // planes
    put16(out, kBitsPerPixel);
    put32(out, 0); // no compression
    put32(out, imageBytes);
    put32(out, 2835); // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* row = &pixels[static_cast<size_t>(y) * static_cast<size_t>(width) * 3u];
        for (int x = 0; x < width; ++x) {
            // The file stores blue first, so the RGB input is written in reverse.
            out.push_back(static_cast<char>(row[3 * x + 2]));
            out.push_back(static_cast<char>(row[3 * x + 1]));
            out.push_back(static_cast<char>(row[3 * x + 0]));
        }
        out.append(rowBytes - static_cast<uint32_t>(width) * 3u, '\0');
    }
    return out;
}

} // namespace mediagen
