/*
 * Checks how QuadTree cuts a height field into nodes: how many there are, which samples each
 * covers, its error and its box. Children of node id sit at 4 * id + 1 to 4 * id + 4, and the
 * tests rely on that to walk the tree or pick nodes directly. Rectangles are half-open, so
 * neighbours share a bound but no sample. Two tests read the shared big field; the other two build
 * small ones that they can change freely.
 */
#include "ChunkLODTestField.h"

#include "terrain/QuadTree.h"

#include <gtest/gtest.h>

#include <algorithm>

using lodtest::makeField;

TEST(ChunkLODQuadTree, FullFieldCountsAndLevels)
{
    // Nine levels of full splitting give (4^9 - 1) / 3 = 87381 nodes. A rectangle stops splitting
    // once either side is at most 9 samples, so 9 x 100 is a single node while 10 x 10 still gets
    // four children.
    EXPECT_EQ(QuadTree::countNodes(0, 0, 2049, 2049, 9), 87381u);
    EXPECT_EQ(QuadTree::countNodes(0, 0, 9, 100, 9), 1u);
    EXPECT_EQ(QuadTree::countNodes(0, 0, 10, 10, 9), 5u);

    RefPtr<QuadTree> tree = lodtest::bigField().tree;
    ASSERT_EQ(tree->getNumNodes(), 87381u);
    EXPECT_EQ(tree->getDepth(), 9u);

    // Walk the tree: per level the error halves; render leaves are 32 or 33 samples wide with
    // error 0.25, terminal nodes 8 or 9 wide; nothing below a terminal node.
    int renderLeaves = 0, terminals = 0;
    struct Item {
        unsigned id;
        int level;
    };
    std::vector<Item> stack{{0, 0}};
    while (!stack.empty()) {
        const Item it = stack.back();
        stack.pop_back();
        const QuadTreeNode& n = tree->getNode(it.id);
        ASSERT_EQ(n.id, int(it.id));
        EXPECT_FLOAT_EQ(n.error, 16.0f / float(1 << it.level));
        const int wx = n.x1 - n.x0, wz = n.z1 - n.z0;
        EXPECT_EQ(n.isRenderLeaf(), wx <= 33 || wz <= 33) << it.id;
        // Nodes below level 6 also count as render leaves, so the width picks out level 6 alone:
        // 2049 / 64 gives 32 or 33, the next level 16 or 17.
        if (n.isRenderLeaf() && (wx == 32 || wx == 33)) {
            ++renderLeaves;
            EXPECT_EQ(n.error, 0.25f);
        }
        if (n.isTerminal()) {
            ++terminals;
            EXPECT_TRUE(wx == 8 || wx == 9) << wx;
            EXPECT_EQ(it.level, 8);
            // Children of a terminal node have no valid index: the first node of level 8 is 21845,
            // and 4 * 21845 + 1 = 87381 is already one past the last node.
            continue;
        }
        for (unsigned k = 1; k <= 4; ++k)
            stack.push_back({4 * it.id + k, it.level + 1});
    }
    EXPECT_EQ(renderLeaves, 64 * 64);
    EXPECT_EQ(terminals, 256 * 256);
}

