#include "rider/RiderServices.h"

#include "avalanche/AvalancheSystemEntity.h"
#include "core/GameEngine.h"
#include "mesh/AnimManager.h"
#include "mesh/Cal3DObject.h"
#include "mesh/MeshServices.h"
#include "physic/PhysicEngine.h"
#include "rider/MeshRiderConfiguration.h"
#include "rider/RiderAnimPlayer.h"
#include "rider/RiderSnowMarks.h"
#include "services/MessageQueue.h"
#include "services/ModelConfig.h"
#include "services/SetupData.h"
#include "sound/AudioEngine.h"
#include "terrain/Terrain.h"
#include "ui/hud/HUDManager.h"
#include "ui/hud/LineMessageBoxes.h"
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

GameEngine* hub()
{
    return GameEngine::exists() ? GameEngine::instance() : nullptr;
}

Terrain* terrain()
{
    GameEngine* h = hub();
    return h ? h->getTerrain() : nullptr;
}

RefPtr<Cal3DObject> loadHubModel(const std::string& name)
{
    GameEngine* h = hub();
    if (!h || !h->getGraphicsEngine())
        return RefPtr<Cal3DObject>();
    return loadRiderModel(name);
}

// The board's snow sprays go to the world's spray entity; the track nodes already went into the
// rider's own tracks.
class HubSnowMarks : public RiderSnowMarks {
  public:
    void spraySurface(int, const Point3D& at, float driftFactor, float steer, const Point3D& velocity) override
    {
        if (AvalancheSystemEntity* sprays = AvalancheSystemEntity::instance())
            sprays->spraySurface(driftFactor, steer, velocity, at);
    }
};

// The rider's HUD lines go to the HUD manager's run message line, trick line and two-line box;
// without a manager (start-up, tests) they are logged.
class HubHud : public RiderHud {
  public:
    void setMessageText(const std::string& text) override
    {
        if (HUDManager* screens = manager())
            screens->setStatusText(text);
        else
            RiderHud::setMessageText(text);
    }
    void showTrickText(const std::string& text, int milliseconds) override
    {
        if (HUDManager* screens = manager())
            screens->showTrickText(text, milliseconds);
        else
            RiderHud::showTrickText(text, milliseconds);
    }
    void hideInfo2Liner() override
    {
        HUDManager* screens = manager();
        if (screens && screens->getInfo2LinerHUD())
            screens->getInfo2LinerHUD()->hide();
        else
            RiderHud::hideInfo2Liner();
    }

  private:
    static HUDManager* manager()
    {
        GameEngine* h = hub();
        return h ? h->getHUDManager() : nullptr;
    }
};

RiderServices makeHubServices()
{
    static HubHud hubHud;
    static HubSnowMarks hubSnowMarks;
    RiderServices s;
    s.physics = [] {
        GameEngine* h = hub();
        return h ? h->getPhysicEngine() : nullptr;
    };
    s.findEntity = [](const std::string& name) -> AbstractEntity* {
        GameEngine* h = hub();
        return h ? h->getObject(name) : nullptr;
    };
    s.hasTerrain = [] { return terrain() != nullptr; };
    s.groundHeight = [](float x, float z, float& height) {
        height = 0.0f;
        const Terrain* t = terrain();
        return t && t->getHeight(x, z, height);
    };
    s.groundNormal = [](float x, float z, Point3D& normal) {
        const Terrain* t = terrain();
        return t && t->getNormal(x, z, normal);
    };
    s.surfaceType = [](float x, float z, int& kind, float& share) {
        const Terrain* t = terrain();
        std::uint8_t k = 0;
        float sh = 0.0f;
        if (!t || !t->getSurfaceType(x, z, k, sh))
            return false;
        kind = k;
        share = sh;
        return true;
    };
    s.updateInterval = [] {
        GameEngine* h = hub();
        return h ? static_cast<int>(h->getUpdateInterval()) : 8;
    };
    s.gameTicks = [] {
        GameEngine* h = hub();
        return h ? h->getGameTicks() : 0;
    };
    s.snowTrails = []() -> SnowTrailManager* {
        Terrain* t = terrain();
        return t ? t->getSnowTrailManager() : nullptr;
    };
    s.setupConfigName = [] { return theSetupData().meshConfigName; };
    s.findConfiguration = findHubRiderConfiguration;
    s.postMessage = [](GSMessage* message) {
        RefPtr<GSMessage> hold(message);
        GameEngine* h = hub();
        if (h && h->getMessageQueue())
            h->getMessageQueue()->post(message, false);
    };
    s.loadModel = loadHubModel;
    s.makeAnimPlayer = [](Cal3DObject* model) -> RiderAnimPlayer* {
        return model ? new ModelAnimPlayer(model) : nullptr;
    };
    s.jukebox = []() -> JukeboxEngine* {
        GameEngine* h = hub();
        return h && h->getAudioEngine() ? h->getAudioEngine()->getJukebox() : nullptr;
    };
    s.physicsDebugView = [] {
        GameEngine* h = hub();
        return h && h->getPhysicEngine() && h->getPhysicEngine()->IsDebugRender();
    };
    s.hud = &hubHud;
    s.snowMarks = &hubSnowMarks;
    return s;
}

} // namespace

RiderServices& riderServices()
{
    static RiderServices services = makeHubServices();
    return services;
}

void resetRiderServices()
{
    riderServices() = makeHubServices();
}
