#include "game/FreeRideRun.h"

#include "FreeRideCommon.h"
#include "avalanche/AvalancheSystemEntity.h"
#include "camera/Camera.h"
#include "data/Course.h"
#include "data/CourseIO.h"
#include "data/WorldStructManager.h"
#include "entity/BonusAssetEntity.h"
#include "game/FreeRideBail.h"
#include "game/FreeRideInterrupts.h"
#include "game/FreeRideScreens.h"
#include "game/GameInfo.h"
#include "game/GameScreens.h"
#include "game/ReplaySession.h"
#include "heli/HelicopterEntity.h"
#include "input/InputEngine.h"
#include "input/RiderControlHandler.h"
#include "mesh/MeshConfigManager.h"
#include "physic/BoardPhysicModel.h"
#include "physic/PhysicMessages.h"
#include "rider/RiderControlParams.h"
#include "rider/RiderGamePlayParams.h"
#include "rider/RiderInputHandling.h"
#include "rider/SinglePlayerProgress.h"
#include "ui/hud/HUDManager.h"
#include "ui/hud/LineMessageBoxes.h"
#include "utils/Log.h"
#include "utils/Profiler.h"

#include <cmath>
#include <cstdio>

using namespace freeride;

namespace {

const char* const kInfoLine = "Info1LinerHUD";
const char* const kTwoLines = "Info2LinerHUD";
const char* const kRideScreens = "FreerideChallengeHUD";
const char* const kBailScreens = "OnBailHUD";
const char* const kLessons = "TutorialManager";
constexpr float kFlyingStartAt = 0.8f;
constexpr float kOutOfSpeedAt = 0.85f;
constexpr float kChaseHintAt = 0.05f;
constexpr float kTreeDecay = 0.2f;
constexpr float kHeliAbove = 10.0f;

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

Info1LinerHUD* infoLine()
{
    HUDManager* screens = engine().getHUDManager();
    return screens ? screens->getInfo1LinerHUD() : nullptr;
}

Info2LinerHUD* twoLines()
{
    HUDManager* screens = engine().getHUDManager();
    return screens ? screens->getInfo2LinerHUD() : nullptr;
}

void showInfoLine(const std::string& text, float at)
{
    callScreen(infoLine(), kInfoLine, [&](Info1LinerHUD& line) {
        line.setText(text);
        line.setVerticalPosition(at);
        line.show();
    });
}

void hideInfoLine()
{
    callScreen(infoLine(), kInfoLine, [](Info1LinerHUD& line) { line.hide(); });
}

void hideTwoLines()
{
    callScreen(twoLines(), kTwoLines, [](Info2LinerHUD& lines) { lines.hide(); });
}

template <class Call> void onBailScreens(Call&& call)
{
    callScreen(bailScreens(), kBailScreens, call);
}

void showRideInfo()
{
    onBailScreens([](BailScreens& s) { s.showRideInfo(); });
}

HelicopterEntity* heliOf(WorldManager* world)
{
    return world ? dynamic_cast<HelicopterEntity*>(world->getHeli0()) : nullptr;
}

Point3D translationOf(const Matrix4& m)
{
    return Point3D(m.m[12], m.m[13], m.m[14]);
}

} // namespace

FreeRide_Run::FreeRide_Run() : FreeRideSubState(kName) {}

std::string FreeRide_Run::flyingStartText(int elapsed)
{
    return "Flying Start in " + std::to_string((kFlyingStartMs - elapsed) / 1000 + 1) +
           " seconds (Hint: F2 to change camera)";
}

std::string FreeRide_Run::outOfSpeedText(float countdown)
{
    return "Out of speed - this run ends in " + std::to_string(static_cast<int>(std::lround(countdown))) + " ms";
}

RiderEntity* FreeRide_Run::rider() const
{
    return rider0Of(world_);
}

void FreeRide_Run::resetParams()
{
    std::printf("! FreeRide_Run::ResetParams() !\n");
    onAirCamera_ = warningShown_ = runEnded_ = false;
    baseTriggered_ = basePushed_ = freezeRequested_ = freezePushed_ = gameOverPushed_ = bailPushed_ = false;
    leaving_ = false;
    cameraLock_ = treeContact_ = -1;
    elapsed_ = 0;
    if (RiderEntity* rider0 = rider())
        if (RiderInputHandling* handling = rider0->getInputHandling())
            handling->reset();
}