TEST(ChunkLODQuadTree, ChildRectangles)
{
    RefPtr<QuadTree> tree = lodtest::bigField().tree;
    const QuadTreeNode& root = tree->getNode(0);
    EXPECT_EQ(root.x0, 0);
    EXPECT_EQ(root.z0, 0);
    EXPECT_EQ(root.x1, 2049);
    EXPECT_EQ(root.z1, 2049);
    // Quadrants in index order; the odd sample goes to the far quadrant.
    const int expected[4][4] = {
        {0, 0, 1024, 1024}, {1024, 0, 2049, 1024}, {0, 1024, 1024, 2049}, {1024, 1024, 2049, 2049}};
    for (unsigned k = 0; k < 4; ++k) {
        const QuadTreeNode& c = tree->getNode(1 + k);
        EXPECT_EQ(c.x0, expected[k][0]);
        EXPECT_EQ(c.z0, expected[k][1]);
        EXPECT_EQ(c.x1, expected[k][2]);
        EXPECT_EQ(c.z1, expected[k][3]);
    }
    // Node 4 (1024..2049 square): its children are 4*4+1 .. 4*4+4.
    const int expected4[4][4] = {
        {1024, 1024, 1536, 1536}, {1536, 1024, 2049, 1536}, {1024, 1536, 1536, 2049}, {1536, 1536, 2049, 2049}};
    for (unsigned k = 0; k < 4; ++k) {
        const QuadTreeNode& c = tree->getNode(17 + k);
        EXPECT_EQ(c.x0, expected4[k][0]);
        EXPECT_EQ(c.z0, expected4[k][1]);
        EXPECT_EQ(c.x1, expected4[k][2]);
        EXPECT_EQ(c.z1, expected4[k][3]);
    }
}

// Boxes use the full w and h for their offset (half a cell towards -x and -z of the drawn
// vertices) and the heights of the half-open sample rectangle.
TEST(ChunkLODQuadTree, NodeBoxes)
{
    auto field = makeField(129, 129);
    field->setCellSize(4.0f);
    RefPtr<QuadTree> tree(new QuadTree);
    tree->init(*field);
    ASSERT_EQ(tree->getNumNodes(), QuadTree::countNodes(0, 0, 129, 129, 9));
    const float cell = 4.0f, off = -129.0f * cell / 2.0f;
    for (unsigned i = 0; i < tree->getNumNodes(); ++i) {
        const QuadTreeNode& n = tree->getNode(i);
        float lo = field->getHeightAt(unsigned(n.x0), unsigned(n.z0)), hi = lo;
        for (int z = n.z0; z < n.z1; ++z)
            for (int x = n.x0; x < n.x1; ++x) {
                lo = std::min(lo, field->getHeightAt(unsigned(x), unsigned(z)));
                hi = std::max(hi, field->getHeightAt(unsigned(x), unsigned(z)));
            }
        // Exact comparison works because a cell of 4 and an offset of -258 make each bound a whole
        // number that float holds exactly.
        EXPECT_EQ(n.box.min.x, float(n.x0) * cell + off) << i;
        EXPECT_EQ(n.box.max.x, float(n.x1) * cell + off) << i;
        EXPECT_EQ(n.box.min.z, float(n.z0) * cell + off) << i;
        EXPECT_EQ(n.box.max.z, float(n.z1) * cell + off) << i;
        EXPECT_EQ(n.box.min.y, lo) << i;
        EXPECT_EQ(n.box.max.y, hi) << i;
    }
    // The root spans -258..258 while the vertices span -256..256.
    EXPECT_EQ(tree->getNode(0).box.min.x, -258.0f);
    EXPECT_EQ(tree->getNode(0).box.max.z, 258.0f);
}

TEST(ChunkLODQuadTree, InitAgainFollowsTheField)
{
    auto field = makeField(65, 65);
    RefPtr<QuadTree> tree(new QuadTree);
    EXPECT_TRUE(tree->empty());
    tree->init(*field);
    // 65 splits into 32 and 33, then 16 and 17, then 8 and 9, where it stops: four levels.
    EXPECT_EQ(tree->getNumNodes(), 1u + 4u + 16u + 64u);
    const float before = tree->getNode(0).box.max.y;
    // Written straight into the row-major array at column 10, row 10. The formula stays below 430,
    // so 5000 can reach the root's box only if init reads the heights again.
    field->heights()[65 * 10 + 10] = 5000.0f;
    tree->init(*field);
    EXPECT_GT(before, 0.0f);
    EXPECT_EQ(tree->getNode(0).box.max.y, 5000.0f);
}
