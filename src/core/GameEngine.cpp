#include "core/GameEngine.h"

#include "core/HubServices.h"

#include "camera/Camera.h"
#include "camera/CameraServices.h"

#include "data/CourseIO.h"
#include "data/WorldStructManager.h"
#include "debug/ProfilerView.h"
#include "debug/Tweaker.h"
#include "entity/EntityFactory.h"
#include "frostgui/core/WindowAnimation.h"
#include "frostgui/core/WindowManager.h"
#include "gfx/OffscreenFrame.h"
#include "gfx/PostEffect.h"
#include "gfx/VertexBuffer.h"
#include "gfx/effects/PostFXFog.h"
#include "gfx/effects/PostFXMotionBlur.h"
#include "input/AbstractKeyMapper.h"
#include "input/FrostInputHandler.h"
#include "input/InputBackend.h"
#include "input/InputEngine.h"
#include "input/InputServices.h"
#include "input/RiderControlHandler.h"
#include "io/ImageLoader.h"
#include "io/PXLLoader.h"
#include "lua/LuaObject.h"
#include "mesh/CalResourceLoader.h"
#include "mesh/MeshConfigManager.h"
#include "net/AdSpotManager.h"
#include "net/AdvertisingLoader.h"
#include "physic/PhysicEngine.h"
#include "services/MainThreadTasks.h"
#include "services/MessageQueue.h"
#include "services/ModelConfig.h"
#include "services/ResourceEngine.h"
#include "services/Settings.h"
#include "services/SetupData.h"
#include "sky/CloudShape.h"
#include "sky/Clouds.h"
#include "sky/SkySync.h"
#include "sound/AudioEngine.h"
#include "sound/SoundFXFactory.h"
#include "sound/SoundServices.h"
#include "states/GameStateManager.h"
#include "terrain/RiderTrack.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainProjection.h"
#include "ui/HUDManager.h"
#include "ui/hud/UI3DObject.h"
#include "ui/screens/StatusLines.h"
#include "ui/screens/TutorialManager.h"
#include "utils/Assert.h"
#include "utils/Log.h"
#include "utils/Profiler.h"
#include "world/FirstRender3DObject.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {
GameEngine* g_engine = nullptr;
// Whether the hub exists, for the network and loading threads that ask without touching it.
std::atomic<bool> g_engineExists{false};
bool g_constructing = false;

AbstractEntity* sceneLookup(const std::string& name)
{
    return g_engine && g_engine->getGraphicsEngine() ? g_engine->getGraphicsEngine()->getObject(name) : nullptr;
}

// What the sound effects ask of the running game.
class HubSoundServices : public snd::SoundServices {
  public:
    int tickLengthMs() override { return g_engine ? static_cast<int>(g_engine->getUpdateInterval()) : 8; }
    // The listener follows the eye.
    bool getCamera(snd::CameraView& view) override
    {
        Camera* camera = g_engine ? g_engine->getCamera() : nullptr;
        if (!camera)
            return false;
        view.eye = camera->getEyePosition();
        view.forward = -camera->getBack();
        view.up = camera->getUp();
        view.eyeDisplacement = camera->getEyeMovement();
        return true;
    }
    // The jukebox shows the track line only while no cinema bars are up.
    bool areCinemaBarsHidden() override
    {
        UI3DObject* ui = g_engine ? g_engine->getUI() : nullptr;
        return !ui || ui->areCinemaBarsHidden();
    }
    // The jukebox's "now playing" line.
    void showMusicWindow(const std::string& text) override
    {
        if (MusicPlayerHUD* line = musicLine()) {
            line->setTitle(text);
            line->show();
        }
    }
    void hideMusicWindow() override
    {
        if (MusicPlayerHUD* line = musicLine())
            line->hide();
    }

  private:
    static MusicPlayerHUD* musicLine()
    {
        HUDManager* hud = g_engine ? g_engine->getHUDManager() : nullptr;
        return hud ? hud->getMusicPlayerHUD() : nullptr;
    }
};
HubSoundServices g_soundServices;
SkyCloudService g_cloudService;

// The scene's pre-update hook: the input handlers' per-tick work.
void updateInputHandlers()
{
    if (g_engine && g_engine->getInputEngine())
        g_engine->getInputEngine()->updateHandlers();
}

// Start-up steps print their time on standard output.
void printStep(const char* text, uint32_t since)
{
    logOutput(LOG_PROGRESS, "%s%u\n", text, SDL_GetTicks() - since);
    std::fflush(stdout);
}
} // namespace

