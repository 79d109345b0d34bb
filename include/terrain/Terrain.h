#pragma once
// The terrain entity: the landscape of the loaded world. It owns the height field and its
// generator, the surface database, the ground's physic model, the normal and horizon textures,
// the colour ramps and effects the ground is drawn with, the wind sound and the fog-of-war map,
// and answers the ground queries every other part of the game asks (height, normal, surface kind,
// slope, ray picks).
//
// Life: construct, Init (allocates the 2049 x 2049 field, effects, ramps, switches), load (reads
// the height-field cache or generates the field and writes the cache, then builds the surface
// database, the physics ground and the textures); then FrameMove each tick and Render each frame.
// Main thread only. World positions: x and z horizontal, y up, the field centred on the origin.

#include "debug/Tweaker.h"
#include "entity/AbstractEntity.h"
#include "frostgui/core/Signal.h"
#include "gfx/EffectTools.h"
#include "sky/Enviro.h"
#include "terrain/TerrainForest.h"
#include "terrain/WorldTerrain.h"
#include "utils/Math3D.h"
#include "utils/Referenced.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AlphaGradient;
class CelGradient;
class ChunkLODTerrain;
class Effect;
class EnvironmentSoundlogic;
class ForestManager;
class HeightField;
class HeightFieldGenerator;
class Map;
class NxTerrainBlock;
class PhysicEngine;
class SnowTrailContainer;
class SnowTrailManager;
class StatusCallback;
class SurfaceDB;
class TerrainPhysicModel;
class TerrainProjection;
class Texture2;
struct DetailNoiseStruct;
struct TerrainStruct;

// Switches shared by every terrain (one copy for the program). Init copies the setup record's
// video options into shadows, ice and trails; the tuning panel edits query and trailsPasses.
struct TerrainSwitches {
    bool query = true;   // Terrain::pickRay casts rays ("tquery 1", "tquery 2")
    bool trails = true;  // snow-trail update and drawing
    bool shadows = true; // shadows projected onto the ground
    bool ice = true;     // the ice pass
    bool snowPass = true;
    bool map = true;
    // Three "Trails" integers of group "Aterrain": [1] gates the powder pass, [2] (with ice) the
    // ice pass; [0] is not read.
    int trailsPasses[3] = {1, 1, 1};
    // Where the shade ramp turns from the rock colour to white (share of the ramp).
    float bandSplit = 0.5f;
};
TerrainSwitches& terrainSwitches();

// Which passes Render draws under the switches.
struct TerrainRenderPasses {
    bool snow, powder, ice, trails, map, shadows;
};
TerrainRenderPasses terrainRenderPasses(const TerrainSwitches& switches);

class Terrain : public AbstractEntity, public Frost::SlotHolder, public WorldTerrain {
  public:
    static constexpr unsigned kFieldSize = 2049;
    static constexpr float kCellSize = 4.0f;
    static constexpr int kFogSize = 256;
    // The snow-trail grid's cells (metres): 64 x 64 of them over the 2049-vertex field.
    static constexpr float kTrailCellSize = 128.0f;

    // Builds the parts (surface database, level-of-detail renderer, geometry chunk map,
    // generator); needs a current GL context.
    Terrain();
    explicit Terrain(const std::string& name);
    ~Terrain() override;
    Terrain(const Terrain&) = delete;
    Terrain& operator=(const Terrain&) = delete;
    QB_ENTITY_TYPE(Terrain, "Terrain")

    // Creates the wind sound, a fresh 2049 x 2049 height field (replacing an earlier one), sizes
    // the geometry chunk map and the snow-trail grid to it, looks up the effects, builds the
    // colour ramps, loads the grain texture, registers the tuning values and copies the setup record's video options.
    // Needs a GL context and the registered effects.
    void Init(const char* name, float x, float y, float z) override;
    // Per frame: the snow, powder and ice passes over the chunks the last FrameMove selected,
    // then the snow trails (trails switch) and the geometry chunk map. Nothing before the field
    // is loaded.
    void Render() override;
    // Before the frame draws anything: the forest's impostors brought up to date for its view.
    void renderOffscreen() override;
    // Per tick (the scene runs it twice; a repetition changes nothing): the level-of-detail
    // threshold from the "terrain_detail" setting, the chunk selection, the snow trails' cull
    // (trails switch) and the map's cull against the camera, the wind sound.
    void FrameMove() override;
    // Per tick after the camera moved (the terrain follows the camera from construction on): the
    // forest's cull, near/far split and impostors.
    void followCamera(Matrix4 camera) override;

