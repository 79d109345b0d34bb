// The forest's life, its trees, the per-tick cull and near/far split, and the drawing of near
// cells: flat shadows and models.
#include "forest/ForestManager.h"

#include "forest/ForestPhysicModel.h"
#include "gfx/Effect.h"
#include "gfx/EffectTools.h"
#include "gfx/GeoChunk.h"
#include "gfx/SceneView.h"
#include "gfx/VertexDescription.h"
#include "physic/PhysicEngine.h"
#include "services/Settings.h"
#include "utils/Assert.h"
#include "utils/Log.h"
#include "utils/Profiler.h"

#include <GL/glew.h>

#include <cfloat>
#include <cmath>
#include <cstdio>

// Static and therefore shared by all forests: switching one of these off affects every manager at
// once. updateCount likewise counts the updates of all of them.
int ForestManager::toggleLoadBalance = 1;
int ForestManager::toggleRender = 1;
int ForestManager::toggleUpdate = 1;
int ForestManager::toggleStats = 0;
unsigned ForestManager::updateCount = 0;

namespace {

// The shadow sits this far above the ground and is pulled towards the eye, so that it wins
// against the ground it lies on.
constexpr float kShadowLift = 0.1f;
// A negative polygon offset moves the depth towards the eye.
constexpr float kShadowOffset = -10.0f;
// The virtual light source of the flat shadows stands this far along the light direction.
constexpr float kShadowLightDistance = 100.0f;
// Beyond this grazing share the light is bent towards the ground normal so that shadows on steep
// slopes do not stretch without end.
constexpr float kGrazingLimit = 0.5f;
// The shadow pass runs with blending off, so this colour replaces the ground's and does not darken
// it.
const float kShadowColour[4] = {0.5f, 0.55f, 0.6f, 1.0f};

} // namespace

// Projects a vertex V from the point P onto the plane through Q with normal n, in column-major
// order; the divide by w = n.V - D completes it. With P = (0,-100,0), Q the origin and n =
// (0,1,0), D is -100 and E is 100. V = (2,25,0) gives x = 200, y = 0, w = 125, so it lands at x =
// 1.6. P must not lie in the plane, where E would be 0.
Matrix4 shadowProjectionMatrix(const Point3D& P, const Point3D& Q, const Point3D& n)
{
    const float D = n.dot(P);
    const float E = n.dot(Q) - D;
    Matrix4 s;
    float* m = s.m;
    m[0] = E + P.x * n.x;
    m[1] = P.y * n.x;
    m[2] = P.z * n.x;
    m[3] = n.x;
    m[4] = P.x * n.y;
    m[5] = E + P.y * n.y;
    m[6] = P.z * n.y;
    m[7] = n.y;
    m[8] = P.x * n.z;
    m[9] = P.y * n.z;
    m[10] = E + P.z * n.z;
    m[11] = n.z;
    m[12] = -P.x * (E + D);
    m[13] = -P.y * (E + D);
    m[14] = -P.z * (E + D);
    m[15] = -D;
    return s;
}

void multShadowProjection(const Point3D& P, const Point3D& Q, const Point3D& n)
{
    const Matrix4 s = shadowProjectionMatrix(P, Q, n);
    glMultMatrixf(s.m);
}

ForestManager::ForestManager(ForestServices services) : services_(std::move(services))
{
    container_ = new ForestContainer;
    // Asked once, here; without the service, shadows are on.
    shadows_ = services_.shadows ? services_.shadows() : true;
    registerTweakables();
}

ForestManager::~ForestManager()
{
    // The engine may be gone before the forest. physicEngine_ is therefore compared with the
    // engine the service reports now, and used when they are the same.
    if (physicModel_ && physicEngine_ && services_.physics && services_.physics() == physicEngine_)
        physicEngine_->RemoveModel(physicModel_.get());
    physicModel_ = nullptr;
}

