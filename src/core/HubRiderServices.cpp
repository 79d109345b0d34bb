// The rider's physics, entities, ground, clock, configurations, messages, models, music and HUD
// lines, answered from the hub.
#include "core/HubServices.h"

#include "core/GameEngine.h"
#include "mesh/Cal3DObject.h"
#include "mesh/MeshConfigManager.h"
#include "physic/PhysicEngine.h"
#include "rider/MeshRiderConfiguration.h"
#include "rider/RiderServices.h"
#include "services/MessageQueue.h"
#include "sound/AudioEngine.h"
#include "terrain/Terrain.h"
#include "ui/HUDManager.h"
#include "ui/hud/LineMessageBoxes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace hub {

namespace {

Terrain* riderTerrain()
{
    GameEngine* h = running();
    return h ? h->getTerrain() : nullptr;
}

RefPtr<Cal3DObject> loadHubModel(const std::string& name)
{
    GameEngine* h = running();
    if (!h || !h->getGraphicsEngine())
        return RefPtr<Cal3DObject>();
    return loadRiderModel(name);
}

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
        GameEngine* h = running();
        return h ? h->getHUDManager() : nullptr;
    }
};

std::shared_ptr<MeshConfigObject> hubRecord(const std::string& name)
{
    GameEngine* hub = GameEngine::exists() ? GameEngine::instance() : nullptr;
    MeshConfigManager* manager = hub ? hub->getMeshConfigManager() : nullptr;
    return manager ? manager->findConfig(name) : nullptr;
}

// The record of that name in the hub's manager as a rider configuration, or null when the manager
// (or the name in it) is missing. One object per name lives for the whole process, so riders may
// keep the pointer; it reads whichever record the hub's manager holds under the name.
RiderConfiguration* findRiderConfiguration(const std::string& name)
{
    if (!hubRecord(name))
        return nullptr;
    static std::mutex guard;
    static std::map<std::string, std::unique_ptr<MeshRiderConfiguration>> byName;
    std::lock_guard<std::mutex> lock(guard);
    auto& entry = byName[name];
    if (!entry)
        entry = std::make_unique<MeshRiderConfiguration>([name] { return hubRecord(name); });
    return entry.get();
}

RiderServices makeRiderServices()
{
    static HubHud hubHud;
    RiderServices s = ownRiderServices();
    s.physics = [] {
        GameEngine* h = running();
        return h ? h->getPhysicEngine() : nullptr;
    };
    s.findEntity = [](const std::string& name) -> AbstractEntity* {
        GameEngine* h = running();
        return h ? h->getObject(name) : nullptr;
    };
    s.hasTerrain = [] { return riderTerrain() != nullptr; };
    s.groundHeight = [](float x, float z, float& height) {
        height = 0.0f;
        const Terrain* t = riderTerrain();
        return t && t->getHeight(x, z, height);
    };
    s.groundNormal = [](float x, float z, Point3D& normal) {
        const Terrain* t = riderTerrain();
        return t && t->getNormal(x, z, normal);
    };
    s.surfaceType = [](float x, float z, int& kind, float& share) {
        const Terrain* t = riderTerrain();
        std::uint8_t k = 0;
        float sh = 0.0f;
        if (!t || !t->getSurfaceType(x, z, k, sh))
            return false;
        kind = k;
        share = sh;
        return true;
    };
    s.updateInterval = &updateIntervalMs;
    s.gameTicks = [] {
        GameEngine* h = running();
        return h ? h->getGameTicks() : 0;
    };
    s.snowTrails = []() -> SnowTrailManager* {
        Terrain* t = riderTerrain();
        return t ? t->getSnowTrailManager() : nullptr;
    };
    s.findConfiguration = findRiderConfiguration;
    s.postMessage = [](GSMessage* message) {
        RefPtr<GSMessage> hold(message);
        GameEngine* h = running();
        if (h && h->getMessageQueue())
            h->getMessageQueue()->post(message, false);
    };
    s.loadModel = loadHubModel;
    s.jukebox = []() -> JukeboxEngine* {
        GameEngine* h = running();
        return h && h->getAudioEngine() ? h->getAudioEngine()->getJukebox() : nullptr;
    };
    s.physicsDebugView = [] {
        GameEngine* h = running();
        return h && h->getPhysicEngine() && h->getPhysicEngine()->IsDebugRender();
    };
    s.hud = &hubHud;
    return s;
}

} // namespace

void installRiderServices(bool on)
{
    ::installRiderServices(on ? &makeRiderServices : nullptr);
}

} // namespace hub
