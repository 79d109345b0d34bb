// The terrain's per-tick and per-frame work: the level-of-detail selection and the map's cull
// against the camera, and the snow, powder and ice passes over the selected chunks.
#include "terrain/Terrain.h"

#include "gfx/Effect.h"
#include "gfx/EffectParams.h"
#include "gfx/EffectSlots.h"
#include "gfx/SceneView.h"
#include "gfx/Texture.h"
#include "gfx/effects/TerrainBase.h"
#include "services/Settings.h"
#include "sound/SoundLogic.h"
#include "terrain/ChunkLODTerrain.h"
#include "terrain/Map.h"
#include "terrain/NxTerrainBlock.h"
#include "terrain/SnowTrailManager.h"
#include "terrain/TerrainProjection.h"
#include "terrain/TerrainServices.h"
#include "utils/Assert.h"
#include "utils/Profiler.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The base effect's texture slots.
constexpr int kHorizonMapSlot = 6;
constexpr int kNormalMapSlot = 17;
// The powder effect's grain texture and the ice effect's gradient.
constexpr int kPowderTextureSlot = 5;
constexpr int kIceGradientSlot = 26;

// The powder program fades the powder out between 50 and sqrt(50^2 + 50^2) = 70.7 m from the eye
// (PowderEffect, Powder.vp); farther patches would multiply the ground by exactly white. The
// margin covers the half cell a node's box lies off its vertices.
constexpr float kPowderReach = 75.0f;
// A pixel of the powder pass deeper than this in the view lies on a triangle whose corners are all
// farther from the eye than the powder's fade (a point's view depth never exceeds its distance,
// and a corner lies at most one edge from the pixel: 5.7 m on the finest grid, 20 m down a skirt):
// it multiplies the ground by exactly white. Clipped there, the software renderer does not shade
// them; seen low over a slope most of the nearest chunks' screen lies beyond.
constexpr float kPowderClipDepth = 70.8f + 21.0f;

// Clips away what lies deeper in the view than depth, while it lives (user clip plane 0).
class ClipBeyondDepth {
  public:
    explicit ClipBeyondDepth(float depth)
    {
        // In eye coordinates (looking down -z): keep z + depth >= 0.
        const GLdouble plane[4] = {0.0, 0.0, 1.0, depth};
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glClipPlane(GL_CLIP_PLANE0, plane);
        glPopMatrix();
        glEnable(GL_CLIP_PLANE0);
    }
    ~ClipBeyondDepth() { glDisable(GL_CLIP_PLANE0); }
    ClipBeyondDepth(const ClipBeyondDepth&) = delete;
    ClipBeyondDepth& operator=(const ClipBeyondDepth&) = delete;
};

SceneView* currentCamera()
{
    return terrainServices().camera();
}

// Distance in x and z from the eye to a node's box, 0 inside: no vertex of the patch (skirt and
// morph only move vertices up and down) lies nearer.
float groundDistance(const BoundingBox& box, const Point3D& eye)
{
    const float dx = std::max({box.min.x - eye.x, eye.x - box.max.x, 0.0f});
    const float dz = std::max({box.min.z - eye.z, eye.z - box.max.z, 0.0f});
    return std::sqrt(dx * dx + dz * dz);
}

struct DrawItem {
    float distance;
    TerrainChunk* chunk;
};

// The selected chunks with their distances from the eye, nearest first: the ground is opaque,
// and drawn front to back most hidden pixels fail the depth test before they are shaded (the
// software renderer skips whole blocks). Without a camera, the selection's order at distance 0.
std::vector<DrawItem> drawOrder(const ChunkLODTerrain& lod, const SceneView* camera)
{
    const std::vector<TerrainChunk*>& slots = lod.renderList;
    const std::vector<QuadTreeNode*>& nodes = lod.getVisibleNodes();
    std::vector<DrawItem> items;
    items.reserve(slots.size());
    const bool placed = camera && nodes.size() == slots.size();
    const Point3D eye = camera ? camera->getEyePosition() : Point3D();
    for (std::size_t i = 0; i < slots.size(); ++i)
        items.push_back({placed ? groundDistance(nodes[i]->box, eye) : 0.0f, slots[i]});
    if (placed)
        std::stable_sort(items.begin(), items.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
    return items;
}

} // namespace

