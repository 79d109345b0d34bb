#include "terrain/SnowTrailContainer.h"

#include "debug/Tweaker.h"
#include "gfx/SceneView.h"
#include "utils/Assert.h"
#include "utils/Log.h"

#include <algorithm>
#include <utility>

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

// Exact: a run continues only from the very edge points it ended with.
bool samePoint(const Point3D& a, const Point3D& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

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
    storedLoadedPerSlot_.assign(slots_, 0);
    storedLoaded_ = 0;
    loadedBoundLogged_ = false;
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

void SnowTrailContainer::stampWhenSeen(unsigned slot, const Point3D& prevLeft, const Point3D& prevRight,
                                       const Point3D& newLeft, const Point3D& newRight)
{
    QB_ASSERT(slot < slots_);
    TrailCell* cell = findCell(prevLeft);
    if (!cell)
        return;
    // A track's next quad usually starts where its last one ended, in the same cell: it only
    // adds its new edge to that run.
    std::vector<WaitingQuads>& waiting = cell->waiting;
    const bool continues = !waiting.empty() && waiting.back().slot == slot &&
                           samePoint(waiting.back().edges[waiting.back().edges.size() - 2], prevLeft) &&
                           samePoint(waiting.back().edges.back(), prevRight);
    if (!continues) {
        waiting.push_back(WaitingQuads{slot, {prevLeft, prevRight}});
        cell->box.extend(prevLeft);
        cell->box.extend(prevRight);
    }
    waiting.back().edges.push_back(newLeft);
    waiting.back().edges.push_back(newRight);
    cell->box.extend(newLeft);
    cell->box.extend(newRight);
}

void SnowTrailContainer::storeWaiting(TrailCell& cell)
{
    std::size_t run = 0;
    for (; run < cell.waiting.size() && storedLoaded_ < kMaxStoredLoadedQuads; ++run) {
        WaitingQuads& w = cell.waiting[run];
        const std::size_t room = kMaxStoredLoadedQuads - storedLoaded_;
        const std::size_t take = std::min(w.quads(), room);
        for (std::size_t q = 0; q < take; ++q)
            stamp(w.slot, w.edges[2 * q], w.edges[2 * q + 1], w.edges[2 * q + 2], w.edges[2 * q + 3]);
        storedLoadedPerSlot_[w.slot] += take;
        storedLoaded_ += take;
        if (take < w.quads()) {
            // The rest waits: its first edge is the last one stored.
            w.edges.erase(w.edges.begin(), w.edges.begin() + static_cast<std::ptrdiff_t>(2 * take));
            break;
        }
    }
    cell.waiting.erase(cell.waiting.begin(), cell.waiting.begin() + static_cast<std::ptrdiff_t>(run));
    if (cell.waiting.empty())
        std::vector<WaitingQuads>().swap(cell.waiting);
}

std::size_t SnowTrailContainer::getWaitingQuads() const
{
    std::size_t n = 0;
    for (const TrailCell& cell : cells_)
        for (const WaitingQuads& w : cell.waiting)
            n += w.quads();
    return n;
}

void SnowTrailContainer::cull(SceneView* camera)
{
    visible_.clear();
    if (!camera)
        return;
    std::vector<std::pair<float, TrailCell*>> sighted; // cells in view with quads waiting
    for (TrailCell& cell : cells_) {
        if (cell.fresh && cell.waiting.empty())
            continue;
        if (camera->classifyBox(cell.box) == 0)
            continue;
        if (!cell.waiting.empty()) {
            const Point3D middle = (cell.box.min + cell.box.max) * 0.5f;
            sighted.emplace_back(middle.dist2(camera->getEyePosition()), &cell);
        }
        visible_.push_back(&cell);
    }
    if (!sighted.empty()) {
        // The nearest first: when the bound is reached, what is left unstored is the farthest.
        std::stable_sort(sighted.begin(), sighted.end(),
                         [](const std::pair<float, TrailCell*>& a, const std::pair<float, TrailCell*>& b) {
                             return a.first < b.first;
                         });
        for (const std::pair<float, TrailCell*>& s : sighted)
            storeWaiting(*s.second);
        const bool left = std::any_of(sighted.begin(), sighted.end(),
                                      [](const std::pair<float, TrailCell*>& s) { return !s.second->waiting.empty(); });
        if (left && !loadedBoundLogged_) {
            loadedBoundLogged_ = true;
            logMessage(LOG_WARNING,
                       "Snow trails: %zu quads of loaded tracks are stored, the most the grid keeps; the farther "
                       "parts in view are not drawn",
                       storedLoaded_);
        }
    }
    // A cell whose every quad still waits holds no triangle yet.
    visible_.erase(std::remove_if(visible_.begin(), visible_.end(), [](const TrailCell* c) { return c->fresh; }),
                   visible_.end());
}

void SnowTrailContainer::clearTrack(unsigned slot)
{
    if (slot >= slots_)
        return;
    for (TrailCell& cell : cells_) {
        cell.lists[slot].clear();
        cell.waiting.erase(std::remove_if(cell.waiting.begin(), cell.waiting.end(),
                                          [slot](const WaitingQuads& w) { return w.slot == slot; }),
                           cell.waiting.end());
    }
    storedLoaded_ -= storedLoadedPerSlot_[slot];
    storedLoadedPerSlot_[slot] = 0;
    if (storedLoaded_ < kMaxStoredLoadedQuads)
        loadedBoundLogged_ = false;
}
