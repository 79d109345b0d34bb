#pragma once
// Where the terrain's maps can show no rock: the texels whose rock factor (the horizon map's
// blue byte) and normal height (the normal map's green byte) both keep the terrain program's
// rock share at exactly 0, with a margin for the filter's and the normalisation's rounding.
// A patch whose texels plus one around (what the bilinear filter reads for it) all show no rock
// is drawn with the snow-only program: the same picture without the rock texture's two lookups.
// Any rectangle is asked in constant time (a summed-area table of the texels that may show rock).

#include <cstdint>
#include <vector>

class RockFreeArea {
  public:
    // The least blue byte that shows no rock: the program's rock share is 0 from 0.8 (204) on.
    static constexpr std::uint8_t kLeastSnowRock = 205;
    // The least green byte: the share from steepness is 0 from a normal height of 0.62 on;
    // 209 decodes to 0.639, still over 0.62 after the normalisation of a filtered normal whose
    // bytes rounded it up to 1.007 long.
    static constexpr std::uint8_t kLeastSnowNormalY = 209;

    // w x h texels, row after row: the normal map's green bytes, one a texel, and the horizon
    // map as uploaded, three bytes a texel.
    void build(const std::vector<std::uint8_t>& normalY, const std::vector<std::uint8_t>& horizonRgb, int w, int h);
    void clear();
    // True when every texel of columns x0..x1 and rows z0..z1 (inclusive, clamped to the maps)
    // shows no rock; false before build.
    bool snowOnly(int x0, int z0, int x1, int z1) const;

  private:
    int w_ = 0, h_ = 0;
    // (w + 1) x (h + 1): the texels that may show rock above and left of each corner.
    std::vector<std::uint32_t> sum_;
};
