/*
 * Sets up and runs the main menu over a view of a base camp. onEnter reads the camp from the
 * rider's configuration, gives it an hour, weather and a parked helicopter, and prepares both a
 * far view and the menu's view. From then on onUpdate drives everything: while introPending_ holds
 * it flies the camera in by elapsed_ time, otherwise it goes straight to the menu. The started and
 * shown flags make each step run once, and onResume clears two of them so that the next update
 * builds the menu again. onLeave takes the parked helicopter away, while onOverride leaves it
 * standing for the return.
 */
#include "game/MainMenuState.h"

#include "EngineAccess.h"

#include "camera/BaseCampCameras.h"
#include "camera/Camera.h"
#include "camera/FollowedEntity.h"
#include "core/GameEngine.h"
#include "data/CourseIO.h"
#include "entity/EntityFactory.h"
#include "heli/HelicopterEntity.h"
#include "input/InputEngine.h"
#include "mesh/MeshConfigManager.h"
#include "rider/SinglePlayerProgress.h"
#include "services/DataDirectory.h"
#include "services/SetupData.h"
#include "sky/Enviro.h"
#include "sound/AudioEngine.h"
#include "sound/JukeboxEngine.h"
#include "ui/hud/UI3DObject.h"
#include "ui/menus/GeneralRaceMenu.h"
#include "utils/Log.h"
#include "utils/Random.h"
#include "world/WorldManager.h"

#include <cstdio>

namespace {

const char* const kMainMenuStateName = "MainMenu";
const char* const kMenuScreen = "MainMenuHUD";
const char* const kRiderFigure = "cconfig0";
const char* const kMenuUserDirectory = "userdata";
// Camera 23 looks this far above the camp's base during the intro.
const Point3D kIntroLookAbove(0.0f, 100.0f, 0.0f);

// The interface root's calls, skipped where there is no root (no window).
float draw()
{
    // A draw of 16384 gives about 0.5. setUpCamp uses the result as the share of a span to add to
    // a base value.
    return static_cast<float>(qb::rand()) / 32767.0f;
}

} // namespace

MainMenuState::MainMenuState() : GameState(kMainMenuStateName), screen_(makeMainMenuScreen())
{
    // The rider configurator's outfit editor, which the menu opens, comes with the menu's maker.
    callScreen(screen_.get(), kMenuScreen, [](MainMenuScreen& s) { s.hide(); });
}

MainMenuState::~MainMenuState() = default;

// Every failure ends in kind 0: an empty rider name, no config manager, a config that does not
// load or a null config. The caller therefore cannot tell a fallback from a rider whose own camp
// is 0; the log lines can.
int MainMenuState::readBaseKind()
{
    const std::string& rider = theSetupData().meshConfigName;
    if (rider.empty()) {
        logOutput(LOG_PROGRESS, "##### no rider name found ?\n");
        std::fflush(stdout);
        return 0;
    }
    MeshConfigManager* riders = MeshConfigManager::instance();
    // A missing manager and a failed load both become a negative index, so the next line does not
    // touch a null manager.
    const int index = riders ? riders->loadConfig(rider) : -1;
    const MeshConfigManager::ConfigPtr config = index >= 0 ? riders->getConfig(index) : nullptr;
    if (!config) {
        logOutput(LOG_PROGRESS, "##### no rider cfg found ?\n");
        std::fflush(stdout);
        return 0;
    }
    const int kind = config->GetCurrentHelibase();
    logOutput(LOG_DEBUG, "######### INIT @ BASE = %d\n", kind);
    std::fflush(stdout);
    return kind;
}

// Besides dressing the sky and the headline, this stores baseName_ and introEye_, which onEnter
// needs afterwards to place the helicopter and the cameras.
void MainMenuState::setUpCamp(const BaseCamp& camp)
{
    baseName_ = camp.baseName;
    introEye_ = camp.introEye;
    const std::string title = campTitle(camp);
    callScreen(screen_.get(), kMenuScreen, [&title](MainMenuScreen& s) { s.setHeadline(title); });
    Enviro& sky = engine().getEnviro();
    // The hour is drawn anew on each call. A draw of 0.5 lands on hourBase plus half of hourSpan,
    // and kHourFactor then scales the sum for the sky.
    sky.setTimeOfDay((camp.hourBase + camp.hourSpan * draw()) * kHourFactor);
    // Drawn once and kept, because the sky and the conditions text must describe the same weather;
    // a second draw would give another value.
    const float weather = camp.weatherBase + camp.weatherSpan * draw();
    sky.changeWeather(weather, static_cast<float>(kWeatherChangeMs), false);
    // The clock keeps its hours between 7.0 and 17.2 and applies that on its next update: the
    // line reads the hour the sky will show.
    sky.update(true);
    int hours = 0, minutes = 0;
    sky.getTime(hours, minutes);
    const std::string line = conditionsText(hours, minutes, weather);
    logMessage(LOG_PROGRESS, "MainMenu: conditions \"%s\"", line.c_str());
    callScreen(screen_.get(), kMenuScreen, [&line](MainMenuScreen& s) { s.setInfoText(line); });
}