float getTimeInSeconds()
{
    return static_cast<float>(GameClock::systemCounter() / GameClock::kSystemFrequency);
}

GameEngine* GameEngine::instance()
{
    if (!g_engine) {
        // Constructors of the engines that initialize() creates may ask for the hub: they get the
        // one being initialised.
        g_constructing = true;
        g_engine = new GameEngine();
        g_engineExists.store(true);
        g_engine->initialize();
        g_constructing = false;
    }
    return g_engine;
}

void GameEngine::destroy()
{
    delete g_engine;
    g_engine = nullptr;
    g_engineExists.store(false);
}

bool GameEngine::exists()
{
    return g_engineExists.load();
}

GameEngine::GameEngine()
{
    Tweaker::instance()->addTweakable("GameEngine Modul:", &engineModule_, 0, 10, 1, "tune");
    Tweaker::instance()->addTweakable("VB Size", &vbSizeMB_, 0, 1000000, 0, "Stats");
    enviro_.setClockSource([] { return static_cast<uint32_t>(SDL_GetTicks()); });
    enviro_.setIntervalSource([this] { return static_cast<int>(clock_.interval()); });
}

void GameEngine::determineDirectories()
{
    const std::string base = std::filesystem::current_path().string();
    logMessage(&LOG_PATH, "Base Directory: %s", base.c_str());
    std::snprintf(executableDir_, sizeof executableDir_, "%s/", base.c_str());
    std::string media = (std::filesystem::path(base) / ".." / "Media").lexically_normal().string();
    media += "/";
    std::snprintf(mediaDir_, sizeof mediaDir_, "%s", media.c_str());
    logMessage(&LOG_PATH, "ExecutableDir %s", executableDir_);
    logMessage(&LOG_PATH, "MediaDir %s", mediaDir_);
}

void GameEngine::initialize()
{
    logMessage(&LOG_PROGRESS, "Initialize engines:");
    logMessage(&LOG_PROGRESS, "- determine working and media directory");
    determineDirectories();
    modelConfig_.setMediaDir(mediaDir_);
    // The outfits the player dresses are cached among the player's files; the media stay as
    // generated.
    modelConfig_.setUserDir(std::string(executableDir_) + "userdata/");
    logMessage(&LOG_PROGRESS, "MediaPath: \"%s\"", mediaDir_);

    logMessage(&LOG_PROGRESS, "Loading settings file");
    settings_ = std::make_unique<Settings>();
    settings_->load("quelbyrider.cfg");

    logMessage(&LOG_PROGRESS, "Advertising Spot Manager");
    createAdSpotManager();

    logMessage(&LOG_PROGRESS, "- resource");
    resourceEngine_ = std::make_unique<ResourceEngine>();
    resourceEngine_->setMediaPath(mediaDir_);
    resourceEngine_->addLoader(RefPtr<ResourceLoader>(new CalResourceLoader));
    resourceEngine_->addLoader(RefPtr<ResourceLoader>(new PXLLoader));
    resourceEngine_->addLoader(RefPtr<ResourceLoader>(new ImageLoader));
    resourceEngine_->addLoader(RefPtr<ResourceLoader>(new AdvertisingLoader(adSpotManager_.get())));

    messageQueue_ = std::make_unique<MessageQueue>();
    MessageQueue::setCurrent(messageQueue_.get());

    logMessage(&LOG_PROGRESS, "- script");
    luaObject_ = std::make_unique<LuaObject>("LuaObject", mediaDir_);

    EntityFactory::instance()->init();
    setEntityLookup(&sceneLookup);

    logMessage(&LOG_PROGRESS, "- graphics");
    graphicsEngine_ = std::make_unique<GraphicsEngine>();
    GraphicsEngine::setGame(graphicsEngine_.get());
    FrostInputHandler::initGui();

    logMessage(&LOG_PROGRESS, "- audio");
    snd::setServices(&g_soundServices);
    audioEngine_ = std::make_unique<AudioEngine>();
    audioEngine_->init();
    // The volumes the player chose in the pause's settings are kept in the setup record between
    // runs.
    audioEngine_->setMusicVolume(theSetupData().musicVolume);
    audioEngine_->setSfxVolume(theSetupData().sfxVolume);

    logMessage(&LOG_PROGRESS, "- inpute");
    inputEngine_ =
        std::make_unique<InputEngine>(gameInputServices(), sdlInputBackend(), *AbstractKeyMapper::instance());
    graphicsEngine_->getScene().setPreUpdateHook(&updateInputHandlers);
    clock_.setReplayTickSource([this](int handler) {
        RiderControlHandler* rider =
            handler == 0 ? inputEngine_->getRiderHandler() : inputEngine_->getReplayRiderHandler();
        return static_cast<uint32_t>(std::max(rider->getRecordedTickLength(), 0));
    });

    logMessage(&LOG_PROGRESS, "- physics");
    initPhysics();

    clock_.start();

    gameStateManager_ = std::make_unique<GameStateManager>(messageQueue_.get());
    meshConfigManager_ = std::make_unique<MeshConfigManager>();
    tutorialManager_ = std::make_unique<TutorialManager>();
    courseIO_ = std::make_unique<CourseIO>();
    worldStructManager_ = std::make_unique<WorldStructManager>();
    // The cloud records of the worlds refer to the shape presets by index.
    cloudShapes_ = std::make_unique<CloudShapeLibrary>();
    cloudShapes_->createPresets();
    setCloudService(&g_cloudService);
    Clouds::setViewSource([this] { return getSceneView(); });

    logMessage(&LOG_PROGRESS, "Zeit: %d", static_cast<int>(SDL_GetTicks()) - clock_.getGameTicks());
}

