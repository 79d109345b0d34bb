/*
 * Checks which quadtree nodes get chosen for drawing. The small tests pin the formulas: the screen
 * scale turns error over distance into a projected error, which decides on a split and also sets
 * the morph factor. The larger ones run select on the big field, compare it with the plain
 * recursion while the node budget holds, and check coverage of the ground once it doesn't. select
 * replaces the contents of the vector it is given, and one selector serves several calls in a row.
 */
#include "ChunkLODTestField.h"
#include "support/FakeCamera.h"

#include "terrain/ChunkLODSelector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using lodtest::bigField;
using qbtest::FakeCamera;

namespace {

const float kPi = 3.14159265f;

// Leaves the id and the sample rectangle unset, so these nodes suit only checks that depend on box
// and error, not contains or overlaps.
QuadTreeNode boxNode(const Point3D& lo, const Point3D& hi, float error)
{
    QuadTreeNode n;
    n.box.min = lo;
    n.box.max = hi;
    n.error = error;
    return n;
}

bool contains(const QuadTreeNode& outer, const QuadTreeNode& inner)
{
    return outer.x0 <= inner.x0 && inner.x1 <= outer.x1 && outer.z0 <= inner.z0 && inner.z1 <= outer.z1;
}

bool overlaps(const QuadTreeNode& a, const QuadTreeNode& b)
{
    // Strict comparisons, because the bounds are half-open: 0..1024 and 1024..2049 touch but share
    // no sample.
    return a.x0 < b.x1 && b.x0 < a.x1 && a.z0 < b.z1 && b.z0 < a.z1;
}

// A camera just above the ground of the big field, looking across it.
FakeCamera lowCamera()
{
    const HeightField& f = *bigField().field;
    // The height query counts from the field's corner while the camera uses world coordinates
    // centred on the field, hence the added half extent of 2048 * 4 / 2 = 4096.
    const float h = f.getInterpolatedHeight(4096.0f + 130.0f, 4096.0f + 70.0f);
    FakeCamera camera;
    camera.lookAt(Point3D(130.0f, h + 2.0f, 70.0f), Point3D(1500.0f, h - 40.0f, 1200.0f));
    return camera;
}

} // namespace

TEST(ChunkLODSelect, ScreenScale)
{
    const float T = std::tan(30.0f * kPi / 180.0f);
    // Up to 1280 pixels wide: H / (2 tan(fov / 2)).
    EXPECT_NEAR(ChunkLODSelector::screenScale(1024, 768, 60.0f), 768.0f / (2.0f * T), 1e-2f);
    EXPECT_NEAR(ChunkLODSelector::screenScale(1280, 720, 60.0f), 720.0f / (2.0f * T), 1e-2f);
    EXPECT_NEAR(ChunkLODSelector::screenScale(640, 480, 45.0f), 480.0f / (2.0f * std::tan(22.5f * kPi / 180.0f)),
                1e-2f);
    // Wider viewports scale with 1280: 2560 x 1440 counts as 1280 x 720.
    EXPECT_NEAR(ChunkLODSelector::screenScale(2560, 1440, 60.0f), ChunkLODSelector::screenScale(1280, 720, 60.0f),
                1e-2f);
    // 1080 shrinks by 1280 / 1920 to 720, so this equals the 1280 x 720 result, about 623.5.
    EXPECT_NEAR(ChunkLODSelector::screenScale(1920, 1080, 60.0f), 1280.0f / 1920.0f * 1080.0f / (2.0f * T), 1e-2f);
    EXPECT_EQ(ChunkLODSelector::screenScale(0, 0, 60.0f), 0.0f);
}

