#pragma once
// The terrain's store of snow trails: it hands out tracks (SnowTrack) that share the terrain's
// snow-trail grid, loads tracks from snow-track files, culls the grid each tick and draws every
// visible trail each frame in one draw: the triangles of the visible cells are copied into one
// streaming vertex buffer and drawn with "BumpEffect" ("spur_bm.png" base colour and alpha,
// "spur_hm.png" height, "spur_nm.png" normals), blended over the ground and pulled toward the
// eye by a polygon offset.
//
// Ids: every track gets the next value of one creation counter as its id and the id modulo the
// grid's slot count as its slot; tracks with the same slot share the grid's lists. The terrain
// owns the manager. Main thread only; the constructor needs a current GL context.

#include "terrain/SnowTrack.h"
#include "utils/Referenced.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class Effect;
class SceneView;
class SnowTrailContainer;
class Texture2;
class VertexBuffer;

class SnowTrailManager : public Referenced {
  public:
    // Creates the vertex buffer and loads the three textures (a missing one is logged and drawn
    // as texture 0) and the effect.
    SnowTrailManager();
    ~SnowTrailManager() override;
    SnowTrailManager(const SnowTrailManager&) = delete;
    SnowTrailManager& operator=(const SnowTrailManager&) = delete;

    // The grid the tracks stamp into (counted reference; the terrain attaches it once).
    void attachContainer(SnowTrailContainer* grid);
    SnowTrailContainer* getContainer() const;

    // A fresh track: the next id, slot = id modulo the grid's slot count, room for reserve nodes,
    // appended to the list. With no grid or a grid of no slots it records but draws nowhere.
    SnowTrack* createTrack(unsigned reserve);
    // The listed track of that id, or null. Prints "NSOWTRAIL" with the id, then
    // "FOR LOOP NSTRAIl" with the id of every track it passes.
    SnowTrack* findTrack(int id);
    // Takes the track out of the list and back into the pool (it must not be used afterwards);
    // its triangles stay in the grid until its slot is cleared. Nothing for an unlisted track.
    void releaseTrack(SnowTrack* track);
    // Empties that slot's lists in the grid (every track of the slot).
    void clearTrack(unsigned slot);
    // Reads a snow-track file into a new track, logging the steps; null (nothing kept, no id
    // used) when the path is empty, the file does not open or does not load.
    SnowTrack* loadTrack(const std::string& path);

    // Per tick: culls the grid against the camera (null: nothing visible). Repeatable.
    void update(SceneView* camera);
    // Per frame: draws the visible trails; with none nothing is bound or drawn. Leaves face
    // culling and depth writes on, blending and the polygon offset off.
    void render();

    const std::vector<SnowTrack*>& getTracks() const { return tracks_; }
    // Vertices the last render drew.
    std::size_t getLastVertexCount() const { return lastVertices_; }
    // Copies the visible cells' triangles into the vertex buffer (the first step of render);
    // returns the vertex count. For the benchmark.
    std::size_t fillVertexBuffer();

  private:
    SnowTrack* takeFromPool(unsigned reserve);
    void returnToPool(SnowTrack* track);

    std::vector<std::unique_ptr<SnowTrack>> pool_; // every track made
    std::vector<SnowTrack*> free_;                 // released tracks, ready for reuse
    std::vector<SnowTrack*> tracks_;               // in creation order
    RefPtr<SnowTrailContainer> grid_;
    unsigned counter_ = 0;
    RefPtr<VertexBuffer> vb_;
    RefPtr<Texture2> normalMap_, heightMap_, baseMap_;
    Effect* effect_ = nullptr;
    std::size_t lastVertices_ = 0;
};