// Without an entity of that name the origin stands in, so helicopter offsets and the intro's
// look-at point are then measured from (0, 0, 0).
Point3D MainMenuState::basePosition() const
{
    const AbstractEntity* base = engine().getObject(baseName_);
    return base ? base->getPosition() : Point3D(0.0f, 0.0f, 0.0f);
}

// A null model means that the camp has no parked helicopter. The entity gets the fixed name
// kParkedHeli, by which onEnter and onResume avoid making a second one and onLeave finds it again.
void MainMenuState::parkHeli(const char* model, const Point3D& offset, float yaw)
{
    if (!model || !world_)
        return;
    Matrix4 turn;
    Matrix4::fromEuler(turn, 0.0f, yaw, 0.0f);
    AbstractEntity* heli = EntityFactory::instance()->createEntity("StaticHeli", kParkedHeli, model,
                                                                   basePosition() + offset, &turn, nullptr);
    if (!heli)
        return;
    heli->setRenderOrder(kParkedHeliRenderOrder);
    world_->addEntity(heli);
}

// Prepares the menu's view without switching to it: setCamID or startTransition does that. It runs
// on entry and again right before the view is used.
void MainMenuState::setUpMenuCamera()
{
    // The main-menu camera frames the camp's base entity on the terrain and cannot do without
    // either: a world without them keeps the current view.
    const char* base = camera_names::baseCampByNumber(static_cast<float>(baseKind_));
    if (!base || !engine().getObject(base) || !engine().getTerrain()) {
        logMessage(LOG_PROGRESS, "MainMenu: no camp %d to frame", baseKind_);
        return;
    }
    Camera* camera = engine().getCamera();
    camera->initCamera(CAM_MAIN_MENU, 0.0f, 0.0f, 0.0f, static_cast<float>(baseKind_), 0.0f, 0.0f);
    // The cast serves the log line alone. If the camera is of another type, the view is still set
    // up and just goes unlogged.
    if (const auto* view = dynamic_cast<const CamMainMenu*>(camera->getCamera(CAM_MAIN_MENU))) {
        const Point3D& eye = view->getEye();
        const Point3D& centre = view->getCentre();
        logMessage(LOG_DEBUG, "MainMenu: camp view from (%.1f, %.1f, %.1f) onto (%.1f, %.1f, %.1f)", eye.x, eye.y,
                   eye.z, centre.x, centre.y, centre.z);
    }
}

