// Where the terrain's maps show no rock: the rectangles asked of the summed-area table, the bytes at
// the limits, and that the normal's limit holds for filtered unit normals as the normal map stores
// them (the program's steepness share must be exactly 0 wherever a patch is drawn as snow only).

#include "terrain/RockFreeArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kW = 7, kH = 5;

struct Maps {
    std::vector<std::uint8_t> normalY = std::vector<std::uint8_t>(kW * kH, 255);
    std::vector<std::uint8_t> horizon = std::vector<std::uint8_t>(kW * kH * 3, 255);
    void set(int x, int z, std::uint8_t normalY, std::uint8_t rock)
    {
        this->normalY[std::size_t(z * kW + x)] = normalY;
        horizon[(z * kW + x) * 3 + 2] = rock;
    }
    RockFreeArea area() const
    {
        RockFreeArea a;
        a.build(normalY, horizon, kW, kH);
        return a;
    }
};

std::uint8_t toByte(float v)
{
    return std::uint8_t(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f));
}

} // namespace

TEST(RockFreeArea, ARectangleIsSnowOnlyWhenNoTexelInItMayShowRock)
{
    EXPECT_FALSE(RockFreeArea().snowOnly(0, 0, 1, 1)) << "nothing built";

    const struct {
        std::uint8_t normalY, rock;
        bool snow;
    } bytes[] = {
        {255, 255, true},
        {RockFreeArea::kLeastSnowNormalY, RockFreeArea::kLeastSnowRock, true},
        {RockFreeArea::kLeastSnowNormalY - 1, 255, false}, // steep
        {255, RockFreeArea::kLeastSnowRock - 1, false},    // the surface's rock
        {255, 204, false},                                 // exactly 0.8: no margin for the filter
    };
    for (const auto& b : bytes) {
        Maps maps;
        maps.set(4, 2, b.normalY, b.rock);
        const RockFreeArea a = maps.area();
        SCOPED_TRACE(testing::Message() << "normal y " << int(b.normalY) << ", rock " << int(b.rock));
        EXPECT_EQ(a.snowOnly(0, 0, kW - 1, kH - 1), b.snow) << "the whole map";
        EXPECT_EQ(a.snowOnly(4, 2, 4, 2), b.snow) << "the texel alone";
        EXPECT_EQ(a.snowOnly(3, 1, 5, 3), b.snow) << "around it";
        EXPECT_TRUE(a.snowOnly(0, 0, 3, kH - 1)) << "left of it";
        EXPECT_TRUE(a.snowOnly(5, 0, kW - 1, kH - 1)) << "right of it";
        EXPECT_TRUE(a.snowOnly(0, 3, kW - 1, kH - 1)) << "above it";
        EXPECT_EQ(a.snowOnly(4, -3, 40, 2), b.snow) << "clamped to the map";
        EXPECT_TRUE(a.snowOnly(-9, -9, -1, -1)) << "clamped to the corner texel (0, 0)";
    }
}

TEST(RockFreeArea, FilteredStoredNormalsOverTheLimitAreNeverSteep)
{
    // Unit normals around the limit, stored as the normal map stores them; every pair that passes
    // the limit, mixed as the bilinear filter mixes them and normalised as the program does, keeps
    // a height of at least 0.62, where the program's steepness share is 0.
    struct Stored {
        float x, y, z;
    };
    std::vector<Stored> stored;
    for (int i = 0; i <= 40; ++i) {
        const float tilt = 0.8f + 0.01f * float(i); // radians from the vertical, 46 to 69 degrees
        for (int k = 0; k < 16; ++k) {
            const float turn = 0.3927f * float(k);
            const float nx = std::sin(tilt) * std::cos(turn), ny = std::cos(tilt), nz = std::sin(tilt) * std::sin(turn);
            const std::uint8_t bx = toByte(nx * 0.5f + 0.5f), by = toByte(ny * 0.5f + 0.5f),
                               bz = toByte(nz * 0.5f + 0.5f);
            if (by >= RockFreeArea::kLeastSnowNormalY)
                stored.push_back({bx / 255.0f * 2.0f - 1.0f, by / 255.0f * 2.0f - 1.0f, bz / 255.0f * 2.0f - 1.0f});
        }
    }
    ASSERT_GT(stored.size(), 50u);
    float lowest = 1.0f;
    for (const Stored& a : stored)
        for (const Stored& b : stored)
            for (float w = 0.0f; w <= 1.0f; w += 0.125f) {
                const float x = a.x + (b.x - a.x) * w, y = a.y + (b.y - a.y) * w, z = a.z + (b.z - a.z) * w;
                lowest = std::min(lowest, y / std::sqrt(x * x + y * y + z * z));
            }
    EXPECT_GE(lowest, 0.62f);
}
