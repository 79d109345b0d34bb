// Rocks, forests and the totem on the real test7 mountain: the rocks the surface database asks
// for, the forest's planting rules (a recording tree store stands in for the forest manager),
// and a totem that keeps its height.

#include "forest/ForestTree.h"
#include "gfx/GeoChunk.h"
#include "mesh/Cal3DObject.h"
#include "physic/StaticPhysicModels.h"
#include "terrain/HeightField.h"
#include "terrain/SurfaceDB.h"
#include "utils/Random.h"
#include "worldentities/ForestEntity.h"
#include "worldentities/PropEntities.h"
#include "worldentities/WorldEntityServices.h"

#include "WorldEntitiesHub.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <set>
#include <vector>

using namespace worldtest;

namespace {

class RecordingStore : public ForestTreeStore {
  public:
    void addTree(ForestTree* tree) override { trees.insert(tree); }
    bool removeTree(ForestTree* tree) override { return trees.erase(tree) == 1; }
    std::set<ForestTree*> trees;
};

// Installs the recording store for the forests made while it lives.
struct StoreScope {
    StoreScope() : saved(worldEntityServices())
    {
        RefPtr<RecordingStore> s = store;
        worldEntityServices().forestStore = [s](Terrain*) -> ForestTreeStore* { return s.get(); };
    }
    ~StoreScope() { worldEntityServices() = saved; }
    RefPtr<RecordingStore> store = new RecordingStore;
    WorldEntityServices saved;
};

ForestEntity* asForest(const RefPtr<AbstractEntity>& e)
{
    return dynamic_cast<ForestEntity*>(e.get());
}

RefPtr<AbstractEntity> grow(const Point3D& centre, float width, float length, float density, float maxTrees,
                            float maxG = 0.6f, float minG = 0.0f)
{
    RefPtr<AbstractEntity> e = WorldHub::create("Forest", "forest", centre);
    ForestEntity* f = asForest(e);
    f->setParameters(width, length, density, maxTrees, maxG, minG);
    e->setPosition(centre);
    qb::srand(1);
    testing::internal::CaptureStdout();
    f->growTrees();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("growing trees done.."), std::string::npos);
    return e;
}

} // namespace

TEST_F(WorldHub, ForestParametersOutsideTheirRangesTakeTheDefaults)
{
    RefPtr<AbstractEntity> e = create("Forest", "f", Point3D(0, 0, 0));
    ForestEntity* f = asForest(e);
    ASSERT_NE(f, nullptr);
    const float columns = static_cast<float>(terrain()->getHeightField()->getWidth());
    struct Case {
        float in[6];
        float stored[6]; // width, length, density, max trees, max gradient, min gradient
    };
    const Case cases[] = {
        {{-5, 50, 3, 10, 0.5f, 0.2f}, {100, 50, 3, 10, 0.5f, 0.2f}},
        {{columns + 1, 50, 3, 10, 0.5f, 0.2f}, {100, 50, 3, 10, 0.5f, 0.2f}},
        {{20, 30, 3, 10, 1.5f, 0.2f}, {20, 30, 3, 10, 0.9f, 0.2f}},
        {{20, 30, 3, 10, 0.5f, -0.1f}, {20, 30, 3, 10, 0.5f, 0.1f}},
        {{20, -1, -4, -7, 0.5f, 0.2f}, {20, 100, -4, -7, 0.5f, 0.2f}},
    };
    for (const Case& c : cases) {
        f->setParameters(c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5]);
        const float got[6] = {f->getWidth(),    f->getLength(),      f->getDensity(),
                              f->getMaxTrees(), f->getMaxGradient(), f->getMinGradient()};
        for (int i = 0; i < 6; ++i)
            EXPECT_FLOAT_EQ(got[i], c.stored[i]) << "value " << i << " of input " << c.in[0];
    }
}

