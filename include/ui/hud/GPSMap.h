#pragma once
// The terrain overview map: a grid mesh of the terrain's height field (n x n vertices spanning
// -1 .. 1 in x and z), its map markers and tracks, and the marker buttons that show the markers
// on the screen. GPSMapWindow (GPSMapWindow.h) shows it.
//
// The mesh's vertices are computed when the map is made; its GL buffers, the "gpsmap.vp"
// program and the "TerrainBase" effect are made on the first draw, so the map's bookkeeping
// (markers, tracks, lock, marker positions) works without a GL context.
//
// Marker buttons: the map owns a GPSMarkerButtons and hands it its markers. Until it is given
// another it keeps a GPSMarkerList, a plain list of positions and kinds that the map window
// draws as small squares; the course-marker manager of the race menus (behind an adapter to
// GPSMarkerButtons) takes its place through setMarkerButtons. Main thread only.

#include "debug/Tweaker.h"
#include "utils/Referenced.h"

#include <memory>
#include <string>
#include <vector>

class Effect;
class GPSMap;
class HeightField;
class IndexBuffer;
class Texture2;
class VertexBuffer;
class VertexProgram;

// One marker of the map.
class GPSMarker : public Referenced {
  public:
    GPSMarker(GPSMap* map, int worldX, int worldZ, const std::string& name, bool visible);
    // Leaves its map's list.
    ~GPSMarker() override;

    GPSMap* map() const { return map_; }
    int worldX() const { return worldX_; }
    int worldZ() const { return worldZ_; }
    const std::string& name() const { return name_; }
    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    // Set by GPSMap::updateMarkers (0, 0 until then).
    int mapX() const { return mapX_; }
    int mapY() const { return mapY_; }
    void setMapPosition(int x, int y)
    {
        mapX_ = x;
        mapY_ = y;
    }

  private:
    friend class GPSMap;
    GPSMap* map_;
    int worldX_;
    int worldZ_;
    std::string name_;
    bool visible_;
    int mapX_ = 0;
    int mapY_ = 0;
};

// One track of the map: a named list of points.
class GPSTrack : public Referenced {
  public:
    struct Point {
        float x, z;
    };
    GPSTrack(GPSMap* map, const std::string& name);
    // Leaves its map's list.
    ~GPSTrack() override;

    GPSMap* map() const { return map_; }
    const std::string& name() const { return name_; }
    std::vector<Point>& points() { return points_; }
    const std::vector<Point>& points() const { return points_; }

  private:
    friend class GPSMap;
    GPSMap* map_;
    std::string name_;
    std::vector<Point> points_;
};

// What the map needs of its marker buttons. Positions are screen pixels (top left).
class GPSMarkerButtons {
  public:
    virtual ~GPSMarkerButtons() = default;
    // A new button for a course marker; green selects the green look (else red); id is carried
    // by the button's click. Returns the button's index (the order of adding).
    virtual int addMarker(const std::string& name, int x, int y, int green, int id) = 0;
    // Moves button index to (x, y).
    virtual void moveMarker(int index, int x, int y) = 0;
    // Raises the buttons above the other windows.
    virtual void bringToFront() = 0;
    // Draws buttons that are not windows of their own (the map window calls it in its 2-D pass,
    // screen pixels, origin top left); buttons that are toolkit windows draw nothing here.
    virtual void render() {}
};

// The marker buttons as a plain list of positions and kinds, drawn as 16 x 16 squares (green or
// red) centred on the position's marker cell.
class GPSMarkerList : public GPSMarkerButtons {
  public:
    struct Entry {
        std::string name;
        int x, y;
        int green; // non-zero: the green kind
        int id;
    };
    int addMarker(const std::string& name, int x, int y, int green, int id) override;
    // An index beyond the list logs "Warning: More Markers than Button Markers <index>".
    void moveMarker(int index, int x, int y) override;
    void bringToFront() override {}
    void render() override;

    const std::vector<Entry>& entries() const { return entries_; }

  private:
    std::vector<Entry> entries_;
};

class GPSMap : public Referenced {
  public:
    static constexpr const char* kMarkerName = "X";
    static constexpr const char* kProgramFile = "gpsmap.vp";
    static constexpr const char* kEffectName = "TerrainBase";