void ForestManager::registerTweakables()
{
    constexpr float big = FLT_MAX;
    tweakables_.add("LOD Threshold", &lodThreshold, 0.0f, 10.0f, 0.001f, "Forest");
    // This value and the cull distance are squared distances: the cull distance's lower limit of
    // 10000 means 100 units.
    tweakables_.add("LOD Switch Dist", &lodSwitchDist, 0.0f, big, 10000.0f, "Forest");
    tweakables_.add("LOD Cull Dist", &lodCullDist, 10000.0f, big, 250000.0f, "Forest");
    tweakables_.add("LOD Fade Dist", &lodFadeDist, 0.0f, big, 1.0f, "Forest");
    tweakables_.add("LOD 0 Dist", &lod0Dist, 0.0f, big, 1.0f, "Forest");
    tweakables_.add("LOD 1 Dist", &lod1Dist, 0.0f, big, 1.0f, "Forest");
    tweakables_.add("Max Updates/Frame", &maxUpdatesPerFrame, 0u, 10000u, 1u, "Forest");
    // The switches belong to every forest: registered once, by the first manager.
    static bool shared = false;
    if (!shared) {
        shared = true;
        // The variables are static, so the registered addresses stay valid after the first manager
        // is destroyed.
        Tweaker* t = Tweaker::instance();
        t->addTweakable("Toggle LoadBalance", &toggleLoadBalance, 0, 1, 1, "Forest");
        t->addTweakable("Toggle Render", &toggleRender, 0, 1, 1, "Forest");
        t->addTweakable("Toggle Update", &toggleUpdate, 0, 1, 1, "Forest");
        t->addTweakable("Toggle Stats", &toggleStats, 0, 1, 1, "Forest");
    }
}

// May be called again for a new area. The old physic model is taken out of its engine before a new
// one is made, and the near and far lists are emptied because they point to cells of the container
// that is set up anew.
void ForestManager::init(const Point3D& origin, float width, float depth)
{
    origin_ = origin;
    width_ = width;
    depth_ = depth;
    dirty_ = true;

    PhysicEngine* engine = services_.physics ? services_.physics() : nullptr;
    if (physicModel_ && physicEngine_ && engine == physicEngine_)
        physicEngine_->RemoveModel(physicModel_.get());
    physicModel_ = nullptr;
    physicEngine_ = nullptr;
    if (engine) {
        physicModel_ = new ForestPhysicModel(nullptr);
        engine->AddModel(physicModel_.get());
        physicEngine_ = engine;
    }

    container_->init(origin, width, depth, kCellSize, kCellSize);
    near_.clear();
    far_.clear();
    createImpostorResources();
    loadModels();
}

void ForestManager::loadModels()
{
    for (int level = 0; level < kLevels; ++level) {
        meshs_[level].clear();
        ForestTreeModel model;
        if (services_.loadModel)
            model = services_.loadModel(kTreeModelFile, kModelLods[level]);
        if (!model.loaded())
            logMessage(&LOG_ERROR, "ForestManager: cannot load the tree model %s (lod %.1f)", kTreeModelFile,
                       static_cast<double>(kModelLods[level]));
        // A model that failed to load is stored as well, so each level has an entry for the type
        // and modelOf finds a model without chunks, which draws nothing.
        meshs_[level].push_back(std::move(model));
    }
    missingLogged_.assign(static_cast<size_t>(meshs_[0].size()), false);
}

// Needs the models loaded, since the type is checked against level 0 and the bounds come from that
// model. The tree's box is stored in the tree itself and its centre picks the cell.
void ForestManager::addTree(ForestTree* aTree)
{
    ++treeCount_;
    dirty_ = true;
    QB_ASSERT(aTree->tree_type < meshs_[0].size());
    QB_ASSERT(aTree->tree_type >= 0);
    const ForestTreeModel& model = meshs_[0][aTree->tree_type];
    if (model.loaded()) {
        Matrix4 m = aTree->matrix;
        // The drawing code converts the matrix the same way, so the box lies where the model is
        // drawn.
        swizzleModelMatrix(m);
        aTree->bounds = model.bounds;
        aTree->bounds.transform(m);
    } else {
        // Filed all the same, so that the forest entity can take it out again.
        const Point3D foot(aTree->matrix.m[12], aTree->matrix.m[13], aTree->matrix.m[14]);
        aTree->bounds.setCenterSize(foot, kFallbackBoxSize, kFallbackBoxSize, kFallbackBoxSize);
        const size_t type = static_cast<size_t>(aTree->tree_type);
        // One message per type, not one per tree.
        if (type < missingLogged_.size() && !missingLogged_[type]) {
            missingLogged_[type] = true;
            logMessage(&LOG_ERROR, "ForestManager: trees of type %d have no model and are not drawn",
                       static_cast<int>(aTree->tree_type));
        }
    }
    if (Node* leaf = container_->getNode(aTree->bounds.center())) {
        leaf->addItem(aTree);
        container_->setDirty();
    }
}