void GameEngine::createAdSpotManager()
{
    adSpotManager_ = new AdSpotManager;
    // The content cache lives in the player's folder (created when missing, never emptied); the
    // media generator's seed fills it on first use.
    const std::string userDir = std::string(executableDir_) + "userdata/";
    std::error_code ec;
    std::filesystem::create_directories(userDir, ec);
    adSpotManager_->openCache(userDir + "adcache.db", std::string(mediaDir_) + "ads/");
    adSpotManager_->setScreenSizeSource([this](int& w, int& h) { getScreenSize(w, h); });
    adSpotManager_->setService(AdServiceConfig::fromSettings(settings_.get()));
}

void GameEngine::initPhysics()
{
    physicEngine_ = std::make_unique<PhysicEngine>();
}

void GameEngine::startup(const VideoConfig& setup)
{
    adSpotManager_->connect();

    uint32_t t = SDL_GetTicks();
    graphicsEngine_->initialize(setup);
    Tweaker::instance()->setText(makePanelText(mediaDir_));
    ProfilerView::instance()->setText(makePanelText(mediaDir_));
    printStep("graphicsEngine_->initialize: ", t);

    t = SDL_GetTicks();
    snd::Init();
    printStep("snd::Init: ", t);

    t = SDL_GetTicks();
    registerWindowEffects();
    createUI();
    printStep("graphicsEngine_->RegisterObjects: UI done at: ", t);

    t = SDL_GetTicks();
    RefPtr<FirstRender3DObject> passes(
        new FirstRender3DObject("FirstRender3DObject", setup.shadowsEnabled, setup.shaderEnabled));
    // A shadow texture whose patch on the ground changes no pixel of the frame is not drawn: the
    // helicopter's, hovering over the drop, cost more than the rest of the shadow passes in every
    // frame of a ride that has long left it behind.
    passes->setShadowFilter([](const std::string& name, const Matrix4& cameraView) {
        TerrainProjection* projection = TerrainProjection::current();
        return !projection || projection->shadowShows(name, cameraView);
    });
    RegisterObject(passes);
    passes->setRenderOrder(AbstractEntity::kRenderOrderFirst);
    printStep("graphicsEngine_->RegisterObjects: ShadowRender done at: ", t);

    t = SDL_GetTicks();
    RefPtr<AbstractEntity> anchor(new Empty3DObject("EmptyObject"));
    RegisterObject(anchor);
    anchor->setRenderOrder(AbstractEntity::kRenderOrderHidden);
    printStep("graphicsEngine_->RegisterObjects: Camera glued done at: ", t);

    t = SDL_GetTicks();
    RefPtr<AbstractEntity> riderTrack(new RiderTrack("RiderTrackObject"));
    RegisterObject(riderTrack);
    riderTrack->setRenderOrder(AbstractEntity::kRenderOrderWorldObject);
    printStep("graphicsEngine_->RegisterObjects: RiderTrack done at: ", t);

    t = SDL_GetTicks();
    createHUDManager();
    printStep("graphicsEngine_->RegisterObjects: HUD done at: ", t);

    t = SDL_GetTicks();
    camera_ = std::make_unique<Camera>(hubCameraServices());
    camera_->createPhysicModel();
    graphicsEngine_->getScene().setView(camera_.get());
    // The free camera flies without the screens in the way.
    camera_->setHideDisplaysHook([this] {
        if (hudManager_)
            hudManager_->hideAll();
    });
    printStep("graphicsEngine_->RegisterObjects: Camera done at: ", t);

    if (setup.motionBlurEnabled) {
        addPostEffectIfWorking(new PostFXMotionBlur, "PostFXObjectMotionBlur");
        if (!postEffects_.empty() && postEffects_.back()->GetName() == "PostFXMotionBlur") {
            motionBlur_ = postEffects_.back();
            offscreenFrame_ = std::make_unique<OffscreenFrame>();
        }
    }
    if (setup.volumeFogEnabled)
        addPostEffectIfWorking(new PostFXFog, "PostFXFog");

    // The music starts at the base camp, 2 s into its first entry.
    resetGameTickLength();
}

