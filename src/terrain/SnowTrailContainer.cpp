#include "terrain/SnowTrailContainer.h"

#include "debug/Tweaker.h"
#include "gfx/SceneView.h"
#include "utils/Assert.h"

namespace {

constexpr const char* kTweakGroup = "Trail";
constexpr float kOffsetMin = -40.0f;
constexpr float kOffsetMax = 40.0f;
constexpr float kOffsetStep = 0.1f;

// Shared by every grid, registered once for the run: the trails are pulled toward the eye by this
// polygon offset so that they win over the ground they lie on.
struct TrailOffset {
    float factor = -12.0f;
    float units = -1.0f;
    bool registered = false;
};

TrailOffset& trailOffset()
{
    static TrailOffset offset;
    return offset;
}

// The quad's corners and texture coordinates in the order they are stored: A B C / D C B.
struct Corner {
    int point; // 0 A, 1 B, 2 C, 3 D
    float u, v;
};
constexpr Corner kQuadCorners[6] = {{0, 0.0f, 0.0f}, {1, 1.0f, 0.0f}, {2, 0.0f, 1.0f},
                                    {3, 1.0f, 1.0f}, {2, 0.0f, 1.0f}, {1, 1.0f, 0.0f}};

} // namespace

float SnowTrailContainer::polygonOffsetFactor()
{
    return trailOffset().factor;
}

float SnowTrailContainer::polygonOffsetUnits()
{
    return trailOffset().units;
}

void SnowTrailContainer::init(unsigned slots, const Point3D& centre, float width, float depth, float cellWidth,
                              float cellDepth)
{
    slots_ = slots;
    centre_ = centre;
    width_ = width;
    depth_ = depth;
    cellWidth_ = cellWidth;
    cellDepth_ = cellDepth;
    numNodesWidth_ = static_cast<int>(width / cellWidth);
    numNodesHeight_ = static_cast<int>(depth / cellDepth);
    QB_ASSERT(numNodesHeight_ > 1);
    QB_ASSERT(numNodesWidth_ > 1);

    visible_.clear();
    cells_.clear();
    cells_.resize(static_cast<size_t>(numNodesWidth_) * static_cast<size_t>(numNodesHeight_));
    for (TrailCell& cell : cells_)
        cell.lists.resize(slots_);

    TrailOffset& offset = trailOffset();
    if (!offset.registered) {
        offset.registered = true;
        Tweaker* tweaker = Tweaker::instance();
        tweaker->addTweakable("Trail Z Ofs dZ", &offset.factor, kOffsetMin, kOffsetMax, kOffsetStep, kTweakGroup);
        tweaker->addTweakable("Trail Z Ofs R", &offset.units, kOffsetMin, kOffsetMax, kOffsetStep, kTweakGroup);
    }
}

TrailCell* SnowTrailContainer::findCell(const Point3D& p)
{
    const float fx = (width_ * 0.5f + p.x - centre_.x) / cellWidth_;
    const float fz = (depth_ * 0.5f + p.z - centre_.z) / cellDepth_;
    // Checked before the conversion: a far or NaN position has no integer column. Between -1 and
    // 0 the truncation gives column 0.
    if (!(fx > -1.0f && fx < static_cast<float>(numNodesWidth_) && fz > -1.0f &&
          fz < static_cast<float>(numNodesHeight_)))
        return nullptr;
    const int ix = static_cast<int>(fx);
    const int iz = static_cast<int>(fz);
    if (ix < 0 || iz < 0 || ix >= numNodesWidth_ || iz >= numNodesHeight_)
        return nullptr;
    return &cells_[static_cast<size_t>(ix) + static_cast<size_t>(iz) * static_cast<size_t>(numNodesWidth_)];
}

void SnowTrailContainer::stamp(unsigned slot, const Point3D& prevLeft, const Point3D& prevRight, const Point3D& newLeft,
                               const Point3D& newRight)
{
    QB_ASSERT(slot < slots_);
    // A rider or a log at the field's edge may leave the grid: its quad is not drawn.
    TrailCell* cell = findCell(prevLeft);
    if (!cell)
        return;
    std::vector<TrailVertex>& list = cell->lists[slot];
    if (list.capacity() == 0)
        list.reserve(kCellReserve);

    const Point3D corners[4] = {prevLeft, prevRight, newLeft, newRight};
    const Point3D e = newRight - newLeft;
    Point3D n = e.cross(prevLeft - newLeft);
    if (n.y < 0.0f)
        n = -n;
    for (const Corner& c : kQuadCorners) {
        list.push_back(TrailVertex{corners[c.point], n, e, c.u, c.v});
        cell->box.extend(corners[c.point]);
    }
    cell->fresh = false;
}

void SnowTrailContainer::cull(SceneView* camera)
{
    visible_.clear();
    if (!camera)
        return;
    for (TrailCell& cell : cells_)
        if (!cell.fresh && camera->classifyBox(cell.box) != 0)
            visible_.push_back(&cell);
}

void SnowTrailContainer::clearTrack(unsigned slot)
{
    if (slot >= slots_)
        return;
    for (TrailCell& cell : cells_)
        cell.lists[slot].clear();
}
