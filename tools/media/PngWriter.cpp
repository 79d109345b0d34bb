/*
 * Packs raw 8-bit pixels into a complete PNG held in a string. encodePng emits the signature, then
 * the header, image data and end chunks, with chunk putting the length and checksum around each
 * payload. The rows first get their filter bytes, then are cut into stored blocks inside a zlib
 * stream that carries its own checksum.
 */
#include "PngWriter.h"

#include <algorithm>
#include <array>

namespace mediagen {
namespace {

uint32_t crc32(const std::string& bytes, size_t from)
{
    // Built once, on the first call. Entry n holds the eight bit steps for byte value n, so the
    // loop below needs one lookup per byte.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i)
        c = table[(c ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void put32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

void chunk(std::string& out, const char* type, const std::string& data)
{
    put32(out, static_cast<uint32_t>(data.size()));
    // Taken after the length is written, because the CRC covers the type and the data but not the
    // length.
    const size_t start = out.size();
    out += type;
    out += data;
    put32(out, crc32(out, start));
}

} // namespace

std::string encodePng(int width, int height, int channels, const std::vector<uint8_t>& pixels)
{
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    header += static_cast<char>(8);                     // bit depth
    header += static_cast<char>(channels == 4 ? 6 : 2); // colour type: RGBA or RGB
    header += std::string(3, '\0');                     // deflate, adaptive filters, no interlace
    chunk(png, "IHDR", header);

    // Each row: filter byte 0, then the row's bytes.
    std::string raw;
    // pixels must hold at least rowBytes * height bytes, since rows are read straight from its
    // buffer.
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    raw.reserve((rowBytes + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(pixels.data()) + static_cast<size_t>(y) * rowBytes, rowBytes);
    }

    std::string z("\x78\x01", 2); // zlib header: deflate, 32K window, no dictionary
    uint32_t a = 1, b = 0;
    for (char ch : raw) {
        // Adler-32 over the unpacked rows, filter bytes included. Both sums stay below 65521, so
        // each fits its 16-bit half of the result.
        a = (a + static_cast<uint8_t>(ch)) % 65521u;
        b = (b + a) % 65521u;
    }
    // A stored block's length has 16 bits, hence the step: 70000 raw bytes give blocks of 65535
    // and 4465, the second with length bytes 71 11 and complement 8E EE in hex. Testing at == 0
    // gives empty data one final block.
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        z += static_cast<char>(last ? 1 : 0);
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z.append(raw, at, n);
        if (last)
            break;
    }
    put32(z, (b << 16) | a);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", std::string());
    return png;
}

} // namespace mediagen