TerrainRenderPasses terrainRenderPasses(const TerrainSwitches& s)
{
    TerrainRenderPasses p;
    p.snow = s.snowPass;
    p.powder = s.trailsPasses[1] != 0;
    p.ice = s.ice && s.trailsPasses[2] != 0;
    p.trails = s.trails;
    p.map = s.map;
    p.shadows = s.shadows;
    return p;
}

void Terrain::FrameMove()
{
    // The scene runs this once per update, after its camera has moved; each step only brings its
    // part up to date with that camera, so running it again changes nothing.
    QB_PROFILE("Terrain_FrameMove");
    SceneView* camera = currentCamera();
    {
        QB_PROFILE("Terrain_FrameMove_NxUpdate");
        // In play the ground is one height-field shape and no block store is set.
        if (blockStore_ && camera) {
            const Point3D eye = camera->getEyePosition();
            blockStore_->update(Point3D(eye.x, 0.0f, eye.z));
        }
    }
    {
        QB_PROFILE("Terrain_FrameMove_LOD");
        float detail = 0.0f;
        const Settings* settings = Settings::instance();
        if (settings && settings->isChanged() && settings->getFloat("terrain_detail", detail)) {
            detail = detail > 1.0f ? 1.0f : (detail >= 0.0f ? detail : 0.0f); // NaN counts as 0
            lod_->lodThreshold = 10.0f * (1.0f - detail) + 5.0f * detail;
        }
        if (lodReady_)
            lod_->update(camera);
    }
    if (terrainSwitches().trails)
        trails_->update(camera);
    {
        QB_PROFILE("Terrain_FrameMove_Map");
        if (camera)
            map_->update(camera);
    }
    {
        QB_PROFILE("Terrain_FrameMove_Material");
    }
    if (sound_)
        sound_->update(nullptr);
}

void Terrain::followCamera(Matrix4)
{
    if (forest_.forest)
        forest_.forest->Update(currentCamera());
}

void Terrain::renderOffscreen()
{
    if (lodReady_ && baseEffect_ && forest_.forest)
        forest_.forest->renderOffscreen();
}

