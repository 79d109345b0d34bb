/*
 * Gives the helicopter code one replaceable table of functions for what it asks of the game, and
 * holds the model loader, rotor images and rotor wash that such a table can hand out. The table is
 * built on first use, by an installed maker or else from built-in answers that find nothing.
 * Installing a maker refills the same object, so references to it stay valid and see the new
 * functions.
 */
#include "heli/HeliServices.h"

#include "gfx/SceneView.h"
#include "gfx/Texture.h"
#include "mesh/Cal3DObject.h"
#include "mesh/MeshServices.h"
#include "particles/ParticleSystem.h"
#include "particles/Whirl.h"
#include "physic/PhysicEngine.h"
#include "services/ModelConfig.h"
#include "terrain/Terrain.h"
#include "utils/FileKind.h"

#include <cstdio>
#include <fstream>
#include <memory>

namespace {

constexpr int kGroundWhirlParticles = 200;
constexpr int kCloudWhirlParticles = 500;
constexpr int kDoorFigureHiddenMeshA = 1;
constexpr int kDoorFigureHiddenMeshB = 2;
constexpr float kWhirlRadius = 4.0f;

// The rotor wash of the particle library: a ground whirl of points and a powder cloud of quads.
class ParticleDownwash : public HeliDownwash {
  public:
    ParticleDownwash()
        : groundSystem_(kGroundWhirlParticles, ParticleSystem::Points),
          cloudSystem_(kCloudWhirlParticles, ParticleSystem::Quads)
    {
        groundSystem_.setUpdater(&ground_);
        cloudSystem_.setUpdater(&cloud_);
    }
    // The helicopter calls this on each tick within reach of the ground, not just once, so the
    // whirls follow the spot below it.
    void start(const Point3D& at, float height) override
    {
        ground_.Start(at.x, at.y, at.z, height, kWhirlRadius);
        cloud_.Start(at.x, at.y, at.z, height, kWhirlRadius);
    }
    void stop() override
    {
        ground_.Stop();
        cloud_.Stop();
    }
    void update() override
    {
        groundSystem_.update();
        cloudSystem_.update();
    }
    void render() override
    {
        cloudSystem_.render();
        groundSystem_.render();
    }

  private:
    // Declared before the systems: the systems go first.
    CWhirl ground_;
    CCloudWhirl cloud_;
    ParticleSystem groundSystem_;
    ParticleSystem cloudSystem_;
};

} // namespace

Texture* heliRotorStandIn(int i)
{
    static RefPtr<Texture> images[9];
    static bool tried[9] = {};
    if (i < 0 || i >= 9)
        return nullptr;
    // An image is looked up once per index, and a failed lookup is remembered as null. While no
    // texture service is set the index stays untried, so a later call can still succeed.
    if (!tried[i] && meshServices().texture) {
        tried[i] = true;
        char name[48];
        std::snprintf(name, sizeof name, "cal/material/rotorblur%d.png", i);
        images[i] = dynamic_cast<Texture*>(meshServices().texture(name));
    }
    return images[i].get();
}

HeliDownwash* makeParticleDownwash()
{
    return new ParticleDownwash;
}

RefPtr<Cal3DObject> loadHeliModel(const std::string& name, HeliModelKind kind)
{
    ModelConfig* config = ModelConfig::instance();
    std::unique_ptr<ModelConfig> local;
    // Without a shared configuration a private one serves this call; it is held outside the block
    // so that config stays valid through the loop below.
    if (!config) {
        local.reset(new ModelConfig);
        local->setMediaDir(meshServices().mediaDir());
        config = local.get();
    }
    // The door figure is optional: without its file the helicopter flies without it.
    if (kind == HeliModelKind::DoorFigure &&
        !isReadableFileKind(meshServices().mediaDir() + "cal/" + name + ".cfg", "Model configuration file"))
        return RefPtr<Cal3DObject>();
    RefPtr<Cal3DObject> model(new Cal3DObject(name));
    if (kind != HeliModelKind::Bare)
        config->init(name);
    // A bare model gets set 0 in each slot and never reads the configuration, which was not
    // initialised for it.
    for (int set = 0; set < ModelConfig::kSlots; ++set) {
        model->AssignMaterialSet(set, kind == HeliModelKind::Bare ? 0 : config->getValue(set));
        // Repeated on each pass because passes 1 and 2 have just written the configured sets into
        // these same slots; the last word must be kNone.
        if (kind == HeliModelKind::DoorFigure) {
            // The door figure leaves its meshes 1 and 2 out, whatever the configuration says.
            model->AssignMaterialSet(kDoorFigureHiddenMeshA, Cal3DObject::kNone);
            model->AssignMaterialSet(kDoorFigureHiddenMeshB, Cal3DObject::kNone);
        }
    }
    model->Load(kind == HeliModelKind::DoorFigure, 1.0f);
    if (kind == HeliModelKind::Board)
        model->UpdateMaterials();
    return model;
}

namespace {

// Null selects the built-in answers. It is constant-initialised, so it is already valid if another
// static initialiser installs a maker.
HeliServices (*g_installed)() = nullptr;

// The answers without a running game: no physics, no entities, no ground, no models.
HeliServices ownServices()
{
    HeliServices s;
    s.physics = []() -> PhysicEngine* { return nullptr; };
    s.findEntity = [](const std::string&) -> AbstractEntity* { return nullptr; };
    s.hasTerrain = [] { return false; };
    // The ground queries return false and leave their output arguments alone, so callers must give
    // those a usable value beforehand.
    s.groundHeight = [](float, float, float&) { return false; };
    s.groundNormal = [](float, float, Point3D&) { return false; };
    s.steepestDescent = [](const Point3D& p, float spacing) { return queryMostSteepestDirection(nullptr, p, spacing); };
    s.groundBelow = [](const Point3D&, Point3D&, float&) { return false; };
    s.updateInterval = [] { return 8; };
    s.loadModel = [](const std::string&, HeliModelKind) { return RefPtr<Cal3DObject>(); };
    s.makeDownwash = []() -> HeliDownwash* { return nullptr; };
    s.rotorImage = [](int) -> Texture* { return nullptr; };
    s.physicsDebugView = [] { return false; };
    s.cameraMatrix = [] { return Matrix4(); };
    return s;
}

HeliServices defaults()
{
    return g_installed ? g_installed() : ownServices();
}

} // namespace

HeliServices& heliServices()
{
    // Built on the first call, with whatever maker is installed by then.
    static HeliServices services = defaults();
    return services;
}

void resetHeliServices()
{
    heliServices() = defaults();
}

void installHeliServices(HeliServices (*make)())
{
    // The maker must be stored before the reset, which reads it. If the table did not exist yet,
    // make runs twice, once to build it and once to refill it. A null make brings the built-in
    // answers back.
    g_installed = make;
    resetHeliServices();
}
