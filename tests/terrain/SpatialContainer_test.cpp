#include "terrain/SpatialContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Item {
    BoundingBox box;
    // A box of half-size h around (x, y, z).
    Item(float x, float z, float h = 1.0f, float y = 0.0f)
    {
        box.min.set(x - h, y - h, z - h);
        box.max.set(x + h, y + h, z + h);
    }
};

} // namespace

template <> struct SpatialItemTraits<Item> {
    static const BoundingBox& bounds(const Item& item) { return item.box; }
};

namespace {

using Grid = SpatialContainer<Item, SpatialNodeNoPolicy>;

// A camera that sees the part of the ground plane with minX <= x <= maxX (the whole plane by
// default) and records the boxes it is asked about.
class FakeCamera : public SceneView {
  public:
    void update() override {}
    const Matrix4& getCameraMatrix() const override { return matrix; }
    int classifyBox(BoundingBox& box) override
    {
        asked.push_back(&box);
        if (box.max.x < minX || box.min.x > maxX)
            return 0;
        return box.min.x >= minX && box.max.x <= maxX ? 1 : 2;
    }
    Point3D getEyePosition() const override { return eye; }

    float minX = -1e30f, maxX = 1e30f;
    Point3D eye;
    Matrix4 matrix;
    std::vector<const BoundingBox*> asked;
};

// Node indices of the boxes the camera was asked about, in order.
std::vector<size_t> askedNodes(const FakeCamera& cam, const Grid& grid)
{
    std::vector<size_t> out;
    for (const BoundingBox* b : cam.asked)
        for (size_t i = 0; i < grid.getNumNodes(); ++i)
            if (&grid.getNodes()[i].bounds_ == b)
                out.push_back(i);
    return out;
}

std::vector<size_t> visibleNodes(const Grid& grid)
{
    std::vector<size_t> out;
    for (const Grid::Node* n : grid.getVisibleList())
        out.push_back(static_cast<size_t>(n - grid.getNodes()));
    return out;
}

// Centre of cell (r, c) of a grid of unit cells centred on the origin.
Point3D cellCentre(const Grid& g, unsigned r, unsigned c)
{
    return Point3D(-g.getAreaWidth() * 0.5f + c + 0.5f, 0.0f, -g.getAreaDepth() * 0.5f + r + 0.5f);
}

bool sameBox(const BoundingBox& a, const BoundingBox& b)
{
    return a.min.x == b.min.x && a.min.y == b.min.y && a.min.z == b.min.z && a.max.x == b.max.x && a.max.y == b.max.y &&
           a.max.z == b.max.z;
}

bool isEmpty(const BoundingBox& b)
{
    return b.max.x < b.min.x && b.max.y < b.min.y && b.max.z < b.min.z;
}

} // namespace

TEST(SpatialContainerTest, GridSizeDepthAndNodeCount)
{
    struct Case {
        float width, depth, cell;
        unsigned w, h, depthLevels, nodes;
    };
    const Case cases[] = {
        {2, 2, 1, 2, 2, 1, 5},
        {3, 2, 1, 3, 2, 2, 21},  // 6 cells in 16 leaves
        {4, 4, 1, 4, 4, 2, 21},  // exactly 4^2
        {10, 5, 4, 3, 2, 2, 21}, // partial cells round up
        {8192, 8192, 128, 64, 64, 6, 5461},
        {8192, 8192, 16, 512, 512, 9, 349525}, // the forest on the standard terrain
    };
    for (const Case& c : cases) {
        Grid g;
        g.init(Point3D(), c.width, c.depth, c.cell, c.cell);
        EXPECT_EQ(g.getNumNodesWidth(), c.w) << c.width;
        EXPECT_EQ(g.getNumNodesHeight(), c.h) << c.depth;
        EXPECT_EQ(g.getDepth(), c.depthLevels) << c.width << " x " << c.depth;
        EXPECT_EQ(g.getNumNodes(), c.nodes) << c.width << " x " << c.depth;
        EXPECT_TRUE(g.isDirty());
        EXPECT_TRUE(g.getNodes()[0].isChanged());
        EXPECT_TRUE(isEmpty(g.getNodes()[g.getNumNodes() - 1].bounds_));
    }
}

