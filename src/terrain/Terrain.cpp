// The terrain entity's life: construction, Init (field, effects, colour ramps, switches), the
// reaction to the time of day, and the hand-over to the effects and the physics.
#include "terrain/Terrain.h"

#include "data/Course.h"
#include "entity/EntityFactory.h"
#include "gfx/Effect.h"
#include "gfx/EffectFactory.h"
#include "gfx/EffectParams.h"
#include "gfx/EffectSlots.h"
#include "gfx/Gradient.h"
#include "gfx/Texture.h"
#include "physic/PhysicEngine.h"
#include "services/ResourceEngine.h"
#include "services/SetupData.h"
#include "services/StatusCallback.h"
#include "sound/SoundLogic.h"
#include "terrain/ChunkLODTerrain.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFieldGenerator.h"
#include "terrain/Map.h"
#include "terrain/NxTerrainBlock.h"
#include "terrain/SnowTrailContainer.h"
#include "terrain/SnowTrailManager.h"
#include "terrain/SurfaceDB.h"
#include "terrain/TerrainPhysicModel.h"
#include "terrain/TerrainProjection.h"
#include "terrain/TerrainServices.h"
#include "utils/Log.h"
#include "utils/Profiler.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

QB_REGISTER_ENTITY(Terrain, "Terrain")

namespace {

// The world manager builds its terrain through this.
AbstractEntity* makeTerrain(const std::string& instanceName)
{
    return new Terrain(instanceName);
}

struct MakerRegistrar {
    MakerRegistrar() { setTerrainMaker(&makeTerrain); }
} g_makerRegistrar;

// The setup record's snow-trail detail (the grid's slot count) is read within these bounds.
constexpr int kMaxTrailSlots = 100;

// The terrain whose height look-up the physics engine holds (a newer terrain may have replaced it).
const Terrain* g_heightQueryOwner = nullptr;

// Fills every texel of a 32-texel ramp, alpha included; the shade ramp needs an alpha that the
// cel gradient's own fill always sets to 1.
void fillRamp(unsigned int texture, const AlphaGradient::FillCallback& callback)
{
    float texels[CelGradient::kTexels * 4];
    for (int i = 0; i < CelGradient::kTexels; ++i) {
        float* t = &texels[4 * i];
        t[0] = t[1] = t[2] = t[3] = 0.0f;
        callback(t[0], t[1], t[2], t[3], i, CelGradient::kTexels - 1);
    }
    glBindTexture(GL_TEXTURE_1D, texture);
    glTexSubImage1D(GL_TEXTURE_1D, 0, 0, CelGradient::kTexels, GL_RGBA, GL_FLOAT, texels);
    glBindTexture(GL_TEXTURE_1D, 0);
}

// What the projection asks of the running game: the scene's entities and shadow casters, the time
// of day and ground rays.
ProjectionServices hubProjectionServices()
{
    ProjectionServices s;
    s.findObject = [](const std::string& name) -> AbstractEntity* { return terrainServices().findObject(name); };
    s.shadowCasterCount = [] { return terrainServices().shadowCasterCount(); };
    s.shadowCasterName = [](int i) { return terrainServices().shadowCasterName(i); };
    s.lightDirection = [] {
        Enviro* enviro = Enviro::instance();
        return enviro ? enviro->getLightDirection() : Point3D(0.0f, -1.0f, 0.0f);
    };
    s.lightColour = [](float rgb[3]) {
        if (Enviro* enviro = Enviro::instance()) {
            float colours[9];
            enviro->getLightColors(colours);
            rgb[0] = colours[0], rgb[1] = colours[1], rgb[2] = colours[2];
        }
    };
    s.setShadowColour = [](float r, float g, float b) {
        if (Enviro* enviro = Enviro::instance())
            enviro->setShadowColor(r, g, b);
    };
    s.groundBelow = [](float x, float y, float z, float& height) {
        PhysicEngine* engine = terrainServices().physics();
        if (!engine)
            return false;
        engine->Raycast(x, y, z, 0.0f, -1.0f, 0.0f);
        Point3D hit;
        float distance = 0.0f;
        if (!engine->GetRaycastHit(PHYSIC_OBJECT_GROUND, hit, distance))
            return false;
        height = hit.y;
        return true;
    };
    return s;
}

} // namespace