void GameEngine::addPostEffectIfWorking(PostEffect* effect, const char* label)
{
    RefPtr<PostEffect> hold(effect); // released here unless the chain keeps it
    if (hold->IsSupported() && hold->Init()) {
        addPostEffect(hold);
        logOutput(LOG_DEBUG, "GameEngine: %s Added \n", label);
    } else {
        logOutput(LOG_DEBUG, "GameEngine: %s Not Added \n", label);
    }
    std::fflush(stdout);
}

void GameEngine::addPostEffect(const RefPtr<PostEffect>& effect)
{
    if (effect)
        postEffects_.push_back(effect);
}

void GameEngine::renderPostEffects()
{
    for (const auto& effect : postEffects_)
        if (effect->IsEnabled())
            effect->Render();
}

GameEngine::~GameEngine()
{
    courseIO_.reset();
    worldStructManager_.reset();
    Clouds::setViewSource(nullptr);
    setCloudService(nullptr);
    cloudShapes_.reset();
    // The screens take their windows off the window manager before it forgets them all.
    tutorialManager_.reset();
    destroyHUDManager();
    Frost::WindowManager::instance()->removeAllWindows();
    Frost::WindowManager::instance()->releaseContextResources();
    // Spots still held by the world keep the manager; its worker is gone from here on.
    adSpotManager_->shutdown();
    adSpotManager_ = nullptr;
    EntityFactory::destroy();
    setEntityLookup(nullptr);
    ui_.reset();
    // Whatever holds resources is released before the resource engine.
    resourceEngine_.reset();
    meshConfigManager_.reset();
    // A state's world leaves the scene here; no state hears of the shut-down.
    gameStateManager_.reset();
    GraphicsEngine::setGame(nullptr);
    graphicsEngine_.reset();
    // The world and its alien (whose controller holds a script object) are gone.
    luaObject_.reset();
    // The scene pointed at the camera manager; its sphere goes with physics.
    camera_.reset();
    audioEngine_.reset();
    snd::setServices(nullptr);
    clock_.setReplayTickSource(nullptr);
    inputEngine_.reset();
    physicEngine_.reset();
    settings_.reset();
    MessageQueue::setCurrent(nullptr);
    messageQueue_.reset();
}

void GameEngine::getScreenSize(int& width, int& height) const
{
    if (graphicsEngine_)
        graphicsEngine_->getScreenSize(width, height);
    else
        width = height = 0;
}

Terrain* GameEngine::getTerrain() const
{
    return graphicsEngine_ ? terrain_.get(graphicsEngine_->getScene()) : nullptr;
}

SceneView* GameEngine::getSceneView() const
{
    return graphicsEngine_ ? graphicsEngine_->getScene().getView() : nullptr;
}

bool GameEngine::RegisterObject(const RefPtr<AbstractEntity>& entity)
{
    return graphicsEngine_->RegisterObject(entity);
}

AbstractEntity* GameEngine::getObject(const std::string& name) const
{
    return graphicsEngine_->getObject(name);
}

bool GameEngine::removeObject(const std::string& name)
{
    (void)getObject(name);
    graphicsEngine_->removeObject(name);
    return true;
}

