// What the challenge browser uses of the running game, and its hand-over to the browser state.
#include "ui/screens/ChallengeBrowser.h"

#include "core/GameEngine.h"
#include "data/CourseIO.h"
#include "game/DropPointScreens.h"
#include "game/GameScreenHooks.h"
#include "game/GameStateManager.h"
#include "terrain/Terrain.h"
#include "ui/launcher/SetupClient.h"

namespace {

GameEngine* hub()
{
    return GameEngine::exists() ? GameEngine::instance() : nullptr;
}

GameStateManager* states()
{
    return hub() ? hub()->getGameStateManager() : nullptr;
}

class HubServices : public ChallengeBrowserServices {
  public:
    CourseIO* courses() override { return CourseIO::instance(); }
    NetClient* netClient() override
    {
        SetupClient* setup = SetupClient::instance();
        return setup ? setup->getNetClient() : nullptr;
    }
    int launcherCourseCount() override
    {
        SetupClient* setup = SetupClient::instance();
        return setup ? setup->getCourseCount() : -1;
    }
    void saveSetupRecord() override
    {
        if (SetupClient* setup = SetupClient::instance())
            setup->saveSetupData("setupdatab", true);
    }
    bool hasPendingStateCommands() override { return states() && states()->hasPendingCommands(); }
    void popState() override
    {
        if (GameStateManager* s = states())
            s->popState(1);
    }
    bool terrainSlopeFrame(const Point3D& point, Matrix4& frame) override
    {
        const auto* terrain = hub() ? dynamic_cast<const Terrain*>(hub()->getObject("Terrain")) : nullptr;
        if (!terrain)
            return false;
        Point3D onGround = point;
        frame = getSlopeFrame(terrain, onGround);
        return true;
    }
};

// The browser state owns the screen through the game's interface; the browser itself is
// reference counted, as every listener of the message queue is.
class BrowserScreen : public ChallengeBrowserScreen {
  public:
    BrowserScreen() : browser_(new ChallengeBrowser) { browser_->build(); }
    void refresh() override { browser_->refresh(); }
    void show() override { browser_->show(); }
    void hideAll() override { browser_->hideAll(); }
    void relayout() override { browser_->relayout(); }
    void leave() override { browser_->leave(); }
    void shutDown() override { browser_->shutDown(); }

  private:
    RefPtr<ChallengeBrowser> browser_;
};

} // namespace

ChallengeBrowserServices& hubChallengeBrowserServices()
{
    static HubServices services;
    return services;
}

void installChallengeBrowser()
{
    setChallengeBrowserMaker([]() -> std::unique_ptr<ChallengeBrowserScreen> {
        if (!hub() || !hub()->getMessageQueue())
            return nullptr;
        return std::make_unique<BrowserScreen>();
    });
}
