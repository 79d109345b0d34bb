// The snow-trail grid without a terrain: its size, the cell look-up at and beyond the edges, the
// six vertices of a stamped quad, the cull against a camera, and the clearing of a slot.
#include "terrain/SnowTrailContainer.h"

#include "support/FakeCamera.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The game's grid: 2049 samples 4 m apart, cells of 128 m.
constexpr float kExtent = 2048.0f * 4.0f;
constexpr float kCell = 128.0f;

struct GameGrid : ::testing::Test {
    RefPtr<SnowTrailContainer> grid{new SnowTrailContainer};
    void SetUp() override { grid->init(20, Point3D(0, 0, 0), kExtent, kExtent, kCell, kCell); }
    const TrailCell& cell(int col, int row) const { return grid->getCells()[std::size_t(row) * 64 + col]; }
    int cellIndex(const TrailCell* c) const { return c ? int(c - grid->getCells().data()) : -1; }
};

} // namespace

TEST_F(GameGrid, SizeAndCellLookUpAtTheEdges)
{
    EXPECT_EQ(grid->getNumCellsWidth(), 64);
    EXPECT_EQ(grid->getNumCellsHeight(), 64);
    EXPECT_EQ(grid->maxTrails(), 20u);
    for (const TrailCell& c : grid->getCells()) {
        ASSERT_TRUE(c.fresh);
        ASSERT_EQ(c.lists.size(), 20u);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, z;
        int index; // -1: off the grid
    };
    const float half = kExtent / 2;
    const Case cases[] = {
        {-half, -half, 0},
        {0.0f, 0.0f, 32 * 64 + 32},
        {-half + 130.0f, -half + 10.0f, 1},
        {-half + 10.0f, -half + 130.0f, 64},
        {-half - 100.0f, -half - 100.0f, 0}, // less than one cell beyond the low edge
        {-half - 100.0f, 0.0f, 32 * 64},
        {-half - 130.0f, 0.0f, -1},
        {half - 1.0f, half - 1.0f, 64 * 64 - 1},
        {half, 0.0f, -1},
        {0.0f, half + 1.0f, -1},
        {1e30f, 0.0f, -1},
        {-1e30f, 0.0f, -1},
        {nan, 0.0f, -1},
        {0.0f, nan, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellIndex(grid->findCell(Point3D(c.x, 50.0f, c.z))), c.index) << c.x << ", " << c.z;
}

TEST_F(GameGrid, AStampStoresSixVerticesInTheCellOfItsFirstPoint)
{
    // The quad reaches over into the next cell; it is filed by A only.
    const Point3D a(10.0f, 5.0f, 120.0f), b(11.0f, 5.0f, 120.0f), c(10.0f, 4.0f, 140.0f), d(11.0f, 4.0f, 140.0f);
    grid->stamp(3, a, b, c, d);
    const TrailCell* home = grid->findCell(a);
    ASSERT_NE(home, nullptr);
    EXPECT_NE(home, grid->findCell(c));
    EXPECT_FALSE(home->fresh);
    EXPECT_TRUE(grid->findCell(c)->fresh);
    const std::vector<TrailVertex>& list = home->lists[3];
    ASSERT_EQ(list.size(), 6u);
    EXPECT_GE(list.capacity(), std::size_t(SnowTrailContainer::kCellReserve));
    EXPECT_EQ(home->lists[2].capacity(), 0u) << "only the stamped list reserves";

    const Point3D order[6] = {a, b, c, d, c, b};
    const float uv[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 1}, {1, 0}};
    const Point3D e = d - c;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(list[i].position.x, order[i].x) << i;
        EXPECT_EQ(list[i].position.z, order[i].z) << i;
        EXPECT_EQ(list[i].u, uv[i][0]) << i;
        EXPECT_EQ(list[i].v, uv[i][1]) << i;
        EXPECT_EQ(list[i].tangent.x, e.x);
        EXPECT_EQ(list[i].tangent.z, e.z);
        EXPECT_GE(list[i].normal.y, 0.0f);
    }
    // The box holds every corner, the far ones too.
    EXPECT_EQ(home->box.min.x, 10.0f);
    EXPECT_EQ(home->box.max.x, 11.0f);
    EXPECT_EQ(home->box.min.z, 120.0f);
    EXPECT_EQ(home->box.max.z, 140.0f);
    EXPECT_EQ(home->box.min.y, 4.0f);
    EXPECT_EQ(home->box.max.y, 5.0f);
}

