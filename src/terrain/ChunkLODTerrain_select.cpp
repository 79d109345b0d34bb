// Node selection of the level-of-detail renderer (ChunkLODSelector).
#include "gfx/SceneView.h"
#include "terrain/ChunkLODSelector.h"
#include "terrain/QuadTree.h"
#include "utils/Assert.h"

#include <algorithm>
#include <cmath>

float ChunkLODSelector::screenScale(int width, int height, float fovDegrees)
{
    if (width <= 0 || height <= 0)
        return 0.0f;
    const float T = std::tan(fovDegrees * 3.14159265f / 180.0f / 2.0f);
    const float D = (float(height) / 2.0f) / T;
    const float A = std::atan((float(width) / 2.0f) / D);
    return float(std::min(width, kMaxScreenWidth)) / (2.0f * std::tan(A));
}

float ChunkLODSelector::projectedError(const QuadTreeNode& node, const Point3D& eye, float screenScale)
{
    const Point3D centre = (node.box.min + node.box.max) * 0.5f;
    const Point3D half = (node.box.max - node.box.min) * 0.5f;
    const Point3D d(std::max(std::fabs(centre.x - eye.x) - half.x, 0.0f),
                    std::max(std::fabs(centre.y - eye.y) - half.y, 0.0f),
                    std::max(std::fabs(centre.z - eye.z) - half.z, 0.0f));
    const float dist = d.mag();
    const float D = dist > 1.0f ? dist : 1.0f;
    return node.error / D * screenScale;
}

bool ChunkLODSelector::needsSplit(const QuadTreeNode& node, const Point3D& eye, float screenScale, float threshold)
{
    return threshold <= projectedError(node, eye, screenScale);
}

float ChunkLODSelector::morphFactor(float projectedError, float threshold)
{
    return 1.0f - std::clamp(2.0f * projectedError / threshold, 0.0f, 1.0f);
}

// Refinement goes by priority rather than depth first: with a budget a depth-first walk spends
// it on the first quadrants and must drop the later ones (holes in the ground), or, checking the
// budget before each split, details the first quadrants however far they lie. Splitting the
// candidate with the largest projected error first details the ground nearest the eye, and a
// split happens only when all its visible children fit, so the selection always tiles what the
// camera sees. Without budget pressure every node that needs a split gets it, which is the plain
// recursive selection. The result is emitted depth first, the drawing order of that selection.
void ChunkLODSelector::select(QuadTree& tree, SceneView& camera, float screenScale, float threshold,
                              std::vector<QuadTreeNode*>& out)
{
    out.clear();
    if (tree.empty())
        return;
    QuadTreeNode& root = tree.getNode(0);
    if (camera.classifyBox(root.box) == 0)
        return;
    if (marks_.size() != tree.getNumNodes())
        marks_.assign(tree.getNumNodes(), Unmarked);
    touched_.clear();
    heap_.clear();
    const Point3D eye = camera.getEyePosition();
    // Larger error first; equal errors by lower id, so the result does not depend on the heap.
    const auto lower = [](const Candidate& a, const Candidate& b) {
        return a.error < b.error || (a.error == b.error && a.id > b.id);
    };
    const auto offer = [&](QuadTreeNode& node) {
        marks_[unsigned(node.id)] = Selected;
        touched_.push_back(unsigned(node.id));
        if (node.isRenderLeaf())
            return;
        const float e = projectedError(node, eye, screenScale);
        if (threshold <= e) {
            heap_.push_back({e, unsigned(node.id)});
            std::push_heap(heap_.begin(), heap_.end(), lower);
        }
    };

    std::size_t count = 1;
    offer(root);
    while (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end(), lower);
        const unsigned i = heap_.back().id;
        heap_.pop_back();
        // Only nodes wider than a render leaf get here, and those always have children.
        QB_ASSERT(!tree.getNode(i).isTerminal());
        QuadTreeNode* visible[4];
        std::size_t v = 0;
        for (unsigned k = 1; k <= 4; ++k) {
            QuadTreeNode& child = tree.getNode(4 * i + k);
            if (camera.classifyBox(child.box) != 0)
                visible[v++] = &child;
        }
        if (count - 1 + v > kMaxNodes)
            continue; // drawn itself, one level coarser than wanted
        marks_[i] = Split;
        count = count - 1 + v;
        for (std::size_t k = 0; k < v; ++k)
            offer(*visible[k]);
    }

    stack_.clear();
    stack_.push_back(0);
    while (!stack_.empty()) {
        const unsigned i = stack_.back();
        stack_.pop_back();
        if (marks_[i] == Selected) {
            out.push_back(&tree.getNode(i));
        } else if (marks_[i] == Split) {
            for (unsigned k = 4; k >= 1; --k)
                stack_.push_back(4 * i + k);
        }
    }
    QB_ASSERT(out.size() == count);
    for (unsigned i : touched_)
        marks_[i] = Unmarked;
}
