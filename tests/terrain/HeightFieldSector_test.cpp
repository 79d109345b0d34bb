#include "debug/Tweaker.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFieldGenerator.h"
#include "terrain/HeightFieldSector.h"

#include <gtest/gtest.h>

#include <set>

namespace {
void setNormalY(HeightField& f, float y)
{
    const float xz = std::sqrt(std::max(0.0f, 1.0f - y * y));
    for (unsigned i = 0; i < f.getWidth() * f.getHeight(); ++i)
        f.normals()[i] = Point3D(xz, y, 0.0f);
}
void setKinds(HeightField& f, std::uint8_t kind)
{
    for (unsigned i = 0; i < f.getWidth() * f.getHeight(); ++i)
        f.surfaceKinds()[i] = kind;
}
} // namespace

TEST(HeightFieldSector, SectorsOwnTheirVerticesInCreationOrder)
{
    HeightFieldGenerator gen;
    const auto& s = gen.sectors();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(gen.findSector(1025, 1025), s[0].get()); // Gen Sector 1-1
    EXPECT_EQ(gen.findSector(1026, 1025), s[2].get()); // Gen Sector 2-1
    EXPECT_EQ(gen.findSector(1025, 1026), s[1].get()); // Gen Sector 1-2
    EXPECT_EQ(gen.findSector(2049, 2049), s[3].get());
    EXPECT_EQ(gen.findSector(0, 0), s[0].get());
    EXPECT_EQ(gen.findSector(2050, 3), nullptr);
    float weight = 0;
    EXPECT_TRUE(s[3]->contains(1025, 2049, weight));
    EXPECT_EQ(weight, 1.0f);
}

// What each sector does to a steep face and to a rock band: steep ground (slope 0.8, too steep
// for ice) is claimed as rock everywhere, and a vertex in the middle of it is cut in (1-1 and
// 1-2 by 20, 2-2 by 6 to 10) or built out (2-1 by 10); on a rock band (slope 0.15) the rock the
// noise masks let through is raised by 10, 15, 30 and 12.
TEST(HeightFieldSector, SectorsCarveTheirOwnSteepFacesAndRockBands)
{
    HeightFieldGenerator gen;
    struct Expect {
        float steepLow, steepHigh, rock;
    };
    const Expect expected[] = {
        {-20.0f, -20.0f, 10.0f}, {-20.0f, -20.0f, 15.0f}, {10.0f, 10.0f, 30.0f}, {-10.0f, -6.0f, 12.0f}};
    constexpr unsigned kSize = 24, kMid = 12;
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        HeightFieldSector& sector = *gen.sectors()[i];
        HeightField steep(kSize, kSize);
        setNormalY(steep, 0.2f);
        setKinds(steep, 0);
        for (unsigned r = 0; r < kSize; ++r)
            for (unsigned c = 0; c < kSize; ++c)
                ASSERT_NE(sector.pickGenerator(steep, c, r), nullptr) << c << "," << r;
        for (unsigned r = 0; r < kSize; ++r)
            for (unsigned c = 0; c < kSize; ++c)
                ASSERT_EQ(steep.getSurfaceType(c, r), 1) << c << "," << r;
        HeightFieldMaterialGenerator* picked = sector.pickGenerator(steep, kMid, kMid);
        ASSERT_TRUE(picked->apply(steep, kMid, kMid));
        EXPECT_GE(steep.getHeightAt(kMid, kMid), expected[i].steepLow);
        EXPECT_LE(steep.getHeightAt(kMid, kMid), expected[i].steepHigh);
        EXPECT_EQ(steep.getHeightAt(kMid + 1, kMid), 0.0f) << "only the vertex itself moves";

        HeightField band(kSize, kSize);
        setNormalY(band, 0.85f);
        setKinds(band, 0);
        unsigned claimedC = 0, claimedR = 0;
        int claimed = 0;
        for (unsigned r = 2; r + 2 < kSize; ++r)
            for (unsigned c = 2; c + 2 < kSize; ++c)
                if (sector.pickGenerator(band, c, r)) {
                    claimedC = c;
                    claimedR = r;
                    ++claimed;
                }
        ASSERT_GT(claimed, 0);
        HeightFieldMaterialGenerator* rock = sector.pickGenerator(band, claimedC, claimedR);
        setKinds(band, 1); // rock all around: the full displacement
        ASSERT_TRUE(rock->apply(band, claimedC, claimedR));
        EXPECT_FLOAT_EQ(band.getHeightAt(claimedC, claimedR), expected[i].rock);
    }
}