// Looks for the cell by the centre of the stored box, as addTree did. The bounds must not change
// between the two calls, or the search goes to another cell and the tree stays filed.
bool ForestManager::removeTree(ForestTree* tree)
{
    dirty_ = true;
    Node* leaf = container_->getNode(tree->bounds.center());
    if (!leaf)
        return false;
    container_->setDirty();
    const bool removed = leaf->removeItem(tree);
    if (removed)
        --treeCount_;
    return removed;
}

void ForestManager::readSettings()
{
    const Settings* settings = Settings::instance();
    // Without changed settings nothing is read, so values set through the tweakables last until
    // the next change. A distance from the settings is taken as a squared one.
    if (!settings || !settings->isChanged())
        return;
    settings->getFloat("forest_cull_distance", lodCullDist);
    settings->getFloat("forest_lod_switch_distance", lodSwitchDist);
    settings->getFloat("forest_lod_threshold", lodThreshold);
    settings->getBool("forest_distant_view", distantViewSetting_);
}

// Decides per cell, by the distance to the centre of its bounds, so the trees of a cell switch
// together. With lodSwitchDist at 10000, a centre 90 units away (8100) is near and one 110 away
// (12100) is far. It reads the visible list, so the cull has to come first.
void ForestManager::splitNearFar(SceneView* camera)
{
    near_.clear();
    far_.clear();
    const Point3D eye = camera->getEyePosition();
    for (Node* cell : container_->getVisibleList()) {
        if (eye.dist2(cell->bounds_.center()) < lodSwitchDist) {
            near_.push_back(cell);
            ++nearCount_;
        } else {
            far_.push_back(cell);
            ++farCount_;
        }
    }
}

// Does in one call what tick() and prepareFrame() spread over tick and frame.
void ForestManager::Update(SceneView* camera)
{
    updateView(camera);
    if (camera)
        updateCollision();
}

void ForestManager::updateView(SceneView* camera)
{
    // Cleared before the early returns, so prepareFrame does not repeat the work even when there
    // is no camera or updates are switched off.
    viewStale_ = false;
    for (LevelStats& s : stats_)
        s.hits = s.accesses = 0;
    nearCount_ = farCount_ = 0;
    if (!camera)
        return;

    cameraMatrix_ = camera->getCameraMatrix();
    projection_ = camera->getProjectionMatrix();
    // The camera matrix places the camera in the world; its inverse takes the world into the eye's
    // space.
    modelview_ = cameraMatrix_;
    modelview_.invert();
    eye_ = camera->getEyePosition();
    up_ = camera->getUpVector();
    if (services_.viewport)
        services_.viewport(viewport_);
    view_.setMatrices(modelview_, projection_);
    view_.setViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);

    QB_PROFILE("ForestManager_Update");
    // Checked after the matrices are taken: with updates off the view still follows the camera,
    // while the near and far lists stay as they were.
    if (!toggleUpdate)
        return;
    // Bounds and settings come before the cull, which uses both the cells' boxes and the cull
    // distance.
    refreshBounds();
    readSettings();
    // The setting can switch impostors off, never on where they cannot run.
    distantView_ = services_.distantViewAllowed && services_.distantViewAllowed() && distantViewSetting_ &&
                   target_.valid() && billboards_.valid();
    {
        QB_PROFILE("ForestManager_Update_Cull");
        container_->setCullDistanceSquared(lodCullDist);
        container_->cull(camera);
    }
    splitNearFar(camera);
    if (distantView_)
        UpdateCache(camera);
    updateBillboardBuffer();

    ++updateCount;
    if (toggleStats && updateCount % kStatsInterval == 0)
        printCacheStatistics();
}

