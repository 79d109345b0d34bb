#include "ui/menus/RaceMenuServices.h"

#include "core/GameEngine.h"
#include "mesh/MeshConfigManager.h"
#include "mesh/MeshConfigObject.h"
#include "services/SetupData.h"
#include "ui/hud/HUDManager.h"
#include "ui/launcher/SetupClient.h"
#include "utils/Assert.h"

namespace {

// The hub's engines, each skipped where the game has none.
class HubRaceMenuServices : public RaceMenuServices {
  public:
    NetClient* netClient() override { return SetupClient::instance()->getNetClient(); }
    HighscoreListHUD* highscoreList() override
    {
        HUDManager* screens = hub() ? hub()->getHUDManager() : nullptr;
        return screens ? screens->getHighscoreListHUD() : nullptr;
    }
    bool hasTerrain() override { return hub() && hub()->getTerrain() != nullptr; }
    void setRiderCourseName(const std::string& courseName) override
    {
        MeshConfigManager* riders = hub() ? hub()->getMeshConfigManager() : nullptr;
        if (!riders)
            return;
        if (MeshConfigManager::ConfigPtr config = riders->findConfig(theSetupData().meshConfigName))
            config->SetCourseName(courseName);
    }

  private:
    static GameEngine* hub() { return GameEngine::exists() ? GameEngine::instance() : nullptr; }
};

RaceMenuServices* g_installed = nullptr;

} // namespace

RaceMenuServices& raceMenuServices()
{
    static HubRaceMenuServices hubServices;
    return g_installed ? *g_installed : hubServices;
}

void setRaceMenuServices(RaceMenuServices* services)
{
    g_installed = services;
}

MessageQueue& hubMessageQueue()
{
    MessageQueue* queue = GameEngine::instance()->getMessageQueue();
    QB_ASSERT(queue);
    return *queue;
}