TEST(SpatialContainerTest, CellsRunRowByRowFromTheEndAndBordersGoToTheHigherCell)
{
    Grid g;
    const Point3D origin(100.0f, 7.0f, -50.0f);
    g.init(origin, 5.0f, 3.0f, 1.0f, 1.0f); // W = 5, H = 3: 15 cells, 21 nodes
    ASSERT_EQ(g.getNumNodes(), 21u);
    for (unsigned r = 0; r < 3; ++r) {
        for (unsigned c = 0; c < 5; ++c) {
            Grid::Node* expected = g.getNodes() + (21 - 1 - (r * 5 + c));
            EXPECT_EQ(g.getCell(r, c), expected) << r << "," << c;
            const Point3D p = origin + cellCentre(g, r, c) + Point3D(0.0f, 123.0f, 0.0f); // y is ignored
            EXPECT_EQ(g.getNode(p), expected) << r << "," << c;
            // The low corner of a cell lies on two borders and belongs to this cell.
            const Point3D corner = origin + Point3D(-2.5f + c, 0.0f, -1.5f + r);
            EXPECT_EQ(g.getNode(corner), expected) << r << "," << c;
        }
    }
    EXPECT_TRUE(g.isLeaf(5));
    EXPECT_FALSE(g.isLeaf(4));
}

TEST(SpatialContainerTest, PositionsOutsideTheGridAreRejected)
{
    Grid g;
    g.init(Point3D(), 4.0f, 4.0f, 1.0f, 1.0f); // x and z from -2 to 2, W = H = 4, 21 nodes
    struct Case {
        float x, z;
        const char* what;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {-2.25f, 0.5f, "a quarter cell left: truncation would give column 0"},
        {-3.5f, 0.5f, "a cell and a half left: column -1 wraps to the previous row's last cell"},
        {2.0f, 0.5f, "exactly on the right edge: column W wraps to the next row's first cell"},
        {2.5f, -1.5f, "right of the edge in row 0"},
        {0.5f, -2.25f, "a quarter cell below the near edge"},
        {0.5f, -3.5f, "row -1"},
        {0.5f, 2.0f, "exactly on the far edge: row H lands on inner node 2"},
        {1.5f, 2.5f, "beyond the far edge: row H lands on inner node 1"},
        {nan, 0.5f, "x not a number"},
        {0.5f, nan, "z not a number"},
    };
    g.updateBounds();
    for (const Case& c : cases) {
        EXPECT_EQ(g.getNode(Point3D(c.x, 0.0f, c.z)), nullptr) << c.what;
        Item item(c.x, c.z, 0.25f);
        EXPECT_FALSE(g.insert(&item)) << c.what;
        EXPECT_FALSE(g.remove(&item)) << c.what;
    }
    EXPECT_EQ(g.getCell(-1, 0), nullptr);
    EXPECT_EQ(g.getCell(0, 4), nullptr);
    EXPECT_EQ(g.getCell(4, 0), nullptr);

    EXPECT_FALSE(g.isDirty()); // rejected calls leave the container as it was
    for (unsigned i = 0; i < g.getNumNodes(); ++i)
        EXPECT_TRUE(g.getNodes()[i].items_.empty()) << i;
}

TEST(SpatialContainerTest, InsertAndRemoveKeepOrderAndBoxesUntilTheNextUpdate)
{
    Grid g;
    g.init(Point3D(), 4.0f, 4.0f, 1.0f, 1.0f);
    g.updateBounds();
    Item a(0.5f, 0.5f, 0.25f), b(0.75f, 0.25f, 0.5f), c(0.5f, 0.5f, 0.1f, 3.0f), stranger(0.5f, 0.5f);
    Grid::Node* cell = g.getNode(Point3D(0.5f, 0, 0.5f));
    ASSERT_NE(cell, nullptr);

    EXPECT_TRUE(g.insert(&a));
    EXPECT_TRUE(g.isDirty());
    EXPECT_TRUE(sameBox(cell->bounds_, a.box)); // the first item sets the box
    EXPECT_TRUE(g.insert(&b));
    EXPECT_TRUE(g.insert(&c));
    EXPECT_EQ(cell->items_, (std::vector<Item*>{&a, &b, &c}));
    BoundingBox all = a.box;
    all.extend(b.box);
    all.extend(c.box);
    EXPECT_TRUE(sameBox(cell->bounds_, all)); // later items grow it
    EXPECT_TRUE(cell->isChanged());

    g.updateBounds();
    EXPECT_FALSE(cell->isChanged());
    EXPECT_FALSE(g.remove(&stranger));
    EXPECT_TRUE(g.isDirty()); // set even when the item is not there
    EXPECT_TRUE(g.remove(&b));
    EXPECT_FALSE(g.remove(&b));
    EXPECT_EQ(cell->items_, (std::vector<Item*>{&a, &c}));
    EXPECT_TRUE(g.remove(&a));
    EXPECT_TRUE(g.remove(&c));
    EXPECT_TRUE(sameBox(cell->bounds_, all)); // not shrunk by removal

    // After the update an emptied leaf has an empty box and is skipped by the cull.
    g.setCullDistanceSquared(1e30f);
    g.insert(&a);
    g.remove(&a);
    EXPECT_TRUE(sameBox(cell->bounds_, a.box));
    g.updateBounds();
    EXPECT_TRUE(isEmpty(cell->bounds_));
    FakeCamera cam;
    g.cull(&cam);
    EXPECT_TRUE(g.getVisibleList().empty());
    EXPECT_EQ(g.getVisitedCount(), 0);

    // An item added to an emptied cell replaces the stale box rather than growing it.
    cell->bounds_ = all;
    EXPECT_TRUE(g.insert(&c));
    EXPECT_TRUE(sameBox(cell->bounds_, c.box));
}