// Adding or removing trees just sets dirty_, so a thousand new trees cost one pass over the
// bounds. Both the view and the collision path call this, and whichever comes first does the work.
void ForestManager::refreshBounds()
{
    if (!dirty_)
        return;
    QB_PROFILE("ForestManager_Update_Bounds");
    dirty_ = false;
    container_->updateBounds();
}

// Moves the collision capsules to the trees around the rider. When the service is absent or
// reports no rider, the eye takes the rider's place.
void ForestManager::updateCollision()
{
    if (!toggleUpdate || !physicModel_)
        return;
    refreshBounds();
    Point3D rider;
    if (!(services_.riderPosition && services_.riderPosition(rider)))
        rider = eye_;
    physicModel_->UpdateNearTrees(*container_, rider);
}

// Collision has to keep up with the ticks, but the cull and the lists are needed just for drawing,
// so they are marked stale and left to prepareFrame. Three ticks before a frame thus cost three
// collision updates and one view update. The camera is remembered as a plain pointer and must live
// until that frame.
void ForestManager::tick(SceneView* camera)
{
    viewCamera_ = camera;
    viewStale_ = true;
    if (!camera)
        return;
    // Without a rider the capsules follow the eye: the tick's, as the whole update took it.
    eye_ = camera->getEyePosition();
    updateCollision();
}

void ForestManager::prepareFrame()
{
    if (viewStale_)
        updateView(viewCamera_);
}

void ForestManager::renderFrame()
{
    prepareFrame();
    render();
}

