// The shipped terrain set "test7" and the world packages placed on it, measured as the game
// generates them.
#include "PackageSurvey.h"
#include "ReliefSurvey.h"

#include "data/TerrainStruct.h"
#include "data/WorldStruct.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFieldCache.h"
#include "terrain/HeightFieldGenerator.h"
#include "terrain/Terrain.h"
#include "worldentities/SelectpointEntity.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

using namespace qb::survey;

namespace {

const char* const kPackages[] = {"Baseworld",  "scienceworld", "militaryworld", "alienworld",
                                 "assetswrld", "stuffwrld",    "slidewrld",     "s11tree1b",
                                 "s11clouds1", "s11clouds4",   "sponsorwrld1",  "sponsorwrld2"};

class GameMountain : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        const std::string dir = qbtest::mediaDir() + "worlddata/";
        if (!std::filesystem::exists(dir + "test7.qbt"))
            return;
        TerrainStruct set;
        if (!readTerrainFile(dir + "test7.qbt", set))
            return;
        set.erosion.enabled = true; // as the world manager loads it
        field_ = new HeightField(Terrain::kFieldSize, Terrain::kFieldSize);
        field_->setCellSize(Terrain::kCellSize);
        HeightFieldGenerator generator;
        generator.generate(*field_, set);
        for (const char* name : kPackages) {
            packages_.emplace_back();
            if (!readWorldFile(dir + name + ".qbw", packages_.back()))
                packages_.pop_back();
        }
    }
    static void TearDownTestSuite()
    {
        delete field_;
        field_ = nullptr;
        packages_.clear();
    }
    void SetUp() override
    {
        if (!field_)
            GTEST_SKIP() << "media not generated (build the media target)";
    }

    static HeightField* field_;
    static std::vector<WorldStruct> packages_;
};

HeightField* GameMountain::field_ = nullptr;
std::vector<WorldStruct> GameMountain::packages_;

} // namespace

TEST_F(GameMountain, ReliefIsAMassifWorthRiding)
{
    const ReliefFigures r = surveyRelief(*field_);
    std::printf("relief: summit %.0f m, valley floor %.0f m, relief %.0f m\n", r.summit, r.floor, r.relief);
    std::printf("slopes: %.1f %% under 10 deg, %.1f %% 10-40 deg, %.1f %% 40-45 deg, %.1f %% over 45 deg\n",
                100 * r.slopes.gentle, 100 * r.slopes.rideable, 100 * r.slopes.steep, 100 * r.slopes.cliff);
    std::printf("lines longer than 500 m: %d ridges, %d couloirs\n", r.longRidges, r.longCouloirs);
    EXPECT_GE(r.relief, 1200.0f);
    EXPECT_GE(r.slopes.rideable, 0.60f);
    EXPECT_LE(r.slopes.cliff, 0.15f);
    EXPECT_GE(r.longRidges + r.longCouloirs, 5);
}

TEST_F(GameMountain, HighestDropZoneHasALongWayDownWithoutHollows)
{
    const PlacedAsset* highest = nullptr;
    const std::vector<PlacedAsset> all = placedAssets(packages_);
    for (const PlacedAsset& a : all)
        if (a.row == kNavPoint && (!highest || a.y > highest->y))
            highest = &a;
    ASSERT_NE(highest, nullptr) << "no drop zone in the packages";
    int col, row;
    worldToVertex(*field_, highest->x, highest->z, col, row);
    const float floor = heightQuantile(*field_, 0.05f);
    const Descent d = steepestDescent(*field_, col, row, floor + 20.0f, 2.0f);
    std::printf("highest drop zone %.0f %.0f at %.0f m: way down %.0f m, drop %.0f m, deepest hollow %.2f m\n",
                highest->x, highest->z, highest->y, d.length, d.drop, d.deepestPit);
    EXPECT_FALSE(d.trapped);
    EXPECT_TRUE(d.reachedFloor);
    EXPECT_GE(d.length, 3000.0f);
    EXPECT_LE(d.deepestPit, 2.0f);
}

TEST_F(GameMountain, EveryAssetStandsOnTheSnowApartFromTheOthers)
{
    ASSERT_EQ(packages_.size(), std::size(kPackages));
    for (const std::string& fault : checkPackages(packages_, *field_))
        ADD_FAILURE() << fault;
    // The table of counts per package.
    for (const WorldStruct& w : packages_) {
        std::map<int, int> rows;
        for (int i = 0; i < w.assets.getNumAssets(); ++i)
            ++rows[w.assets.getAsset(i).getType()];
        std::printf("%-14s %2d assets, %2d clouds:", w.world_name.c_str(), w.assets.getNumAssets(),
                    w.clouds.getNumClouds());
        for (const auto& [row, count] : rows)
            std::printf(" %s x%d", AssetObjectManager().getAssetTypes().at(std::size_t(row)).name_.c_str(), count);
        std::printf("\n");
    }
}

