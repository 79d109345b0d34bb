/*
 * Runs three story scenes that are pushed over the ride and share one update loop. On entry a
 * scene takes the controls from the rider; the loop then brakes the board a little more each tick
 * until it stands, and the scene shows its message. The accept key hides the message, hands over
 * to rideOn and pops the state. A scene's showMessage must set timer_, because the loop uses it to
 * tell that the message is already up.
 */
#include "game/FreeRideStory.h"

#include "FreeRideCommon.h"
#include "FreeRideRideOn.h"
#include "ai/AIScriptController.h"
#include "camera/Camera.h"
#include "data/GameInfo.h"
#include "entity/EntityFactory.h"
#include "game/FreeRideScreens.h"
#include "game/GameScreens.h"
#include "input/InputEngine.h"
#include "lua/LuaObject.h"
#include "physic/BoardPhysicModel.h"
#include "rider/RiderGamePlayParams.h"
#include "sound/AudioEngine.h"
#include "sound/JukeboxEngine.h"
#include "terrain/Terrain.h"
#include "utils/Log.h"
#include "utils/Profiler.h"

#include <cstdio>

using namespace freeride;

namespace {

const char* const kMessageWindow = "PushRiderTutorialHUD";
const char* const kAlienScript = "AlienAI";
const char* const kAlienChunk = "speedcriticalLow = false";
const char* const kAlienChunkName = "alien0";
const Point3D kHeliBesideUfo(50.0f, 0.0f, 50.0f);

void hideLines()
{
    callScreen(storyMessageScreen(), kMessageWindow, [](StoryMessageScreen& s) { s.hide(); });
}

// The scene's camera: camera 22 looking at target (its mode names it) from an eye point, flown to
// over ms. The camera cannot set up without its target, so without it the view stays (the scene
// that misses it has said so).
void pointCamera(float mode, const char* target, const Point3D& at, int ms)
{
    // The lookup goes by entity name, so an entity has to be created before the camera is pointed
    // at it.
    if (!engine().getObject(target))
        return;
    Camera* camera = engine().getCamera();
    camera->initCamera(CAM_POINT_TO, mode, 0.0f, 0.0f, at.x, at.y, at.z);
    camera->startTransition(CAM_POINT_TO, ms);
}

// Passing the present eye point to pointCamera keeps the camera where it is and only turns it to
// the target.
Point3D eyePoint()
{
    return engine().getCamera()->getEyePosition();
}

void showStoryRideInfo()
{
    if (HUDManager* screens = engine().getHUDManager())
        screens->showRideInfo();
}

} // namespace

// ---- what the three scenes share ----

RiderEntity* FreeRide_StoryState::rider() const
{
    return rider0Of(world_);
}

AbstractEntity* FreeRide_StoryState::ufoOrLog() const
{
    AbstractEntity* ufo = world_ ? world_->getUfo() : nullptr;
    if (!ufo)
        logMessage(LOG_WARNING, "%s: no UFO in the world, the scene goes on without it and its camera",
                   getName().c_str());
    return ufo;
}

// Every scene calls this first in onEnter. It clears what the last showing left behind: with done_
// still set, onUpdate would return at once and the scene could not be left.
void FreeRide_StoryState::beginScene()
{
    if (RiderEntity* rider0 = rider())
        rider0->setController(nullptr);
    damping_ = 0.0f;
    timer_ = -1;
    done_ = false;
}

void FreeRide_StoryState::showLines(const std::string& line1, const std::string& line2)
{
    callScreen(storyMessageScreen(), kMessageWindow, [&](StoryMessageScreen& s) { s.show(line1, line2); });
}