// Draws the lists of the last view update as they are; renderFrame brings them up to date first.
// The depth and culling state is set before the switch is looked at, so it is the same whether or
// not the forest is drawn.
void ForestManager::render()
{
    QB_PROFILE("ForestManager_render");
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    if (!toggleRender)
        return;
    renderBillboards();
    {
        QB_PROFILE("ForestManager_Render_Meshs");
        for (Node* cell : near_)
            RenderTreeInNode(cell, 0);
    }
    // The billboard pass leaves culling off; what follows the forest expects it as it found it.
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

// The tree's type must be a valid index into the level's models; release builds may not check it.
const ForestTreeModel& ForestManager::modelOf(const ForestTree* tree, int detail_level) const
{
    QB_ASSERT(tree->tree_type < meshs_[detail_level].size());
    QB_ASSERT(tree->tree_type >= 0);
    return meshs_[detail_level][tree->tree_type];
}

void ForestManager::RenderTreeInNode(Node* node, int detail_level)
{
    QB_PROFILE("ForestManager_RenderTreeInNode");
    // Shadows go first and leave the depth buffer alone, so the models drawn after them are not
    // hidden by them.
    if (shadows_)
        renderShadows(*node, detail_level);
    renderModels(*node, detail_level);
}

void ForestManager::renderShadows(const Node& node, int detail_level)
{
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    // Without depth writes, overlapping shadows do not hide each other or what is drawn later.
    glDepthMask(GL_FALSE);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(kShadowOffset, kShadowOffset);
    const EffectTerrain* ground = services_.ground ? services_.ground() : nullptr;
    const Point3D sun = services_.lightDirection ? services_.lightDirection() : Point3D(0.0f, -1.0f, 0.0f);
    for (const ForestTree* tree : node.items_) {
        const ForestTreeModel& model = modelOf(tree, detail_level);
        Matrix4 m = tree->matrix;
        swizzleModelMatrix(m);
        glPushMatrix();
        const float x = m.m[12], z = m.m[14];
        Point3D n(0.0f, 0.0f, 0.0f);
        float h = 0.0f;
        if (ground) {
            ground->getNormal(x, z, n);
            h = ground->getHeight(x, z);
        }
        h += kShadowLift;
        Point3D L = sun;
        // k grows from 0 for light along the normal to 1 for light along the ground. With n =
        // (0,1,0) and L.n = -0.2, k is 0.8, so 0.6 n is taken off and the vertical part becomes
        // -0.8 before unit(). This steepens light that points into the ground.
        const float k = 1.0f - std::fabs(L.dot(n));
        if (k > kGrazingLimit)
            L = (L - n * (2.0f * (k - kGrazingLimit))).unit();
        const Point3D Q(x, h, z);
        // L is the way the light travels, so for light from above P lies under the ground: the
        // default direction puts it 100 below Q. Lines from the tree to P run nearly along the
        // light, and w stays positive for vertices above the ground.
        const Point3D P = Q + L * kShadowLightDistance;
        multShadowProjection(P, Q, n);
        // The matrix multiplied last acts first: the vertex is placed in the world, then flattened
        // onto the ground.
        glMultMatrixf(m.m);
        {
            QB_PROFILE("ForestManager_RenderChunks");
            for (const RefPtr<GeoChunk>& chunk : model.chunks) {
                glColor4fv(kShadowColour);
                DrawGeoChunk(*chunk, VertexComponent::PositionBit);
            }
        }
        glPopMatrix();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // Resets the colour, since the shadow colour would otherwise carry over into the drawing that
    // follows.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void ForestManager::renderModels(const Node& node, int detail_level)
{
    // The effect begun last stays open across chunks and trees. Begin and End run when the effect
    // changes, so trees that share one effect cost a single pair.
    Effect* current = nullptr;
    for (const ForestTree* tree : node.items_) {
        const ForestTreeModel& model = modelOf(tree, detail_level);
        Matrix4 m = tree->matrix;
        swizzleModelMatrix(m);
        glPushMatrix();
        glMultMatrixf(m.m);
        {
            QB_PROFILE("ForestManager_RenderChunks");
            for (const RefPtr<GeoChunk>& chunk : model.chunks) {
                // A chunk without an effect is not drawn here, though it does cast a shadow.
                if (!chunk->effect_)
                    continue;
                if (chunk->effect_ != current) {
                    if (current)
                        current->End();
                    current = chunk->effect_;
                    current->Begin();
                }
                chunk->SetWorldMatrix(m);
                // A copy: the effect may write its own slots into the block it is given.
                const EffectParams params = chunk->params_;
                current->SetParams(params);
                current->Render(chunk.get());
            }
        }
        glPopMatrix();
    }
    // Closes the effect still open after the last tree; an empty cell never opened one.
    if (current)
        current->End();
}

void ForestManager::printCacheStatistics() const
{
    logOutput(LOG_DEBUG, "\n");
    logOutput(LOG_DEBUG, "ForestManager - Cache access statistics\n");
    logOutput(LOG_DEBUG, "---------------------------------------\n");
    for (int L = 0; L < kLevels; ++L) {
        const LevelStats& s = stats_[L];
        // A level without accesses shows 0 and avoids the division by zero. 45 hits in 60 accesses
        // print as 75.00%.
        const float rate = s.accesses > 0 ? 100.0f * static_cast<float>(s.hits) / static_cast<float>(s.accesses) : 0.0f;
        logOutput(LOG_DEBUG, "Level %d:  Access %d  Hits %2.2f%% (%d) \n", L, s.accesses, static_cast<double>(rate),
                  s.hits);
        logOutput(LOG_DEBUG, "           visible %d\n", static_cast<int>(inUse_[L].size()));
        logOutput(LOG_DEBUG, "           updates: invalid(%d) new ones(%d)  total(%d)\n", s.invalidated, s.newSlots,
                  s.invalidated + s.newSlots);
        logOutput(LOG_DEBUG, "           update in queue: %d\n", static_cast<int>(pending_[L].size()));
    }
    logOutput(LOG_DEBUG, "Visible per frame meshs: %d  impostored: %d\n", nearCount_, farCount_);
    logOutput(LOG_DEBUG, "Total No. Trees %d\n", treeCount_);
}

namespace {

// Every terrain built from now on grows its forest through this manager.
MadeTerrainForest makeForest()
{
    ForestManager* manager = new ForestManager;
    MadeTerrainForest made;
    made.holder = manager;
    made.forest = &manager->terrainView();
    made.manager = manager;
    return made;
}

// The constructor runs during static initialisation, so the maker is set before main begins. The
// order between source files is not fixed there, so setTerrainForestMaker must not depend on
// another file's constructed globals.
struct Registrar {
    Registrar() { setTerrainForestMaker(&makeForest); }
} g_registrar;

} // namespace
