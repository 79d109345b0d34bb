// The interface wired into the hub: start-up makes the root (and draws one loader frame) and the
// HUD manager, a state change hides the screens, the input handlers' hooks reach the cursor and
// the info line, the engine update moves the root's fades, and shut-down takes the screens off
// the window manager.
#include "HudTestSupport.h"

#include "core/GameEngine.h"
#include "core/HubServices.h"
#include "data/CourseIO.h"
#include "input/InputEngine.h"
#include "input/InputServices.h"
#include "states/GameStateManager.h"
#include "ui/HUDManager.h"
#include "ui/hud/GameStateQueue.h"
#include "ui/hud/InfoTextHUD.h"
#include "ui/hud/LineMessageBoxes.h"
#include "ui/hud/UI3DObject.h"
#include "ui/menus/MenuServices.h"
#include "ui/menus/RaceMenuServices.h"
#include "ui/screens/ChallengeBrowser.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <SDL.h>

#include <filesystem>

using namespace Frost;

namespace {

class QuietState : public GameState {
  public:
    explicit QuietState(const std::string& name) : GameState(name) {}
    void onEnter(const std::string&) override {}
    void onUpdate() override {}
    void onLeave(const std::string&) override {}
    void onOverride(const std::string&) override {}
    void onResume(const std::string&) override {}
};

} // namespace

TEST(HubWiring, TheHubMakesDrivesAndHooksTheInterface)
{
    const std::filesystem::path bin = std::filesystem::path(qbtest::gameWorkingDir());
    std::filesystem::create_directories(bin);
    std::filesystem::current_path(bin);

    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    // The loading screen's advert line comes with every redraw: a trace line.
    qbtest::LogLevels trace(LOG_TRACE);
    testing::internal::CaptureStdout();
    GameEngine* hub = GameEngine::instance();
    VideoConfig video;
    video.fullscreen = false;
    video.motionBlurEnabled = false;
    hub->startup(video);
    const std::string startup = testing::internal::GetCapturedStdout();
    // The advertising cache, seeded from the media, has content for every loading-screen zone.
    EXPECT_NE(startup.find("ADVERTS online: 1 1 1 1 1"), std::string::npos) << startup;
    const size_t ui = startup.find("graphicsEngine_->RegisterObjects: UI done at: ");
    const size_t hud = startup.find("graphicsEngine_->RegisterObjects: HUD done at: ");
    ASSERT_NE(ui, std::string::npos) << startup;
    ASSERT_NE(hud, std::string::npos) << startup;
    EXPECT_LT(ui, hud);

    UI3DObject* root = hub->getUI();
    HUDManager* screens = hub->getHUDManager();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(screens, nullptr);
    EXPECT_EQ(HUDManager::instance(), screens);
    EXPECT_EQ(WindowManager::instance()->screenSize().x, 800.0f);

    // A state change hides the screens.
    GameStateManager* states = hub->getGameStateManager();
    states->addState(new QuietState("A"));
    states->addState(new QuietState("B"));
    states->setStartState("A");
    hub->FrameMove();
    screens->getInfo1LinerHUD()->show();
    states->changeState("B");
    hub->FrameMove();
    EXPECT_FALSE(hudtest::isShown(*screens->getInfo1LinerHUD()->product()->window()));

    // The input handlers' hooks.
    gameInputServices().setCursor(InputServices::kCursorNone);
    EXPECT_EQ(root->getCursor(), UI3DObject::Cursor_None);
    gameInputServices().showInfoText("Keyboard rider-controls ACTIVE");
    FrameWindow* info = screens->getInfoTextHUD()->product()->window();
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->position().x, 40.0f);
    EXPECT_EQ(info->position().y, 330.0f);
    gameInputServices().hideInfoText();
    EXPECT_FALSE(hudtest::isShown(*info));

    // Every engine update moves the root, paused too.
    root->startTransition(16);
    hub->pause();
    hub->FrameMove();
    hub->FrameMove();
    EXPECT_EQ(root->transitionDuration(), -1);
    hub->resume();
    // The cinema bars reach the HUD's flag.
    root->showCinemaBars();
    EXPECT_TRUE(screens->isCinemaMode());

    // The interface reaches the game through what the hub installs: the running game's states,
    // the menus' engines and screens, and the input's rider controls.
    EXPECT_EQ(runningGameStates(), states);
    EXPECT_EQ(menuServices().states(), states);
    EXPECT_EQ(menuServices().riderControls(), hub->getInputEngine()->getRiderHandler());
    EXPECT_EQ(raceMenuServices().highscoreList(), screens->getHighscoreListHUD());
    EXPECT_EQ(challengeBrowserServices().courses(), CourseIO::instance());
    ASSERT_FALSE(challengeBrowserServices().hasPendingStateCommands());
    challengeBrowserServices().popState();
    EXPECT_TRUE(states->hasPendingCommands());

    GameEngine::destroy();
    EXPECT_TRUE(WindowManager::instance()->topLevelWindows().empty());
    EXPECT_EQ(runningGameStates(), nullptr);
    EXPECT_EQ(menuServices().states(), nullptr);
}
