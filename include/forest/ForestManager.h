#pragma once
// The forest: every tree the world's forest entities plant, filed in a grid of 16 m cells over
// the terrain. Each update culls the cells against the camera and splits the visible ones by
// distance: near cells are drawn tree by tree as full models (with flat shadows projected onto
// the ground when the Shadows option is on), far cells as camera-facing impostors, pictures of
// the cell's trees rendered into tiles of three texture atlases (ForestManager_impostors.cpp) and
// drawn as one billboard each. The manager also moves the forest's collision capsules onto the
// trees nearest the rider.
//
// The terrain owns the manager: it constructs it, calls init with its area, Update once per tick
// after the camera moved (impostor pictures render there, inside the tick) and render in its
// render. Forest entities add and remove their trees (the manager keeps pointers, never owns
// them). Main thread only; init, Update and render need the GL context.

#include "debug/Tweaker.h"
#include "forest/ForestPhysicModel.h"
#include "forest/ForestTree.h"
#include "forest/ForestTreeStore.h"
#include "forest/ImpostorMips.h"
#include "gfx/GeoChunk.h"
#include "gfx/RenderTarget.h"
#include "gfx/ShaderPrograms.h"
#include "gfx/Texture.h"
#include "gfx/VertexBuffer.h"
#include "gfx/ViewTransform.h"
#include "terrain/TerrainForest.h"
#include "utils/Math3D.h"
#include "utils/Referenced.h"

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class EffectTerrain;
class PhysicEngine;
class SceneView;

// One tree model at one level of detail: what filing and drawing need of a loaded model.
struct ForestTreeModel {
    // Keeps the loaded model (and with it the chunks' buffers) alive; null when it did not load.
    RefPtr<Referenced> model;
    // Model space (the axes of the model files).
    BoundingBox bounds;
    // The chunks that have an effect, in the model's order.
    std::vector<RefPtr<GeoChunk>> chunks;
    bool loaded() const { return model.valid(); }
};

// The models of one level of detail, indexed by tree type (an int, as the tree's type is).
class ForestModelList {
  public:
    int size() const { return static_cast<int>(models_.size()); }
    const ForestTreeModel& operator[](int i) const { return models_[static_cast<size_t>(i)]; }
    void push_back(ForestTreeModel model) { models_.push_back(std::move(model)); }
    void clear() { models_.clear(); }

  private:
    std::vector<ForestTreeModel> models_;
};

// What the forest asks of the running game. The hub installs its answers at start-up; tests
// hand their own to the constructor.
struct ForestServices {
    // The model of that file at that level of detail ("lod"); an empty record when none loads.
    std::function<ForestTreeModel(const std::string& name, float lod)> loadModel;
    // The physics engine the collision model joins; null without one.
    std::function<PhysicEngine*()> physics;
    // The position of the scene object "rider0"; false without one.
    std::function<bool(Point3D& position)> riderPosition;
    // The sun's light direction (from the sun towards the ground).
    std::function<Point3D()> lightDirection;
    // The ground under the trees; null without a terrain.
    std::function<const EffectTerrain*()> ground;
    // The GL viewport (x, y, width, height).
    std::function<void(int viewport[4])> viewport;
    // Whether impostors may run: the setup record's Distance View option and framebuffer objects.
    std::function<bool()> distantViewAllowed;
    // The setup record's Shadows option (read once, by the constructor).
    std::function<bool()> shadows;
};
// The forest's own answers: models from the resource engine, the sun, the ground, the GL
// viewport and the setup record; no physics engine and no rider.
ForestServices ownForestServices();
// What a forest manager uses when it is handed nothing: the services installed last (the hub's),
// else the forest's own.
ForestServices forestServices();
// Installs the services forestServices() gives (null: the forest's own again). The caller keeps
// them alive while installed.
void installForestServices(const ForestServices* services);

// The model source of the hub: the resource engine's uncached model of that name with the
// argument "lod"; an empty record (nothing held) when it gives no character model.
ForestTreeModel loadForestTreeModel(const std::string& name, float lod);

