/*
 * Runs the real game engine inside the test process and gives tests a handle to steer and observe
 * it. The single GameFlow is made on first use: it redirects log, sound and model caches, starts
 * the engine and settles in an idle state. State changes are only requested from the state manager
 * and take effect in update(), so the navigation methods end with one. A global test environment
 * tears everything down after the last test.
 */
#include "support/GameFlow.h"

#include "app/StartStates.h"
#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "game/Game.h"
#include "game/MainMenuState.h"
#include "physic/PhysicEngine.h"
#include "services/ModelConfig.h"
#include "services/SetupData.h"
#include "sound/layer/SoundLibrary.h"
#include "states/GameStateManager.h"
#include "ui/launcher/SetupClient.h"
#include "utils/Log.h"

#include "support/IdleState.h"
#include "support/RecordingSoundLibrary.h"
#include "support/ScriptedPlayer.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace qbtest {

namespace {

const char* const kIdle = "FixtureIdle";

// Owned here and deleted only by shutdown(); null before the first get() and after shutdown().
GameFlow* g_flow = nullptr;
bool g_firstStartVideo = false;

// Registered during static initialisation and owned by googletest. Its TearDown runs while other
// statics still exist, and does nothing if no test called get().
struct Shutdown : ::testing::Environment {
    void TearDown() override { GameFlow::shutdown(); }
};
::testing::Environment* const kShutdown = ::testing::AddGlobalTestEnvironment(new Shutdown);

} // namespace

// ---- RecordingMenuScreen ----

void RecordingMenuScreen::setHeadline(const std::string& text)
{
    // Recorded first, then forwarded; without a real screen the recording is all that happens.
    headline = text;
    if (real_)
        real_->setHeadline(text);
}

void RecordingMenuScreen::setInfoText(const std::string& text)
{
    infoText = text;
    if (real_)
        real_->setInfoText(text);
}

void RecordingMenuScreen::showForCurrentRider()
{
    // Counts each call, even when the screen is already shown; shown keeps just the latest state.
    ++shows;
    shown = true;
    if (real_)
        real_->showForCurrentRider();
}

void RecordingMenuScreen::hide()
{
    ++hides;
    shown = false;
    if (real_)
        real_->hide();
}

// ---- GameFlow ----

struct GameFlow::Parts {
    TempDir logDir;
    // The models' outfit caches of this program (see the constructor).
    TempDir models;
    RecordingSoundLibrary sound;
};

namespace {

// Gives the models a cache folder of the program's own, holding the outfits of the generated
// media. The camp's outfit figure saves the player's outfit into the cache of the in-game rider
// model when it goes: in the shared media tree, a program that left the camp would dress the
// riders of every program started after it (the test bed's rider in the picture check wore
// another outfit about the head whenever a camp test had run before it).
void useOwnModelCaches(const TempDir& dir)
{
    const std::filesystem::path from = std::filesystem::path(mediaDir()) / "cache";
    const std::filesystem::path to = std::filesystem::path(dir.path()) / "cache";
    std::error_code ec;
    std::filesystem::create_directories(to, ec);
    // Errors go to ec and are not reported: a missing source folder gives an empty range, and the
    // cache starts without outfits.
    for (const auto& entry : std::filesystem::directory_iterator(from, ec))
        if (entry.path().extension() == ".smc")
            std::filesystem::copy_file(entry.path(), to / entry.path().filename(), ec);
    if (ModelConfig* config = ModelConfig::instance()) {
        config->setMediaDir(dir.path() + "/");
        config->setUserDir(dir.path() + "/");
    }
}

} // namespace

std::vector<std::string> GameFlow::defaultPackages()
{
    return std::vector<std::string>(SetupClient::kPackageNames.begin(), SetupClient::kPackageNames.end());
}

GameFlow& GameFlow::get()
{
    if (!g_flow)
        g_flow = new GameFlow;
    return *g_flow;
}

std::string GameFlow::modelCacheFolder() const
{
    return parts_->models.path() + "/cache/";
}