// The steps build on one another: readBaseKind gives the camp, setUpCamp stores its base name and
// eye, and the base position, the helicopter and both cameras are derived from those. Moving a
// later step up would make it work with values of an earlier visit.
void MainMenuState::onEnter(const std::string&)
{
    // 1. No bonus song unlocked yet as far as the menu's music goes; the sky set at once.
    if (JukeboxEngine* music = jukebox())
        applyBonusSongRange(*music, 0, false);
    Enviro& sky = engine().getEnviro();
    sky.update(true);

    // 2. The rider figure's outfit rules, and the rider files' folder.
    if (MeshConfigManager* riders = MeshConfigManager::instance()) {
        riders->setEntityName(kRiderFigure);
        riders->initCategories();
        riders->initDependencyRules(MeshConfigManager::RulesRider);
    }
    DataDirectory::setDirectory(kMenuUserDirectory);

    // 3.-4. The camp of the rider's file, its hour, weather and texts.
    baseKind_ = readBaseKind();
    if (const BaseCamp* c = camp(baseKind_))
        setUpCamp(*c);
    else
        introEye_ = Point3D(0.0f, 0.0f, 0.0f);

    // 5. The flying helicopter is not at the camp.
    const Point3D base = basePosition();
    // The cast also covers an absent "heli0", since casting a null pointer gives null; removal
    // happens just for a real helicopter.
    if (world_ && dynamic_cast<HelicopterEntity*>(EntityFactory::instance()->findEntity("heli0")))
        world_->removeHeli0();
    // 6. The parked one is.
    if (!engine().getObject(kParkedHeli))
        if (const BaseCamp* c = camp(baseKind_))
            parkHeli(c->heliModel, c->heliOffset, c->heliYaw);

    // 7. The intro's far view of the camp, and the menu's view to fly to.
    Camera* camera = engine().getCamera();
    camera->targetObjectName_ = baseName_;
    const Point3D look = base + kIntroLookAbove;
    // The eye comes from the camp and the target lies 100 above its base: a base at (500, 20, 300)
    // is looked at through (500, 120, 300). This far view is where the transition in onUpdate
    // starts.
    camera->initCamera(CAM_POINT_TO2, introEye_.x, introEye_.y, introEye_.z, look.x, look.y, look.z);
    camera->setCamID(CAM_POINT_TO2);
    setUpMenuCamera();

    // 8. Input and the clock.
    InputEngine* input = engine().getInputEngine();
    input->grabInput();
    input->enableHandler(InputEngine::kCameraHandler);
    // introPending_ is not touched here, so an intro that has been played or skipped is not asked
    // for again by entering the state.
    introStarted_ = menuShown_ = musicStarted_ = barsHidden_ = false;
    screenShown_ = false;
    engine().resetGameTickLength();
    // The intro's times count from here, as the sum of the update intervals, and not from the
    // start of the scene setup above.
    elapsed_ = 0;
    input->grabInput();
}

// onUpdate calls this on every tick once the intro is over, so screenShown_ keeps the screen from
// being shown and the input from being released again and again.
void MainMenuState::showMenu()
{
    if (screenShown_)
        return;
    screenShown_ = true;
    callScreen(screen_.get(), kMenuScreen, [](MainMenuScreen& s) { s.showForCurrentRider(); });
    logMessage(LOG_PROGRESS, "MainMenu: menu shown");
    // The free camera keeps its grab.
    if (!engine().getCamera()->isInFreeCam())
        engine().getInputEngine()->releaseInput();
}

// Clearing the flag is what allows a later showMenu to bring the screen back.
void MainMenuState::hideMenu()
{
    screenShown_ = false;
    callScreen(screen_.get(), kMenuScreen, [](MainMenuScreen& s) { s.hide(); });
}

void MainMenuState::onUpdate()
{
    Camera* camera = engine().getCamera();
    InputEngine* input = engine().getInputEngine();
    elapsed_ += static_cast<int>(engine().getUpdateInterval());

    if (introPending_) {
        if (!introStarted_) {
            introStarted_ = true;
            // Any older transition is dropped and the destination set up afresh before the flight
            // starts, because startTransition is given nothing but the camera to fly to and the
            // duration.
            camera->resetTransition();
            setUpMenuCamera();
            camera->startTransition(CAM_MAIN_MENU, kIntroMs);
            onUI([](UI3DObject& ui) {
                ui.startTransition(kIntroWhiteMs);
                ui.setCinemaBarsShown();
            });
        }
        // Music and bars each have a flag of their own, so one long tick that passes both times
        // still triggers both, and neither repeats on later ticks.
        if (elapsed_ > kMusicAtMs && !musicStarted_) {
            musicStarted_ = true;
            if (JukeboxEngine* music = jukebox())
                music->play();
        }
        if (elapsed_ > kBarsLeaveAtMs && !barsHidden_) {
            barsHidden_ = true;
            onUI([](UI3DObject& ui) { ui.hideCinemaBars(); });
        }
        // The end of the flight, not a time, brings up the menu. Setting menuShown_ together with
        // clearing introPending_ matters: the next update takes the other branch and must find its
        // one-time setup already done.
        if (!camera->isTransitionRunning() && !menuShown_) {
            showMenu();
            introPending_ = false;
            menuShown_ = true;
            onUI([](UI3DObject& ui) {
                ui.hideCinemaBars();
                ui.fadeInOverlay(UI3DObject::FadeLogo_MainTitle);
            });
        }
    } else {
        // Reached on a start without intro, after a skipped intro and after a resume. It cuts a
        // running transition short and jumps to the menu's view.
        if (!menuShown_) {
            menuShown_ = true;
            leaveFreeCamera();
            camera->resetTransition();
            setUpMenuCamera();
            camera->setCamID(CAM_MAIN_MENU);
            onUI([](UI3DObject& ui) {
                ui.hideCinemaBars();
                ui.fadeInOverlay(UI3DObject::FadeLogo_MainTitle);
            });
        }
        // The menu waits for the zoom logo to be gone. Without an interface there is no logo to
        // wait for, so it is shown at once.
        UI3DObject* ui = engine().getUI();
        if (!ui || ui->isOverlayHidden(UI3DObject::FadeLogo_ZoomSdp))
            showMenu();
    }

    // Skipping takes effect on the next update, since the branch for this tick has already run.
    // The logo is faded out because the menu would otherwise keep waiting for it.
    if (input->isAction("App.Accept")) {
        introPending_ = false;
        onUI([](UI3DObject& ui) {
            if (!ui.isOverlayHidden(UI3DObject::FadeLogo_ZoomSdp))
                ui.fadeOutOverlay(UI3DObject::FadeLogo_ZoomSdp);
        });
    }
    if (input->isAction("ToggleFreeCam"))
        toggleFreeCamera();
    if (input->isAction("ToggleChallengeBrowser"))
        toggleCourseOverview();
}

