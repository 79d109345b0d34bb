#include "game/Game.h"

#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "core/ResourceEngine.h"
#include "core/SetupData.h"
#include "data/AssetObjectManager.h"
#include "data/CourseIO.h"
#include "data/DataDirectory.h"
#include "data/WorldStructManager.h"
#include "entity/EntityFactory.h"
#include "input/InputEngine.h"
#include "particles/SnowGlitter3DObject.h"
#include "sky/Clouds.h"
#include "sky/Enviro.h"
#include "sky/SkyDome.h"
#include "sky/SunBlend.h"
#include "terrain/Terrain.h"
#include "ui/hud/LoadScreen.h"
#include "ui/hud/UI3DObject.h"
#include "utils/Log.h"
#include "world/StatusCallback.h"
#include "world/WorldManager.h"

#include <chrono>
#include <cstdio>

namespace {

const char* const kWorldDirectory = "../Media/worlddata";
const char* const kUserDirectory = "userdata";
const char* const kForestAssetType = "Forest";
// The world opens mid-morning.
constexpr float kStartHour = 10.3f;

// Where the opening view stands off the forest area, in metres: behind and above it, aiming past
// it toward the middle of the mountain, so the forest lies in the lower half of the picture and
// the mountain and the sky above it fill the rest.
constexpr float kViewHeight = 300.0f;
constexpr float kViewDistance = 600.0f;
constexpr float kAimBeyond = 1500.0f;
constexpr const char* kCloudsName = "clouds";
constexpr float kCloudParticleSize = 90.0f;
// The editor camera flies over the terrain entity.
const char* const kViewTarget = "terrain";

// The loading screen, with every status text in the log as well (the screen shows only the last
// one). Without the interface root (no window) the texts only go to the log.
class LoadingDisplay : public StatusCallback {
  public:
    LoadingDisplay()
    {
        if (UI3DObject* ui = GameEngine::instance()->getUI())
            screen_ = new LoadScreen(*ui);
    }
    void setProgress(int percent) override
    {
        if (screen_)
            screen_->setProgress(percent);
    }
    void setStatusText(const std::string& text) override
    {
        logMessage(LOG_PROGRESS, "Loading: %s", text.c_str());
        if (screen_)
            screen_->setStatusText(text);
    }

  private:
    RefPtr<LoadScreen> screen_;
};

// The position of the first asset of the forest type in the world record, if any.
bool firstForest(WorldStruct* world, Point3D& at)
{
    if (!world)
        return false;
    AssetObjectManager& assets = world->getAssets();
    const auto& types = assets.getAssetTypes();
    for (int i = 0; i < assets.getNumAssets(); ++i) {
        const int type = assets.getAsset(i).getType();
        if (type >= 0 && type < static_cast<int>(types.size()) && types[type].name_ == kForestAssetType) {
            at = assets.getAsset(i).getPosition();
            return true;
        }
    }
    return false;
}

} // namespace

Game::Game() : GameState("Game")
{
    setKeepActive(true);
}

Game::~Game() = default;

void Game::onEnter(const std::string&)
{
    const auto started = std::chrono::steady_clock::now();
    GameEngine* engine = GameEngine::instance();

    // 1. What the previous visit left in the cache goes.
    engine->getResourceEngine()->releaseUnused();
    // 2. The time of day, clear weather and no fog.
    Enviro& sky = engine->getEnviro();
    sky.setTimeOfDay(kStartHour);
    sky.setBadWeather(0.0f);
    sky.fFogClampMin_ = 1.0f;

    // 3. The world and its loading display.
    loadScreen_ = new LoadingDisplay;
    world_ = std::make_unique<WorldManager>();
    world_->setLoadScreen(loadScreen_.get());
    // 4. The drop-point selection, free-ride and main-menu states get the world manager here.

    // 5. The terrain of the setup record's world.
    world_->loadWorld(theSetupData().worldName);

    loadScreen_->setStatusText("Creating entities");
    loadScreen_->setProgress(0);
    // 7. The clouds; the world's cloud records add theirs to this entity.
    createClouds();
    // 8. The glitter that sparkles on the snow around the camera.
    createSnowGlitter();
    loadScreen_->setProgress(10);
    loadWorlds(kWorldDirectory);
    loadScreen_->setProgress(100);
    loadScreen_->setProgress(10);
    // 12. The sky dome and the sun glare.
    createSky();
    loadScreen_->setProgress(70);
    // 14. The snowfall emitter ("WeatherFXSnowfall" named "SnowfallFX") comes here with it.

    // 15. The local courses with their snow tracks (the course browser comes with the screens).
    if (CourseIO* courses = CourseIO::instance()) {
        courses->setWorldManager(world_.get());
        courses->loadLocalCourses();
        courses->showCourseTracks(false, false);
        courses->showRiderTracks(true);
    }
    loadScreen_->setProgress(80);
    // 17. The jukebox playlists and the network transfer windows come here with the setup and
    //     network clients.
    createAvalancheSystem();
    loadScreen_->setProgress(100);
    // 19. The loading display closes. The main menu is pushed here once it exists; until then
    //     the world is shown at once.
    if (UI3DObject* ui = engine->getUI())
        ui->exitLoadingBar();

    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    logMessage(LOG_PROGRESS, "Game: world %s loaded in %d ms", theSetupData().worldName.c_str(),
               static_cast<int>(ms.count()));
    showOverview();
}