void GameEngine::FrameMove()
{
    vbSizeMB_ = static_cast<int>(VertexBuffer::GetTotalBytes() >> 20);
    if (engineModule_ == 0)
        return;

    QB_PROFILE("GameEngine_FrameMove");
    // What other threads handed over for the GUI and the scene, before anything draws on them.
    MainThreadTasks::instance().drain();
    {
        QB_PROFILE("GameEngine_Messaging");
        messageQueue_->flush();
    }
    {
        QB_PROFILE("GameEngine_Input");
        inputEngine_->update();
    }
    if (!isPaused()) {
        QB_PROFILE("GameEngine_Enviro");
        enviro_.update(false);
        SkyShaderState sky = graphicsEngine_->getSkyShaderState();
        fillSkyShaderState(enviro_, sky);
        graphicsEngine_->setSkyShaderState(sky);
    }
    {
        QB_PROFILE("GameEngine_FSM");
        gameStateManager_->update();
    }
    if (!isPaused()) {
        QB_PROFILE("GameEngine_gfx_fm");
        hub::addModelTime(static_cast<int>(getUpdateInterval()));
        graphicsEngine_->update();
        // After the scene updated the camera, so the spots are measured against this tick's view.
        trackAdverts();
    } else if (adSpotManager_) {
        // Paused spots are not measured, so a period still running would count the whole pause
        // as seen time once it ended after the resume. It ends with the pause, as when the spot
        // leaves the view; a spot still in view starts a new period with the first update after.
        adSpotManager_->endSeeingPeriods();
    }
    if (inputEngine_->isAction("RestartState"))
        if (GameState* current = gameStateManager_->getCurrentState())
            gameStateManager_->changeState(current->getName());
    if (!isPaused()) {
        QB_PROFILE("GameEngine_Audio");
        audioEngine_->update();
    }
    {
        QB_PROFILE("GameEngine_Messaging_After");
        messageQueue_->flush();
    }
    if (ui_) {
        QB_PROFILE("GameEngine_UI");
        ui_->FrameMove();
    }
    settings_->clearChanged();
    // The profiler view is brought up to date once per drawn frame, in Render: a second update
    // here split each frame's zones in two, and the panel showed only the drawing half.
}

void GameEngine::Render()
{
    if (drawScene())
        finishFrame();
}

bool GameEngine::drawScene()
{
    QB_PROFILE("GameEngine_Render");
    drawnScene_.reset();
    if (clock_.updateDue())
        return false;
    DrawnScene scene;
    getScreenSize(scene.width, scene.height);
    scene.offscreen = offscreenFrame_ && motionBlur_->IsEnabled() && offscreenFrame_->begin(scene.width, scene.height);
    graphicsEngine_->render();
    if (scene.offscreen && std::none_of(postEffects_.begin(), postEffects_.end(), [](const RefPtr<PostEffect>& effect) {
            return effect->IsEnabled() && effect->ReadsDepth();
        }))
        offscreenFrame_->dropDepth();
    glGetIntegerv(GL_VIEWPORT, scene.viewport);
    if (scene.offscreen)
        offscreenFrame_->park();
    scene.transitions = gameStateManager_->transitionCount();
    // The renderer's threads start on the scene now; the post effects' first copy waits for them.
    glFlush();
    drawnScene_ = scene;
    return true;
}

void GameEngine::drawOffscreen()
{
    if (clock_.updateDue() || !graphicsEngine_)
        return;
    QB_PROFILE("GameEngine_DrawOffscreen");
    graphicsEngine_->getScene().renderOffscreen();
}

bool GameEngine::finishFrame()
{
    QB_PROFILE("GameEngine_FinishFrame");
    if (!drawnScene_)
        return false;
    const DrawnScene scene = *drawnScene_;
    drawnScene_.reset();
    int w = 0, h = 0;
    getScreenSize(w, h);
    if (scene.transitions != gameStateManager_->transitionCount() || w != scene.width || h != scene.height) {
        if (scene.offscreen)
            offscreenFrame_->abandon();
        return false;
    }
    if (scene.offscreen)
        offscreenFrame_->resume();
    glViewport(scene.viewport[0], scene.viewport[1], scene.viewport[2], scene.viewport[3]);
    renderPostEffects();
    if (ui_) {
        ui_->setOffscreenFrame(scene.offscreen ? offscreenFrame_.get() : nullptr);
        ui_->Render();
    }
    // The interface puts the frame on the screen under its grain; hidden, it leaves that here.
    if (scene.offscreen)
        offscreenFrame_->present(nullptr);
    ProfilerView::instance()->update();
    {
        QB_PROFILE("Profiler_Draw");
        ProfilerView::instance()->render(w, h, 10, 10, 400, h - 10);
    }
    {
        QB_PROFILE("TweakerUpdate");
        Tweaker::instance()->render(w, h, w - 260, 10, 250, h - 10);
    }
    return true;
}