void FreeRide_StoryState::onUpdate()
{
    if (done_)
        return;
    RiderEntity* rider0 = rider();
    if (rider0) {
        // The damping is applied before it grows, so the first tick sets 0, the second one
        // kDampingStep and the third two. It grows by ticks and not by time, so shorter ticks
        // brake sooner.
        if (BoardPhysicModel* board = rider0->getBoardModel())
            board->SetLinearDamping(damping_);
        damping_ += kDampingStep;
        const RiderGamePlayParams* params = rider0->getParams();
        // A timer_ of -1 means that the message has not been shown yet. onUpdate does not count it
        // down; any other value just keeps showMessage from running again each tick.
        if (params && params->speed().speedRange == 0 && timer_ == -1)
            showMessage(*rider0);
    }
    // The key is asked for outside the rider check, so the scene can be left without a rider and
    // also before the board has stopped.
    if (engine().getInputEngine()->isAction("App.Accept")) {
        // Further ticks before the state is gone find done_ set and do not pop a second time.
        done_ = true;
        timer_ = -1;
        hideLines();
        rideOn(rider0, kRideOnMs);
        logMessage(LOG_PROGRESS, "PopState() %s..", getName().c_str());
        popState(1);
    }
}

// ---- FreeRide_UfoTriggered ----

FreeRide_UfoTriggered::FreeRide_UfoTriggered() : FreeRide_StoryState(kName) {}

void FreeRide_UfoTriggered::onEnter(const std::string&)
{
    beginScene();
    if (AbstractEntity* ufo = ufoOrLog()) {
        ufo->setState(kUfoState);
        // world_ needs no test here, since ufoOrLog returns a UFO only from an existing world. A
        // UFO at (100, 30, 200) puts the helicopter at (150, 30, 250).
        if (AbstractEntity* heli = world_->getHeli0())
            heli->setPosition(ufo->getPosition() + kHeliBesideUfo);
    }
    hideRideScreens();
}

void FreeRide_UfoTriggered::showMessage(RiderEntity&)
{
    pointCamera(1.0f, kUfoName, eyePoint(), kCameraMs);
    timer_ = kCameraMs;
    showLines("Press [SPACE] to continue", "unidentified flying objects in NORDLAND?");
}

void FreeRide_UfoTriggered::onLeave(const std::string&)
{
    showStoryRideInfo();
}

// Creates the UFO at most once per game and reuses one that is already in the world. The scene is
// pushed in either case, so the result can be null although the state was entered; only a missing
// world or game prevents the push.
AbstractEntity* FreeRide_UfoTriggered::triggerAt(const Point3D& at)
{
    CurrentGameInfo* game = currentGameInfo();
    if (!world_ || !game) {
        logMessage(LOG_ERROR, "FreeRide_UfoTriggered: no world or no game, no UFO");
        return nullptr;
    }
    AbstractEntity* ufo = world_->getUfo();
    if (!ufo && !game->ufoAppeared_) {
        Matrix4 identity;
        ufo = EntityFactory::instance()->createEntity(kUfoType, kUfoName, "", at, &identity, nullptr);
        if (ufo)
            world_->setUfo(ufo);
    }
    // Set even when the creation failed, so a later trigger does not try again.
    game->ufoAppeared_ = true;
    pushState(kName);
    return ufo;
}

// ---- FreeRide_AlienTriggered ----

FreeRide_AlienTriggered::FreeRide_AlienTriggered() : FreeRide_StoryState(kName) {}

// Defined here, where AIScriptController is a complete type, as deleting the controller needs.
FreeRide_AlienTriggered::~FreeRide_AlienTriggered() = default;

void FreeRide_AlienTriggered::onEnter(const std::string&)
{
    RiderEntity* rider0 = rider();
    beginScene();
    // The alien must exist before pointCamera looks for it by name; if it could not be made, the
    // view stays as it was.
    if (rider0)
        spawnAlien(rider0->getPosition());
    pointCamera(2.0f, kAlienName, eyePoint(), kCameraMs);
    if (AudioEngine* audio = engine().getAudioEngine())
        if (JukeboxEngine* jukebox = audio->getJukebox())
            jukebox->selectTrack(0);
}

void FreeRide_AlienTriggered::showMessage(RiderEntity&)
{
    timer_ = kShownMs;
    showLines("Press [ SPACE ] to continue", "...this ALIEN again");
}