void FreeRide_Run::onEnter(const std::string&)
{
    RiderEntity* rider0 = rider();
    FreerideGameInfo* info = rider0 ? rider0->getGameInfo() : nullptr;
    if (!info) {
        logMessage(LOG_ERROR, "FreeRide_Run: no rider0 with its run record");
        return;
    }
    const Matrix4 start = info->startTransform_;
    if (!info->getCourseName().empty() && info->courseHeightDiff_ != -1)
        if (CourseIO* courses = CourseIO::instance())
            if (Course* course = courses->findCourse(info->getCourseName())) {
                ++course->total_runs;
                course->write();
            }
    rider0->setTransform(translationOf(start), start);
    rider0->setDebugRender(true);
    rider0->setState("ride");
    if (HelicopterEntity* heli = heliOf(world_)) {
        heli->setPosition(translationOf(start) + Point3D(0.0f, kHeliAbove, 0.0f));
        heli->setFreerideRunFlag(true);
        heli->bodyAnimation = 1;
    }
    if (CurrentGameInfo* game = currentGameInfo())
        game->riderRunValue_ = rider0->getTrailId();
    Camera* camera = engine().getCamera();
    camera->targetObjectName_ = rider0->getName();
    camera->resetTransition();
    InputEngine* input = engine().getInputEngine();
    if (RiderControlHandler* control = input->getRiderHandler()) {
        control->reset();
        rider0->setController(control);
        // A replay given on the command line records this ride or steers it (from its own start).
        ReplaySession::instance().runEntered(ReplaySession::riderOf(*rider0), *control,
                                             [] { return static_cast<int>(engine().getUpdateInterval()); });
    }
    // The ride screens read this rider's record.
    if (HUDManager* screens = engine().getHUDManager())
        screens->setRider(rider0->getParams(), info);
    rider0->enablePhysics();
    rider0->resetRun();
    input->grabInput();
    engine().resetGameTickLength();
    resetParams();
    flyingStartDone_ = tutorialNotified_ = false;
    camera->initCamera(CAM_HELI_CHASE_RIDER, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    camera->setCamID(CAM_HELI_CHASE_RIDER);
    if (auto* sprays = dynamic_cast<AvalancheSystemEntity*>(engine().getObject("avasystem")))
        sprays->setTarget(rider0);
    if (RiderGamePlayParams* params = rider0->getParams())
        params->crash().grace = true;
    input->enableHandler(InputEngine::kCameraHandler);
    input->enableHandler(InputEngine::kRiderHandler);
    input->grabInput();
}

void FreeRide_Run::onUpdate()
{
    QB_PROFILE("FreeRide_Run_onUpdate");
    RiderEntity* rider0 = rider();
    RiderGamePlayParams* params = rider0 ? rider0->getParams() : nullptr;
    if (!params)
        return;
    const int interval = static_cast<int>(engine().getUpdateInterval());
    elapsed_ += interval;
    if (elapsed_ > kFlyingStartMs && !tutorialNotified_) {
        callScreen(runLessons(), kLessons, [](RunLessons& lessons) { lessons.showRidingLesson(); });
        tutorialNotified_ = true;
    }
    rider0->setPausedPose(0);
    if (HUDManager* screens = engine().getHUDManager())
        screens->update();

    if (!flyingStartDone_) {
        if (elapsed_ < kFlyingStartMs) {
            showInfoLine(flyingStartText(elapsed_), kFlyingStartAt);
        } else {
            flyingStartDone_ = true;
            Camera* camera = engine().getCamera();
            camera->initCamera(CAM_3RD, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
            camera->startTransition(CAM_3RD, 3000);
            hideInfoLine();
            showRideInfo();
            const FreerideGameInfo* info = rider0->getGameInfo();
            if (info && info->courseHeightDiff_ != -1) {
                const std::string height = "Heightmeters: " + std::to_string(info->courseHeightDiff_);
                const std::string best = info->getBestPlayerName();
                callScreen(rideScreens(), kRideScreens,
                           [&](RideScreens& s) { s.showChallenge("Best Player:", best, height); });
            }
            if (HelicopterEntity* heli = heliOf(world_))
                heli->bodyAnimation = 0;
            InputEngine* input = engine().getInputEngine();
            input->enableHandler(InputEngine::kCameraHandler);
            input->enableHandler(InputEngine::kRiderHandler);
            input->grabInput();
        }
    }
    updateRecord(*rider0, *params);
    updateCameras(*params);
    updateOutOfSpeed(*rider0, *params);
    if (!leaving_)
        pushDueState(*rider0, *params);

    InputEngine* input = engine().getInputEngine();
    if (RiderControlHandler* control = input->getRiderHandler())
        ReplaySession::instance().runTick(*control);
    if (input->isAction("RestartFreerideRun")) {
        if (!leaving_)
            restartRun();
    } else if (input->isAction("ToggleFreeCam")) {
        toggleFreeCam();
    } else if (input->isAction("ToggleHeliRiderCam")) {
        toggleHeliRiderCam();
    }
}

void FreeRide_Run::updateRecord(RiderEntity& rider0, RiderGamePlayParams& params)
{
    FreerideGameInfo* info = rider0.getGameInfo();
    if (!info)
        return;
    info->lastPosition_ = rider0.getPosition();
    info->runTime_ += static_cast<int>(engine().getUpdateInterval());
    info->score_ = params.score().getShownMaximum();
}

void FreeRide_Run::updateCameras(RiderGamePlayParams& params)
{
    Camera* camera = engine().getCamera();
    const int c = camera->getCamID();
    const float speed = params.speed().getNormalizedSpeed();
    const AirGroundParams& air = params.airGround();
    bool continueWithSlow = c != CAM_BAIL;
    if (flyingStartDone_ && c == CAM_3RD && air.airTime > 0.0f && air.height > 0.0f && !onAirCamera_) {
        onAirCamera_ = true;
        camera->initCamera(CAM_3RD_ON_AIR, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        camera->startTransition(CAM_3RD_ON_AIR, 3000);
        say("Initialize_CameraFromLua onair");
    } else if (flyingStartDone_ && c == CAM_3RD_ON_AIR) {
        if (onAirCamera_ && air.groundTime > kOnAirBackGroundMs) {
            onAirCamera_ = false;
            camera->initCamera(CAM_3RD, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
            camera->startTransition(CAM_3RD, 3000);
            say("Initialize_CameraFromLua onair back");
        }
        continueWithSlow = true;
    }
    if (continueWithSlow && cameraLock_ == -1 && speed < kSlowForOverview) {
        switchOverviewCam();
        cameraLock_ = kCameraLockMs;
    }
    if (c == CAM_BAIL && cameraLock_ == -1 && speed >= kFastForChase) {
        switchOverviewCam();
        cameraLock_ = kCameraLockMs;
    }
    if (cameraLock_ >= 0) {
        cameraLock_ -= static_cast<int>(engine().getUpdateInterval());
        if (cameraLock_ <= 0)
            cameraLock_ = -1;
    }
    if (c == CAM_BAIL) {
        if (cameraLock_ == -1 && treeContact_ < kTreeContactBack) {
            switchOverviewCam();
            cameraLock_ = kCameraLockMs;
        }
    } else if (treeContact_ > kTreeContactOverview) {
        switchOverviewCam();
        cameraLock_ = kCameraLockMs;
    }
    if (treeContact_ >= 0) {
        treeContact_ -= static_cast<int>(std::lround(engine().getUpdateInterval() * kTreeDecay));
        if (treeContact_ <= 0)
            treeContact_ = -1;
    }
}

void FreeRide_Run::updateOutOfSpeed(RiderEntity&, RiderGamePlayParams& params)
{
    const float v = static_cast<float>(params.speed().criticalLowTimeout);
    const bool expired = params.speed().criticalLow;
    if (!runEnded_ && v > 0.0f && !expired) {
        hideRideScreens();
        hideTwoLines();
        warningShown_ = true;
    }
    if (warningShown_ && !expired && !runEnded_) {
        callScreen(twoLines(), kTwoLines, [v](Info2LinerHUD& lines) {
            lines.setText("SPACE to continue or F1 to restart", outOfSpeedText(v));
            lines.setVerticalPosition(kOutOfSpeedAt);
            lines.show();
        });
    }
    if (warningShown_ && v == -1.0f) {
        hideTwoLines();
        showRideInfo();
        warningShown_ = false;
    }
}

void FreeRide_Run::push(const char* name, bool& pushedFlag)
{
    pushedFlag = true;
    leaving_ = true;
    pushState(name);
}

bool FreeRide_Run::pushDueState(RiderEntity& rider0, RiderGamePlayParams& params)
{
    const AirGroundParams& air = params.airGround();
    const bool baseDue = (air.groundTime > 100.0f || air.airTime > 2000.0f) && baseTriggered_ && !basePushed_;
    if (baseDue) {
        push("FreeRide_HeliBaseEntered", basePushed_);
        return true;
    }
    if (warningShown_ && params.speed().criticalLow && !runEnded_) {
        runEnded_ = true;
        hideTwoLines();
        params.speed().resetCriticalLow();
        leaving_ = true;
        pushState("FreeRide_EndOfRun");
        rider0.setPausedPose(5);
        return true;
    }
    if (params.crash().state != CrashParams::kRiding && !bailPushed_) {
        push(FreeRide_OnBail::kName, bailPushed_);
        return true;
    }
    if (params.impact().isGameOver() && !gameOverPushed_) {
        push(FreeRide_GameOver::kName, gameOverPushed_);
        return true;
    }
    if (freezeRequested_ && !freezePushed_) {
        push("FreeRide_FreezeEvent", freezePushed_);
        return true;
    }
    return false;
}

void FreeRide_Run::switchOverviewCam()
{
    Camera* camera = engine().getCamera();
    const int c = camera->getCamID();
    if (c == CAM_3RD || c == CAM_3RD_ON_AIR) {
        camera->initCamera(CAM_BAIL, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        camera->startTransition(CAM_BAIL, 6000);
        hideRideScreens();
        say("switching to more overview cam");
    } else if (c == CAM_BAIL) {
        camera->initCamera(CAM_3RD, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        camera->startTransition(CAM_3RD, 3000);
        showRideInfo();
        hideInfoLine();
        say("switching back to 3rd cam from _CAM_BAIL");
    }
}

void FreeRide_Run::toggleHeliRiderCam()
{
    Camera* camera = engine().getCamera();
    const int c = camera->getCamID();
    if (c == CAM_3RD || c == CAM_BAIL || c == CAM_3RD_ON_AIR) {
        camera->initCamera(CAM_HELI_CHASE_RIDER, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        camera->setCamID(CAM_HELI_CHASE_RIDER);
        hideRideScreens();
        showInfoLine("Helicopter Chase Camera ( m/n... Zoom, F2... Back )", kChaseHintAt);
        say("switching to _CAM_HELICHASERIDER cam");
    } else if (c == CAM_HELI_CHASE_RIDER) {
        camera->initCamera(CAM_3RD, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        camera->setCamID(CAM_3RD);
        showRideInfo();
        hideInfoLine();
        say("switching to 3rd cam");
    }
}

void FreeRide_Run::toggleFreeCam()
{
    Camera* camera = engine().getCamera();
    freeCamera_ = !freeCamera_;
    if (freeCamera_) {
        camera->setCamID(CAM_FREEMOVE);
        camera->initCamera(CAM_FREEMOVE, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        camera->setCamID(CAM_FREEMOVE);
        hideRideScreens();
        onBailScreens([](BailScreens& s) { s.hideBailIndicator(); });
    } else {
        camera->setCamID(CAM_3RD);
        if (HUDManager* screens = engine().getHUDManager())
            screens->hideAll();
        showRideInfo();
    }
}

void FreeRide_Run::restartRun()
{
    hideRideScreens();
    leaving_ = true;
    changeState(kName);
    onUI([](UI3DObject& ui) { ui.startTransition(); });
    if (RiderEntity* rider0 = rider())
        if (RiderGamePlayParams* params = rider0->getParams())
            params->airGround().restart = 1;
}

void FreeRide_Run::onLeave(const std::string&)
{
    logMessage(LOG_PROGRESS, "onLeave GAMESTATE: FreeRide_Run");
    InputEngine* input = engine().getInputEngine();
    RiderEntity* rider0 = rider();
    if (RiderControlHandler* control = input->getRiderHandler(); control && rider0)
        ReplaySession::instance().runLeft(ReplaySession::riderOf(*rider0), *control);
    // The rider may go after the run: the ride screens stop reading its record.
    if (HUDManager* screens = engine().getHUDManager())
        screens->setRider(nullptr, std::function<float()>());
    input->releaseInput();
    if (world_ && world_->getAlien0())
        world_->removeAlien0();
    baseTriggered_ = false;
    input->disableHandler(InputEngine::kRiderHandler);
    hideInfoLine();
    hideTwoLines();
}

void FreeRide_Run::onOverride(const std::string& pushed)
{
    logMessage(LOG_PROGRESS, "overriding GAMESTATE: FreeRide_Run");
    // The resume starts afresh: a base or freeze request that did not lead to its state is gone.
    if (baseTriggered_ && !basePushed_)
        logMessage(LOG_PROGRESS, "FreeRide_Run: base request dropped under %s", pushed.c_str());
    if (freezeRequested_ && !freezePushed_)
        logMessage(LOG_PROGRESS, "FreeRide_Run: freeze request dropped under %s", pushed.c_str());
    baseTriggered_ = false;
    engine().getInputEngine()->disableHandler(InputEngine::kRiderHandler);
    hideTwoLines();
}

void FreeRide_Run::onResume(const std::string&)
{
    showRideInfo();
    logMessage(LOG_PROGRESS, "RESUMING GAMESTATE: FreeRide_Run");
    RiderEntity* rider0 = rider();
    if (rider0) {
        if (BoardPhysicModel* board = rider0->getBoardModel())
            board->SetKinematic(false);
        if (RiderGamePlayParams* params = rider0->getParams())
            params->control().hold = false;
        rider0->setState("ride");
        rider0->enablePhysics();
        rider0->setPausedPose(0);
    }
    resetParams();
    InputEngine* input = engine().getInputEngine();
    input->enableHandler(InputEngine::kRiderHandler);
    input->grabInput();
    Camera* camera = engine().getCamera();
    camera->resetTransition();
    camera->initCamera(CAM_3RD, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    camera->setCamID(CAM_3RD);
    UI3DObject* ui = engine().getUI();
    if (ui && !ui->areCinemaBarsHidden()) {
        logMessage(LOG_PROGRESS, "widescreenbug ?");
        ui->hideCinemaBars();
    }
}

void FreeRide_Run::onMessage(GSMessage* message)
{
    if (message->is<MsgTree_TreeHitRider>()) {
        treeContact_ += static_cast<int>(engine().getUpdateInterval());
    } else if (auto* base = message->as<MsgFR_BasisTriggered>()) {
        baseTriggered_ = true;
        std::printf(" B A S I S  T R I G G E R E D %d\n", base->base);
        if (auto* entered = dynamic_cast<FreeRide_HeliBaseEntered*>(getState("FreeRide_HeliBaseEntered")))
            entered->setBaseNumber(base->base);
    } else if (auto* asset = message->as<BonusAssetTriggered>()) {
        say(" B O N U S  A S S E T  T R I G G E R E D ");
        if (MeshConfigManager* riders = MeshConfigManager::instance()) {
            const int index = riders->findConfigIndex(asset->riderName);
            if (const MeshConfigManager::ConfigPtr config = index >= 0 ? riders->getConfig(index) : nullptr) {
                config->AddUnlockedItem(asset->category, asset->item, asset->assetName);
                riders->saveConfig(index);
            }
        }
        if (WorldStructManager* worlds = WorldStructManager::instance())
            worlds->removeEntityFromWorld(asset->assetName);
        if (auto* freeze = dynamic_cast<FreeRide_FreezeEvent*>(getState("FreeRide_FreezeEvent")))
            freeze->setTexts("New Equipment found", "Express yourself with this funky stuff",
                             "Note: To equip go to rider's config screen", "which can be found at the helibase");
        freezeRequested_ = true;
    } else if (auto* progress = message->as<SinglePlayerProgressMade>()) {
        say(" S I N G L E P L A Y E R  P R O G R E S S  T R I G G E R E D ");
        if (auto* freeze = dynamic_cast<FreeRide_FreezeEvent*>(getState("FreeRide_FreezeEvent")))
            freeze->setTexts(progress->line1, progress->line2, progress->line3, progress->line4);
        freezeRequested_ = true;
    } else if (auto* song = message->as<SinglePlayerProgressBonusSongUnlocked>()) {
        say(" B O N U S  S O N G   T R I G G E R E D ");
        const int number = song->song;
        callScreen(rideScreens(), kRideScreens, [number](RideScreens& s) { s.setBonusSong(number); });
        if (auto* freeze = dynamic_cast<FreeRide_FreezeEvent*>(getState("FreeRide_FreezeEvent")))
            freeze->setSongFlag(true);
        freezeRequested_ = true;
    }
}