TEST(HeightFieldSector, TuningValuesAreRegisteredPerSectorAndRemovedWithTheGenerator)
{
    Tweaker::instance()->resetForTest();
    {
        HeightFieldGenerator gen;
        const auto& values = gen.tuningValues();
        ASSERT_EQ(values.size(), 4u * 35u);
        EXPECT_EQ(values[0].group, "Gen Sector 1-1");
        EXPECT_EQ(values[35].group, "Gen Sector 1-2");
        EXPECT_EQ(values[70].group, "Gen Sector 2-1");
        EXPECT_EQ(values[0].name, "rock disp");
        EXPECT_EQ(*values[70].value, 30.0f);
        EXPECT_EQ(values[14].name, "steep rock disp");
        EXPECT_EQ(values[26].name, "ice disp");
        EXPECT_EQ(values[34].name, "ice threshold 2");
        EXPECT_EQ(values[105 + 25].name, "steep rock height var max");
        EXPECT_EQ(*values[105 + 25].value, 4.0f);
        EXPECT_EQ(values[23].step, 0.00001f);
        std::set<std::string> names;
        for (int i = 0; i < 35; ++i)
            names.insert(values[i].name);
        EXPECT_EQ(names.size(), 35u);
        const auto& groups = Tweaker::instance()->groups();
        ASSERT_TRUE(groups.count("Gen Sector 2-2"));
        EXPECT_EQ(groups.at("Gen Sector 2-2").size(), 35u);
        // A tuning change reaches the generator's parameters directly.
        *values[0].value = 11.0f;
        EXPECT_EQ(static_cast<HeightFieldRockGenerator*>(gen.sectors()[0]->generators()[2].get())->params().disp,
                  11.0f);
    }
    const auto& groups = Tweaker::instance()->groups();
    EXPECT_TRUE(!groups.count("Gen Sector 1-1") || groups.at("Gen Sector 1-1").empty());
}

TEST(HeightFieldSector, SelectionBySlope)
{
    HeightFieldGenerator gen;
    HeightFieldSector* sector11 = gen.sectors()[0].get();
    HeightField f(64, 64);
    // Slope 0.3 lies between the rock band (0.05 .. 0.25) and the steep band (0.5 .. 0.95) of
    // sector 1-1, whose ice claims nothing (both thresholds 0).
    setNormalY(f, 0.7f);
    for (unsigned r = 0; r < 64; ++r)
        for (unsigned c = 0; c < 64; ++c)
            EXPECT_EQ(sector11->pickGenerator(f, c, r), nullptr);
    // Slope 0.8 is steep rock there; the steep thresholds are 1, so every vertex is claimed.
    setNormalY(f, 0.2f);
    HeightFieldMaterialGenerator* steep = sector11->generators()[1].get();
    for (unsigned r = 0; r < 64; r += 7)
        for (unsigned c = 0; c < 64; c += 5) {
            EXPECT_EQ(sector11->pickGenerator(f, c, r), steep);
            EXPECT_EQ(f.getSurfaceType(c, r), 1);
        }
    // Slope 0.15 is rock where both noise masks allow it: some vertices, not all.
    setNormalY(f, 0.85f);
    setKinds(f, 0);
    int rock = 0;
    for (unsigned r = 0; r < 64; ++r)
        for (unsigned c = 0; c < 64; ++c)
            rock += sector11->pickGenerator(f, c, r) != nullptr;
    EXPECT_GT(rock, 0);
    EXPECT_LT(rock, 64 * 64);
}

TEST(HeightFieldSector, RockDisplacementAndFlattening)
{
    RockGeneratorParams p;
    p.disp = 10.0f;
    p.minFactor = 0.6f;
    p.heightVarMin = p.heightVarMax = 0.0f;
    RefPtr<HeightFieldRockGenerator> rock(new HeightFieldRockGenerator(p));
    HeightField f(16, 16);
    // All rock around: weight 1, the height rises by exactly disp.
    setKinds(f, 1);
    EXPECT_TRUE(rock->apply(f, 8, 8));
    EXPECT_EQ(f.getHeightAt(8, 8), 10.0f);
    // A lone rock vertex has a share of 1/25, below the minimum: no displacement, and on level
    // ground the flattening test turns it back into snow.
    setKinds(f, 0);
    f.setSurfaceType(3, 3, 1);
    EXPECT_FALSE(rock->apply(f, 3, 3));
    EXPECT_EQ(f.getHeightAt(3, 3), 0.0f);
    EXPECT_EQ(f.getSurfaceType(3, 3), 0);
    // Not rock: nothing happens.
    EXPECT_FALSE(rock->apply(f, 5, 5));

    // Steep rock lowered by 20 into level surroundings comes out level: snow again.
    RockGeneratorParams steepParams;
    steepParams.disp = -20.0f;
    steepParams.minFactor = 0.0f;
    steepParams.heightVarMin = steepParams.heightVarMax = 0.0f;
    RefPtr<HeightFieldRockGenerator> steep(new HeightFieldRockGenerator(steepParams));
    setKinds(f, 1);
    EXPECT_TRUE(steep->apply(f, 10, 10));
    EXPECT_EQ(f.getHeightAt(10, 10), -20.0f);
    EXPECT_EQ(f.getSurfaceType(10, 10), 0);
}

TEST(HeightFieldSector, IceDisplacement)
{
    IceGeneratorParams p;
    p.disp = 5.0f;
    p.heightVariation = 2.0f;
    p.minFactor = 0.5f;
    RefPtr<HeightFieldIceGenerator> ice(new HeightFieldIceGenerator(p));
    HeightField f(16, 16);
    setKinds(f, 2);
    for (unsigned c = 4; c < 12; ++c) {
        EXPECT_TRUE(ice->apply(f, c, 6));
        EXPECT_GE(f.getHeightAt(c, 6), 5.0f);
        EXPECT_LE(f.getHeightAt(c, 6), 7.0f);
    }
    // The jitter changes from vertex to vertex.
    EXPECT_NE(f.getHeightAt(4, 6), f.getHeightAt(5, 6));
    setKinds(f, 1);
    EXPECT_FALSE(ice->apply(f, 8, 8));
    EXPECT_EQ(f.getHeightAt(8, 8), 0.0f);
}