TerrainSwitches& terrainSwitches()
{
    static TerrainSwitches switches;
    return switches;
}

// What the effects ask of the ground.
class Terrain::EffectView : public EffectTerrain {
  public:
    explicit EffectView(const Terrain& terrain) : terrain_(terrain) {}
    float getHeight(float x, float z) const override
    {
        float h = 0.0f;
        terrain_.getHeight(x, z, h);
        return h;
    }
    void getNormal(float x, float z, Point3D& out) const override { terrain_.getNormal(x, z, out); }
    void getMaterialWeights(float x, float z, float out[2]) const override
    {
        if (!terrain_.getMaterialWeights(x, z, out))
            out[0] = out[1] = 0.0f;
    }
    BoundingBox getHeightFieldBounds() const override
    {
        BoundingBox box;
        if (const HeightField* f = terrain_.getHeightField()) {
            box.min = f->getBoundsMin();
            box.max = f->getBoundsMax();
        }
        return box;
    }

  private:
    const Terrain& terrain_;
};

// The courses' rider tracks live in the snow trails.
class Terrain::TrackStore : public RiderTrackStore {
  public:
    explicit TrackStore(SnowTrailManager& trails) : trails_(trails) {}
    int loadTrack(const std::string& path) override
    {
        const SnowTrack* track = trails_.loadTrack(path);
        return track ? static_cast<int>(track->getId()) : -1;
    }
    // A course hides its track: the slot's triangles go, then the track.
    void releaseTrack(int id) override
    {
        if (SnowTrack* track = trails_.findTrack(id)) {
            trails_.clearTrack(track->getSlot());
            trails_.releaseTrack(track);
        }
    }

  private:
    SnowTrailManager& trails_;
};

Terrain::Terrain() : AbstractEntity("terrain")
{
    construct();
}

Terrain::Terrain(const std::string& name) : AbstractEntity(name)
{
    construct();
}

void Terrain::construct()
{
    Matrix4::setIdentity(getTranslation());
    Matrix4::setIdentity(getRotation());
    projection_ = std::make_unique<TerrainProjection>(this, hubProjectionServices());
    // The ramps follow the clock: every advance (and a lighting notice) refills them.
    if (Enviro* enviro = Enviro::instance())
        enviro->connect(this, &Terrain::onEnviroChange);
    surfaceDB_ = new SurfaceDB;
    lod_ = new ChunkLODTerrain;
    map_ = new Map;
    generator_ = std::make_unique<HeightFieldGenerator>();
    fog_.assign(std::size_t(fowMapSize_) * fowMapSize_, 1.0f);
    effectView_ = std::make_unique<EffectView>(*this);
    trails_ = new SnowTrailManager;
    trailGrid_ = new SnowTrailContainer;
    trails_->attachContainer(trailGrid_.get());
    trackStore_ = std::make_unique<TrackStore>(*trails_);
    setRiderTrackStore(trackStore_.get());
    forest_ = makeTerrainForest();
    // The scene calls followCamera only for entities that ask for it: the forest needs it.
    setFollowsCamera(true);
}

Terrain::~Terrain()
{
    blockStore_.reset();
    projection_.reset();
    unregisterFromEngines();
    if (getRiderTrackStore() == trackStore_.get())
        setRiderTrackStore(nullptr);
}

void Terrain::setBlockStore(std::unique_ptr<NxTerrainBlock> store)
{
    blockStore_ = std::move(store);
}