    // Fills the field of the terrain set: from its cache userdata/cache/<name>.hf (the player's,
    // written by an earlier load) or <media>cache/<name>.hf (shipped) when one reads back whole
    // and holds what the generator makes, otherwise by generating it and writing the player's
    // cache (the media folder is never written). Then builds the surface database, the physics ground
    // (replacing that of an earlier load) and the normal and horizon maps, and registers the
    // terrain with the effects and the physics height look-up. The status callback hears the
    // progress. A name that is not a safe file name is generated without a cache. True.
    bool load(const std::string& name, const TerrainStruct& terrainSet);
    // The world manager's call: its width and height are not used, the field keeps its size.
    bool load(const std::string& worldName, TerrainStruct& terrainSet, int width, int height) override;
    // Generates the field (all passes), then rebuilds the normal and horizon maps.
    void generate(const TerrainStruct& terrainSet);
    // Generates, computes the horizon layers, writes the cache file at path and rebuilds the
    // maps. False (logged, the field kept) when the file cannot be written.
    bool generateAndSave(const std::string& path, const TerrainStruct& terrainSet);
    // Editor passes on the present field. Each is followed by a rebuild of everything drawn or
    // collided with (horizon layers, surface database, physics ground, maps), and the caches of
    // the loaded terrain set are deleted, since they no longer match the field.
    void regenerate(const DetailNoiseStruct& noise);
    // The noises stamped in order with one rebuild at the end: the same field as regenerating
    // them one by one.
    void regenerate(const std::vector<DetailNoiseStruct>& noises);
    void regenerateContour(const TerrainStruct& terrainSet);
    void regenerateErosion(const TerrainStruct& terrainSet);
    void regenerateFiltering(const TerrainStruct& terrainSet);

    // Not owned; null = silent. Handed on to the field and the generator.
    void setStatusCallback(StatusCallback* callback) override;
    StatusCallback* getStatusCallback() const { return status_; }
    // Time of day (1) and lighting (7) refill the three cel gradients from the Enviro colours;
    // other notices are ignored.
    void onEnviroChange(Enviro::ENotifyProperty property);

    // Replaces the height field by an empty one of w x h vertices, 4 m apart (Init makes it
    // 2049 x 2049; tools and tests may use other sizes). Everything built from the old field is
    // rebuilt by the next load.
    void createHeightField(unsigned w, unsigned h);
    // Where the height-field caches live: the player's folder ("cache/" below it), read first
    // and the only one a load writes (a field it had to generate), and the media folder (its
    // "cache/"), the shipped defaults, only read. Empty = "userdata/" and the game's media folder.
    void setCacheFolders(const std::string& mediaDir, const std::string& userDir);

