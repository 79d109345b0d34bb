#pragma once
// Byte-pair text: two bytes per character, high byte first; an odd trailing byte stands for a
// character whose low byte is 0. Every text the toolkit shows or edits is held this way.

#include <cstdint>
#include <string>
#include <vector>

namespace Frost {
namespace Font {

std::vector<uint16_t> decodeBytePairs(const std::string& text);
std::string encodeBytePairs(const std::vector<uint16_t>& characters);
// 8-bit text to byte pairs with high byte 0.
std::string bytePairsFromLatin1(const std::string& text);
// The low byte of every pair (offsets 1, 3, 5, ...); fewer than two bytes give "".
std::string lowBytes(const std::string& bytePairs);

} // namespace Font
} // namespace Frost