TEST_F(GameGrid, NormalsPointUpWhicheverWayTheQuadRuns)
{
    struct Quad {
        Point3D a, b, c, d;
    };
    const Quad quads[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}},          // left edge on the left
        {{1, 0, 0}, {0, 0, 0}, {1, 0, 1}, {0, 0, 1}},          // edges swapped
        {{0, 0, 1}, {1, 0, 1}, {0, 0, 0}, {1, 0, 0}},          // running backwards
        {{0, 2, 0}, {1, 2.5f, 0}, {0, 1, 1}, {1, 1.4f, 1.2f}}, // down a sloping side
    };
    unsigned slot = 0;
    for (const Quad& q : quads) {
        grid->stamp(slot, q.a, q.b, q.c, q.d);
        const std::vector<TrailVertex>& list = grid->findCell(q.a)->lists[slot];
        ASSERT_EQ(list.size(), 6u);
        const Point3D n = list[0].normal;
        EXPECT_GT(n.y, 0.0f) << "quad " << slot;
        // Not normalised: the cross product of the two edges.
        const Point3D expect = (q.d - q.c).cross(q.a - q.c);
        EXPECT_FLOAT_EQ(std::fabs(n.y), std::fabs(expect.y));
        ++slot;
    }
}

TEST_F(GameGrid, AQuadStartingOffTheGridIsDropped)
{
    const float half = kExtent / 2;
    grid->stamp(0, Point3D(half + 5.0f, 0, 0), Point3D(half + 6.0f, 0, 0), Point3D(half - 5.0f, 0, 1),
                Point3D(half - 4.0f, 0, 1));
    grid->stamp(0, Point3D(0, 0, -half - 500.0f), Point3D(1, 0, -half - 500.0f), Point3D(0, 0, 0), Point3D(1, 0, 0));
    for (const TrailCell& c : grid->getCells())
        ASSERT_TRUE(c.fresh);
}

TEST_F(GameGrid, CullTestsOnlyStampedCellsAndKeepsTheVisibleOnes)
{
    qbtest::FakeCamera camera;
    camera.lookAt(Point3D(0, 300, 600), Point3D(0, 0, 0));
    grid->cull(&camera);
    EXPECT_TRUE(grid->getVisibleCells().empty());
    EXPECT_EQ(camera.classifyCalls, 0) << "fresh cells are skipped without a frustum test";

    // One trail in front of the camera, one behind it.
    grid->stamp(0, Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(0, 0, 1), Point3D(1, 0, 1));
    grid->stamp(1, Point3D(0, 0, 1500), Point3D(1, 0, 1500), Point3D(0, 0, 1501), Point3D(1, 0, 1501));
    for (int repeat = 0; repeat < 2; ++repeat) { // the terrain culls twice per tick
        grid->cull(&camera);
        ASSERT_EQ(grid->getVisibleCells().size(), 1u);
        EXPECT_EQ(grid->getVisibleCells()[0], grid->findCell(Point3D(0, 0, 0)));
    }
    EXPECT_EQ(camera.classifyCalls, 4);
    grid->cull(nullptr);
    EXPECT_TRUE(grid->getVisibleCells().empty());
}

