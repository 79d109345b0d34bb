#include "game/Game.h"

#include "EngineAccess.h"

#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "data/CourseIO.h"
#include "data/WorldStructManager.h"
#include "entity/EntityFactory.h"
#include "game/CreditsState.h"
#include "game/FreeRide.h"
#include "game/MainMenuState.h"
#include "game/Paused.h"
#include "game/RiderConfigState.h"
#include "game/SelectDropPoint.h"
#include "game/Tutorial.h"
#include "input/InputBackend.h"
#include "input/InputEngine.h"
#include "net/NetClient.h"
#include "particles/SnowGlitter3DObject.h"
#include "services/DataDirectory.h"
#include "services/ResourceEngine.h"
#include "services/SetupData.h"
#include "services/StatusCallback.h"
#include "sky/Clouds.h"
#include "sky/Enviro.h"
#include "sky/SkyDome.h"
#include "sky/SunBlend.h"
#include "states/GameStateManager.h"
#include "ui/HUDManager.h"
#include "ui/hud/LoadScreen.h"
#include "ui/hud/UI3DObject.h"
#include "ui/launcher/SetupClient.h"
#include "ui/menus/GeneralRaceMenu.h"
#include "utils/Log.h"
#include "world/WorldManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

const char* const kWorldDirectory = "../Media/worlddata";
const char* const kUserDirectory = "userdata";
const char* const kMainMenu = "MainMenu";
// The world opens mid-morning in clear weather.
constexpr float kStartHour = 10.3f;
constexpr const char* kCloudsName = "clouds";
constexpr float kCloudParticleSize = 90.0f;
// The loading screen's progress after each world package.
constexpr int kProgressPerPackage = 10;

void hideScreens()
{
    if (HUDManager* screens = engine().getHUDManager())
        screens->hideAll();
}

NetClient* netClient()
{
    return SetupClient::instance()->getNetClient();
}

} // namespace

Game::Game() : GameState("Game")
{
    setKeepActive(true);
}

Game::~Game()
{
    CourseIO* courses = CourseIO::instance();
    if (raceMenu_ && courses && courses->getRaceMenu() == raceMenu_.get())
        courses->setRaceMenu(nullptr);
}

void Game::init()
{
    // The game's states, in the order the game registers them.
    addState(new CreditsState);
    selectDropPoint_ = new SelectDropPoint;
    addState(selectDropPoint_);
    freeRide_ = new FreeRide;
    addState(freeRide_);
    addState(new Paused);
    tutorial_ = new Tutorial;
    addState(tutorial_);
    addState(new RiderConfigState);
    mainMenu_ = new MainMenuState;
    addState(mainMenu_);
}

void Game::onEnter(const std::string&)
{
    const auto started = std::chrono::steady_clock::now();

    // 1. What the previous visit left in the cache goes.
    engine().getResourceEngine()->releaseUnused();
    // 2. The time of day, clear weather and no fog.
    Enviro& sky = engine().getEnviro();
    sky.setTimeOfDay(kStartHour);
    sky.stopWeatherChange();
    sky.setBadWeather(0.0f);
    sky.fFogClampMin_ = 1.0f;

    // 3. The loading screen, the record of this visit and the world.
    auto* loadScreen = new LoggedLoadScreen("Loading", engine().getUI());
    // A quit (window closed, SIGTERM) during the load ends the game at the load's next step: no
    // update polls the queue until the load is done.
    loadScreen->setStopRequest([this] {
        if (sdlQuitPending())
            quitGame();
        return getOwner()->isQuitRequested();
    });
    loadScreen_ = loadScreen;
    // A quit that came during start-up ends the game before the terrain's field is allocated.
    if (loadingStopped())
        return;
    info_ = new CurrentGameInfo;
    world_ = std::make_unique<WorldManager>();
    world_->setLoadScreen(loadScreen_.get());
    // 4. The states that work on the world get it (the run takes its own when it is built).
    mainMenu_->setWorldManager(world_.get());
    selectDropPoint_->setWorldManager(world_.get());
    freeRide_->setWorldManager(world_.get());

    // 5. The terrain of the setup record's world.
    world_->loadWorld(theSetupData().worldName);
    if (loadingStopped())
        return;

    loadScreen_->setStatusText("Creating entities");
    loadScreen_->setProgress(0);
    // 7.-8. The clouds (the world's cloud records add theirs to this entity) and the glitter on
    //    the snow around the camera.
    createClouds();
    createSnowGlitter();
    loadScreen_->setProgress(10);
    loadWorlds(kWorldDirectory);
    if (loadingStopped())
        return;
    loadScreen_->setProgress(100);
    loadScreen_->setProgress(10);
    createSky();
    loadScreen_->setProgress(70);
    createSnowfall();
    loadCourses();
    if (loadingStopped())
        return;
    loadScreen_->setProgress(80);
    // 17. The jukebox plays the playlist the player chose in the launcher.
    SetupClient::instance()->applyPlaylist();
    if (NetClient* net = netClient())
        net->createActionWindows();
    createAvalancheSystem();
    loadScreen_->setProgress(100);
    if (UI3DObject* ui = engine().getUI())
        ui->exitLoadingBar();

    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    logMessage(LOG_PROGRESS, "Game: world %s loaded in %d ms", theSetupData().worldName.c_str(),
               static_cast<int>(ms.count()));
    pushState(kMainMenu);
}

