#include "rider/RiderServices.h"

#include "avalanche/AvalancheSystemEntity.h"
#include "mesh/AnimManager.h"
#include "mesh/Cal3DObject.h"
#include "mesh/MeshServices.h"
#include "rider/RiderAnimPlayer.h"
#include "rider/RiderSnowMarks.h"
#include "services/MessageQueue.h"
#include "services/ModelConfig.h"
#include "services/SetupData.h"
#include "utils/Log.h"

#include <cstdint>
#include <memory>

void RiderHud::setMessageText(const std::string& text)
{
    logMessage(LOG_PROGRESS, "HUD: %s", text.c_str());
}

void RiderHud::showTrickText(const std::string& text, int milliseconds)
{
    logMessage(LOG_PROGRESS, "HUD: %s (%d ms)", text.c_str(), milliseconds);
}

void RiderHud::hideInfo2Liner()
{
    logMessage(LOG_PROGRESS, "HUD: hide two-line box");
}

namespace {
// The rider's model shows the first twelve mesh slots of its configuration.
constexpr int kRiderMeshSlots = 12;

// The model's animation manager behind the rider's player seam: a request sets the type and the
// ten control values and plays them; each tick plays the current choice again, as the manager's
// rules expect to be called every tick.
class ModelAnimPlayer : public RiderAnimPlayer {
  public:
    explicit ModelAnimPlayer(Cal3DObject* model) : manager_(model) {}
    void request(int animationId, int playLength, const float (&record)[kRecordSize]) override
    {
        (void)playLength; // the manager's clips carry their own lengths
        static_assert(kRecordSize == AnimManager::kControlCount, "one control value per record entry");
        manager_.type_ = animationId;
        manager_.SetControls(record);
        manager_.PlayAnimation();
    }
    void tick() override { manager_.PlayAnimation(); }

  private:
    AnimManager manager_;
};
} // namespace

RefPtr<Cal3DObject> loadRiderModel(const std::string& name)
{
    ModelConfig* config = ModelConfig::instance();
    std::unique_ptr<ModelConfig> local;
    if (!config) {
        local.reset(new ModelConfig);
        local->setMediaDir(meshServices().mediaDir());
        config = local.get();
    }
    RefPtr<Cal3DObject> model(new Cal3DObject(name));
    config->init(name);
    for (int slot = 0; slot < kRiderMeshSlots; ++slot)
        model->AssignMaterialSet(slot, config->getValue(slot));
    model->Load(true, 1.0f);
    return model;
}

namespace {

// The board's snow sprays go to the world's spray entity; the track nodes already went into the
// rider's own tracks.
class SpraySnowMarks : public RiderSnowMarks {
  public:
    void spraySurface(int, const Point3D& at, float driftFactor, float steer, const Point3D& velocity) override
    {
        if (AvalancheSystemEntity* sprays = AvalancheSystemEntity::instance())
            sprays->spraySurface(driftFactor, steer, velocity, at);
    }
};

RiderServices (*g_installed)() = nullptr;

RiderServices defaults()
{
    return g_installed ? g_installed() : ownRiderServices();
}

} // namespace

RiderServices ownRiderServices()
{
    static RiderHud loggedHud;
    static SpraySnowMarks sprays;
    RiderServices s;
    s.physics = []() -> PhysicEngine* { return nullptr; };
    s.findEntity = [](const std::string&) -> AbstractEntity* { return nullptr; };
    s.hasTerrain = [] { return false; };
    s.groundHeight = [](float, float, float& height) {
        height = 0.0f;
        return false;
    };
    s.groundNormal = [](float, float, Point3D&) { return false; };
    s.surfaceType = [](float, float, int&, float&) { return false; };
    s.updateInterval = [] { return 8; };
    s.gameTicks = [] { return 0; };
    s.snowTrails = []() -> SnowTrailManager* { return nullptr; };
    s.setupConfigName = [] { return theSetupData().meshConfigName; };
    s.findConfiguration = [](const std::string&) -> RiderConfiguration* { return nullptr; };
    s.postMessage = [](GSMessage* message) { RefPtr<GSMessage> dropped(message); };
    s.loadModel = [](const std::string&) { return RefPtr<Cal3DObject>(); };
    s.makeAnimPlayer = [](Cal3DObject* model) -> RiderAnimPlayer* {
        return model ? new ModelAnimPlayer(model) : nullptr;
    };
    s.jukebox = []() -> JukeboxEngine* { return nullptr; };
    s.physicsDebugView = [] { return false; };
    s.hud = &loggedHud;
    s.snowMarks = &sprays;
    return s;
}

RiderServices& riderServices()
{
    static RiderServices services = defaults();
    return services;
}

void resetRiderServices()
{
    riderServices() = defaults();
}

void installRiderServices(RiderServices (*make)())
{
    g_installed = make;
    resetRiderServices();
}
