// Where the trees stand, for those that must keep out of them (the cameras).

#include "forest/ForestManager.h"

#include <algorithm>
#include <cmath>

// Takes the foot from the matrix's translation and the rest from the world-space box, so both must
// be up to date.
ForestTreeShape ForestManager::treeShape(const ForestTree& tree)
{
    ForestTreeShape s;
    s.foot.set(tree.matrix.m[12], tree.matrix.m[13], tree.matrix.m[14]);
    const BoundingBox& b = tree.bounds;
    if (b.min.x > b.max.x) { // not filed yet: an empty box
        // Crown and top shrink to the foot's height, and the radii keep their initial values.
        s.crownBase = s.top = s.foot.y;
        return s;
    }
    s.top = std::max(b.max.y, s.foot.y);
    // The farthest the box reaches from the foot along x or z. With the foot at x 10, z 5 and a
    // box of x 7 to 12, z 4 to 6, that is 3.
    s.crownRadius =
        std::max(std::max(b.max.x - s.foot.x, s.foot.x - b.min.x), std::max(b.max.z - s.foot.z, s.foot.z - b.min.z));
    s.crownRadius = std::max(0.0f, s.crownRadius);
    s.crownBase = s.foot.y + kCrownBaseShare * (s.top - s.foot.y);
    s.trunkRadius = kTrunkShare * s.crownRadius;
    return s;
}

// Appends to out without clearing it. Distance is measured on the ground only; p.y plays no part.
void ForestManager::treesNear(const Point3D& p, float reach, std::vector<ForestTreeShape>& out) const
{
    ForestContainer* grid = container_.get();
    if (!grid)
        return;
    const unsigned W = grid->getNumNodesWidth(), H = grid->getNumNodesHeight();
    const float areaWidth = grid->getAreaWidth(), areaDepth = grid->getAreaDepth();
    // Written as negated comparisons so that a NaN is refused too.
    if (W == 0 || H == 0 || !(areaWidth > 0.0f) || !(areaDepth > 0.0f) || !(reach >= 0.0f))
        return;
    // A tree is filed under the centre of its box, near its foot; one more cell all round catches
    // the crowns that reach in from farther.
    const Point3D& origin = grid->getOrigin();
    const float cellW = areaWidth / static_cast<float>(W), cellH = areaDepth / static_cast<float>(H);
    // The origin is the middle of the area: with width 100, 10 columns and origin 0, x = -20 gives
    // column 3.
    const float fc = (p.x - origin.x + areaWidth * 0.5f) / cellW, fr = (p.z - origin.z + areaDepth * 0.5f) / cellH;
    const float spanC = reach / cellW + 1.0f, spanR = reach / cellH + 1.0f;
    // Must come before the casts below, since converting a NaN or a huge float to long is
    // undefined.
    if (!(fc + spanC >= 0.0f && fc - spanC < static_cast<float>(W) && fr + spanR >= 0.0f &&
          fr - spanR < static_cast<float>(H)))
        return;
    const long c0 = static_cast<long>(std::floor(fc - spanC)), c1 = static_cast<long>(std::floor(fc + spanC));
    const long r0 = static_cast<long>(std::floor(fr - spanR)), r1 = static_cast<long>(std::floor(fr + spanR));
    for (long row = std::max(0L, r0); row <= std::min(static_cast<long>(H) - 1, r1); ++row)
        for (long column = std::max(0L, c0); column <= std::min(static_cast<long>(W) - 1, c1); ++column) {
            const ForestContainer::Node* cell = grid->getCell(row, column);
            if (!cell)
                continue;
            for (const ForestTree* tree : cell->items_) {
                const ForestTreeShape shape = treeShape(*tree);
                const float dx = shape.foot.x - p.x, dz = shape.foot.z - p.z;
                // A tree counts as soon as its crown touches the circle, even if its foot is
                // outside.
                const float within = reach + shape.crownRadius;
                if (dx * dx + dz * dz <= within * within)
                    out.push_back(shape);
            }
        }
}
