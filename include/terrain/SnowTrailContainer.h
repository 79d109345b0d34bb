#pragma once
// The snow-trail grid: a coarse grid of cells laid over the terrain. Every quad of a trail is
// stored, as two triangles, in the cell of its first point, in that cell's list for the trail's
// slot; each tick the grid keeps the cells the camera sees. A loaded track's quads wait in their
// cells, compact, until a cull first sees the cell. Main thread only.

#include "utils/Math3D.h"
#include "utils/Referenced.h"

#include <cstddef>
#include <vector>

class SceneView;

// One vertex as a cell stores it (44 bytes). Normal and tangent are not normalised.
struct TrailVertex {
    Point3D position;
    Point3D normal;
    Point3D tangent;
    float u, v;
};

// Quads of a loaded track waiting in a cell until the cell is first seen: the edge points of
// consecutive nodes (left, right, left, right, ...), each pair after the first closing a quad
// with the pair before it. 24 bytes a quad instead of the 264 of its six vertices.
struct WaitingQuads {
    unsigned slot = 0;
    std::vector<Point3D> edges;
    std::size_t quads() const { return edges.size() < 4 ? 0 : edges.size() / 2 - 1; }
};

struct TrailCell {
    // True until the first triangle is stored; fresh cells are never drawn.
    bool fresh = true;
    // One list per track slot.
    std::vector<std::vector<TrailVertex>> lists;
    // Every vertex stored or waiting in the cell (empty at first); its plane cache serves the
    // cull.
    BoundingBox box;
    // Loaded quads not stored yet, in the order they came.
    std::vector<WaitingQuads> waiting;
};

class SnowTrailContainer : public Referenced {
  public:
    // A cell list reserves this many vertices when it is first stamped.
    static constexpr int kCellReserve = 200;
    // Most quads of loaded tracks the grid stores as vertices at once (about 9 MB of vertices,
    // and as much again in the vertex buffer and in the driver when all are in view): three long
    // rides in view. A loaded track costs its compact nodes until it is seen, and what would go
    // past this bound is not drawn. Twice as many cost a start 90 MB with a track of the file
    // limit laid out in view, too near the 100 MB such a track may cost.
    static constexpr std::size_t kMaxStoredLoadedQuads = 32768;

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
    // The same quad from a loaded track: it waits, compact, in the cell of prevLeft (whose box
    // takes its corners at once) and is stamped when a cull first sees that cell. A quad whose
    // first point is off the grid is dropped.
    void stampWhenSeen(unsigned slot, const Point3D& prevLeft, const Point3D& prevRight, const Point3D& newLeft,
                       const Point3D& newRight);
    // Stamps the waiting quads of the cells the camera sees (nearest cell first) while fewer than
    // kMaxStoredLoadedQuads loaded quads are stored (the first cull that must leave some waiting
    // logs it), then rebuilds the visible list: the cells (in cell order) that hold triangles and
    // whose box the camera does not report outside. Cells with neither triangles nor waiting
    // quads are skipped without a frustum test. Without a camera nothing is visible. Repeatable.
    void cull(SceneView* camera);
    // Empties that slot's list in every cell and drops its waiting quads (capacity, boxes and
    // fresh flags stay).
    void clearTrack(unsigned slot);

    unsigned maxTrails() const { return slots_; }
    int getNumCellsWidth() const { return numNodesWidth_; }
    int getNumCellsHeight() const { return numNodesHeight_; }
    const std::vector<TrailCell*>& getVisibleCells() const { return visible_; }
    const std::vector<TrailCell>& getCells() const { return cells_; }
    // Loaded quads stored as vertices, and those still waiting, in all cells.
    std::size_t getStoredLoadedQuads() const { return storedLoaded_; }
    std::size_t getWaitingQuads() const;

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
    std::vector<std::size_t> storedLoadedPerSlot_;
    std::size_t storedLoaded_ = 0;
    bool loadedBoundLogged_ = false;

    void storeWaiting(TrailCell& cell);
};