    // ---- queries (read only; positions off the field answer false or the stated default) ----
    // No field: 0 and true. Off the field (the far edges excluded): 0 and false. Otherwise the
    // height on the cell's triangle.
    bool getHeight(float x, float z, float& height) const;
    // As getHeight (false without a field); the normal is the stored one of the vertex at or
    // below-left of the point.
    bool getHeightAndNormal(float x, float z, float& height, Point3D& normal) const;
    // The far edges included; the stored normal of the vertex at or below-left of the point.
    bool getNormal(float x, float z, Point3D& normal) const;
    // The vertex nearest the centre line (truncation toward the middle): 0 snow, 1 rock, 2 ice.
    // kind is 0 when false.
    bool getSurfaceType(float x, float z, std::uint8_t& kind) const;
    // Also the share of equal kinds in the vertex's 5 x 5 neighbourhood.
    bool getSurfaceType(float x, float z, std::uint8_t& kind, float& share) const;
    // out[0] = horizon layer 1, out[1] = horizon layer 0 of that vertex (0..1).
    bool getMaterialWeights(float x, float z, float out[2]) const;
    // 0..1; 0 off the field.
    float getCurvature(float x, float z) const;
    // The height field's grid conversions (0, 0 without a field).
    void worldToGrid(float x, float z, int& col, int& row) const;
    void gridToWorld(int col, int row, float& x, float& z) const;
    // The world positions of the (2n)^2 vertices around the point, row by row: element
    // (i + n) * 2n + (j + n) for row offset i and column offset j in -n .. n - 1. Elements whose
    // vertex is off the field are left as they were. False (nothing written) off the field.
    bool getLocalPatch(float x, float z, int n, Point3D* out) const;
    // ray: direction x, y, z, then origin x, y, z. The first ground hit of a physics ray; false
    // with the query switch off, without physics or without a ground hit.
    bool pickRay(const float ray[6], Point3D& hit) const;
    // The fog-of-war map: 256 x 256 cells stretched over the field, 1.0 at the start. Positions
    // off the field read 1.0 and are not written.
    float getFogOfWar(float x, float z) const;
    void setFogOfWar(float x, float z, float value);
    // Lowers the fog in a disc of radius cells around the point (the third argument is unused).
    void clearFogOfWar(float x, float z, float unused, int radius);

    // The level-of-detail threshold in pixels (FrameMove sets it from the settings).
    float getLodThreshold() const;
    void setLodThreshold(float threshold);

    // ---- parts ----
    HeightField* getHeightField() const { return field_.get(); }
    ChunkLODTerrain* getLODTerrain() const { return lod_.get(); }
    Map* getMap() const { return map_.get(); }
    SurfaceDB* getSurfaceDB() const { return surfaceDB_.get(); }
    HeightFieldGenerator* getGenerator() const { return generator_.get(); }
    TerrainPhysicModel* getGroundModel() const { return ground_.get(); }
    Texture2* getNormalMap() const { return normalMap_.get(); }
    Texture2* getHorizonMap() const { return horizonMap_.get(); }
    // The surface map for the sun on the -x side (0) or the +x side (1): RGBA, the normal's x and
    // z as the normal map holds them, the horizon towards that side and the rock factor as the
    // horizon map holds them.
    Texture2* getSurfaceMap(int side) const { return surfaceMaps_[side == 0 ? 0 : 1].get(); }
    Texture2* getGrainTexture() const { return grain_.get(); }
    // The snow trails (made with the terrain; the grid is sized by Init, its slot count the setup
    // record's snow-trail detail). The terrain is also the courses' store of rider tracks while
    // it lives (the newest terrain's).
    SnowTrailManager* getSnowTrailManager() const { return trails_.get(); }
    SnowTrailContainer* getSnowTrailContainer() const { return trailGrid_.get(); }
    // The forest (made with the terrain, sized to the field by Init): the store of the forest
    // entities' trees.
    ForestManager* getForestManager() const { return forest_.manager; }
    // GL names of the five ramps (0 before Init): cel gradients 1 to 3, alpha gradients 1 and 2.
    unsigned int getCelGradientTexture(int i) const;
    unsigned int getAlphaGradientTexture(int i) const;
    Effect* getBaseEffect() const { return baseEffect_; }
    Effect* getIceEffect() const { return iceEffect_; }
    Effect* getPowderEffect() const { return powderEffect_; }
    // Shadows, decals and outlines on the ground (made with the terrain, asks the hub for scene
    // objects, shadow casters, the time of day and ground rays).
    TerrainProjection* getProjection() const { return projection_.get(); }
    // The collision block store, null unless a tool or test sets one (built on this terrain's
    // field; dropped when the field is replaced). FrameMove streams its blocks around the camera.
    NxTerrainBlock* getBlockStore() const { return blockStore_.get(); }
    void setBlockStore(std::unique_ptr<NxTerrainBlock> store);
    // The terrain as the effects see it (registered with EffectTools by load).
    const EffectTerrain* getEffectTerrain() const;

  private:
    class EffectView;
    class TrackStore;

