/*
 * Checks how a Map files chunks in its grid and sorts the visible ones into one draw list per
 * effect, without drawing anything. Each fixture test starts from a freshly initialised 8192-unit
 * map and two registered effects, adds chunks, calls update with a camera that accepts every box,
 * and reads the lists back by effect id. Reference counts show who holds a chunk at each point:
 * the test, the map or a draw list.
 */
#include "terrain/Map.h"

#include "MapFixture.h"

#include <gtest/gtest.h>

using namespace maptest;

namespace {

struct MapTest : ::testing::Test {
    void SetUp() override
    {
        // The switches are static and outlive the map, so both ends of a test set them; a test
        // that turns one off would otherwise affect the next.
        Map::renderSwitch = Map::updateSwitch = 1;
        // Effects have to be registered before init, which makes as many lists as there are
        // effects at that moment.
        effectA = registeredEffect("MapTestA");
        effectB = registeredEffect("MapTestB");
        map = new Map;
        map->init(8192.0f, 8192.0f); // the standard terrain: 64 x 64 cells of 128 units
    }
    void TearDown() override { Map::renderSwitch = Map::updateSwitch = 1; }

    const Map::DrawList& listOf(Effect* e) const { return map->getDrawList(e->GetId()); }
    // A failed ASSERT here leaves only this helper; the calling test runs on.
    void add(const RefPtr<GeoChunk>& c) { ASSERT_TRUE(map->addChunk(c.get())); }

    Effect* effectA = nullptr;
    Effect* effectB = nullptr;
    RefPtr<Map> map;
    SeeAllCamera camera;
};

} // namespace

TEST_F(MapTest, InitSizesTheGridAndTheListsAndRegistersTheSwitchesOnce)
{
    Map::Container* grid = map->getContainer();
    EXPECT_EQ(grid->getNumNodesWidth(), 64u);
    EXPECT_EQ(grid->getNumNodesHeight(), 64u);
    // All levels of the tree together: 4096 + 1024 + 256 + 64 + 16 + 4 + 1.
    EXPECT_EQ(grid->getNumNodes(), 5461u);
    EXPECT_EQ(grid->getCellWidth(), 128.0f);
    // 500 units, squared.
    EXPECT_EQ(grid->getCullDistanceSquared(), 250000.0f);
    EXPECT_EQ(map->getNumDrawLists(), fx::GetNumEffects());
    EXPECT_GT(map->getNumDrawLists(), effectB->GetId());
    EXPECT_TRUE(map->isBoundsDirty());

    auto switchNames = [] {
        std::vector<std::string> names;
        for (const auto& t : Tweaker::instance()->groups().at("General"))
            if (t->getName() == "render" || t->getName() == "update")
                names.push_back(t->getName());
        return names;
    };
    // The fixture's own map has been initialised as well, so the count has to start from a reset
    // Tweaker.
    Tweaker::instance()->resetForTest();
    {
        RefPtr<Map> other(new Map);
        other->init(1024.0f, 1024.0f);
        other->init(1024.0f, 1024.0f); // initialising again does not register twice
        EXPECT_EQ(switchNames(), (std::vector<std::string>{"render", "update"}));
    }
    EXPECT_TRUE(switchNames().empty()); // a destroyed map leaves no dangling values
}

TEST_F(MapTest, UpdateSortsVisibleChunksByEffectInCullOrder)
{
    // Cells are culled from the highest row and column down, so (32,32) comes before (32,31),
    // which comes before (31,32); insertion order is the reverse.
    RefPtr<GeoChunk> d = chunkAt(10, -10, effectB);   // cell (31, 32)
    // Cells are given as (row, column), row from z and column from x, with the origin in the map's
    // middle: z = 10 gives (10 + 4096) / 128 = 32.08, row 32, and x = -10 gives 31.9, column 31.
    RefPtr<GeoChunk> c = chunkAt(-10, 10, effectA);   // cell (32, 31)
    RefPtr<GeoChunk> a = chunkAt(10, 10, effectA);    // cell (32, 32)
    RefPtr<GeoChunk> b = chunkAt(20, 20, effectB);    // cell (32, 32)
    RefPtr<GeoChunk> bare = chunkAt(30, 30, nullptr); // no effect: never drawn
    RefPtr<GeoChunk> far = chunkAt(1000, 0, effectA); // beyond the 500-unit cull distance
    for (const auto& chunk : {d, c, a, b, bare, far})
        add(chunk);
    // a and b share a cell, so only their effects can send them to different lists.
    EXPECT_EQ(map->cellAt(Point3D(10, 0, 10)), map->cellAt(Point3D(20, 0, 20)));

    map->update(&camera);
    EXPECT_FALSE(map->isBoundsDirty());
    EXPECT_EQ(pointers(listOf(effectA)), (std::vector<GeoChunk*>{a.get(), c.get()}));
    EXPECT_EQ(pointers(listOf(effectB)), (std::vector<GeoChunk*>{b.get(), d.get()}));
    for (int j = 0; j < map->getNumDrawLists(); ++j) {
        if (j != effectA->GetId() && j != effectB->GetId()) {
            EXPECT_TRUE(map->getDrawList(j).empty()) << j;
        }
    }
    // A draw list holding it would make this 3.
    EXPECT_EQ(bare->getRefCount(), 2); // the test and the map

    // The next update starts from empty lists.
    EXPECT_TRUE(map->removeChunk(c.get()));
    map->update(&camera);
    EXPECT_EQ(pointers(listOf(effectA)), (std::vector<GeoChunk*>{a.get()}));
}