void Terrain::registerWithEngines()
{
    if (EffectTools* tools = EffectTools::instance())
        tools->SetTerrain(effectView_.get());
    if (PhysicEngine* engine = physics()) {
        engine->setTerrainHeightQuery([this](float x, float z, float& h) { return getHeight(x, z, h); });
        g_heightQueryOwner = this;
    }
}

void Terrain::unregisterFromEngines()
{
    // Only what is still ours: a newer terrain may have taken the effects and the physics over.
    if (EffectTools* tools = EffectTools::instance())
        if (tools->GetTerrain() == effectView_.get())
            tools->SetTerrain(nullptr);
    PhysicEngine* engine = physics();
    if (g_heightQueryOwner == this) {
        if (engine)
            engine->setTerrainHeightQuery(nullptr);
        g_heightQueryOwner = nullptr;
    }
    // The ground's owner is this entity: it must not outlive it in the scene, and the next
    // terrain brings its own ground.
    if (ground_ && engine && engine == groundEngine_)
        engine->RemoveModel(ground_.get());
    ground_ = nullptr;
    groundEngine_ = nullptr;
}

PhysicEngine* Terrain::physics() const
{
    return terrainServices().physics();
}

void Terrain::Init(const char*, float, float, float)
{
    sound_ = std::make_unique<EnvironmentSoundlogic>();
    sound_->init();

    createHeightField(kFieldSize, kFieldSize);

    map_->init(field_->getExtentX(), field_->getExtentZ());
    {
        int slots = theSetupData().snowTrailDetail;
        slots = slots < 0 ? 0 : (slots > kMaxTrailSlots ? kMaxTrailSlots : slots);
        const float width = float(field_->getWidth() - 1) * kCellSize;
        const float depth = float(field_->getHeight() - 1) * kCellSize;
        if (forest_.forest)
            forest_.forest->init(getPosition(), width, depth);
        trailGrid_->init(static_cast<unsigned>(slots), Point3D(0.0f, 0.0f, 0.0f), width, depth, kTrailCellSize,
                         kTrailCellSize);
    }

    iceEffect_ = fx::Get("Ice");
    baseEffect_ = fx::Get("TerrainBase");
    powderEffect_ = fx::Get("PowderEffect");
    {
        QB_PROFILE("Terrain_Render_Computeambient");
        const Point3D day = Enviro::instance()->getDaylightColor();
        baseEffect_->GetParams().Set(EffectSlot::kDaylightColour, RGBA_float{day.x, day.y, day.z, 1.0f});
    }

    for (RefPtr<CelGradient>& c : cel_)
        c = new CelGradient(GL_NEAREST);
    for (RefPtr<AlphaGradient>& a : alpha_)
        a = new AlphaGradient;

    grain_ = nullptr;
    if (ResourceEngine* resources = ResourceEngine::instance())
        grain_ = dynamic_cast<Texture2*>(resources->getResourceWithArgs("terrain/grain.png", 0, 1, std::string()));
    if (grain_) {
        grain_->SetMagFilter(Texture::Linear);
        grain_->SetMinFilter(Texture::Linear);
        grain_->SetWrapMode(Texture::Repeat);
    } else {
        logMessage(LOG_ERROR, "Terrain: cannot load terrain/grain.png; the powder is drawn without grain");
    }

    TerrainSwitches& s = terrainSwitches();
    s.bandSplit = 0.5f;
    fillShadeRamp();
    fillLightBands();
    fillShadeRamp();
    fillTerrainColors();

    registerTweakables();

    const setupdata& setup = theSetupData();
    s.shadows = setup.shadowsEnabled;
    s.ice = setup.iceEnabled;
    s.trails = setup.trailsEnabled;
}