TEST(SpatialContainerTest, UpdateBoundsBuildsLeafAndInnerUnions)
{
    Grid g;
    g.init(Point3D(), 4.0f, 4.0f, 1.0f, 1.0f); // leaves 5..20; node 1 = leaves 5..8 = cells 15..12
    Item a(0.5f, 1.5f, 0.5f), b(0.5f, 1.5f, 0.25f, 4.0f), far(-1.5f, -1.5f, 0.5f);
    g.insert(&a); // cell (3, 2), leaf 6
    g.insert(&b);
    g.insert(&far); // cell (0, 0), leaf 20
    g.updateBounds();
    EXPECT_FALSE(g.isDirty());

    const Grid::Node* n = g.getNodes();
    BoundingBox ab = a.box;
    ab.extend(b.box);
    EXPECT_EQ(g.getCell(3, 2), n + 6);
    EXPECT_TRUE(sameBox(n[6].bounds_, ab));
    EXPECT_TRUE(isEmpty(n[5].bounds_));
    EXPECT_TRUE(sameBox(n[1].bounds_, ab)); // empty siblings change nothing
    EXPECT_TRUE(isEmpty(n[2].bounds_));     // all four children empty
    EXPECT_TRUE(sameBox(n[4].bounds_, far.box));
    BoundingBox all = ab;
    all.extend(far.box);
    EXPECT_TRUE(sameBox(n[0].bounds_, all));
    for (unsigned i = 5; i < g.getNumNodes(); ++i)
        EXPECT_FALSE(n[i].isChanged()) << i;

    // Growing an item's box and updating again follows the change; removing empties the chain.
    a.box.max.y = 50.0f;
    g.updateBounds();
    EXPECT_EQ(n[0].bounds_.max.y, 50.0f);
    g.remove(&far);
    g.updateBounds();
    EXPECT_TRUE(isEmpty(n[4].bounds_));
    EXPECT_EQ(n[0].bounds_.min.x, 0.0f);
}

// 4 x 4 unit cells, leaves 5..20. Items in cells (row, col) chosen so that every inner node but
// node 3 has a non-empty box.
struct CullTest : ::testing::Test {
    void SetUp() override
    {
        g.init(Point3D(), 4.0f, 4.0f, 1.0f, 1.0f);
        g.setCullDistanceSquared(1e30f);
        const unsigned cells[][2] = {{3, 3}, {3, 0}, {2, 1}, {0, 2}, {0, 0}};
        for (const auto& rc : cells) {
            const Point3D p = cellCentre(g, rc[0], rc[1]);
            items.emplace_back(p.x, p.z, 0.25f);
        }
        for (Item& it : items)
            g.insert(&it);
    }
    Grid g;
    std::vector<Item> items; // filled before the pointers are taken
    FakeCamera cam;
};

TEST_F(CullTest, EverythingInsideVisitsDepthFirstAndListsTheOccupiedLeaves)
{
    g.cull(&cam);
    EXPECT_FALSE(g.isDirty()); // cull refreshed the boxes itself
    // Cells (3,3) (3,0) (2,1) (0,2) (0,0) are leaves 5, 8, 11, 18, 20.
    EXPECT_EQ(visibleNodes(g), (std::vector<size_t>{5, 8, 11, 18, 20}));
    // Depth first, children in index order; inner node 3 has an empty box and is not asked.
    EXPECT_EQ(askedNodes(cam, g), (std::vector<size_t>{0, 1, 5, 8, 2, 11, 4, 18, 20}));
    EXPECT_EQ(g.getVisitedCount(), 9);
    EXPECT_EQ(g.getCamera(), &cam);

    // The next cull starts afresh.
    cam.asked.clear();
    g.cull(&cam);
    EXPECT_EQ(g.getVisitedCount(), 9);
    EXPECT_EQ(visibleNodes(g).size(), 5u);
}