// If there is no race menu, overviewOpen_ stays false, so the next press tries to open it again
// instead of closing something that was not opened. Mode, selection and context are set before the
// overview is shown.
void MainMenuState::toggleCourseOverview()
{
    if (overviewOpen_) {
        closeCourseOverview();
        return;
    }
    CourseIO* courses = CourseIO::instance();
    GeneralRaceMenu* menu = courses ? courses->getRaceMenu() : nullptr;
    if (!menu)
        return;
    overviewOpen_ = true;
    menu->setMode(GeneralRaceMenu::kOverviewMode);
    menu->selectCourse(-1, false);
    menu->setContext(GeneralRaceMenu::kNoCourse);
    menu->setListToggles(false);
    menu->showOverview();
    menu->showActionBar();
}

// onLeave and onOverride call this without knowing whether the overview is up, hence the early
// return. The flag is cleared even when the race menu has gone in the meantime.
void MainMenuState::closeCourseOverview()
{
    if (!overviewOpen_)
        return;
    overviewOpen_ = false;
    CourseIO* courses = CourseIO::instance();
    if (GeneralRaceMenu* menu = courses ? courses->getRaceMenu() : nullptr) {
        menu->hideHighscores();
        menu->hideActionBar();
        menu->hideList();
    }
}

void MainMenuState::toggleFreeCamera()
{
    // The camera manager's own mode decides: it stops the program when asked to enter a mode it
    // is in, and another state may have left it meanwhile.
    Camera* camera = engine().getCamera();
    if (!camera->isInFreeCam()) {
        camera->enterFreeCam();
        camera->setCamID(CAM_FREEMOVE);
        // The first value names the camera whose view the free camera takes over, here the menu's.
        camera->initCamera(CAM_FREEMOVE, static_cast<float>(CAM_MAIN_MENU), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    } else {
        leaveFreeCamera();
        if (!introPending_)
            camera->setCamID(CAM_MAIN_MENU);
    }
}

// The mode is tested first because callers use this as plain cleanup, whether or not the free
// camera is on.
void MainMenuState::leaveFreeCamera()
{
    Camera* camera = engine().getCamera();
    if (camera->isInFreeCam())
        camera->leaveFreeCam();
}

// Free camera and overview are closed before the scene is taken apart. With a world the helicopter
// leaves through it; without one it is removed from the engine by name.
void MainMenuState::onLeave(const std::string&)
{
    leaveFreeCamera();
    closeCourseOverview();
    // A camp kind without a parked helicopter made none.
    if (AbstractEntity* heli = engine().getObject(kParkedHeli)) {
        if (world_)
            world_->removeEntity(heli);
        else
            engine().removeObject(kParkedHeli);
    }
    hideMenu();
    onUI([](UI3DObject& ui) { ui.fadeOutOverlay(UI3DObject::FadeLogo_MainTitle); });
}

void MainMenuState::onOverride(const std::string&)
{
    leaveFreeCamera();
    closeCourseOverview();
    hideMenu();
}

// With menuShown_ cleared, the next update outside the intro resets the camera and fades the title
// in again. The helicopter is made anew just when the state above has removed it, this time with a
// yaw of 0.
void MainMenuState::onResume(const std::string&)
{
    if (!engine().getObject(kParkedHeli))
        parkHeli(resumedHeliModel(baseKind_), resumedHeliOffset(), 0.0f);
    menuShown_ = false;
    screenShown_ = false;
}
