#pragma once
// Height fields for the level-of-detail tests, filled by formula (no generator), and the plain
// recursive node selection the renderer's selection must match while under its budget.

#include "gfx/SceneView.h"
#include "terrain/ChunkLODSelector.h"
#include "terrain/HeightField.h"
#include "terrain/QuadTree.h"

#include <cmath>
#include <memory>
#include <vector>

namespace lodtest {

// Rolling hills plus a rough term that changes every sample, so no cell is planar and the two
// diagonals of a cell give clearly different surfaces.
inline float hills(unsigned c, unsigned r)
{
    return 200.0f + 150.0f * std::sin(float(c) * 0.004f) * std::cos(float(r) * 0.003f) +
           60.0f * std::sin(float(c) * 0.05f + float(r) * 0.031f) + 4.0f * float((c * 7 + r * 13) % 5);
}

// A w x h field (cell 4) with heights from the formula; normals, kinds and horizon bytes are
// only computed when asked (update() also shifts the lowest height to 0).
inline std::unique_ptr<HeightField> makeField(unsigned w, unsigned h, float (*height)(unsigned, unsigned) = hills,
                                              bool update = false)
{
    auto field = std::make_unique<HeightField>(w, h);
    float* heights = field->heights();
    for (unsigned r = 0; r < h; ++r)
        for (unsigned c = 0; c < w; ++c)
            heights[std::size_t(r) * w + c] = height(c, r);
    if (update)
        field->update();
    return field;
}

// One 2049 x 2049 field (the game's size) and its quadtree, built once per test program.
struct BigField {
    std::unique_ptr<HeightField> field;
    RefPtr<QuadTree> tree;
};
inline BigField& bigField()
{
    static BigField big = [] {
        BigField b;
        b.field = makeField(2049, 2049);
        b.tree = new QuadTree;
        b.tree->init(*b.field);
        return b;
    }();
    return big;
}

// The selection without a node budget: every visible node that needs a split is split, down to
// the render leaves, depth first in quadrant order.
inline void referenceSelection(QuadTree& tree, SceneView& camera, float K, float threshold, unsigned i,
                               std::vector<QuadTreeNode*>& out)
{
    QuadTreeNode& node = tree.getNode(i);
    if (camera.classifyBox(node.box) == 0)
        return;
    if (ChunkLODSelector::needsSplit(node, camera.getEyePosition(), K, threshold) && !node.isRenderLeaf()) {
        for (unsigned k = 1; k <= 4; ++k)
            referenceSelection(tree, camera, K, threshold, 4 * i + k, out);
    } else {
        out.push_back(&node);
    }
}

// World position of sample (col, row) as the patches place it.
inline void samplePosition(const HeightField& f, float col, float row, float& x, float& z)
{
    x = f.getCentre().x - float(f.getWidth() - 1) * f.getCellSize() / 2.0f + col * f.getCellSize();
    z = f.getCentre().z - float(f.getHeight() - 1) * f.getCellSize() / 2.0f + row * f.getCellSize();
}

} // namespace lodtest