// The matrix that projects every point X from the point P onto the plane through Q with normal
// n: X goes to where the line from P through X meets that plane (column-major).
Matrix4 shadowProjectionMatrix(const Point3D& P, const Point3D& Q, const Point3D& n);
// Multiplies the current GL matrix by shadowProjectionMatrix(P, Q, n).
void multShadowProjection(const Point3D& P, const Point3D& Q, const Point3D& n);

// A tree as the solids near it see it: a vertical trunk from the foot to the top and a cone of
// branches from the crown's base (its widest) narrowing to the top. World units.
struct ForestTreeShape {
    Point3D foot;
    float trunkRadius = 0.0f;
    float crownBase = 0.0f; // world height of the lowest branches
    float crownRadius = 0.0f;
    float top = 0.0f; // world height of the tip
};

class ForestManager : public ForestTreeStore, public TerrainForest {
  public:
    using Node = ForestContainer::Node;

    static constexpr int kLevels = 3;
    static constexpr int kTileSizes[kLevels] = {128, 64, 64};
    static constexpr int kAtlasSize = 1024;
    static constexpr int kBillboardVertices = 1500;
    static constexpr float kCellSize = 16.0f;
    static constexpr const char* kTreeModelFile = "cal/sntree.cfg";
    // The "lod" of detail levels 0, 1 and 2.
    static constexpr float kModelLods[kLevels] = {1.0f, 0.2f, 0.0f};
    // Trees of a model that did not load are filed with a box of this size at their foot.
    static constexpr float kFallbackBoxSize = 1.0f;
    // Statistics print on every this many updates while "Toggle Stats" is on.
    static constexpr unsigned kStatsInterval = 100;

    // One tile of an impostor atlas.
    struct ImpostorSlot {
        // The cell whose trees the tile shows; null while never handed out.
        Node* owner = nullptr;
        // World centre and size of the impostor quad.
        Point3D centre;
        float width = 0.0f, height = 0.0f;
        // The tile in atlas coordinates (0..1): left, bottom, right, top; fixed.
        float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // World corners of the quad at its last render: (min x, min y), (max x, min y),
        // (max x, max y), (min x, max y) of the cell's screen rectangle.
        Point3D corners[4];
        // The tile holds a picture that may be shown.
        bool drawable = false;
        // In the level's pending list (its picture is out of date).
        bool pending = false;
    };
    struct LevelStats {
        int hits = 0, accesses = 0, invalidated = 0, newSlots = 0;
    };

    // Defaults, tuning values ("Forest"), the container and the Shadows option. No GL.
    explicit ForestManager(ForestServices services = forestServices());
    // Removes the collision model from the physics engine; the trees stay with their entities.
    ~ForestManager() override;
    ForestManager(const ForestManager&) = delete;
    ForestManager& operator=(const ForestManager&) = delete;

    // The area (centre, extents along x and z): replaces the collision model, sizes the grid in
    // 16 m cells (trees filed before are dropped), builds the impostor atlases, slots, billboard
    // buffer and program and loads "cal/sntree.cfg" at the three levels of detail. A model that
    // does not load leaves an empty entry (logged).
    void init(const Point3D& origin, float width, float depth) override;

    // ---- ForestTreeStore ----
    // Counts the tree, sets its world box from its model and files it in the cell under the
    // box's centre (a centre off the grid: counted, never drawn). The type must have a model
    // entry (fatal "aTree->tree_type < meshs_[0].size()"). A type whose model did not load gets
    // a 1 m box at the tree's foot and is not drawn.
    void addTree(ForestTree* aTree) override;
    // Takes the tree out of its cell; false when its box centre is off the grid or the cell does
    // not hold it. The count drops on success.
    bool removeTree(ForestTree* tree) override;

    // Once per tick: copies the camera, and unless "Toggle Update" is off rebuilds the boxes
    // after changes, reads the "forest_" settings while they changed, culls, splits the visible
    // cells into near and far, refreshes the impostors (distant view), moves the collision
    // capsules to the trees near "rider0" (else the eye) and fills the billboard buffer. The GL
    // viewport, matrices and framebuffer binding are as they were afterwards.
    void Update(SceneView* camera) override;
    // Once per frame: the billboards of the far cells, then the near cells' trees. Leaves depth
    // test, depth writes and back-face culling on (also with "Toggle Render" off).
    void render() override;

