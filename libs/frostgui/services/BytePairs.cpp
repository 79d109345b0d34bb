/*
 * Converts between byte-pair strings and 16-bit character values, and between byte pairs and plain
 * 8-bit text. Decoding and then encoding gives the same string back, except that an odd trailing
 * byte returns as a full pair.
 */
#include "frostgui/services/BytePairs.h"

namespace Frost {
namespace Font {

std::vector<uint16_t> decodeBytePairs(const std::string& text)
{
    std::vector<uint16_t> out;
    out.reserve((text.size() + 1) / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const unsigned high = static_cast<unsigned char>(text[i]);
        // A missing low byte counts as 0: the three bytes 00 41 42 decode to 0x0041 and 0x4200.
        const unsigned low = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        out.push_back(static_cast<uint16_t>(high * 256u + low));
    }
    return out;
}

std::string encodeBytePairs(const std::vector<uint16_t>& characters)
{
    std::string out;
    out.reserve(characters.size() * 2);
    for (uint16_t c : characters) {
        out.push_back(static_cast<char>(c >> 8));
        out.push_back(static_cast<char>(c & 0xff));
    }
    return out;
}

std::string bytePairsFromLatin1(const std::string& text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        out.push_back('\0');
        out.push_back(c);
    }
    return out;
}

std::string lowBytes(const std::string& bytePairs)
{
    std::string out;
    for (std::size_t i = 1; i < bytePairs.size(); i += 2)
        out.push_back(bytePairs[i]);
    return out;
}

} // namespace Font
} // namespace Frost