void Game::loadWorlds(const std::string& directory)
{
    DataDirectory::setDirectory(directory);
    WorldStructManager* worlds = WorldStructManager::instance();
    const std::vector<std::string> packages = theSetupData().packageNames;
    for (size_t i = 0; i < packages.size(); ++i) {
        const std::string file = packages[i] + ".qbw";
        std::printf("START LOADING WORLD: %s\n", file.c_str());
        std::fflush(stdout);
        if (!worlds || !isSafeDataName(file) || worlds->loadWorld(file) == -1) {
            std::printf("World %s could not be loaded\n", file.c_str());
            std::fflush(stdout);
        } else {
            worlds->setWorldManager(world_.get());
            worlds->addCurrentClouds();
            worlds->addCurrentAssets();
            if (!haveForest_ && packages[i] == kViewPackage)
                haveForest_ = firstForest(worlds->getCurrentWorld(), forest_);
        }
        if (loadScreen_)
            loadScreen_->setProgress(10 * static_cast<int>(i));
    }
    DataDirectory::setDirectory(kUserDirectory);
}

void Game::createSnowGlitter()
{
    Matrix4 identity;
    AbstractEntity* glitter = EntityFactory::instance()->createEntity(
        "SnowGlitter3DObject", SnowGlitter3DObject::kInstanceName, "", Point3D(0.0f, 0.0f, 0.0f), &identity, nullptr);
    if (!glitter)
        return;
    world_->addEntity(glitter);
    glitter->setRenderOrder(SnowGlitter3DObject::kRenderOrder);
    glitter->setFollowsCamera(true);
}

void Game::createClouds()
{
    Matrix4 identity;
    AbstractEntity* entity = EntityFactory::instance()->createEntity("Clouds", kCloudsName, "",
                                                                     Point3D(0.0f, 0.0f, 0.0f), &identity, nullptr);
    auto* clouds = dynamic_cast<Clouds*>(entity);
    if (!clouds)
        return;
    world_->addEntity(clouds);
    clouds->setParticleSize(kCloudParticleSize);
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

void Game::createAvalancheSystem()
{
    // The factory logs a type it does not know and makes nothing.
    Matrix4 identity;
    AbstractEntity* avalanche = EntityFactory::instance()->createEntity("AvalancheSystem", "avasystem", "",
                                                                        Point3D(0.0f, 0.0f, 0.0f), &identity, nullptr);
    if (avalanche)
        world_->addEntity(avalanche);
}

void Game::showOverview()
{
    Point3D forest = haveForest_ ? forest_ : Point3D(0.0f, 0.0f, kAimBeyond);
    if (Terrain* terrain = dynamic_cast<Terrain*>(world_->getTerrain()))
        terrain->getHeight(forest.x, forest.z, forest.y);
    Point3D outward(forest.x, 0.0f, forest.z);
    outward.unitize();
    const Point3D eye = forest + outward * kViewDistance + Point3D(0.0f, kViewHeight, 0.0f);
    const Point3D target = forest - outward * kAimBeyond;
    // The editor camera over the spot, flown with the mouse (right button moves, left turns).
    GameEngine* engine = GameEngine::instance();
    Camera* camera = engine->getCamera();
    camera->targetObjectName_ = kViewTarget;
    camera->initCamera(CAM_EDITOR, eye.x, eye.y, eye.z, target.x, target.y, target.z);
    camera->setCamID(CAM_EDITOR);
    engine->getInputEngine()->enableHandler(InputEngine::kCameraHandler);
    logMessage(LOG_PROGRESS, "Game: overview from (%.0f, %.0f, %.0f) onto (%.0f, %.0f, %.0f)", eye.x, eye.y, eye.z,
               target.x, target.y, target.z);
}

void Game::onUpdate()
{
    InputEngine* input = GameEngine::instance()->getInputEngine();
    // Until the pause state exists, escape ends the program.
    if (input->isAction("App.Exit")) {
        quitGame();
        return;
    }
    // F6: the free camera circles the camera target; leaving it gives the editor camera its
    // mouse back.
    if (input->isAction("ToggleFreeCam")) {
        Camera* camera = GameEngine::instance()->getCamera();
        if (camera->isInFreeCam()) {
            camera->leaveFreeCam();
            input->enableHandler(InputEngine::kCameraHandler);
        } else {
            camera->enterFreeCam();
        }
    }
}

void Game::onLeave(const std::string&)
{
    if (CourseIO* courses = CourseIO::instance())
        courses->clearLocalCourses();
    // The cameras stop following the world before it goes.
    GameEngine* engine = GameEngine::instance();
    Camera* camera = engine->getCamera();
    if (camera->isInFreeCam())
        camera->leaveFreeCam();
    engine->getInputEngine()->disableHandler(InputEngine::kCameraHandler);
    camera->targetObjectName_ = "EmptyObject";
    world_.reset();
    loadScreen_.reset();
    // The heads-up displays and the network status window are hidden here once they exist.
    GameEngine::instance()->getResourceEngine()->releaseUnused();
}