void GameFlow::useFirstStartVideoOptions()
{
    // The flag is read only while the hub is constructed, so a call after get() is reported as a
    // test failure.
    EXPECT_EQ(g_flow, nullptr) << "the hub has started already";
    g_firstStartVideo = true;
}

void GameFlow::shutdown()
{
    delete g_flow;
    g_flow = nullptr;
}

GameFlow::GameFlow() : parts_(std::make_unique<Parts>())
{
    std::filesystem::create_directories(gameWorkingDir() + "/userdata");
    std::filesystem::current_path(gameWorkingDir());
    logPath_ = parts_->logDir.file("quelbyrider.log");
    // Log and sound are redirected before the engine starts, so its startup already uses them.
    Logger::instance().reopen(logPath_);
    parts_->sound.oneShotsEnd = true;
    sndlib::setLibrary(&parts_->sound);

    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        ADD_FAILURE() << SDL_GetError();
    GameEngine* engine = GameEngine::instance();
    VideoConfig video;
    video.screenWidth = kWidth;
    video.screenHeight = kHeight;
    video.fullscreen = false;
    video.shadowsEnabled = false;
    video.motionBlurEnabled = false;
    // A default-constructed setup record supplies the options of a first start.
    if (g_firstStartVideo) {
        const setupdata firstStart;
        video.shaderEnabled = firstStart.shaderEnabled;
        video.shadowsEnabled = firstStart.shadowsEnabled;
        video.motionBlurEnabled = firstStart.motionBlurEnabled;
        video.volumeFogEnabled = firstStart.volumeFogEnabled;
    }
    engine->startup(video);
    useOwnModelCaches(parts_->models);

    // The menu's screen, recorded: wraps the real one when the menus provide it.
    std::unique_ptr<MainMenuScreen> real = makeMainMenuScreen();
    auto recording = std::make_unique<RecordingMenuScreen>(std::move(real));
    // A plain pointer for the tests; ownership passes on to the maker below and then to whoever
    // calls it.
    menu_ = recording.get();
    // The screen can only be moved, so a shared holder keeps the lambda copyable. The maker hands
    // the screen out once; another call would return null.
    auto held = std::make_shared<std::unique_ptr<MainMenuScreen>>(std::move(recording));
    setMainMenuScreenMaker([held] { return std::move(*held); });

    GameStateManager& manager = *engine->getGameStateManager();
    registerStartStates(manager);
    manager.addState(new IdleState(kIdle));
    manager.setStartState(kIdle);
    // Applies the start state, so get() returns with the idle state entered.
    update();
}

GameFlow::~GameFlow()
{
    // The engine goes before the sound library is unhooked. The parts, which own that library and
    // the folders, are destroyed only after this body.
    setMainMenuScreenMaker(nullptr);
    GameEngine::destroy();
    SDL_Quit();
    sndlib::setLibrary(nullptr);
    // Moves the logger off the file that log() reads.
    Logger::instance().reopen(parts_->logDir.file("after.log"));
}

GameEngine& GameFlow::hub()
{
    return *GameEngine::instance();
}

GameStateManager& GameFlow::states()
{
    return *hub().getGameStateManager();
}

Game& GameFlow::game()
{
    return *dynamic_cast<Game*>(states().getState("Game"));
}

MainMenuState& GameFlow::mainMenu()
{
    return *dynamic_cast<MainMenuState*>(states().getState("MainMenu"));
}

void GameFlow::enterGame(const std::vector<std::string>& packages, const std::string& rider)
{
    setupdata& setup = theSetupData();
    setup.worldName = SetupClient::kWorldName;
    setup.packageNames = packages;
    setup.meshConfigName = rider;
    // From a world this takes one update to reach idle and a second, below, to enter "Game"; from
    // idle only the second runs.
    leaveToIdle();
    states().changeState("Game");
    update();
}

void GameFlow::leaveToIdle()
{
    if (top() == kIdle)
        return;
    states().popAllStates();
    states().changeState(kIdle);
    update();
}