void Terrain::Render()
{
    QB_PROFILE("Terrain_Render");
    if (!lodReady_ || !baseEffect_)
        return;
    const std::vector<TerrainChunk*> slots = lod_->renderList;
    const std::vector<DrawItem> nearFirst = drawOrder(*lod_, currentCamera());
    if (EffectTools* tools = EffectTools::instance()) {
        tools->SetTerrainCelTexture(getCelGradientTexture(2));
        tools->SetTerrainCelTypeTexture(getCelGradientTexture(3));
        tools->SetTerrainRockTint(rockTint_);
    }
    glDepthMask(GL_TRUE);
    const TerrainRenderPasses passes = terrainRenderPasses(terrainSwitches());
    const unsigned int normalMap = normalMap_ ? normalMap_->GetName() : 0u;
    const unsigned int horizonMap = horizonMap_ ? horizonMap_->GetName() : 0u;
    const unsigned int surfaceMaps[2] = {surfaceMaps_[0] ? surfaceMaps_[0]->GetName() : 0u,
                                         surfaceMaps_[1] ? surfaceMaps_[1]->GetName() : 0u};
    const auto setMaps = [&](EffectParams& params) {
        params.Set(kNormalMapSlot, normalMap);
        params.Set(kHorizonMapSlot, horizonMap);
        params.Set(EffectSlot::kTerrainSurfaceMinusX, surfaceMaps[0]);
        params.Set(EffectSlot::kTerrainSurfacePlusX, surfaceMaps[1]);
    };

    // The ground's programs lay the powder themselves where they can: the patches in its reach are
    // then drawn once instead of twice (the powder pass multiplied the finished ground, at the
    // cost of rasterising, depth testing and blending those patches again).
    const auto* perPixel =
        dynamic_cast<const terrainshader::PerPixel_GLSL_Technique*>(baseEffect_->GetCurrentTechnique());
    const bool powderInGround = passes.snow && passes.powder && grain_ && perPixel && perPixel->DrawsPowder();
    const auto inPowderReach = [](const DrawItem& item) {
        return item.distance < kPowderReach && item.chunk->isFinest;
    };

    if (passes.snow) {
        QB_PROFILE("Terrain_Render_SnowFXPass");
        setMaps(baseEffect_->GetParams());
        baseEffect_->GetParams().Set(EffectSlot::kTerrainPowderGrain, powderInGround ? grain_->GetName() : 0u);
        baseEffect_->Begin();
        // Each patch in two parts: the cells that show no rock with the snow-only program, then
        // the rest. Rock is a small share of the mountain, and the rock texture's two lookups
        // were most of the ground's shading; where no rock shows both programs draw the same.
        // Every patch's snow first, then every patch's rock, each nearest first: the program
        // changes twice a frame, not twice a patch (each change costs the software renderer a
        // state validation).
        for (const bool rock : {false, true}) {
            for (const DrawItem& item : nearFirst) {
                TerrainChunk* chunk = item.chunk;
                QB_ASSERT(chunk);
                QB_ASSERT(chunk->vb_.valid());
                GeoChunk* part = rock ? chunk->rockGeo_.get() : chunk->snowGeo_.get();
                if (part->first_ == part->last_)
                    continue;
                setMaps(part->params_);
                part->params_.Set(EffectSlot::kTerrainPowder, powderInGround && inPowderReach(item));
                baseEffect_->SetParams(part->params_);
                baseEffect_->Render(part);
                glDepthMask(GL_TRUE);
            }
        }
        baseEffect_->End();
        // The sky and the ground go to the renderer's threads now, while the rest of the scene
        // is issued: they are most of the frame's pixels.
        glFlush();
    }

    if (passes.powder && !powderInGround) {
        QB_PROFILE("Terrain_Render_PowderFXPass");
        powderEffect_->GetParams().Set(kPowderTextureSlot, grain_ ? grain_->GetName() : 0u);
        powderEffect_->Begin();
        glDepthMask(GL_FALSE);
        const ClipBeyondDepth clip(kPowderClipDepth);
        for (const DrawItem& item : nearFirst) {
            if (item.distance >= kPowderReach)
                break; // the rest lie farther
            QB_ASSERT(item.chunk);
            QB_ASSERT(item.chunk->vb_.valid());
            if (inPowderReach(item))
                powderEffect_->Render(item.chunk->terrainGeo_.get());
        }
        powderEffect_->End();
    }

    // The ice lies exactly on the ground it covers: pulled toward the eye so that it wins.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-6.0f, -1.0f);
    if (passes.ice) {
        QB_PROFILE("Terrain_Render_IceFXPass");
        iceEffect_->GetParams().Set(kIceGradientSlot, getCelGradientTexture(2));
        iceEffect_->Begin();
        glDepthMask(GL_FALSE);
        for (TerrainChunk* chunk : slots) {
            QB_ASSERT(chunk);
            QB_ASSERT(chunk->vb_.valid());
            if (chunk->hasIce)
                iceEffect_->Render(chunk->iceGeo_.get());
        }
        iceEffect_->End();
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // The powder pass leaves depth writes off when the ice pass does not run; what is drawn after
    // the terrain needs them.
    glDepthMask(GL_TRUE);

    {
        QB_PROFILE("Terrain_RenderTrails");
        if (passes.trails)
            trails_->render();
    }
    {
        QB_PROFILE("Terrain_RenderMap");
        if (passes.map)
            map_->render(0);
    }
    if (forest_.forest)
        forest_.forest->render();
    if (passes.shadows) {
        QB_PROFILE("Terrain_Render_Shadow");
        ProjectionServices& services = projection_->services();
        if (services.shadowCasterCount && services.shadowCasterCount() > 0)
            projection_->CreateLocalPatch();
    }
}