TEST_F(CullTest, OutsideBoxesStopTheDescent)
{
    cam.minX = cam.maxX = 1e6f; // nothing in view
    g.cull(&cam);
    EXPECT_TRUE(g.getVisibleList().empty());
    EXPECT_EQ(askedNodes(cam, g), (std::vector<size_t>{0}));
    EXPECT_EQ(g.getVisitedCount(), 1);

    // Only x in [-2, -1] (column 0) in view: node 1 (row 3: columns 3 and 0) and node 4 (row 0:
    // columns 2 and 0) intersect and are descended; node 2 (row 2: column 1) is outside, so its
    // leaf 11 is never asked.
    cam.asked.clear();
    cam.minX = -2.0f;
    cam.maxX = -1.0f;
    g.cull(&cam);
    EXPECT_EQ(visibleNodes(g), (std::vector<size_t>{8, 20}));
    EXPECT_EQ(askedNodes(cam, g), (std::vector<size_t>{0, 1, 5, 8, 2, 4, 18, 20}));
    EXPECT_EQ(g.getVisitedCount(), 8);
}

TEST_F(CullTest, LeavesUpToTheCullDistanceAreVisible)
{
    // Leaf 20 is cell (0,0), centre (-1.5, 0, -1.5); leaf 18 is (0,2), centre (0.5, 0, -1.5).
    cam.eye = Point3D(-1.5f, 4.0f, -1.5f);
    g.setCullDistanceSquared(16.0f); // exactly the distance to leaf 20's centre
    g.cull(&cam);
    EXPECT_EQ(visibleNodes(g), (std::vector<size_t>{20}));
    EXPECT_EQ(g.getVisitedCount(), 9); // distance is decided after the frustum test
    EXPECT_EQ(g.getCameraPosition().y, 4.0f);

    g.setCullDistanceSquared(std::nextafter(16.0f, 0.0f));
    g.cull(&cam);
    EXPECT_TRUE(g.getVisibleList().empty());

    g.setCullDistanceSquared(20.0f); // 4 + 16 reaches leaf 18 as well
    g.cull(&cam);
    EXPECT_EQ(visibleNodes(g), (std::vector<size_t>{18, 20}));
}

TEST(SpatialContainerTest, UnassignedLeavesAndEmptyContainersAreNeverVisited)
{
    Grid g;
    g.init(Point3D(), 3.0f, 2.0f, 1.0f, 1.0f); // 6 cells: leaves 20..15; leaves 5..14 unassigned
    FakeCamera cam;
    g.cull(&cam);
    EXPECT_TRUE(g.getVisibleList().empty());
    EXPECT_EQ(g.getVisitedCount(), 0);
    EXPECT_TRUE(cam.asked.empty());

    std::vector<Item> items;
    for (unsigned r = 0; r < 2; ++r)
        for (unsigned c = 0; c < 3; ++c)
            items.emplace_back(-1.0f + c, -0.5f + r, 0.25f);
    for (Item& it : items)
        EXPECT_TRUE(g.insert(&it));
    g.cull(&cam);
    EXPECT_EQ(visibleNodes(g), (std::vector<size_t>{15, 16, 17, 18, 19, 20}));
    for (size_t i : askedNodes(cam, g))
        EXPECT_FALSE(i >= 5 && i <= 14) << i;

    // Without a camera nothing is visible.
    g.cull(nullptr);
    EXPECT_TRUE(g.getVisibleList().empty());
    EXPECT_EQ(g.getVisitedCount(), 0);
}

TEST(SpatialContainerTest, ForestNodesCarryAZeroWordAndReinitDropsItems)
{
    SpatialContainer<Item, ForestNodePolicy> g;
    g.init(Point3D(), 32.0f, 32.0f, 16.0f, 16.0f);
    Item a(1.0f, 1.0f);
    ASSERT_TRUE(g.insert(&a));
    EXPECT_EQ(g.getNode(Point3D(1, 0, 1))->policyData_, 0u);
    g.getNode(Point3D(1, 0, 1))->policyData_ = 7;
    g.init(Point3D(), 32.0f, 32.0f, 16.0f, 16.0f);
    EXPECT_TRUE(g.getNode(Point3D(1, 0, 1))->items_.empty());
    EXPECT_EQ(g.getNode(Point3D(1, 0, 1))->policyData_, 0u);
    EXPECT_TRUE(g.isDirty());
}

TEST(SpatialContainerDeathTest, GridsOfOneCellAlongAnAxisAreFatal)
{
    EXPECT_EXIT(
        {
            Grid g;
            g.init(Point3D(), 1.0f, 1.0f, 1.0f, 1.0f);
        },
        ::testing::ExitedWithCode(3), "Assertion <numNodesHeight_ > 1> failed");
    EXPECT_EXIT(
        {
            Grid g;
            g.init(Point3D(), 1.0f, 8.0f, 1.0f, 1.0f);
        },
        ::testing::ExitedWithCode(3), "Assertion <numNodesWidth_ > 1> failed");
    EXPECT_EXIT(
        {
            Grid g;
            g.init(Point3D(), 8.0f, -8.0f, 1.0f, 1.0f);
        },
        ::testing::ExitedWithCode(3), "Assertion <numNodesHeight_ > 1> failed");
}
