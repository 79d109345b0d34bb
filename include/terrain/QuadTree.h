#pragma once
// The quadtree over a height field that the level-of-detail renderer selects its patches from.
// Node i's children are 4i+1 .. 4i+4 (quadrants (x0, z0), (mx, z0), (x0, mz), (mx, mz)); the
// root is node 0 and covers columns 0..w and rows 0..h. Every level halves the geometric error
// (16 at the root). Nodes split while both sides are wider than the minimum split size; a node
// at most the render-leaf size wide on one side is a render leaf, the finest node ever drawn.

#include "utils/Math3D.h"
#include "utils/Referenced.h"

#include <cstdint>
#include <vector>

class HeightField;

struct QuadTreeNode {
    enum Flags : std::uint8_t { Terminal = 0x1, RenderLeaf = 0x2 };

    std::int32_t id = 0;
    // World box: x and z from the sample rectangle, offset by half the full field (w * cell / 2,
    // not (w - 1) * cell / 2), so it lies half a cell towards -x and -z of the drawn vertices; y
    // spans the heights of columns x0 <= x < x1 and rows z0 <= z < z1.
    BoundingBox box;
    float error = 0.0f;
    std::uint8_t flags = 0;
    std::int16_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;

    bool isTerminal() const { return (flags & Terminal) != 0; }
    bool isRenderLeaf() const { return (flags & RenderLeaf) != 0; }
};

class QuadTree : public Referenced {
  public:
    static constexpr unsigned kMinSplit = 9;
    static constexpr unsigned kLeafSize = 33;

    QuadTree() = default;

    // Rebuilds every node from the field's current heights. The field's sides must fit the
    // 16-bit rectangle fields.
    void init(const HeightField& field, unsigned minSplit = kMinSplit, unsigned leafSize = kLeafSize);

    // Nodes of the rectangle: 1 when a side is at most m samples wide, else 1 plus its quadrants.
    static unsigned countNodes(int x0, int z0, int x1, int z1, unsigned m);

    unsigned getNumNodes() const { return numNodes_; }
    // Levels: floor(ln(numNodes) / ln 4) + 1; 0 for an empty tree.
    unsigned getDepth() const { return depth_; }
    unsigned getMinSplit() const { return minSplit_; }
    unsigned getLeafSize() const { return leafSize_; }
    bool empty() const { return numNodes_ == 0; }

    // Asserts "aIndex < numNodes_".
    QuadTreeNode& getNode(unsigned aIndex);
    const QuadTreeNode& getNode(unsigned aIndex) const;

  private:
    // Builds node aId and its subtree; returns nothing, the node's box holds its height range.
    void buildNode(const HeightField& field, unsigned aId, int x0, int z0, int x1, int z1, float e);

    unsigned numNodes_ = 0;
    std::vector<QuadTreeNode> nodes_;
    unsigned minSplit_ = kMinSplit;
    unsigned leafSize_ = kLeafSize;
    unsigned depth_ = 0;
    // World offsets of sample (0, 0) for the node boxes.
    float originX_ = 0.0f, originZ_ = 0.0f, cell_ = 0.0f;
};