// The forest plants its trees on a grid inside its rectangle, each pushed up to 1.2 grid steps
// toward +x and +z; the step widens with altitude up to 8 m plus 1.5 times the density at the
// tree line. The trees beyond the rectangle's far edges must stand on good ground too.
TEST_F(GameMountain, ForestTreesPushedPastTheRectangleStillStandOnGentleSnow)
{
    int forests = 0;
    for (const WorldStruct& w : packages_)
        for (int i = 0; i < w.assets.getNumAssets(); ++i) {
            const AssetObject& a = w.assets.getAsset(i);
            if (a.getType() != kForest)
                continue;
            ++forests;
            const float reach = 1.2f * (8.0f + 1.5f * a.getParam(0));
            const Point3D p = a.getPosition();
            const float width = a.getScale().x, length = a.getScale().z;
            std::printf("forest at %.0f %.0f, %.0f x %.0f m, trees up to %.0f m past its far edges\n", p.x, p.z, width,
                        length, reach);
            EXPECT_TRUE(
                forestGroundIsGood(*field_, p.x + reach * 0.5f, p.z + reach * 0.5f, width + reach, length + reach))
                << "the forest at " << p.x << " " << p.z;
        }
    EXPECT_GE(forests, 2);
}

TEST_F(GameMountain, GeneratedFieldMatchesTheShippedCache)
{
    const std::string cache = qb::terrain::heightFieldCachePath(qbtest::mediaDir(), "test7");
    HeightField cached(Terrain::kFieldSize, Terrain::kFieldSize);
    ASSERT_EQ(qb::terrain::readHeightFieldCache(cached, cache), qb::terrain::CacheRead::Loaded);
    const std::size_t n = std::size_t(Terrain::kFieldSize) * Terrain::kFieldSize;
    std::size_t differ = 0;
    for (std::size_t i = 0; i < n; ++i)
        differ += cached.heights()[i] != field_->heights()[i] || cached.surfaceKinds()[i] != field_->surfaceKinds()[i];
    EXPECT_EQ(differ, 0u);
}

// The player may only be dropped inside the playable square, and scouts first from the helicopter
// over the base camp: the camp, the other bases and the drop zones' navigation points stand inside
// it, the camp far enough in that its scouting view is mostly the square, and within that view
// lies droppable snow (under the helicopter's ceiling, not too steep) whose fall line falls far
// enough for a run before it flattens. (The camp may stand on a shoulder above that snow.)
TEST_F(GameMountain, CampBasesAndDropZonesStandInsideThePlayableSquare)
{
    constexpr float kSquare = SelectpointEntity::kPlayArea;
    constexpr float kScoutReach = 900.0f; // metres from the camp the scout's view reaches
    constexpr float kCampInset = 800.0f;  // leaves at most a sliver of that view outside
    struct Row {
        const char* package;
        int row;
        float inset; // metres the asset stands at least inside the square
    };
    const Row rows[] = {{"Baseworld", kHeliBase, kCampInset},   {"scienceworld", kScienceBase, 0.0f},
                        {"militaryworld", kMilitaryBase, 0.0f}, {"alienworld", kUfoBase, 0.0f},
                        {"scienceworld", kNavPoint, 0.0f},      {"militaryworld", kNavPoint, 0.0f},
                        {"alienworld", kNavPoint, 0.0f}};
    const std::vector<PlacedAsset> all = placedAssets(packages_);
    for (const Row& r : rows) {
        int found = 0;
        for (const PlacedAsset& a : all) {
            if (a.package != r.package || a.row != r.row)
                continue;
            ++found;
            std::printf("%s row %d at %.0f %.0f, %.0f m high\n", r.package, r.row, a.x, a.z, a.y);
            EXPECT_LE(std::fabs(a.x), kSquare - r.inset) << r.package << " row " << r.row;
            EXPECT_LE(std::fabs(a.z), kSquare - r.inset) << r.package << " row " << r.row;
        }
        EXPECT_EQ(found, 1) << r.package << " row " << r.row;
    }

    // The droppable snow within the scout's reach of the camp (inside the square, under the
    // helicopter's ceiling over base camp 0, steep enough to set a board going and no steeper than
    // a drop allows) with the longest fall line.
    constexpr float kStartSlope = 9.0f, kDropSlope = 25.0f, kRunFall = 150.0f;
    const PlacedAsset* camp = nullptr;
    for (const PlacedAsset& a : all)
        if (a.package == "Baseworld" && a.row == kHeliBase)
            camp = &a;
    ASSERT_NE(camp, nullptr);
    const float ceiling = SelectpointEntity::heliCeiling(0);
    float bestFall = 0, bestX = 0, bestZ = 0, bestY = 0;
    for (float dz = -kScoutReach; dz <= kScoutReach; dz += 8.0f)
        for (float dx = -kScoutReach; dx <= kScoutReach; dx += 8.0f) {
            const float x = camp->x + dx, z = camp->z + dz;
            if (std::hypot(dx, dz) > kScoutReach || std::fabs(x) > kSquare || std::fabs(z) > kSquare)
                continue;
            int col, row;
            worldToVertex(*field_, x, z, col, row);
            const float h = groundHeight(*field_, x, z), slope = slopeDegrees(*field_, col, row);
            if (field_->getSurfaceType(unsigned(col), unsigned(row)) != 0 || h >= ceiling || slope < kStartSlope ||
                slope > kDropSlope)
                continue;
            const float fall = fallLineRun(*field_, x, z, 2000.0f, 8.0f, 24.0f).drop;
            if (fall > bestFall) {
                bestFall = fall;
                bestX = x;
                bestY = h;
                bestZ = z;
            }
        }
    std::printf("the longest fall line from droppable snow within %.0f m of the camp: %.0f m from %.0f %.0f %.0f "
                "(%.0f m over the camp)\n",
                kScoutReach, bestFall, bestX, bestY, bestZ, bestY - camp->y);
    EXPECT_GE(bestFall, kRunFall);
}