GameFlow& GameFlow::atCampAs(const char* rider, int base, const std::vector<int>& lessons)
{
    // The rider file must exist before the game looks for it, and is removed only after the
    // updates below have run.
    EXPECT_TRUE(writeRider(rider, base, lessons));
    GameFlow& flow = get();
    // Without a world the game is entered and space ends the intro; with one, changing the rider
    // name and returning to the camp is enough.
    if (flow.game().getWorldManager() == nullptr) {
        flow.enterGame(defaultPackages(), rider);
        flow.press(SDLK_SPACE);
        flow.update();
        flow.update();
    } else {
        theSetupData().meshConfigName = rider;
        flow.returnToCamp();
    }
    removeRider(rider);
    return flow;
}

void GameFlow::returnToCamp()
{
    states().popAllStates();
    states().pushState("MainMenu");
    update();
}

RgbPicture GameFlow::drawPicture(const std::string& name)
{
    // The hub draws nothing in a pass where an update is due: read the clock until none is.
    for (int i = 0; i < 10 && (i == 0 || hub().getClock().updateDue()); ++i)
        hub().advanceClock();
    // No update() runs here, so the picture shows what the last one left.
    hub().Render();
    const RgbPicture p = readBackBuffer(kWidth, kHeight);
    savePicture(p, kWidth, kHeight, name);
    return p;
}

void GameFlow::update()
{
    // No step is running on the first update or after a paused one, so there is nothing to fetch
    // then.
    PhysicEngine* physics = hub().getPhysicEngine();
    if (physics->isSimulating())
        physics->FetchResults();
    hub().FrameMove();
    // Checked after FrameMove, so a pause set by this update already holds back the next step.
    if (!hub().isPaused())
        physics->Simulate();
}

void GameFlow::run(int ms)
{
    // Rounds up to whole updates: with an interval of 8 ms, run(20) makes three, or 24 ms. The
    // interval must be at least 1 ms.
    for (int passed = 0; passed < ms; passed += static_cast<int>(hub().getUpdateInterval()))
        update();
}

void GameFlow::press(int key)
{
    // Zeroed, so the key carries no typed character. Both events are queued at once and share the
    // key symbol.
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = static_cast<SDLKey>(key);
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

void GameFlow::post(GSMessage* message)
{
    hub().getMessageQueue()->post(message, false);
}

std::vector<std::string> GameFlow::stack() const
{
    return GameEngine::instance()->getGameStateManager()->getStackNames();
}

std::string GameFlow::top() const
{
    const std::vector<std::string> names = stack();
    return names.empty() ? "" : names.back();
}

std::string GameFlow::log() const
{
    // Reads the whole file again on each call, so a mark is simply its length at that moment.
    return readFile(logPath_);
}

bool GameFlow::writeRider(const std::string& name, int base, const std::vector<int>& lessons)
{
    // Needed here as well as in the constructor: atCampAs() writes the rider before it calls
    // get().
    std::filesystem::create_directories(gameWorkingDir() + "/userdata");
    return writeRiderFile(gameWorkingDir() + "/userdata/" + name + ".cfg", name, base, lessons);
}

void GameFlow::removeRider(const std::string& name)
{
    std::remove((gameWorkingDir() + "/userdata/" + name + ".cfg").c_str());
}

GameEngine& hub()
{
    return *GameEngine::instance();
}

Camera& camera()
{
    return *hub().getCamera();
}

namespace {

// Pushed events do not pass the filter: only the window system's own motion is dropped.
int dropWindowSystemMotion(const SDL_Event* event)
{
    // SDL drops an event when its filter returns 0 and queues it when it returns 1.
    return event->type == SDL_MOUSEMOTION ? 0 : 1;
}

} // namespace

// Keeps the filter found in place and restores it at the end, so nested instances must end in
// reverse order.
ForeignMotionFilter::ForeignMotionFilter() : previous_(SDL_GetEventFilter())
{
    SDL_SetEventFilter(&dropWindowSystemMotion);
}

ForeignMotionFilter::~ForeignMotionFilter()
{
    SDL_SetEventFilter(previous_);
}

} // namespace qbtest
