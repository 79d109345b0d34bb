/*
 * Converts bytes to Base64 text and back. Encoding turns three bytes into four characters and pads
 * the last group with "="; decoding collects 6 bits per character and emits three bytes for each
 * full group of four.
 */
#include "net/Base64.h"

#include <array>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kNotInAlphabet = -1;

// Character -> 6-bit value, kNotInAlphabet elsewhere (a table: a 1 MiB course file is decoded
// in one go on a worker thread, and a branchy look-up was the slow part).
std::array<int, 256> makeDecodeTable()
{
    std::array<int, 256> table{};
    table.fill(kNotInAlphabet);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}

} // namespace

std::string base64Encode(const void* data, std::size_t length)
{
    const unsigned char* in = static_cast<const unsigned char*>(data);
    std::string out;
    // Rounded up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
    out.reserve((length + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const unsigned v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = length - i;
    if (rest > 0) {
        // One or two bytes remain, and the missing ones count as zero bits. A lone "M" (77) gives
        // the values 19 and 16, hence "TQ==".
        const unsigned v = (in[i] << 16) | (rest == 2 ? in[i + 1] << 8 : 0);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64Decode(const std::string& text)
{
    static const std::array<int, 256> table = makeDecodeTable();
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    unsigned group = 0;
    int count = 0;
    for (char c : text) {
        const int v = table[static_cast<unsigned char>(c)];
        // Padding, a line break or any other foreign character ends the decoding; what came before
        // it is returned without an error.
        if (v == kNotInAlphabet)
            break;
        group = (group << 6) | static_cast<unsigned>(v);
        if (++count == 4) {
            out += static_cast<char>((group >> 16) & 0xff);
            out += static_cast<char>((group >> 8) & 0xff);
            out += static_cast<char>(group & 0xff);
            group = 0;
            count = 0;
        }
    }
    // Two characters carry 12 bits, of which the low 4 are filler: "TQ" is 19 * 64 + 16 = 1232,
    // and 1232 >> 4 is 77, "M". Three carry 18 bits with 2 of filler. A single left-over character
    // holds too few bits for a byte and is dropped.
    if (count == 2) {
        out += static_cast<char>((group >> 4) & 0xff);
    } else if (count == 3) {
        out += static_cast<char>((group >> 10) & 0xff);
        out += static_cast<char>((group >> 2) & 0xff);
    }
    return out;
}
