/*
 * Builds the smaller mip levels of a square RGBA atlas made of equal square tiles, working on the
 * CPU. tileLevels halves one tile repeatedly until a single texel is left and stores that texel in
 * tileTexels_, a grid with one texel per tile. upperLevels goes on from that grid and halves it
 * down to the whole atlas in one texel. A tile therefore has to pass through tileLevels before
 * upperLevels can reflect it; until then it counts as four zero bytes.
 */
#include "forest/ImpostorMips.h"

#include <algorithm>
#include <cstring>

namespace {

// Base-2 logarithm rounded down: 128 gives 7, 200 also gives 7, and 1 gives 0.
int log2Of(int n)
{
    int k = 0;
    while ((1 << (k + 1)) <= n)
        ++k;
    return k;
}

} // namespace

ImpostorMips::ImpostorMips(int atlasSize, int tileSize)
    : atlasSize_(atlasSize), tileSize_(tileSize), tileLevel_(log2Of(tileSize)), levelCount_(log2Of(atlasSize) + 1)
{
    const int across = atlasSize_ / tileSize_;
    tileTexels_.assign(static_cast<size_t>(across) * static_cast<size_t>(across) * 4, 0);
}

void ImpostorMips::halve(const std::uint8_t* in, int size, std::uint8_t* out)
{
    const int half = size / 2;
    for (int y = 0; y < half; ++y) {
        const std::uint8_t* row0 = in + static_cast<size_t>(2 * y) * static_cast<size_t>(size) * 4;
        const std::uint8_t* row1 = row0 + static_cast<size_t>(size) * 4;
        std::uint8_t* o = out + static_cast<size_t>(y) * static_cast<size_t>(half) * 4;
        for (int x = 0; x < half; ++x)
            for (int c = 0; c < 4; ++c) {
                const int i = 8 * x + c;
                // Adding 2 before the division rounds to nearest: 1, 2, 2, 2 sum to 7 and give 2,
                // where plain division would give 1.
                o[4 * x + c] = static_cast<std::uint8_t>((row0[i] + row0[i + 4] + row1[i] + row1[i + 4] + 2) / 4);
            }
    }
}

std::vector<ImpostorMips::Level> ImpostorMips::halvings(std::vector<std::uint8_t> picture, int size, int first,
                                                        int last, int x, int y)
{
    std::vector<Level> levels;
    for (int level = first; level <= last; ++level) {
        Level out;
        out.level = level;
        // The tile's corner in the smaller level: atlas x 256 lies at 32 in level 3.
        out.x = x >> level;
        out.y = y >> level;
        out.size = size / 2;
        out.rgba.resize(static_cast<size_t>(out.size) * out.size * 4);
        halve(picture.data(), size, out.rgba.data());
        picture = out.rgba;
        size = out.size;
        levels.push_back(std::move(out));
    }
    return levels;
}

std::vector<ImpostorMips::Level> ImpostorMips::tileLevels(int x, int y, const std::uint8_t* pixels)
{
    std::vector<Level> levels =
        halvings(std::vector<std::uint8_t>(pixels, pixels + static_cast<size_t>(tileSize_) * tileSize_ * 4), tileSize_,
                 1, tileLevel_, x, y);
    // The tile's one texel, kept for the levels above.
    const std::uint8_t* texel = levels.empty() ? pixels : levels.back().rgba.data();
    const int across = atlasSize_ / tileSize_;
    const int column = x / tileSize_, row = y / tileSize_;
    // A position outside the atlas still gets its levels back, but its texel is not stored.
    if (column >= 0 && column < across && row >= 0 && row < across)
        std::memcpy(&tileTexels_[(static_cast<size_t>(row) * across + column) * 4], texel, 4);
    return levels;
}

std::vector<ImpostorMips::Level> ImpostorMips::upperLevels() const
{
    // With a 1024 atlas and 128 tiles the grid is 8 by 8, and levels 8, 9 and 10 come out with
    // sizes 4, 2 and 1.
    return halvings(tileTexels_, atlasSize_ / tileSize_, tileLevel_ + 1, levelCount_ - 1, 0, 0);
}