// A newcomer's first scouting view, from the helicopter over the base camp looking along -x,
// holds snow worth a first ride: under the first camp's ceiling, a real slope of 15 to 25 degrees
// and a fall line that falls at least 150 m before it flattens (under 8 degrees over 24 m); and
// near its middle, where the scout's panel offers it and one click chooses it, such snow with a
// long fall line (room to gather speed, turn and carve).
TEST_F(GameMountain, TheCampsFirstViewHoldsSnowWorthAFirstRide)
{
    constexpr float kSquare = SelectpointEntity::kPlayArea;
    constexpr float kLeastSlope = 15.0f, kMostSlope = 25.0f;
    struct Part {
        const char* name;
        float nearReach, farReach, halfAngle; // metres out, degrees either side of -x
        float leastFall;
        int leastSpots; // 8 m squares: 60 are about 4000 m^2
    };
    const Part parts[] = {{"the whole view", 100.0f, 900.0f, 30.0f, 150.0f, 60},
                          {"its middle, near", 150.0f, 550.0f, 20.0f, 300.0f, 30}};
    const std::vector<PlacedAsset> all = placedAssets(packages_);
    const PlacedAsset* camp = nullptr;
    for (const PlacedAsset& a : all)
        if (a.package == "Baseworld" && a.row == kHeliBase)
            camp = &a;
    ASSERT_NE(camp, nullptr);
    const float ceiling = SelectpointEntity::heliCeiling(0);
    for (const Part& part : parts) {
        int spots = 0;
        float bestFall = 0, bestX = 0, bestZ = 0, nearest = 1e9f;
        for (float dz = -part.farReach; dz <= part.farReach; dz += 8.0f)
            for (float dx = -part.farReach; dx <= 0.0f; dx += 8.0f) {
                const float d = std::hypot(dx, dz), x = camp->x + dx, z = camp->z + dz;
                if (d < part.nearReach || d > part.farReach ||
                    -dx < d * std::cos(part.halfAngle * 3.14159265f / 180.0f) || std::fabs(x) > kSquare ||
                    std::fabs(z) > kSquare || groundHeight(*field_, x, z) >= ceiling)
                    continue;
                int col, row;
                worldToVertex(*field_, x, z, col, row);
                const float slope = slopeDegrees(*field_, col, row);
                if (field_->getSurfaceType(unsigned(col), unsigned(row)) != 0 || slope < kLeastSlope ||
                    slope > kMostSlope)
                    continue;
                const float fall = fallLineRun(*field_, x, z, 2000.0f, 8.0f, 24.0f).drop;
                if (fall < part.leastFall)
                    continue;
                ++spots;
                nearest = std::min(nearest, d);
                if (fall > bestFall) {
                    bestFall = fall;
                    bestX = x;
                    bestZ = z;
                }
            }
        std::printf("camp at %.0f %.0f, %s: %d spots of 8 m with at least %.0f m of fall line, the nearest %.0f m "
                    "out; the longest fall line %.0f m from %.0f %.0f (%.0f m out)\n",
                    camp->x, camp->z, part.name, spots, part.leastFall, nearest, bestFall, bestX, bestZ,
                    std::hypot(bestX - camp->x, bestZ - camp->z));
        EXPECT_GE(spots, part.leastSpots) << part.name;
    }
}
