// Fonts the GUI expects, made from free DejaVu faces under the names the skins use.
//
// The text renderer opens every face at "point size = the skin's pixel height" and 100 dots per
// inch, so an unchanged face draws its em 100/72 times the pixel height the layouts were sized
// for (a 14-pixel label drew 19-pixel letters and ran out of its box). Each face is therefore
// written with a larger em square (its head table's unitsPerEm): every glyph, advance, kerning
// pair and the bounding box shrink by the same factor, while the renderer's line height (the
// nominal size) stays. The factor is chosen per face, so each style fits the boxes it is used
// in; tried instead: lowering every skin's pixel height, which cannot reach the window
// manager's default face (used by every look without a font of its own).
#include "MediaWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";

uint32_t read32(const std::string& b, size_t at)
{
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}

uint16_t read16(const std::string& b, size_t at)
{
    return static_cast<uint16_t>((uint8_t(b[at]) << 8) | uint8_t(b[at + 1]));
}

void write32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

void write16(std::string& b, size_t at, uint16_t v)
{
    b[at] = static_cast<char>(v >> 8);
    b[at + 1] = static_cast<char>(v & 0xFF);
}

// The font file checksum: the sum of its big-endian 32-bit words, the last one padded with 0.
uint32_t checksum(const std::string& b, size_t from, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < length; i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < length ? uint8_t(b[from + i + k]) : 0u);
        sum += word;
    }
    return sum;
}

[[noreturn]] void fail(const std::string& path, const char* why)
{
    std::fprintf(stderr, "gen_fonts: %s: %s\n", path.c_str(), why);
    std::exit(1);
}

// The face at `path` with its glyphs drawn `scale` times their size (the em square grown by
// 1 / scale), its checksums made whole again.
std::string scaledFace(const std::string& path, double scale)
{
    std::ifstream in(path, std::ios::binary);
    std::string face((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (face.size() < 12)
        fail(path, "not a font file");
    const uint16_t tables = read16(face, 4);
    if (face.size() < 12 + 16 * size_t(tables))
        fail(path, "table directory cut short");
    for (uint16_t t = 0; t < tables; ++t) {
        const size_t record = 12 + 16 * size_t(t);
        if (face.compare(record, 4, "head") != 0)
            continue;
        const size_t head = read32(face, record + 8), length = read32(face, record + 12);
        if (length < 54 || head + length > face.size())
            fail(path, "head table cut short");
        const double em = std::round(read16(face, head + 18) / scale);
        if (em < 16 || em > 16384)
            fail(path, "scaled em outside 16..16384");
        write16(face, head + 18, static_cast<uint16_t>(em));
        write32(face, head + 8, 0); // checksumAdjustment is left out of every sum
        write32(face, record + 4, checksum(face, head, length));
        write32(face, head + 8, 0xB1B0AFBAu - checksum(face, 0, face.size()));
        return face;
    }
    fail(path, "no head table");
}

// Glyph scale per face. The digital face is the window manager's default (buttons, lists and
// every label without a font of its own) and the headline face is a bold condensed one; both
// draw at the pixel height. The body face, set in the longest texts (lessons, credits, status
// lines, the editor's forms), draws a little smaller still.
constexpr double kDigitalScale = 72.0 / 100.0;
constexpr double kBodyScale = 72.0 / 100.0;
constexpr double kHeadlineScale = 72.0 / 100.0;

} // namespace

QB_MEDIA_GENERATOR(fonts)
{
    const std::string dir = kDejaVu;
    w.write("skin/data/digibi.ttf", scaledFace(dir + "DejaVuSansMono-Bold.ttf", kDigitalScale));
    w.write("skin/data/arial.ttf", scaledFace(dir + "DejaVuSans.ttf", kBodyScale));
    w.write("skin/data/dirtyheadline.ttf", scaledFace(dir + "DejaVuSansCondensed-Bold.ttf", kHeadlineScale));
}
