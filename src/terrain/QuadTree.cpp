/*
 * Divides a height field into nested rectangles and keeps them with their height ranges in one
 * flat array. init counts the nodes first, sizes the array and then fills it recursively from node
 * 0. The children of node n are 4n + 1 to 4n + 4, so no child pointers are stored. The counting
 * and the building split by the same rule and have to change together.
 */
#include "terrain/QuadTree.h"

#include "terrain/HeightField.h"
#include "utils/Assert.h"

#include <algorithm>
#include <cmath>
#include <limits>

// A rectangle splits while both sides are longer than m: 64 by 64 with m = 16 gives 1 + 4 + 16 =
// 21 nodes.
unsigned QuadTree::countNodes(int x0, int z0, int x1, int z1, unsigned m)
{
    if (x1 - x0 <= int(m) || z1 - z0 <= int(m))
        return 1;
    const int mx = x0 + (x1 - x0) / 2, mz = z0 + (z1 - z0) / 2;
    return 1 + countNodes(x0, z0, mx, mz, m) + countNodes(mx, z0, x1, mz, m) + countNodes(x0, mz, mx, z1, m) +
           countNodes(mx, mz, x1, z1, m);
}

void QuadTree::init(const HeightField& field, unsigned minSplit, unsigned leafSize)
{
    const unsigned w = field.getWidth(), h = field.getHeight();
    // buildNode stores the edges in 16 bits.
    QB_ASSERT(w <= unsigned(std::numeric_limits<std::int16_t>::max()) &&
              h <= unsigned(std::numeric_limits<std::int16_t>::max()));
    minSplit_ = minSplit;
    leafSize_ = leafSize;
    cell_ = field.getCellSize();
    originX_ = field.getCentre().x - float(w) * cell_ / 2.0f;
    originZ_ = field.getCentre().z - float(h) * cell_ / 2.0f;

    numNodes_ = countNodes(0, 0, int(w), int(h), minSplit);
    nodes_.assign(numNodes_, QuadTreeNode());
    QB_ASSERT(nodes_.size() == numNodes_);
    if (w > 0 && h > 0)
        buildNode(field, 0, 0, 0, int(w), int(h), 16.0f);
    // Assumes a full tree: log4 of 21 is about 2.2, so 3 levels.
    depth_ = numNodes_ ? unsigned(std::floor(std::log(double(numNodes_)) / std::log(4.0))) + 1 : 0;
}

void QuadTree::buildNode(const HeightField& field, unsigned aId, int x0, int z0, int x1, int z1, float e)
{
    QB_ASSERT(aId < numNodes_);
    // The reference outlives the recursion below because nodes_ is not resized while building.
    QuadTreeNode& node = nodes_[aId];
    node.id = std::int32_t(aId);
    node.error = e;
    node.x0 = std::int16_t(x0);
    node.z0 = std::int16_t(z0);
    node.x1 = std::int16_t(x1);
    node.z1 = std::int16_t(z1);
    // Independent of the recursion, which stops at minSplit_: with a larger leafSize_, a render
    // leaf can still have children, and they carry the flag as well.
    node.flags = (x1 - x0 <= int(leafSize_) || z1 - z0 <= int(leafSize_)) ? QuadTreeNode::RenderLeaf : 0;

    // The quadrants' half-open rectangles tile the node's, so a parent's height range is the
    // union of its children's: each sample is read once, at the terminal level, instead of once
    // per level.
    float minH, maxH;
    if (x1 - x0 > int(minSplit_) && z1 - z0 > int(minSplit_)) {
        const int mx = x0 + (x1 - x0) / 2, mz = z0 + (z1 - z0) / 2;
        // The ids have no gaps when all branches end at the same depth.
        const unsigned c = 4 * aId;
        buildNode(field, c + 1, x0, z0, mx, mz, e / 2.0f);
        buildNode(field, c + 2, mx, z0, x1, mz, e / 2.0f);
        buildNode(field, c + 3, x0, mz, mx, z1, e / 2.0f);
        buildNode(field, c + 4, mx, mz, x1, z1, e / 2.0f);
        minH = nodes_[c + 1].box.min.y;
        maxH = nodes_[c + 1].box.max.y;
        for (unsigned k = 2; k <= 4; ++k) {
            minH = std::min(minH, nodes_[c + k].box.min.y);
            maxH = std::max(maxH, nodes_[c + k].box.max.y);
        }
    } else {
        node.flags |= QuadTreeNode::Terminal;
        const float* heights = field.heights();
        const unsigned w = field.getWidth();
        minH = maxH = heights[std::size_t(z0) * w + unsigned(x0)];
        for (int z = z0; z < z1; ++z) {
            const float* line = heights + std::size_t(z) * w;
            for (int x = x0; x < x1; ++x) {
                minH = std::min(minH, line[x]);
                maxH = std::max(maxH, line[x]);
            }
        }
    }
    node.box.min.set(float(x0) * cell_ + originX_, minH, float(z0) * cell_ + originZ_);
    node.box.max.set(float(x1) * cell_ + originX_, maxH, float(z1) * cell_ + originZ_);
}

QuadTreeNode& QuadTree::getNode(unsigned aIndex)
{
    QB_ASSERT(aIndex < numNodes_);
    return nodes_[aIndex];
}

const QuadTreeNode& QuadTree::getNode(unsigned aIndex) const
{
    QB_ASSERT(aIndex < numNodes_);
    return nodes_[aIndex];
}
