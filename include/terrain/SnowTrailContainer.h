#pragma once
// The snow-trail grid: a coarse grid of cells laid over the terrain. Every quad of a trail is
// stored, as two triangles, in the cell of its first point, in that cell's list for the trail's
// slot; each tick the grid keeps the cells the camera sees. Main thread only.

#include "utils/Math3D.h"
#include "utils/Referenced.h"

#include <vector>

class SceneView;

// One vertex as a cell stores it (44 bytes). Normal and tangent are not normalised.
struct TrailVertex {
    Point3D position;
    Point3D normal;
    Point3D tangent;
    float u, v;
};

struct TrailCell {
    // True until the first triangle is stored; fresh cells are never culled in or drawn.
    bool fresh = true;
    // One list per track slot.
    std::vector<std::vector<TrailVertex>> lists;
    // Every vertex stored in the cell (empty at first); its plane cache serves the cull.
    BoundingBox box;
};

class SnowTrailContainer : public Referenced {
  public:
    // A cell list reserves this many vertices when it is first stamped.
    static constexpr int kCellReserve = 200;

    SnowTrailContainer() = default;
    ~SnowTrailContainer() override = default;
    SnowTrailContainer(const SnowTrailContainer&) = delete;
    SnowTrailContainer& operator=(const SnowTrailContainer&) = delete;

    // (Re)builds the grid: width / cellWidth by depth / cellDepth cells (rounded toward zero) around
    // centre, each fresh with one empty list per slot. Fewer than two cells either way is fatal.
    // Registers the shared "Trail Z Ofs dZ" and "Trail Z Ofs R" tuning values (once).
    void init(unsigned slots, const Point3D& centre, float width, float depth, float cellWidth, float cellDepth);

    // The cell under p (column and row truncated toward zero, so a point less than a cell beyond
    // the low x or z edge falls into column or row 0); null off the grid.
    TrailCell* findCell(const Point3D& p);
    // Stores the quad (prevLeft, prevRight, newLeft, newRight) in the cell of prevLeft under
    // slot: six vertices A B C D C B, u across the trail, v along it, normal e x (A - C) turned
    // upwards with e = D - C, tangent e. A quad whose first point is off the grid is dropped.
    void stamp(unsigned slot, const Point3D& prevLeft, const Point3D& prevRight, const Point3D& newLeft,
               const Point3D& newRight);
    // Rebuilds the visible list: the cells (in cell order) that hold triangles and whose box the
    // camera does not report outside. Without a camera nothing is visible. Repeatable.
    void cull(SceneView* camera);
    // Empties that slot's list in every cell (capacity, boxes and fresh flags stay).
    void clearTrack(unsigned slot);

    unsigned maxTrails() const { return slots_; }
    int getNumCellsWidth() const { return numNodesWidth_; }
    int getNumCellsHeight() const { return numNodesHeight_; }
    const std::vector<TrailCell*>& getVisibleCells() const { return visible_; }
    const std::vector<TrailCell>& getCells() const { return cells_; }

    // The polygon offset the trails are drawn with (factor, units), shared by every grid.
    static float polygonOffsetFactor();
    static float polygonOffsetUnits();

  private:
    std::vector<TrailCell> cells_; // row-major, row = z index
    std::vector<TrailCell*> visible_;
    Point3D centre_;
    float width_ = 0.0f, depth_ = 0.0f;
    float cellWidth_ = 1.0f, cellDepth_ = 1.0f;
    int numNodesWidth_ = 0, numNodesHeight_ = 0;
    unsigned slots_ = 0;
};