    // The map of a terrain's height field (not owned; it must outlive the map), with gridSize
    // vertices per side (at least 2). A null field stops the program with the assertion
    // "terrain_". Registers the tweakables "heightScale" and "texY" in the group "General".
    GPSMap(int gridSize, const HeightField* terrain);
    ~GPSMap() override;
    GPSMap(const GPSMap&) = delete;
    GPSMap& operator=(const GPSMap&) = delete;

    // A marker named "X" at the world position, appended to the markers.
    RefPtr<GPSMarker> addMarker(int worldX, int worldZ, bool visible);
    RefPtr<GPSTrack> addTrack(const std::string& name);
    // Takes it out of the list (nothing when it is not there).
    void removeMarker(GPSMarker* marker);
    void removeTrack(GPSTrack* track);
    // Forwards to the marker buttons; returns the button's index.
    int addMarkerButton(const std::string& name, int x, int y, int green, int id);

    void lock() { ++lockCount_; }
    void unlock()
    {
        if (lockCount_ > 0)
            --lockCount_;
    }
    bool isLocked() const { return lockCount_ > 0; }

    // Nothing while locked. Otherwise, with c = field size / grid size, each visible marker in
    // list order takes the map position (column / c, row / c) (whole numbers) of its world
    // position and the line "Update <i> Map COordinates <x> <z>" goes to standard output.
    void updateMarkers();

    // Draws the reference grid (white lines at height -0.2, every 0.1 from -1 to 1) and the mesh
    // with the "TerrainBase" effect and "gpsmap.vp", in the current model view (map units).
    // Needs a GL context and the registered effects; the buffers are made on the first call.
    void render();

    const std::vector<GPSMarker*>& markers() const { return markers_; }
    const std::vector<GPSTrack*>& tracks() const { return tracks_; }
    int gridSize() const { return gridSize_; }
    const HeightField* terrain() const { return terrain_; }
    // The marker buttons in use (the plain list until replaced).
    GPSMarkerButtons* markerButtons() const { return buttons_.get(); }
    // The plain list when that is what is in use, else null.
    GPSMarkerList* markerList() const { return dynamic_cast<GPSMarkerList*>(buttons_.get()); }
    // The map takes the buttons over and destroys the ones it had; null puts a fresh plain list
    // in place.
    void setMarkerButtons(std::unique_ptr<GPSMarkerButtons> buttons);

    // The tweakables (map units: 1 = the field's heights at the map's horizontal scale).
    float heightScale() const { return heightScale_; }
    float texY() const { return texY_; }

    // ---- the mesh (computed at construction) ----
    // Position, normal, colour, secondary colour (normalised height, steepness, 0), one texture
    // coordinate: the layout of the vertex buffer.
    struct Vertex {
        float x, y, z;
        float nx, ny, nz;
        float r, g, b, a;
        float height, steepness, unused;
        float u, v;
    };
    const std::vector<Vertex>& vertices() const { return vertices_; }
    // (n - 1) x (n - 1) x 6: two triangles per cell.
    const std::vector<unsigned int>& indices() const { return indices_; }

  private:
    friend class GPSMarker;
    friend class GPSTrack;
    void buildMesh();
    void buildGL();
    void drawReferenceGrid() const;
    void drawMesh();

    std::unique_ptr<GPSMarkerButtons> buttons_;
    std::vector<GPSMarker*> markers_; // the markers' own references decide their life
    std::vector<GPSTrack*> tracks_;
    int lockCount_ = 0;
    const HeightField* terrain_;
    int gridSize_;
    std::vector<Vertex> vertices_;
    std::vector<unsigned int> indices_;
    RefPtr<Texture2> texture_;
    RefPtr<VertexBuffer> vertexBuffer_;
    RefPtr<IndexBuffer> indexBuffer_;
    RefPtr<VertexProgram> program_;
    Effect* effect_ = nullptr;
    bool glBuilt_ = false;
    float heightScale_ = 1.0f;
    float texY_ = 0.0f;
    TweakableOwner tweakables_;
};
