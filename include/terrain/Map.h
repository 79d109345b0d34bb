#pragma once
// The terrain's spatial index of free-standing geometry (rocks, props placed by entities): a
// grid of 128 x 128-unit cells over the landscape holding GeoChunks. Each tick it culls the cells
// against the camera and sorts the chunks of the visible cells into one draw list per effect;
// each frame it draws those lists effect by effect, so every effect is bound once per frame
// however many chunks use it. Main thread only.

#include "debug/Tweaker.h"
#include "gfx/GeoChunk.h"
#include "terrain/SpatialContainer.h"
#include "utils/Referenced.h"

#include <vector>

template <> struct SpatialItemTraits<GeoChunk> {
    static const BoundingBox& bounds(const GeoChunk& chunk) { return chunk.boundingBox_; }
};

class Map : public Referenced {
  public:
    using Container = SpatialContainer<GeoChunk, SpatialNodeNoPolicy>;
    using Cell = Container::Node;
    using DrawList = std::vector<RefPtr<GeoChunk>>;

    static constexpr float kCellSize = 128.0f;

    // Switches shared by every map, tweakables "render" and "update" of the group "General";
    // 0 stops drawing or updating (the draw lists then keep what the last update found).
    static int renderSwitch;
    static int updateSwitch;

    // An empty container (cull distance 500 units) and no draw lists.
    Map();
    // Releases the chunks still filed and the draw lists.
    ~Map() override;
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    // Registers the two switches (once per map), lays cells of kCellSize over a width x height
    // area centred on the origin (dropping any chunks filed before) and creates one empty draw
    // list per registered effect. The area must be more than one cell wide and deep (fatal
    // assertions otherwise). Call once all effects are registered, before update and render.
    void init(float width, float height);

    // Per tick, unless "update" is 0: refreshes the cell boxes when chunks were added or
    // removed, culls the cells against the camera, and refills the draw lists from the visible
    // cells in cull order, each chunk into the list of its effect's id. Chunks without an effect
    // are skipped. A chunk whose effect has no list (registered after init) is fatal.
    void update(SceneView* camera);
    // Per frame, unless "render" is 0: blending off; for each effect id with a non-empty list,
    // Begin, then per chunk in order: push the model-view matrix, multiply by the chunk's world
    // matrix, SetParams(chunk's parameters), Render(chunk), pop; End. Every id below the number
    // of lists must name a registered effect (fatal assertion "effect"). The argument is unused.
    void render(int pass);

    // Files the chunk in the cell under the centre of its box, holding a reference to it until
    // it is removed or the map is destroyed or re-initialised. False (nothing held) when the
    // centre is outside the map.
    bool addChunk(GeoChunk* chunk);
    // Takes the chunk out of the cell under the centre of its box (the box must be the one it
    // was added with) and drops the map's reference. False when the centre is outside the map
    // or the chunk is not in that cell.
    bool removeChunk(GeoChunk* chunk);
    // The cell whose area contains (x, z), or null outside the map.
    Cell* cellAt(const Point3D& p) { return container_->getNode(p); }

    Container* getContainer() const { return container_.get(); }
    bool isBoundsDirty() const { return boundsDirty_; }
    int getNumDrawLists() const { return static_cast<int>(drawLists_.size()); }
    // The chunks of one effect id found by the last update, in cull order.
    const DrawList& getDrawList(int effectId) const { return drawLists_[static_cast<size_t>(effectId)]; }

  private:
    void releaseFiledChunks();

    RefPtr<Container> container_;
    bool boundsDirty_ = true;
    std::vector<DrawList> drawLists_;
    TweakableOwner tweakables_;
};