void Terrain::registerTweakables()
{
    // Init may run again: one registration each.
    Tweaker::instance()->removeOwner(&tweakables_);
    TerrainSwitches& s = terrainSwitches();
    tweakables_.add("tquery 1", &s.query, false, true, true, "General");
    tweakables_.add("tquery 2", &s.query, false, true, true, "General");
    for (int& pass : s.trailsPasses)
        tweakables_.add("Trails", &pass, 0, 1, 1, "Aterrain");
}

void Terrain::fillLightBands()
{
    float light[9];
    Enviro::instance()->getLightColors(light);
    cel_[1]->fill([&light](float& r, float& g, float& b, int i, int) {
        const float* c = i < 6 ? &light[6] : (i < 20 ? &light[3] : &light[0]);
        r = c[0];
        g = c[1];
        b = c[2];
    });
    glBindTexture(GL_TEXTURE_1D, 0);
}

void Terrain::fillShadeRamp()
{
    float colours[9];
    Enviro::instance()->getTerrainColors(colours);
    const float split = terrainSwitches().bandSplit;
    fillRamp(cel_[2]->getTexture(), [&](float& r, float& g, float& b, float& a, int i, int last) {
        if (float(last) * split > float(i)) {
            r = colours[0];
            g = colours[1];
            b = colours[2];
            a = 0.5f;
        } else {
            r = g = b = 1.0f;
            a = 0.0f;
        }
        if (i == 0) {
            // What the 8-bit texel holds (the nearest byte).
            const auto stored = [](float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f; };
            rockTint_ = Point3D(stored(r), stored(g), stored(b));
        }
    });
}

void Terrain::fillTerrainColors()
{
    float c[9];
    Enviro::instance()->getTerrainColors(c);
    cel_[0]->setColors(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]);
}

void Terrain::onEnviroChange(Enviro::ENotifyProperty property)
{
    if (property != Enviro::Time && property != Enviro::Lighting)
        return;
    if (!cel_[0])
        return; // before Init there is nothing to refill
    fillLightBands();
    fillShadeRamp();
    fillTerrainColors();
}

void Terrain::setStatusCallback(StatusCallback* callback)
{
    status_ = callback;
    if (field_)
        field_->setStatusCallback(callback);
    generator_->setStatusCallback(callback);
}

void Terrain::statusText(const char* text) const
{
    if (status_)
        status_->setStatusText(text);
}

void Terrain::createHeightField(unsigned w, unsigned h)
{
    // The renderer must not draw from the old field, which goes now.
    lodReady_ = false;
    lod_->renderList.clear();
    // The block store's blocks are cut from the old field.
    blockStore_.reset();
    field_ = std::make_unique<HeightField>(w, h);
    field_->setStatusCallback(status_);
    field_->setCellSize(kCellSize);
}

void Terrain::setCacheFolders(const std::string& mediaDir, const std::string& userDir)
{
    mediaDir_ = mediaDir;
    userDir_ = userDir;
}

std::string Terrain::mediaFolder() const
{
    if (!mediaDir_.empty())
        return mediaDir_;
    // The game's media folder is the resource engine's; without one, the folder beside the game's.
    ResourceEngine* resources = ResourceEngine::instance();
    return resources ? resources->getMediaPath() : "../Media/";
}

std::string Terrain::userFolder() const
{
    return userDir_.empty() ? std::string("userdata/") : userDir_;
}

const EffectTerrain* Terrain::getEffectTerrain() const
{
    return effectView_.get();
}

unsigned int Terrain::getCelGradientTexture(int i) const
{
    return (i >= 1 && i <= 3 && cel_[i - 1]) ? cel_[i - 1]->getTexture() : 0u;
}

unsigned int Terrain::getAlphaGradientTexture(int i) const
{
    return (i >= 1 && i <= 2 && alpha_[i - 1]) ? alpha_[i - 1]->getTexture() : 0u;
}

float Terrain::getLodThreshold() const
{
    return lod_->lodThreshold;
}

void Terrain::setLodThreshold(float threshold)
{
    lod_->lodThreshold = threshold;
}