TEST(ForestRule, SurfaceSlopeAndCountDecideEachPlace)
{
    struct Case {
        int kind;
        float share, g, count;
        bool planted;
    };
    const Case cases[] = {
        {0, 0.9f, 0.3f, 0, true},  // snow: the share does not matter
        {1, 0.5f, 0.3f, 0, true},  // rock at the limit share
        {1, 0.6f, 0.3f, 0, false}, // too much rock around
        {2, 0.6f, 0.3f, 0, false}, // or ice
        {0, 0.0f, 0.1f, 0, false}, // equal to the min gradient
        {0, 0.0f, 0.9f, 0, false}, // equal to the max gradient
        {0, 0.0f, 0.3f, 9, true},  // the tenth tree
        {0, 0.0f, 0.3f, 10, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ForestEntity::accepts(c.kind, c.share, c.g, 0.1f, 0.9f, c.count, 10.0f), c.planted)
            << c.kind << " " << c.share << " " << c.g << " " << c.count;
}

TEST_F(WorldHub, ForestPlantsInRowOrderUpToMaxTreesAndLeavesOtherForests)
{
    StoreScope scope;
    const Point3D centre(-300, 0, 200);
    RefPtr<AbstractEntity> all = grow(centre, 200, 200, 6, 5000);
    const std::vector<ForestTree*> every = asForest(all)->getTrees();
    ASSERT_GT(every.size(), 10u);
    EXPECT_EQ(scope.store->trees.size(), every.size());
    for (ForestTree* t : every) {
        EXPECT_EQ(t->tree_type, 0);
        EXPECT_LE(std::fabs(t->matrix.m[12] - centre.x), 100 + 2 * 6 * 1.5f + 20);
    }
    EXPECT_NE(asForest(all)->getDensity(), 6.0f); // holds the last grid step

    // With the same draws, max trees 10 keeps the first ten of them.
    RefPtr<AbstractEntity> ten = grow(centre, 200, 200, 6, 10);
    const std::vector<ForestTree*> first = asForest(ten)->getTrees();
    ASSERT_EQ(first.size(), 10u);
    for (size_t i = 0; i < first.size(); ++i)
        for (int k : {12, 13, 14})
            EXPECT_FLOAT_EQ(first[i]->matrix.m[k], every[i]->matrix.m[k]);
    // Row order: z outer.
    for (size_t i = 1; i < first.size(); ++i)
        EXPECT_GE(first[i]->matrix.m[14] + 15.0f, first[i - 1]->matrix.m[14]);

    const size_t withBoth = scope.store->trees.size();
    ten = nullptr;
    EXPECT_EQ(scope.store->trees.size(), withBoth - 10);
    for (ForestTree* t : every)
        EXPECT_EQ(scope.store->trees.count(t), 1u);
}

TEST_F(WorldHub, ForestGridAlwaysAdvances)
{
    StoreScope scope;
    // A tiny or negative density at any height: the planting still ends.
    for (float density : {0.2f, 0.0f, -3.0f}) {
        RefPtr<AbstractEntity> f = grow(Point3D(50, 0, 50), 30, 30, density, 100000, 1.0f, 0.0f);
        EXPECT_LE(asForest(f)->getTrees().size(), 30u * 30u);
    }
}

// Heights no terrain should hold under the forest (a damaged cache once brought them): the walk
// over the ground still ends, whatever the heights make of its step. Far heights of one sign
// add up to infinity between two vertices, and infinity less infinity is not a number.
TEST_F(WorldHub, ForestWalkEndsWhateverTheHeightsBelowIt)
{
    StoreScope scope;
    HeightField* field = terrain()->getHeightField();
    int c0, r0, c1, r1;
    field->worldToGrid(20.0f, 20.0f, c0, r0);
    field->worldToGrid(80.0f, 80.0f, c1, r1);
    ASSERT_TRUE(c0 >= 0 && r0 >= 0 && c1 < int(field->getWidth()) && r1 < int(field->getHeight()));
    std::vector<float> saved;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            saved.push_back(field->getHeightAt(unsigned(c), unsigned(r)));
    auto fill = [&](const std::function<float(std::size_t)>& height) {
        std::size_t i = 0;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c, ++i)
                field->setHeight(unsigned(c), unsigned(r), height(i), false);
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (float bad : {3e38f, -3e38f, nan, inf, -inf}) {
        SCOPED_TRACE(bad);
        fill([bad](std::size_t) { return bad; });
        RefPtr<AbstractEntity> f = grow(Point3D(50, 0, 50), 30, 30, 0.5f, 100000, 1.0f, 0.0f);
        fill([&saved](std::size_t i) { return saved[i]; });
        EXPECT_LE(asForest(f)->getTrees().size(), 30u * 30u);
    }
}

TEST_F(WorldHub, NoTreeAboveTheTreeLine)
{
    StoreScope scope;
    // The highest sample of the mountain.
    Point3D top(0, -1, 0);
    for (float x = -3800; x <= 3800; x += 100)
        for (float z = -3800; z <= 3800; z += 100)
            if (ground(x, z) > top.y)
                top = Point3D(x, ground(x, z), z);
    if (top.y <= ForestEntity::kTreeLine + 50)
        GTEST_SKIP() << "test7 stays below the tree line (" << top.y << ")";
    RefPtr<AbstractEntity> f = grow(top, 20, 20, 2, 1000, 1.0f, 0.0f);
    for (ForestTree* t : asForest(f)->getTrees())
        EXPECT_LE(ground(t->matrix.m[12], t->matrix.m[14]), ForestEntity::kTreeLine + 60);
}

TEST_F(WorldHub, BumperPutsOneRockOnEveryOpenFlatSpot)
{
    const HeightField* field = terrain()->getHeightField();
    const SurfaceDB* surface = terrain()->getSurfaceDB();
    size_t flagged = 0;
    unsigned fx = 0, fz = 0;
    for (unsigned z = 0; z < field->getHeight(); ++z)
        for (unsigned x = 0; x < field->getWidth(); ++x)
            if (surface->testFlags(x, z, SurfaceDB::kPlacement) && flagged++ == 0) {
                fx = x;
                fz = z;
            }
    const size_t chunksBefore = filedChunks(), modelsBefore = physicModels();
    std::string out;
    RefPtr<AbstractEntity> a = create("Bumper", "rocks1", Point3D(0, 0, 0), nullptr, "", &out);
    RefPtr<AbstractEntity> b = create("Bumper", "rocks2", Point3D(500, 0, 500));
    EXPECT_NE(out.find("Scale = "), std::string::npos);
    auto* bumper = dynamic_cast<BumperEntity*>(a.get());
    auto* twin = dynamic_cast<BumperEntity*>(b.get());
    ASSERT_NE(bumper, nullptr);
    EXPECT_EQ(static_cast<size_t>(bumper->rockCount()), flagged);
    EXPECT_EQ(twin->rockCount(), bumper->rockCount());
    ASSERT_GT(flagged, 0u) << "test7 has no open flat spot";
    const size_t perRock = bumper->chunks().chunks().size() / flagged;
    EXPECT_GE(perRock, 1u);
    EXPECT_EQ(bumper->chunks().chunks().size(), perRock * flagged);
    EXPECT_EQ(bumper->getBumpModel()->getActors().size(), flagged);
    // The first rock: at its vertex, sunk 0.25; the twin's first rock at the same place.
    float wx = 0, wz = 0;
    terrain()->gridToWorld(static_cast<int>(fx), static_cast<int>(fz), wx, wz);
    const GeoChunk& rock = *bumper->chunks().chunks()[0];
    EXPECT_NEAR(rock.worldMatrix_.m[12], wx, 1e-3f);
    EXPECT_NEAR(rock.worldMatrix_.m[13], field->getHeightAt(fx, fz) - 0.25f, 1e-3f);
    EXPECT_NEAR(rock.worldMatrix_.m[14], wz, 1e-3f);
    EXPECT_LT(rock.boundingBox_.center().dist2(Point3D(wx, field->getHeightAt(fx, fz) - 0.25f, wz)), 1e-4f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(twin->chunks().chunks()[0]->worldMatrix_.m[i], rock.worldMatrix_.m[i]);

    a = nullptr;
    b = nullptr;
    EXPECT_EQ(filedChunks(), chunksBefore);
    EXPECT_EQ(physicModels(), modelsBefore);
}