TEST(ChunkLODSelect, ProjectedErrorAndSplit)
{
    const QuadTreeNode n = boxNode(Point3D(0, 0, 0), Point3D(100, 10, 100), 2.0f);
    const float K = 500.0f;
    // Eye inside the box, or closer than 1: D = 1.
    EXPECT_EQ(ChunkLODSelector::projectedError(n, Point3D(50, 5, 50), K), 2.0f * K);
    EXPECT_EQ(ChunkLODSelector::projectedError(n, Point3D(100.5f, 5, 50), K), 2.0f * K);
    // Outside: the distance to the box, per axis beyond its faces.
    const Point3D d(30.0f, 40.0f, 0.0f);
    // The eye is 30 beyond the x face, 40 above the top and within the z range, so the distance is
    // 50 and the result 2 / 50 * 500 = 20.
    EXPECT_FLOAT_EQ(ChunkLODSelector::projectedError(n, Point3D(130, 50, 50), K), 2.0f / d.mag() * K);
    EXPECT_NEAR(ChunkLODSelector::projectedError(n, Point3D(130, 50, 50), K), 2.0f / 50.0f * K, 0.3f);

    // A node exactly at the threshold splits.
    const float e = ChunkLODSelector::projectedError(n, Point3D(-20, 5, -10), K);
    EXPECT_TRUE(ChunkLODSelector::needsSplit(n, Point3D(-20, 5, -10), K, e));
    EXPECT_FALSE(ChunkLODSelector::needsSplit(n, Point3D(-20, 5, -10), K, std::nextafter(e, 1e9f)));
    EXPECT_TRUE(ChunkLODSelector::needsSplit(n, Point3D(50, 5, 50), K, 2.0f * K));
}

