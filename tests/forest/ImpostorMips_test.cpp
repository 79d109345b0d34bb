// The impostor atlas's mip levels built per tile: the 2 x 2 average with rounding, where each of
// a tile's levels lands, and the levels above a tile's one texel that mix neighbouring tiles.
#include "forest/ImpostorMips.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<std::uint8_t> filled(int size, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    std::vector<std::uint8_t> p;
    for (int i = 0; i < size * size; ++i)
        p.insert(p.end(), {r, g, b, a});
    return p;
}

} // namespace

TEST(ImpostorMips, HalvingAveragesEachTwoByTwoBlockRounded)
{
    // Texels 0, 1, 2, 3 (rows bottom first) of one channel per case: the rounded mean.
    const struct {
        std::uint8_t t[4];
        std::uint8_t mean;
    } cases[] = {
        {{0, 0, 0, 0}, 0}, {{1, 2, 3, 4}, 3}, {{255, 255, 255, 254}, 255}, {{0, 0, 0, 1}, 0}, {{0, 0, 1, 1}, 1}};
    for (const auto& c : cases) {
        std::vector<std::uint8_t> in(16);
        for (int i = 0; i < 4; ++i)
            for (int ch = 0; ch < 4; ++ch)
                in[static_cast<size_t>(4 * i + ch)] = ch == 3 ? 255 : c.t[i];
        std::uint8_t out[4] = {};
        ImpostorMips::halve(in.data(), 2, out);
        EXPECT_EQ(out[0], c.mean);
        EXPECT_EQ(out[3], 255);
    }
}

TEST(ImpostorMips, ATilesLevelsLandUnderItAndTheUpperLevelsMixItsNeighbours)
{
    ImpostorMips mips(1024, 64);
    EXPECT_EQ(mips.levelCount(), 11);
    // A tile whose left half is red and right half transparent, at column 2, row 1.
    std::vector<std::uint8_t> tile = filled(64, 0, 0, 0, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x) {
            tile[static_cast<size_t>((y * 64 + x) * 4)] = 200;
            tile[static_cast<size_t>((y * 64 + x) * 4 + 3)] = 200;
        }
    const std::vector<ImpostorMips::Level> levels = mips.tileLevels(128, 64, tile.data());
    ASSERT_EQ(levels.size(), 6u);
    for (size_t i = 0; i < levels.size(); ++i) {
        const ImpostorMips::Level& l = levels[i];
        EXPECT_EQ(l.level, static_cast<int>(i) + 1);
        EXPECT_EQ(l.size, 64 >> l.level);
        EXPECT_EQ(l.x, 128 >> l.level);
        EXPECT_EQ(l.y, 64 >> l.level);
    }
    // Level 1 keeps the halves apart; the one texel of level 6 is their mean.
    EXPECT_EQ(levels[0].rgba[0], 200);
    EXPECT_EQ(levels[0].rgba[static_cast<size_t>(31 * 4)], 0);
    EXPECT_EQ(levels[5].rgba[0], 100);
    EXPECT_EQ(levels[5].rgba[3], 100);

    // A second tile, all red, in the same 2 x 2 group of tiles (column 3, row 0).
    const std::vector<std::uint8_t> red = filled(64, 200, 0, 0, 200);
    mips.tileLevels(192, 0, red.data());
    const std::vector<ImpostorMips::Level> upper = mips.upperLevels();
    ASSERT_EQ(upper.size(), 4u);
    EXPECT_EQ(upper[0].level, 7);
    EXPECT_EQ(upper[0].size, 8);
    EXPECT_EQ(upper[3].size, 1);
    // Level 7's texel (1, 0) covers tiles (2..3, 0..1): 100 and 200 of four texels' sum.
    EXPECT_EQ(upper[0].rgba[4], 75);
    EXPECT_EQ(upper[0].rgba[0], 0);
}