TEST_F(GameGrid, ClearingASlotKeepsCapacityBoxAndTheOtherSlots)
{
    const Point3D a(0, 0, 0), b(1, 0, 0), c(0, 0, 1), d(1, 0, 1);
    grid->stamp(0, a, b, c, d);
    grid->stamp(0, c, d, a, b);
    grid->stamp(5, a, b, c, d);
    TrailCell* home = grid->findCell(a);
    const std::size_t capacity = home->lists[0].capacity();
    grid->clearTrack(0);
    EXPECT_TRUE(home->lists[0].empty());
    EXPECT_EQ(home->lists[0].capacity(), capacity);
    EXPECT_EQ(home->lists[5].size(), 6u);
    EXPECT_FALSE(home->fresh);
    EXPECT_EQ(home->box.max.z, 1.0f);
    grid->clearTrack(99); // no such slot: nothing
    EXPECT_EQ(home->lists[5].size(), 6u);
}

namespace {

// A loaded track's quads handed to the grid: n quads along +z from (x, 0, z0), 0.5 m apart.
void waitAlong(SnowTrailContainer& grid, unsigned slot, float x, float z0, int n)
{
    for (int i = 0; i < n; ++i) {
        const float z = z0 + 0.5f * float(i);
        grid.stampWhenSeen(slot, Point3D(x, 0, z), Point3D(x + 1, 0, z), Point3D(x, 0, z + 0.5f),
                           Point3D(x + 1, 0, z + 0.5f));
    }
}

std::size_t storedVertices(const SnowTrailContainer& grid)
{
    std::size_t n = 0;
    for (const TrailCell& c : grid.getCells())
        for (const std::vector<TrailVertex>& list : c.lists)
            n += list.size();
    return n;
}

} // namespace

// A loaded track costs its compact quads until a cull sees their cell: then they are stored as
// the same six vertices a stamp makes, and only the cells in view are.
TEST_F(GameGrid, LoadedQuadsWaitUntilTheirCellIsSeen)
{
    waitAlong(*grid, 2, 0.0f, 0.0f, 100);   // in front of the camera, one run in one cell
    waitAlong(*grid, 2, 0.0f, 1500.0f, 10); // behind it
    EXPECT_EQ(grid->getWaitingQuads(), 110u);
    EXPECT_EQ(storedVertices(*grid), 0u);
    const TrailCell* near = grid->findCell(Point3D(0, 0, 0));
    EXPECT_TRUE(near->fresh) << "nothing is stored yet";
    ASSERT_EQ(near->waiting.size(), 1u) << "consecutive quads share one run";
    EXPECT_EQ(near->waiting[0].edges.size(), 2u * 101);
    EXPECT_EQ(near->box.max.z, 50.0f) << "the box holds the waiting corners";

    qbtest::FakeCamera camera;
    camera.lookAt(Point3D(0, 300, 600), Point3D(0, 0, 0));
    grid->cull(&camera);
    EXPECT_EQ(grid->getWaitingQuads(), 10u) << "the quads out of view still wait";
    EXPECT_EQ(grid->getStoredLoadedQuads(), 100u);
    ASSERT_EQ(grid->getVisibleCells().size(), 1u);
    EXPECT_EQ(grid->getVisibleCells()[0], near);
    EXPECT_TRUE(near->waiting.empty());

    // The same vertices as stamping at once gives.
    RefPtr<SnowTrailContainer> direct(new SnowTrailContainer);
    direct->init(20, Point3D(0, 0, 0), kExtent, kExtent, kCell, kCell);
    for (int i = 0; i < 100; ++i) {
        const float z = 0.5f * float(i);
        direct->stamp(2, Point3D(0, 0, z), Point3D(1, 0, z), Point3D(0, 0, z + 0.5f), Point3D(1, 0, z + 0.5f));
    }
    const std::vector<TrailVertex>& a = near->lists[2];
    const std::vector<TrailVertex>& b = direct->findCell(Point3D(0, 0, 0))->lists[2];
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(TrailVertex)), 0);

    // Clearing the slot drops what waits too, and gives the stored quads back to the bound.
    grid->clearTrack(2);
    EXPECT_EQ(grid->getWaitingQuads(), 0u);
    EXPECT_EQ(grid->getStoredLoadedQuads(), 0u);
    // A quad starting off the grid never waits.
    grid->stampWhenSeen(0, Point3D(0, 0, kExtent), Point3D(1, 0, kExtent), Point3D(0, 0, 0), Point3D(1, 0, 0));
    EXPECT_EQ(grid->getWaitingQuads(), 0u);
}