    // The terrain's way in: tick on every update, renderFrame once per drawn frame. A slow frame
    // is covered by several updates (up to a dozen with the ride's replay), and only the last
    // one's view is ever drawn: the cull, the near/far split, the impostors (re-rendered into
    // the atlas as the eye moves) and the billboards cost as much as the rest of an update
    // together, so they wait for the frame (the impostor budget, "Max Updates/Frame", is then
    // one frame's, as its name says). The collision capsules follow the rider on every tick, as
    // the physics steps between two frames need them.
    // tick: the capsules as Update moves them; the view (camera kept) is marked out of date.
    void tick(SceneView* camera);
    // Brings the view up to date from the last tick's camera when a tick came since (the impostors
    // re-rendered into the atlas); nothing is drawn into the frame.
    void prepareFrame();
    // prepareFrame, then render.
    void renderFrame();
    // What the terrain calls (init, tick for Update, renderFrame for render).
    TerrainForest& terrainView() { return terrainView_; }
    // The trees of one cell: the flat shadows (Shadows option), then the models.
    void RenderTreeInNode(Node* node, int detail_level);
    // The cache statistics on standard output.
    void printCacheStatistics() const;

    // ---- impostors (ForestManager_impostors.cpp) ----
    void UpdateCache(SceneView* camera);
    // 0 within LOD 0 Dist of the eye (box centre), 1 within LOD 1 Dist, else 2.
    int chooseImpostorLevel(SceneView* camera, const Node* cell) const;
    // The cell's slot at the level (clamped to 0..2), moved to the front of the level's list; null
    // when it has none. Counts an access and a hit.
    ImpostorSlot* getCacheSlot(Node* aNode, int level);
    // The least recently used slot of the level, now owned by the cell (front of the list, zero
    // corners; centre, size and drawable flag kept).
    ImpostorSlot* allocCacheSlot(Node* aNode, int level);
    // True while the slot's quad still covers about the screen area of its cell.
    bool checkErrorMetric(const ImpostorSlot& slot, SceneView* camera) const;
    // Renders the slot's cell into its tile from the eye.
    void updateImposter(ImpostorSlot& slot, SceneView* camera);
    // Ends the round of the atlas of level L (its target still bound): the tiles it rendered are
    // read back and written into the atlas, with their mip levels where the atlas has them.
    void copyTiles(int L, const std::vector<ImpostorSlot*>& rendered);
    void updateBillboardBuffer();

    // ---- queries (ForestManager_query.cpp) ----
    // The shape of a filed tree, from its world box: the crown as wide as the box, its lowest
    // branches at kCrownBaseShare of the height, the trunk kTrunkShare of the crown's radius.
    static constexpr float kCrownBaseShare = 0.11f;
    static constexpr float kTrunkShare = 0.08f;
    static ForestTreeShape treeShape(const ForestTree& tree);
    // Appends the shapes of the trees that come within reach of p (horizontally, the crown
    // included); trees off the grid are not found.
    void treesNear(const Point3D& p, float reach, std::vector<ForestTreeShape>& out) const;

    // ---- state ----
    ForestContainer* getContainer() const { return container_.get(); }
    ForestPhysicModel* getPhysicModel() const { return physicModel_.get(); }
    const std::vector<Node*>& getNearList() const { return near_; }
    const std::vector<Node*>& getFarList() const { return far_; }
    int getTreeCount() const { return treeCount_; }
    int getNearCount() const { return nearCount_; }
    int getFarCount() const { return farCount_; }
    bool getShadows() const { return shadows_; }
    bool isDistantView() const { return distantView_; }
    const ForestModelList& getModels(int detailLevel) const { return meshs_[detailLevel]; }
    const std::vector<ImpostorSlot*>& getInUse(int level) const { return inUse_[level]; }
    const std::list<ImpostorSlot*>& getPending(int level) const { return pending_[level]; }
    const std::list<ImpostorSlot*>& getSlots(int level) const { return slots_[level]; }
    const LevelStats& getStats(int level) const { return stats_[level]; }
    // Impostor pictures rendered by the last UpdateCache.
    int getImpostorRenders() const { return impostorRenders_; }
    // First and end vertex of the level's billboards.
    void getVertexRange(int level, int& first, int& end) const;
    VertexBuffer* getBillboardBuffer() const { return billboards_.get(); }
    Texture2* getAtlas(int level) const { return atlases_[level].get(); }