    void construct();
    void fillLightBands();
    void fillShadeRamp();
    void fillTerrainColors();
    void registerTweakables();
    void statusText(const char* text) const;
    std::string mediaFolder() const;
    std::string userFolder() const;
    // Reads the first usable cache of name; true when the field holds it.
    bool readCache(const std::string& name);
    // Generation without the maps (the caller builds them).
    void generateField(const TerrainStruct& terrainSet);
    // Rebuilds the level-of-detail quadtree from the present field.
    void initLOD();
    bool writeCache(const std::string& path) const;
    void buildGround();
    void buildNormalMap();
    void buildHorizonMap();
    void rebuildAfterEdit();
    PhysicEngine* physics() const;
    void registerWithEngines();
    void unregisterFromEngines();
    // The fog cell of a position; false when it is off the map.
    bool fogCell(float x, float z, int& fx, int& fy) const;
    // The vertex of a position by truncation toward the centre; false off the field.
    bool centredVertex(float x, float z, unsigned& col, unsigned& row) const;
    // Local coordinates (metres from the first vertex).
    void toLocal(float x, float z, float& lx, float& lz) const;

    RefPtr<CelGradient> cel_[3];
    // The shade ramp's first texel as the texture holds it (8 bits a channel): the rock tint the
    // terrain program reads.
    Point3D rockTint_ = Point3D(1.0f, 1.0f, 1.0f);
    RefPtr<AlphaGradient> alpha_[2];
    RefPtr<Texture2> grain_;
    Effect* baseEffect_ = nullptr;
    Effect* iceEffect_ = nullptr;
    Effect* powderEffect_ = nullptr;
    std::unique_ptr<HeightField> field_;
    std::unique_ptr<NxTerrainBlock> blockStore_; // after field_: it reads the field
    std::unique_ptr<TerrainProjection> projection_;
    RefPtr<ChunkLODTerrain> lod_;
    bool lodReady_ = false; // the renderer holds the present field
    RefPtr<SurfaceDB> surfaceDB_;
    RefPtr<Map> map_;
    std::unique_ptr<HeightFieldGenerator> generator_;
    std::unique_ptr<EnvironmentSoundlogic> sound_;
    int fowMapSize_ = kFogSize;
    std::vector<float> fog_;
    RefPtr<TerrainPhysicModel> ground_;
    PhysicEngine* groundEngine_ = nullptr; // the engine the ground was added to
    RefPtr<Texture2> normalMap_;
    RefPtr<Texture2> horizonMap_;
    RefPtr<Texture2> surfaceMaps_[2];
    StatusCallback* status_ = nullptr;
    std::unique_ptr<EffectView> effectView_;
    RefPtr<SnowTrailManager> trails_;
    RefPtr<SnowTrailContainer> trailGrid_;
    MadeTerrainForest forest_;
    std::unique_ptr<TrackStore> trackStore_;
    std::string cacheName_; // the terrain set whose caches hold this field
    std::string mediaDir_;
    std::string userDir_;
    TweakableOwner tweakables_;
};

// ---- queries built on the terrain's (null allowed where stated) ----

// The mean of the normals at 5 x 5 points spacing apart around position (only points on the
// field count), normalised; (0, 1, 0) for a null terrain or when no point is on the field.
Point3D getAveragedTerrainNormal(const Terrain* terrain, const Point3D& position, float spacing);
// The horizontal downhill direction (unit); on flat ground three lines on standard output and
// (0, 1, 0).
Point3D queryMostSteepestDirection(const Terrain* terrain, const Point3D& position, float spacing);
// Puts position on the ground and returns a frame whose third axis points downhill and whose
// second is near the ground normal (no translation). Identity for a null terrain.
Matrix4 getSlopeFrame(const Terrain* terrain, Point3D& position);
// A frame whose second axis is the stored normal, translated to the ground point.
Matrix4 getNormalFrame(const Terrain* terrain, const Point3D& position);
// The highest ground point of a size x size square around position, sampled 1 m apart.
Point3D findHighestPoint(const Terrain* terrain, const Point3D& position, float size);
// True when the horizon of the point rises above the sun.
bool isInTerrainShadow(const Terrain* terrain, float x, float z);
