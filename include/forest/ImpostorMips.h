#pragma once
// The mip levels of an impostor atlas, built for the tiles re-rendered in a round instead of for
// the whole atlas: each tile's own levels are halved from its pixels (a 2 x 2 box, as the GL's
// own mipmap build does), down to the level where the tile is one texel; the levels above, where
// one texel covers several tiles, come from a kept copy of that level. Tiles hold premultiplied
// colour, so a plain average is right.

#include <cstdint>
#include <vector>

class ImpostorMips {
  public:
    // An atlas of atlasSize pixels square cut into tiles of tileSize (both powers of two).
    ImpostorMips(int atlasSize, int tileSize);

    // One RGBA level of a square picture.
    struct Level {
        int level = 0;    // its mip level in the atlas
        int x = 0, y = 0; // where it goes in that level, in texels
        int size = 0;     // its width and height
        std::vector<std::uint8_t> rgba;
    };

    // The tile at (x, y) pixels of level 0 (a multiple of the tile size) whose pixels are
    // `pixels` (tileSize squared RGBA rows, bottom row first): its levels 1 up to one texel.
    std::vector<Level> tileLevels(int x, int y, const std::uint8_t* pixels);
    // The levels above a tile's one texel, whole, from every tile handed in so far.
    std::vector<Level> upperLevels() const;
    // The number of mip levels of the atlas, level 0 included.
    int levelCount() const { return levelCount_; }

    // Halves a square RGBA picture of `size` texels (even) into `out`, each texel the rounded
    // average of its 2 x 2 source texels.
    static void halve(const std::uint8_t* in, int size, std::uint8_t* out);

  private:
    // The picture (size texels square) halved again and again as the atlas's levels first to
    // last, each placed under (x, y) of level 0.
    static std::vector<Level> halvings(std::vector<std::uint8_t> picture, int size, int first, int last, int x, int y);

    int atlasSize_, tileSize_, tileLevel_, levelCount_;
    // The level where a tile is one texel, (atlasSize / tileSize) squared RGBA texels.
    std::vector<std::uint8_t> tileTexels_;
};
