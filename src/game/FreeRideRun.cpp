#include "game/FreeRideRun.h"

#include "FreeRideRunParts.h"
#include "avalanche/AvalancheSystemEntity.h"
#include "camera/Camera.h"
#include "data/Course.h"
#include "data/CourseIO.h"
#include "data/GameInfo.h"
#include "game/FreeRideScreens.h"
#include "game/GameScreens.h"
#include "game/ReplaySession.h"
#include "game/RunBooking.h"
#include "heli/HelicopterEntity.h"
#include "input/InputEngine.h"
#include "input/RiderControlHandler.h"
#include "mesh/MeshConfigManager.h"
#include "mesh/MeshConfigObject.h"
#include "physic/BoardPhysicModel.h"
#include "rider/RiderControlParams.h"
#include "rider/RiderGamePlayParams.h"
#include "rider/RiderInputHandling.h"
#include "rider/SinglePlayerProgress.h"
#include "ui/HUDManager.h"
#include "ui/hud/LineMessageBoxes.h"
#include "utils/Log.h"
#include "utils/Profiler.h"

#include <cmath>
#include <cstdio>

using namespace freeride;
using namespace freeride::riding;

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
    logOutput(LOG_DEBUG, "! FreeRide_Run::ResetParams() !\n");
    onAirCamera_ = warningShown_ = runEnded_ = false;
    baseTriggered_ = basePushed_ = freezeRequested_ = freezePushed_ = gameOverPushed_ = bailPushed_ = false;
    leaving_ = false;
    cameraLock_ = treeContact_ = -1;
    elapsed_ = 0;
    if (RiderEntity* rider0 = rider())
        if (RiderInputHandling* handling = rider0->getInputHandling())
            handling->reset();
}

void FreeRide_Run::bookLeftAttempt(RiderEntity& rider0, const FreerideGameInfo& info)
{
    const int unbooked = info.runTime_ - bookedRunTime_;
    bookedRunTime_ = 0;
    if (unbooked <= 0)
        return;
    MeshConfigManager* riders = MeshConfigManager::instance();
    const int index = riders ? riders->findConfigIndex(rider0.getRiderName()) : -1;
    const MeshConfigManager::ConfigPtr config = index >= 0 ? riders->getConfig(index) : nullptr;
    if (!config) {
        logMessage(LOG_WARNING, "FreeRide_Run: no rider file for %s, the left attempt's %d ms are not booked",
                   rider0.getRiderName().c_str(), unbooked);
        return;
    }
    bookRunTotals(*config, 0, unbooked);
    riders->saveConfig(index);
    logMessage(LOG_PROGRESS, "FreeRide_Run: the left attempt's %d ms booked to the time played", unbooked);
}

void FreeRide_Run::onEnter(const std::string& previous)
{
    RiderEntity* rider0 = rider();
    FreerideGameInfo* info = rider0 ? rider0->getGameInfo() : nullptr;
    if (!info) {
        logMessage(LOG_ERROR, "FreeRide_Run: no rider0 with its run record");
        return;
    }
    const Matrix4 start = info->startTransform_;
    // The attempt a restart leaves (F1 while riding, in a bail or after the game over) still
    // counts to the rider's time played, which otherwise only the end of a run books.
    if (previous == kName)
        bookLeftAttempt(*rider0, *info);
    bookedRunTime_ = 0;
    // A restart is a new ride from the drop point: its statistics count its own time, not the
    // attempts before it (a minute's ride once read "Time: 2 min 17 sec").
    info->runTime_ = 0;
    if (!info->getCourseName().empty() && info->courseHeightDiff_ != -1)
        if (CourseIO* courses = CourseIO::instance())
            if (Course* course = courses->findCourse(info->getCourseName())) {
                ++course->total_runs;
                course->write();
            }
    rider0->setTransform(translationOf(start), start);
    rider0->setDebugRender(true);
    rider0->setState("ride");
    rider0->setCastsShadow(true);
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
    if (RiderGamePlayParams* params = rider0->getParams()) {
        params->crash().grace = true;
        params->speed().countdownHeld = true;
    }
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
            // The out-of-speed warning ends the run: while it stands, the countdown to the
            // flying start gives way, one message at a time.
            if (warningShown_)
                hideInfoLine();
            else
                showInfoLine(flyingStartText(elapsed_), kFlyingStartAt);
        } else {
            flyingStartDone_ = true;
            logMessage(LOG_PROGRESS, "FreeRide_Run: flying start done, the rider's controls are handed over");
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
    // The countdown to the end of a stalled run starts only once the player has the rider's
    // controls: a slow landing or one across the slope ended runs before the flying start was
    // over. (A tutorial page or the pause over the ride pauses the game, which stops it too.)
    params->speed().countdownHeld = !flyingStartDone_;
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
    // The progress rules unlock boards by the configuration's free-style score as the run knows
    // it: without this copy every tick the score stayed 0 and no board was unlocked while riding.
    SinglePlayerProgress& progress = params.progress();
    const MeshConfigManager* riders = MeshConfigManager::instance();
    if (const MeshConfigManager::ConfigPtr config = riders ? riders->findConfig(rider0.getRiderName()) : nullptr) {
        progress.heightMeters =
            static_cast<float>(config->GetTotalHightmeters()) + info->startPosition_.y - info->lastPosition_.y;
        progress.freestyleScore = static_cast<float>(config->GetFreestyleScore());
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
    logMessage(LOG_DEBUG, "onLeave GAMESTATE: FreeRide_Run");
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
    logMessage(LOG_DEBUG, "overriding GAMESTATE: FreeRide_Run");
    // The resume starts afresh: a base or freeze request that did not lead to its state is gone.
    if (baseTriggered_ && !basePushed_)
        logMessage(LOG_PROGRESS, "FreeRide_Run: base request dropped under %s", pushed.c_str());
    if (freezeRequested_ && !freezePushed_)
        logMessage(LOG_PROGRESS, "FreeRide_Run: freeze request dropped under %s", pushed.c_str());
    baseTriggered_ = false;
    engine().getInputEngine()->disableHandler(InputEngine::kRiderHandler);
    hideTwoLines();
    // The flying start's countdown (or the chase camera's hint) would stay over the pushed
    // state's own screens; an unfinished countdown shows again after the resume.
    hideInfoLine();
}

void FreeRide_Run::onResume(const std::string&)
{
    showRideInfo();
    logMessage(LOG_DEBUG, "RESUMING GAMESTATE: FreeRide_Run");
    RiderEntity* rider0 = rider();
    if (rider0) {
        if (BoardPhysicModel* board = rider0->getBoardModel())
            board->SetKinematic(false);
        if (RiderGamePlayParams* params = rider0->getParams()) {
            params->control().hold = false;
            // The countdown to the end of a stalled run went on under the state just left (a
            // bail): the player had no controls meanwhile, and one that ran out there never
            // showed its warning nor ended the run; the board stood held until a push. The
            // player gets the whole countdown again, with its warning.
            params->speed().resetCriticalLow();
        }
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
        logMessage(LOG_DEBUG, "widescreenbug ?");
        ui->hideCinemaBars();
    }
}