// However long the loaded tracks in view, the grid stores at most kMaxStoredLoadedQuads of their
// quads, the nearest cells first, and says once that the rest is not drawn.
TEST_F(GameGrid, LoadedQuadsInViewAreStoredNearestFirstUpToTheBound)
{
    constexpr std::size_t kBound = SnowTrailContainer::kMaxStoredLoadedQuads;
    qbtest::FakeCamera camera;
    camera.lookAt(Point3D(0, 50, 3000), Point3D(0, 0, 0));
    // A far track of as many quads as the bound, and a near one of a few: both in view.
    const int nearQuads = 500;
    static_assert(kBound % 256 == 0, "whole rows");
    for (int row = 0; row < int(kBound / 256); ++row)
        waitAlong(*grid, 1, -600.0f + 4.0f * float(row), -600.0f, 256);
    waitAlong(*grid, 3, 0.0f, 2000.0f, nearQuads);
    ASSERT_EQ(grid->getWaitingQuads(), kBound + nearQuads);

    qbtest::LogCapture log;
    grid->cull(&camera);
    EXPECT_EQ(grid->getStoredLoadedQuads(), kBound);
    EXPECT_EQ(grid->getWaitingQuads(), std::size_t(nearQuads)) << "what did not fit still waits";
    for (float z : {2000.0f, 2100.0f, 2240.0f})
        EXPECT_TRUE(grid->findCell(Point3D(0, 0, z))->waiting.empty()) << "the near track is stored first";
    EXPECT_EQ(storedVertices(*grid), 6 * kBound);
    grid->cull(&camera);
    EXPECT_EQ(grid->getStoredLoadedQuads(), kBound);
    std::string text = log.text();
    const std::string line =
        "Snow trails: " + std::to_string(kBound) + " quads of loaded tracks are stored, the most the grid keeps";
    ASSERT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos) << "said once";

    // A live trail is never held back.
    grid->stamp(1, Point3D(0, 0, 1000), Point3D(1, 0, 1000), Point3D(0, 0, 1001), Point3D(1, 0, 1001));
    EXPECT_EQ(storedVertices(*grid), 6 * kBound + 6);
    // Hiding the near track frees its part of the bound; the rest of the far one is stored when
    // seen again.
    grid->clearTrack(3);
    grid->cull(&camera);
    EXPECT_EQ(grid->getWaitingQuads(), 0u);
    EXPECT_EQ(grid->getStoredLoadedQuads(), kBound);
}

TEST(SnowTrailGrid, WithoutSlotsCellsHaveNoLists)
{
    RefPtr<SnowTrailContainer> grid(new SnowTrailContainer);
    grid->init(0, Point3D(100, 0, 100), 1024.0f, 512.0f, 128.0f, 128.0f);
    EXPECT_EQ(grid->getNumCellsWidth(), 8);
    EXPECT_EQ(grid->getNumCellsHeight(), 4);
    EXPECT_EQ(grid->maxTrails(), 0u);
    for (const TrailCell& c : grid->getCells())
        EXPECT_TRUE(c.lists.empty());
    // Centred on (100, 0, 100): x from -412 to 612.
    EXPECT_NE(grid->findCell(Point3D(600, 0, 100)), nullptr);
    EXPECT_EQ(grid->findCell(Point3D(620, 0, 100)), nullptr);
    grid->clearTrack(0);
}
