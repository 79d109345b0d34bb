/*
 * Builds a summed-area table of the texels that fail either snow threshold, so snowOnly can tell
 * from four lookups whether an inclusive rectangle holds none; without a successful build it
 * answers false.
 */
#include "terrain/RockFreeArea.h"

#include <algorithm>
#include <cstddef>

void RockFreeArea::build(const std::vector<std::uint8_t>& normalY, const std::vector<std::uint8_t>& horizonRgb, int w,
                         int h)
{
    clear();
    const std::size_t texels = std::size_t(w > 0 ? w : 0) * std::size_t(h > 0 ? h : 0);
    // Returning after clear() drops the previous table too, so bad input never leaves stale
    // answers.
    if (texels == 0 || normalY.size() < texels || horizonRgb.size() < texels * 3)
        return;
    w_ = w;
    h_ = h;
    const std::size_t stride = std::size_t(w) + 1;
    sum_.assign(stride * (std::size_t(h) + 1), 0u);
    for (int z = 0; z < h; ++z) {
        std::uint32_t row = 0;
        for (int x = 0; x < w; ++x) {
            const std::size_t t = (std::size_t(z) * w + x) * 3;
            row += (horizonRgb[t + 2] < kLeastSnowRock || normalY[t / 3] < kLeastSnowNormalY) ? 1u : 0u;
            // Row 0 and column 0 stay zero, so rectangles touching the border need no special
            // case.
            sum_[(z + 1) * stride + x + 1] = sum_[z * stride + x + 1] + row;
        }
    }
}

void RockFreeArea::clear()
{
    w_ = h_ = 0;
    sum_.clear();
}

bool RockFreeArea::snowOnly(int x0, int z0, int x1, int z1) const
{
    if (w_ == 0 || h_ == 0)
        return false;
    // A rectangle wholly outside takes the nearest edge texels: with w_ = 4, columns 6 to 9 become
    // 3 to 3.
    x0 = std::clamp(x0, 0, w_ - 1);
    x1 = std::clamp(x1, 0, w_ - 1);
    z0 = std::clamp(z0, 0, h_ - 1);
    z1 = std::clamp(z1, 0, h_ - 1);
    if (x1 < x0 || z1 < z0)
        return false;
    const std::size_t stride = std::size_t(w_) + 1;
    const auto at = [&](int x, int z) { return sum_[std::size_t(z) * stride + x]; };
    return at(x1 + 1, z1 + 1) - at(x0, z1 + 1) - at(x1 + 1, z0) + at(x0, z0) == 0u;
}