TEST(ChunkLODSelect, MorphFactor)
{
    // The factors follow 1 - 2 * e / threshold, held at 0 from half the threshold upwards: 1.25 of
    // 5 gives 0.5, and 0.5 of 10 gives 0.9.
    const struct {
        float e, threshold, factor;
    } cases[] = {{0.0f, 5.0f, 1.0f},   {1.25f, 5.0f, 0.5f}, {2.5f, 5.0f, 0.0f}, {4.0f, 5.0f, 0.0f},
                 {100.0f, 5.0f, 0.0f}, {0.5f, 10.0f, 0.9f}, {1e-6f, 5.0f, 1.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(ChunkLODSelector::morphFactor(c.e, c.threshold), c.factor, 1e-6f) << c.e << " " << c.threshold;
}

// Under the budget the selection is the plain recursive one, in the same order.
TEST(ChunkLODSelect, UnderBudgetMatchesPlainSelection)
{
    QuadTree& tree = *bigField().tree;
    const float K = ChunkLODSelector::screenScale(1024, 768, 60.0f);
    ChunkLODSelector selector;
    const Point3D views[][2] = {{Point3D(0, 1500, 0), Point3D(0, 0, -1500)},
                                {Point3D(-3000, 700, 2500), Point3D(0, 200, 0)},
                                {Point3D(2000, 450, -1000), Point3D(2500, 300, -3000)}};
    std::size_t largest = 0;
    for (const auto& view : views) {
        for (float threshold : {5.0f, 2.0f, 1.0f}) {
            FakeCamera camera;
            camera.lookAt(view[0], view[1]);
            std::vector<QuadTreeNode*> expected, got;
            lodtest::referenceSelection(tree, camera, K, threshold, 0, expected);
            // Past kMaxNodes the two selections may differ, so equality can be demanded only
            // within it.
            ASSERT_LE(expected.size(), ChunkLODSelector::kMaxNodes);
            largest = std::max(largest, expected.size());
            selector.select(tree, camera, K, threshold, got);
            EXPECT_EQ(got, expected) << threshold;
        }
    }
    EXPECT_GT(largest, 30u);
}

// A camera low over the field that wants more nodes than the budget: at most 49, and every
// render leaf the camera sees lies in exactly one selected node.
TEST(ChunkLODSelect, BudgetKeepsTheGroundWhole)
{
    QuadTree& tree = *bigField().tree;
    const float K = ChunkLODSelector::screenScale(1280, 1024, 60.0f);
    ChunkLODSelector selector;
    for (float threshold : {0.5f, 0.25f, 0.1f}) {
        FakeCamera camera = lowCamera();
        std::vector<QuadTreeNode*> wanted, got;
        lodtest::referenceSelection(tree, camera, K, threshold, 0, wanted);
        ASSERT_GT(wanted.size(), ChunkLODSelector::kMaxNodes) << threshold;
        selector.select(tree, camera, K, threshold, got);
        ASSERT_LE(got.size(), ChunkLODSelector::kMaxNodes);
        ASSERT_GT(got.size(), 30u);

        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NE(camera.classifyBox(got[i]->box), 0);
            for (std::size_t j = i + 1; j < got.size(); ++j)
                EXPECT_FALSE(overlaps(*got[i], *got[j])) << got[i]->id << " " << got[j]->id;
        }
        // Render leaves are the nodes of level 6: ids (4^6 - 1) / 3 .. + 4^6.
        const unsigned first = (4096 - 1) / 3;
        int seen = 0;
        for (unsigned id = first; id < first + 4096; ++id) {
            QuadTreeNode& leaf = tree.getNode(id);
            ASSERT_TRUE(leaf.isRenderLeaf());
            if (camera.classifyBox(leaf.box) == 0)
                continue;
            ++seen;
            int covering = 0;
            for (QuadTreeNode* n : got)
                covering += contains(*n, leaf) ? 1 : 0;
            // Zero would be a hole in the visible ground, two would be the same ground drawn
            // twice.
            EXPECT_EQ(covering, 1) << "leaf " << id << " threshold " << threshold;
        }
        EXPECT_GT(seen, 100);

        // The budget goes to the nearest ground first: the node under the eye is the finest.
        const int eyeCol = int((camera.eye.x + 4096.0f) / 4.0f), eyeRow = int((camera.eye.z + 4096.0f) / 4.0f);
        // No width equals -1, so the check fails if no selected node holds the eye's sample.
        // Widths compare directly there, as only nodes reaching the last column have the extra
        // sample.
        int finest = 1 << 20, underEye = -1;
        for (QuadTreeNode* n : got) {
            finest = std::min(finest, n->x1 - n->x0);
            if (n->x0 <= eyeCol && eyeCol < n->x1 && n->z0 <= eyeRow && eyeRow < n->z1)
                underEye = n->x1 - n->x0;
        }
        EXPECT_EQ(underEye, finest) << threshold;
    }
}

TEST(ChunkLODSelect, RepeatedSelectionIsTheSame)
{
    QuadTree& tree = *bigField().tree;
    const float K = ChunkLODSelector::screenScale(1024, 768, 60.0f);
    ChunkLODSelector selector;
    FakeCamera camera = lowCamera();
    std::vector<QuadTreeNode*> a, b;
    selector.select(tree, camera, K, 2.0f, a);
    // The same selector runs twice, so anything carried over from the first call would show up as
    // a difference.
    selector.select(tree, camera, K, 2.0f, b);
    EXPECT_EQ(a, b);
}

TEST(ChunkLODSelect, NothingVisibleSelectsNothing)
{
    QuadTree& tree = *bigField().tree;
    ChunkLODSelector selector;
    FakeCamera camera;
    camera.lookAt(Point3D(10000, 100, 0), Point3D(20000, 100, 0));
    // Starts with a leftover node to prove that select clears the vector even when nothing is
    // visible.
    std::vector<QuadTreeNode*> got{&tree.getNode(0)};
    selector.select(tree, camera, 600.0f, 5.0f, got);
    EXPECT_TRUE(got.empty());

    // Without init the tree has no nodes, so not even the root may be read.
    RefPtr<QuadTree> empty(new QuadTree);
    camera.lookAt(Point3D(0, 100, 0), Point3D(0, 0, -100));
    selector.select(*empty, camera, 600.0f, 5.0f, got);
    EXPECT_TRUE(got.empty());
}