    // ---- tuning ("Forest"; the toggles and the update count are shared by all managers) ----
    float lodThreshold = 1.0f / 96.0f;
    float lodSwitchDist = 4900.0f; // squared
    float lodCullDist = 260000.0f; // squared
    float lodFadeDist = 100.0f;
    float lod0Dist = 150.0f;
    float lod1Dist = 350.0f;
    unsigned maxUpdatesPerFrame = 10;
    static int toggleLoadBalance;
    static int toggleRender;
    static int toggleUpdate;
    static int toggleStats;
    static unsigned updateCount;

  private:
    // Update's two halves: the view (cull, split, impostors, billboards; stats and counts
    // restarted) and the collision capsules.
    void updateView(SceneView* camera);
    void updateCollision();
    void refreshBounds();
    void registerTweakables();
    void readSettings();
    void splitNearFar(SceneView* camera);
    void createImpostorResources();
    void loadModels();
    // The billboard pass of render.
    void renderBillboards();
    // Projects the eight corners of the cell's box; the box of the window points.
    void projectCell(const Node& cell, Point3D& lo, Point3D& hi) const;
    void renderShadows(const Node& node, int detail_level);
    void renderModels(const Node& node, int detail_level);
    const ForestTreeModel& modelOf(const ForestTree* tree, int detail_level) const;

    ForestServices services_;
    bool shadows_ = true;
    RefPtr<ForestContainer> container_;
    std::vector<Node*> near_, far_;
    ForestModelList meshs_[kLevels];
    bool dirty_ = true;

    // Impostors.
    std::vector<ImpostorSlot> slotStore_[kLevels];
    std::list<ImpostorSlot*> slots_[kLevels];
    std::unordered_map<const Node*, std::list<ImpostorSlot*>::iterator> slotMap_[kLevels];
    std::vector<ImpostorSlot*> inUse_[kLevels];
    std::list<ImpostorSlot*> pending_[kLevels];
    int vertexRange_[kLevels][2] = {};
    LevelStats stats_[kLevels];
    int impostorRenders_ = 0;
    // The tiles are drawn into drawn_ and copied into the atlases the billboards sample (see
    // RenderTarget::EndInto).
    RefPtr<RenderTarget> target_;
    RefPtr<Texture2> drawn_;
    RefPtr<VertexBuffer> billboards_;
    RefPtr<Texture2> atlases_[kLevels];
    // The mipmapped atlases' levels, built for the tiles each round re-renders.
    std::unique_ptr<ImpostorMips> mips_[kLevels];
    RefPtr<VertexProgram> program_;
    bool distantView_ = false;
    bool distantViewSetting_ = true; // "forest_distant_view"
    int viewport_[4] = {0, 0, 0, 0};
    ViewTransform view_;
    Matrix4 projection_, cameraMatrix_, modelview_;
    Point3D eye_, up_{0.0f, 1.0f, 0.0f};

    Point3D origin_;
    float width_ = 0.0f, depth_ = 0.0f;
    RefPtr<ForestPhysicModel> physicModel_;
    PhysicEngine* physicEngine_ = nullptr; // the engine the model was added to
    std::vector<bool> missingLogged_;

    int treeCount_ = 0;
    int nearCount_ = 0, farCount_ = 0;
    TweakableOwner tweakables_;

    class TickedView : public TerrainForest {
      public:
        explicit TickedView(ForestManager& m) : m_(m) {}
        void init(const Point3D& origin, float width, float depth) override { m_.init(origin, width, depth); }
        void Update(SceneView* camera) override { m_.tick(camera); }
        void renderOffscreen() override { m_.prepareFrame(); }
        void render() override { m_.renderFrame(); }

      private:
        ForestManager& m_;
    };
    TickedView terrainView_{*this};
    SceneView* viewCamera_ = nullptr;
    bool viewStale_ = false;
};