// Does nothing while the world has an alien, which FreeRide_Run::onLeave removes. The point comes
// by value because it is moved from the rider's place to the alien's.
void FreeRide_AlienTriggered::spawnAlien(Point3D at)
{
    QB_PROFILE("FreeRide_AlienTriggered_spawnAlien");
    if (!world_ || world_->getAlien0())
        return;
    // Without a terrain the snow height stays 0 and the alien starts at kAboveSnow.
    float snow = 0.0f;
    if (Terrain* terrain = engine().getTerrain())
        terrain->getHeight(at.x, at.z, snow);
    at.y = snow + kAboveSnow;
    at.x += kAlongX;
    logOutput(LOG_DEBUG, "alien spawn pos: %f %f %f\n", at.x, at.y, at.z);
    RiderEntity* rider0 = rider();
    Matrix4 facing;
    // The alien faces the rider. Without one it looks at a point one unit along z, because a view
    // direction needs two different points.
    facing.lookAt(at, Point3D(0.0f, 1.0f, 0.0f), rider0 ? rider0->getPosition() : at + Point3D(0.0f, 0.0f, 1.0f));

    EntityParams params;
    params["ghost"] = false;
    auto* alien = dynamic_cast<RiderEntity*>(
        EntityFactory::instance()->createEntity("Rider", kAlienName, kAlienModel, at, &facing, &params));
    if (!alien) {
        logMessage(LOG_ERROR, "FreeRide_AlienTriggered: the alien rider could not be made");
        return;
    }
    world_->setAlien0(alien);

    // A controller of an earlier alien steers nothing any more.
    controller_.reset();
    LuaObject* lua = engine().getLuaObject();
    std::unique_ptr<LuaScriptObject> script = lua ? lua->getGlobalObject(kAlienScript) : nullptr;
    // The chunk runs only if the script object was found. If the chunk fails, the alien stays in
    // the world without a controller from here.
    if (script && lua->runString(kAlienChunk, kAlienChunkName)) {
        // The state keeps ownership of the controller and the alien gets a plain pointer, so the
        // controller has to live as long as the alien is steered by it.
        controller_ = std::make_unique<AIScriptController>(std::move(script), aiWorld_);
        alien->setController(controller_.get());
    } else if (!script) {
        // The object is missing (or not a table): no error of the state itself, so it is told here.
        logMessage(LOG_ERROR, "lua(%s : %d): %s", kAlienChunkName, 0, "no script object AlienAI");
    }

    logOutput(LOG_PROGRESS, "alientriggered for real\n");
    alien->setTransform(at, facing);
    alien->enablePhysics();
    alien->setDebugRender(true);
    // The alien gets no run record, so its ride is not counted as a run.
    alien->setGameInfo(nullptr);
    alien->setState("ride");
}

// ---- FreeRide_AlienHome ----

FreeRide_AlienHome::FreeRide_AlienHome() : FreeRide_StoryState(kName) {}

void FreeRide_AlienHome::onEnter(const std::string&)
{
    beginScene();
    if (AbstractEntity* ufo = ufoOrLog())
        ufo->setState(kUfoState);
    if (!world_ || !world_->getAlien0())
        logMessage(LOG_WARNING, "FreeRide_AlienHome: no alien0 in the world, the camera stays");
    hideRideScreens();
}

void FreeRide_AlienHome::showMessage(RiderEntity& rider0)
{
    // The axes are refreshed first because getForward below depends on the rider's present
    // orientation.
    rider0.updateAxes();
    // The eye goes one forward vector ahead of the rider: at (10, 5, 20) facing (0, 0, 1) it is
    // (10, 5, 21).
    pointCamera(2.0f, FreeRide_AlienTriggered::kAlienName, rider0.getPosition() + rider0.getForward(), kCameraMs);
    timer_ = kCameraMs;
    showLines("Press [SPACE] to continue", "glad it's leaving...");
}

// Brings back the ride info that onEnter hid, whichever way the scene is left.
void FreeRide_AlienHome::onLeave(const std::string&)
{
    showStoryRideInfo();
}