void Game::loadWorlds(const std::string& directory)
{
    DataDirectory::setDirectory(directory);
    WorldStructManager* worlds = WorldStructManager::instance();
    const std::vector<std::string> packages = theSetupData().packageNames;
    for (size_t i = 0; i < packages.size(); ++i) {
        const std::string file = packages[i] + ".qbw";
        logOutput(LOG_PROGRESS, "START LOADING WORLD: %s\n", file.c_str());
        std::fflush(stdout);
        if (!worlds || !isSafeDataName(file) || worlds->loadWorld(file) == -1) {
            logOutput(LOG_ERROR, "World %s could not be loaded\n", file.c_str());
            std::fflush(stdout);
        } else {
            worlds->setWorldManager(world_.get());
            worlds->addCurrentClouds();
            worlds->addCurrentAssets();
        }
        // Ten per package, held at full from the eleventh on: twelve packages made "110 %".
        if (loadScreen_)
            loadScreen_->setProgress(std::min(kProgressPerPackage * static_cast<int>(i), LoadScreen::kFullProgress));
        if (loadingStopped())
            break;
    }
    DataDirectory::setDirectory(kUserDirectory);
}

bool Game::loadingStopped()
{
    // The main loop then ends before its first pass: the base camp is never pushed, and leaving
    // this state deletes what was loaded.
    return loadScreen_ && loadScreen_->stopRequested();
}

AbstractEntity* Game::createAtOrigin(const char* type, const char* name, const char* init)
{
    // The factory logs a type it does not know and makes nothing.
    Matrix4 identity;
    AbstractEntity* entity =
        EntityFactory::instance()->createEntity(type, name, init, Point3D(0.0f, 0.0f, 0.0f), &identity, nullptr);
    if (entity)
        world_->addEntity(entity);
    return entity;
}

void Game::createClouds()
{
    if (auto* clouds = dynamic_cast<Clouds*>(createAtOrigin("Clouds", kCloudsName, "")))
        clouds->setParticleSize(kCloudParticleSize);
}

void Game::createSnowGlitter()
{
    if (AbstractEntity* glitter = createAtOrigin("SnowGlitter3DObject", SnowGlitter3DObject::kInstanceName, "")) {
        glitter->setRenderOrder(SnowGlitter3DObject::kRenderOrder);
        glitter->setFollowsCamera(true);
    }
}

void Game::createSky()
{
    // The rays look the dome up by name in Init: the dome is in the world first.
    Sky::SkyDome* dome = new Sky::SkyDome;
    dome->Init(Sky::SkyDome::kInstanceName, 0.0f, 0.0f, 0.0f);
    dome->setFollowsCamera(true);
    dome->setRenderOrder(Sky::SkyDome::kRenderOrder);
    world_->addEntity(dome);
    Sky::SunBlend* rays = new Sky::SunBlend;
    rays->Init(Sky::SunBlend::kInstanceName, 0.0f, 0.0f, 0.0f);
    rays->setFollowsCamera(true);
    rays->setRenderOrder(Sky::SunBlend::kRenderOrder);
    world_->addEntity(rays);
}

void Game::createSnowfall()
{
    createAtOrigin("WeatherFXSnowfall", "SnowfallFX", "none");
}

void Game::loadCourses()
{
    CourseIO* courses = CourseIO::instance();
    if (!courses)
        return;
    if (!raceMenu_)
        raceMenu_ = std::make_unique<GeneralRaceMenu>();
    courses->setRaceMenu(raceMenu_.get());
    courses->setWorldManager(world_.get());
    courses->loadLocalCourses();
    courses->showCourseTracks(false, false);
    courses->showRiderTracks(true);
}

void Game::createAvalancheSystem()
{
    createAtOrigin("AvalancheSystem", "avasystem", "");
}

void Game::onUpdate()
{
    // Escape reaches "Game" only when no state above took it.
    if (engine().getInputEngine()->isAction("App.Exit")) {
        hideScreens();
        pushState("Paused");
    }
}

void Game::onLeave(const std::string&)
{
    if (CourseIO* courses = CourseIO::instance())
        courses->clearLocalCourses();
    mainMenu_->setWorldManager(nullptr);
    selectDropPoint_->setWorldManager(nullptr);
    freeRide_->setWorldManager(nullptr);
    // The cameras stop following the world before it goes.
    Camera* camera = engine().getCamera();
    if (camera->isInFreeCam())
        camera->leaveFreeCam();
    camera->targetObjectName_ = "EmptyObject";
    world_.reset();
    loadScreen_.reset();
    hideScreens();
    if (NetClient* net = netClient())
        net->stopServerUpdate();
    engine().getResourceEngine()->releaseUnused();
}