TEST_F(MapTest, WithUpdateOffTheListsKeepTheirContents)
{
    RefPtr<GeoChunk> a = chunkAt(10, 10, effectA);
    add(a);
    map->update(&camera);
    const int tests = camera.boxTests;
    // Without a cull here, the unchanged count below would prove nothing.
    ASSERT_GT(tests, 0);

    Map::updateSwitch = 0;
    EXPECT_TRUE(map->removeChunk(a.get()));
    map->update(&camera);
    EXPECT_EQ(camera.boxTests, tests); // no cull
    EXPECT_EQ(pointers(listOf(effectA)), (std::vector<GeoChunk*>{a.get()}));
    EXPECT_EQ(a->getRefCount(), 2); // the list keeps the removed chunk alive until it is rebuilt

    Map::updateSwitch = 1;
    map->update(&camera);
    EXPECT_TRUE(listOf(effectA).empty());
    EXPECT_EQ(a->getRefCount(), 1);
}

TEST_F(MapTest, AnEmptyMapCullsNothingAndListsNothing)
{
    map->update(&camera);
    EXPECT_EQ(camera.boxTests, 0);
    EXPECT_EQ(map->getContainer()->getVisitedCount(), 0);
    for (int j = 0; j < map->getNumDrawLists(); ++j) {
        EXPECT_TRUE(map->getDrawList(j).empty()) << j;
    }
    map->update(nullptr); // before a camera exists
    EXPECT_TRUE(listOf(effectA).empty());
}

TEST_F(MapTest, ChunksAreHeldWhileFiledAndRejectedOutsideTheMap)
{
    RefPtr<GeoChunk> inside = chunkAt(100, 100, effectA);
    // The map reaches 4096 units from the origin, so x = 5000 has no cell.
    RefPtr<GeoChunk> outside = chunkAt(5000, 0, effectA);
    // Same place and effect as inside but never added: removal must go by the chunk itself, not by
    // its position.
    RefPtr<GeoChunk> stranger = chunkAt(100, 100, effectA);
    EXPECT_FALSE(map->addChunk(outside.get()));
    EXPECT_EQ(outside->getRefCount(), 1);
    EXPECT_EQ(map->cellAt(Point3D(5000, 0, 0)), nullptr);

    add(inside);
    EXPECT_EQ(inside->getRefCount(), 2);
    EXPECT_FALSE(map->removeChunk(stranger.get()));
    EXPECT_FALSE(map->removeChunk(outside.get()));
    EXPECT_EQ(stranger->getRefCount(), 1);

    // Re-initialising drops what was filed.
    map->init(8192.0f, 8192.0f);
    EXPECT_EQ(inside->getRefCount(), 1);
    EXPECT_TRUE(map->cellAt(Point3D(100, 0, 100))->items_.empty());

    add(inside);
    map->update(&camera);
    EXPECT_EQ(inside->getRefCount(), 3); // test, map, draw list
    // This was the last reference to the map; its cells and draw lists go with it, and the count
    // falls from 3 to 1.
    map = nullptr;
    EXPECT_EQ(inside->getRefCount(), 1);
}

TEST(MapDeathTest, AChunkWhoseEffectHasNoListIsFatal)
{
    // The block runs in a child process, so the fatal exit does not end the test run. The message
    // pattern ties the exit to the range check on the id.
    EXPECT_EXIT(
        {
            struct Unregistered : Effect {
                // The id is set by hand and the effect never registered, so init makes no list
                // that 100000 could index.
                Unregistered() : Effect(0) { SetId(100000); }
                Effect* Clone() const override { return new Unregistered; }
                std::string GetName() const override { return "Unregistered"; }
                void RegisterTechniques() override {}
            };
            RefPtr<Effect> effect(new Unregistered);
            RefPtr<Map> map(new Map);
            map->init(1024.0f, 1024.0f);
            RefPtr<GeoChunk> chunk = chunkAt(1, 1, effect.get());
            map->addChunk(chunk.get());
            SeeAllCamera camera;
            map->update(&camera);
        },
        ::testing::ExitedWithCode(3), "id < drawLists_.size\\(\\)");
}
