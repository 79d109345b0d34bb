/*
 * Shows the result of a finished run and decides what follows. onEnter books the totals and calls
 * showDisplay, which works out the texts, remembers whether the run was a challenge, was won and
 * has statistics, and brings up the screens; onResume shows them again without booking. Keys and
 * messages then lead to pick-up, restart, continuing the run, submitting it, or a close-up of the
 * rider. The flags done_, recorded_ and submitted_ keep leaving, recording and submitting to one
 * time per visit. The run's data is read through the rider each time.
 */
#include "game/FreeRideEndOfRun.h"

#include "FreeRideCommon.h"
#include "camera/Camera.h"
#include "camera/RiderEventCameras.h"
#include "data/Course.h"
#include "data/CourseIO.h"
#include "data/GameInfo.h"
#include "game/FreeRideEndScreens.h"
#include "game/FreeRideScreens.h"
#include "game/GameScreens.h"
#include "game/RunBooking.h"
#include "heli/HelicopterEntity.h"
#include "input/HeliControlHandler.h"
#include "input/InputEngine.h"
#include "mesh/MeshConfigManager.h"
#include "mesh/MeshConfigObject.h"
#include "net/NetClient.h"
#include "terrain/SnowTrailManager.h"
#include "terrain/Terrain.h"
#include "ui/launcher/SetupClient.h"
#include "ui/screens/ScreenMessages.h"
#include "utils/Assert.h"
#include "utils/Log.h"

using namespace freeride;

namespace {

const char* const kEndOfRunScreens = "FreerideStats_EndOfRunHUD";
const char* const kEndOfRunLessons = "TutorialManager";
const char* const kSubmitInfo = "Press F5 in Scout Mode to show/hide the challenge browser";
const int kFadeOutOrder[] = {UI3DObject::FadeLogo_YouLose, UI3DObject::FadeLogo_NewHighscore,
                             UI3DObject::FadeLogo_FirstDescent};

template <class Call> void onEndOfRunScreens(Call&& call)
{
    callScreen(endOfRunScreens(), kEndOfRunScreens, call);
}

// Prefers the client of the run and falls back to the launcher's.
NetClient* runOrSetupNetClient()
{
    if (NetClient* client = runNetClient())
        return client;
    return SetupClient::instance()->getNetClient();
}

bool isOnline()
{
    NetClient* net = runOrSetupNetClient();
    return net && net->isOnline();
}

// Finds the configuration by the rider's name; null without a manager.
MeshConfigManager::ConfigPtr riderConfig(const RiderEntity& rider)
{
    MeshConfigManager* riders = MeshConfigManager::instance();
    return riders ? riders->findConfig(rider.getRiderName()) : nullptr;
}

// Null when the camera registered under that id is of another type, so callers test it.
CamEndOfRun* closeUpCamera()
{
    return dynamic_cast<CamEndOfRun*>(engine().getCamera()->getCamera(CAM_END_OF_RUN));
}

// The display as one log line: what the player reads.
void logDisplay(const EndOfRunDisplay& d)
{
    logMessage(LOG_PROGRESS, "End of run: %s | %s | %s | %s | %s", d.headline.c_str(), d.lines[0].c_str(),
               d.lines[1].c_str(), d.lines[2].c_str(), d.lines[3].c_str());
}

} // namespace

FreeRide_EndOfRun::FreeRide_EndOfRun() : FreeRideSubState(kName) {}

RiderEntity* FreeRide_EndOfRun::rider() const
{
    return rider0Of(world_);
}

FreerideGameInfo* FreeRide_EndOfRun::run() const
{
    RiderEntity* rider0 = rider();
    return rider0 ? rider0->getGameInfo() : nullptr;
}

// Null if the terrain, its trail manager or the rider is absent. Callers pass the result straight
// on, so a run can be booked without a track.
const SnowTrack* FreeRide_EndOfRun::riderTrack() const
{
    Terrain* terrain = engine().getTerrain();
    SnowTrailManager* trails = terrain ? terrain->getSnowTrailManager() : nullptr;
    RiderEntity* rider0 = rider();
    return trails && rider0 ? trails->findTrack(rider0->getTrailId()) : nullptr;
}

void FreeRide_EndOfRun::onEnter(const std::string&)
{
    RiderEntity* rider0 = rider();
    QB_ASSERT(rider0 != nullptr && "pRider0");
    QB_ASSERT(world_->getHeli0() != nullptr && "pHeli0");
    QB_ASSERT(rider0->getGameInfo() != nullptr);
    // Reset before showDisplay runs, because it reads submitted_ for the submit button and
    // recorded_ for the challenge result.
    done_ = recorded_ = submitted_ = false;
    InputEngine* input = engine().getInputEngine();
    // The rider stops taking input before anything is booked; the helicopter's handler takes over
    // once the display is up.
    input->disableHandler(InputEngine::kRiderHandler);

    const MeshConfigManager::ConfigPtr config = riderConfig(*rider0);
    QB_ASSERT(config != nullptr && "temp_meshconfig != 0");
    const FreerideGameInfo& info = *rider0->getGameInfo();
    // Booked here and not in showDisplay, which also runs on resume and would add the same run to
    // the totals again.
    bookRunTotals(*config, runHeightMetres(info), info.runTime_);
    MeshConfigManager* riders = MeshConfigManager::instance();
    // saveConfig takes an index, so the configuration is looked up a second time by name. This
    // writes out the totals just booked.
    riders->saveConfig(riders->findConfigIndex(rider0->getRiderName()));

    rider0->setState("paused");
    engine().resetGameTickLength();
    showDisplay(true);
    input->enableHandler(InputEngine::kHeliHandler);
}

// Fills and shows the end-of-run screens. entering is true on the first showing and false on
// resume, where the lesson and the first-descent overlay are left out.
void FreeRide_EndOfRun::showDisplay(bool entering)
{
    const FreerideGameInfo* info = run();
    if (!info)
        return;
    // Kept in a member because recording and submitting a challenge find the course by this name;
    // it must be set before recordChallengeResult is called below.
    courseName_ = info->getCourseName();
    const int height = runHeightMetres(*info);
    // Submitting is offered while online and until the run has been submitted, so coming back to
    // this state does not enable the button again.
    const EndOfRunDisplay d = endOfRunDisplay(height, info->runTime_, info->score_, info->courseHeightDiff_,
                                              info->getBestPlayerName(), isOnline() && !submitted_);
    challenge_ = d.challenge;
    won_ = d.won;
    statistics_ = d.statistics;
    logDisplay(d);
    onEndOfRunScreens([&](EndOfRunScreens& s) {
        s.setHeadline(d.headline);
        for (int i = 0; i < 4; ++i)
            s.setLine(i + 1, d.lines[i]);
        s.setSubmitEnabled(d.submitEnabled);
    });
    // A won challenge is recorded once; without recorded_ each resume would record it again.
    if (challenge_ && won_ && !recorded_) {
        recordChallengeResult();
        recorded_ = true;
    }
    // An overlay of -1 means none. The first-descent overlay fades in on entry and not on resume,
    // while the others come back both times.
    if (d.overlay != -1 && (entering || d.overlay != UI3DObject::FadeLogo_FirstDescent))
        onUI([&](UI3DObject& ui) { ui.fadeInOverlay(d.overlay); });
    // Offered on entry for a free run that has statistics, not for a challenge.
    if (entering && !challenge_ && d.statistics)
        callScreen(runLessons(), kEndOfRunLessons, [](RunLessons& lessons) { lessons.showEndOfRunLesson(); });
    hideRideScreens();
    // A run without statistics still gets the pick-up question, so the player has a way on.
    onEndOfRunScreens([&](EndOfRunScreens& s) {
        if (d.statistics)
            s.showStatistics();
        s.showPickupQuestion();
    });
}

// The pick-up key wins if both keys are down in the same update.
void FreeRide_EndOfRun::onUpdate()
{
    InputEngine* input = engine().getInputEngine();
    if (input->isAction("HeliPickUp"))
        CallHeliPickup();
    else if (input->isAction("RestartFreerideRun"))
        CallRestartRun();
}

// The first call wins and later ones do nothing, so key and message handlers may both call it.
// This state is popped before changeState, which then acts on the state below.
void FreeRide_EndOfRun::leaveFor(const char* next, const char* line)
{
    if (done_)
        return;
    done_ = true;
    popState(1);
    logMessage(LOG_PROGRESS, "%s", line);
    changeState(next);
}

void FreeRide_EndOfRun::CallHeliPickup()
{
    leaveFor("FreeRide_Extraction", "PopState() FreeRide_EndOfRun..CallHeliPickup");
}

void FreeRide_EndOfRun::CallRestartRun()
{
    // Read before leaveFor sets done_. The screen transition then starts on the call that really
    // leaves and not on a repeated one.
    const bool leaving = !done_;
    leaveFor("FreeRide_Run", "PopState() FreeRide_EndOfRun..CallRestartRun");
    if (leaving)
        onUI([](UI3DObject& ui) { ui.startTransition(); });
}

void FreeRide_EndOfRun::onLeave(const std::string&)
{
    // The end-of-run screens belong to this state: none of them stays over what comes next.
    onEndOfRunScreens([](EndOfRunScreens& s) {
        s.hideInfoLine();
        s.hideStatistics();
        s.hidePickupQuestion();
    });
    // Overlays already hidden are skipped, since fading them out would make them flash.
    onUI([](UI3DObject& ui) {
        for (int overlay : kFadeOutOrder)
            if (!ui.isOverlayHidden(overlay))
                ui.fadeOutOverlay(overlay);
    });
}

// The screens were hidden by whatever covered this state or may be out of date, so they are filled
// again. Nothing is booked a second time.
void FreeRide_EndOfRun::onResume(const std::string&)
{
    showDisplay(false);
}

void FreeRide_EndOfRun::onMessage(GSMessage* message)
{
    // Once a way out is chosen, messages still arriving must not open the close-up or submit the
    // run.
    if (done_)
        return;
    if (message->is<MsgSDP_FreerideCallForPickup>()) {
        CallHeliPickup();
    } else if (message->is<MsgSDP_FreerideRestartRun>()) {
        CallRestartRun();
    } else if (message->is<MsgFR_FreerideSubmitRun>()) {
        submitRun();
    } else if (message->is<MsgHeliControl_RightClick>()) {
        onEndOfRunScreens([](EndOfRunScreens& s) { s.hideInfoLine(); });
        // Fading out a hidden overlay would flash it once.
        onUI([](UI3DObject& ui) {
            if (!ui.isOverlayHidden(UI3DObject::FadeLogo_FirstDescent))
                ui.fadeOutOverlay(UI3DObject::FadeLogo_FirstDescent);
        });
        // The right button toggles the close-up. The active camera tells which way to go, so there
        // is no separate flag to keep in step.
        if (engine().getCamera()->getCamID() == CAM_END_OF_RUN)
            leaveCloseUp();
        else
            enterCloseUp();
    } else if (auto* drag = message->as<MsgHeliControl_Drag2D>()) {
        CamEndOfRun* closeUp = closeUpCamera();
        RiderEntity* rider0 = rider();
        // Dragging works once the close-up has zoomed in: vertical movement shifts the camera's
        // height, horizontal movement turns the rider by kTurnPerPixel for each unit.
        if (closeUp && closeUp->isZoomedIn() && rider0) {
            closeUp->adjustHeight(drag->y);
            rider0->rotate(AbstractEntity::kAxisY, drag->x * kTurnPerPixel);
        }
    } else if (message->is<MsgSDP_FreerideContinueRun>()) {
        // Continuing pops this state without changing the one below, so the run goes on from
        // there. The helicopter is put back into its state for the run.
        done_ = true;
        logMessage(LOG_PROGRESS, "PopState() MsgSDP_FreerideContinueRun..");
        popState(1);
        if (AbstractEntity* heli = world_->getHeli0())
            heli->setState("FreerideRun");
        onUI([](UI3DObject& ui) { ui.startTransition(); });
    }
}

// A free run becomes a new course, while a challenge run is sent as an update of the course it was
// ridden on. The state is not left, so the player can still choose pick-up or restart.
void FreeRide_EndOfRun::submitRun()
{
    onEndOfRunScreens([](EndOfRunScreens& s) { s.hideStatistics(); });
    // One submit per run: a second would make a second course and upload.
    if (submitted_) {
        logMessage(LOG_PROGRESS, "FreeRide_EndOfRun: the run is submitted already");
        return;
    }
    // Set before the work starts. showDisplay also reads it, which keeps the button disabled on
    // resume.
    submitted_ = true;
    onEndOfRunScreens([](EndOfRunScreens& s) { s.setSubmitEnabled(false); });
    if (!challenge_) {
        const int index = createRunCourse();
        CourseIO* courses = CourseIO::instance();
        // The condition covers both the index and the course store, so getCourse is not called
        // with -1 or on a null store.
        if (Course* course = index != -1 && courses ? courses->getCourse(index) : nullptr) {
            // The first buoy has no predecessor: building from it lays no race line, so the new
            // course shows its start buoy's beam and label, and the rider's own track.
            course->buoys.buildTrack(0);
            course->enableBeams(0);
            course->buoys.enableHud(true);
        }
        onEndOfRunScreens([](EndOfRunScreens& s) { s.showInfoLine(kSubmitInfo, kSubmitInfoAt); });
    } else {
        submitChallengeRun();
    }
}

// Switches to the end-of-run camera around the rider and clears the screens out of the view.
// leaveCloseUp undoes each of these steps.
void FreeRide_EndOfRun::enterCloseUp()
{
    RiderEntity* rider0 = rider();
    if (!rider0)
        return;
    // Saved before a drag can turn the rider, so leaveCloseUp can restore the pose from before the
    // close-up.
    savedRiderTransform_ = rider0->getWorldMatrix();
    Camera* camera = engine().getCamera();
    camera->initCamera(CAM_END_OF_RUN, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    camera->setCamID(CAM_END_OF_RUN);
    onUI([](UI3DObject& ui) { ui.startTransition(); });
    // The drag handler tests isZoomedIn, so dragging has no effect until this zoom has been
    // started.
    if (CamEndOfRun* closeUp = closeUpCamera())
        closeUp->zoomIn();
    engine().getInputEngine()->grabInput();
    onEndOfRunScreens([](EndOfRunScreens& s) {
        s.hideStatistics();
        s.hidePickupQuestion();
    });
    onUI([](UI3DObject& ui) { ui.showCinemaBars(); });
}

// Puts the rider back as it was, aims the camera down the slope and brings the screens back.
// Without a rider the camera is left alone, but screens and input are still restored.
void FreeRide_EndOfRun::leaveCloseUp()
{
    if (CamEndOfRun* closeUp = closeUpCamera())
        closeUp->resetZoom();
    onUI([](UI3DObject& ui) { ui.startTransition(); });
    RiderEntity* rider0 = rider();
    if (rider0) {
        // The saved matrix is split in two: the position is taken out first, then the translation
        // is zeroed so that setRotation receives a pure rotation.
        Matrix4 rotation = savedRiderTransform_;
        const Point3D at(rotation.m[12], rotation.m[13], rotation.m[14]);
        rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
        rider0->setPosition(at);
        rider0->setRotation(rotation);

        Terrain* terrain = engine().getTerrain();
        // The view aims at a point kLookAhead away from the rider in the direction of steepest
        // descent.
        const Point3D down = queryMostSteepestDirection(terrain, at, 1.0f);
        Point3D look = at + down * kLookAhead;
        // Starts from the point's own height, which stays in use when there is no terrain to ask.
        float snow = look.y;
        if (terrain)
            terrain->getHeight(look.x, look.z, snow);
        // Lifted above the snow, so the camera does not aim at the surface itself.
        look.y = snow + kLookAbove;
        Camera* camera = engine().getCamera();
        camera->initCamera(CAM_POINT_TO, 4.0f, 0.0f, 0.0f, look.x, look.y, look.z);
        camera->setCamID(CAM_POINT_TO);
    }
    // A short run has no statistics: its empty screen does not come up after the close-up.
    const bool statistics = statistics_;
    onEndOfRunScreens([statistics](EndOfRunScreens& s) {
        if (statistics)
            s.showStatistics();
        s.showPickupQuestion();
    });
    // Counterpart of grabInput in enterCloseUp; without it the input would stay grabbed after the
    // close-up.
    engine().getInputEngine()->releaseInput();
    onUI([](UI3DObject& ui) { ui.hideCinemaBars(); });
}

// Gathers what the free function of the same name needs and calls it. The leading :: is required
// there, because inside the class the plain name finds this method. Does nothing if the rider, the
// run or the course store is absent.
void FreeRide_EndOfRun::recordChallengeResult()
{
    RiderEntity* rider0 = rider();
    const FreerideGameInfo* info = run();
    CourseIO* courses = CourseIO::instance();
    if (!rider0 || !info || !courses)
        return;
    ::recordChallengeResult(*courses, courseName_, rider0->getRiderName(), runHeightMetres(*info), info->runTime_,
                            riderTrack());
}

// Returns the index of the new course in the course store, or -1 when the rider, the run or the
// store is absent. The rider's configuration has to exist, as it does in onEnter.
int FreeRide_EndOfRun::createRunCourse()
{
    RiderEntity* rider0 = rider();
    const FreerideGameInfo* info = run();
    CourseIO* courses = CourseIO::instance();
    if (!rider0 || !info || !courses)
        return -1;
    const MeshConfigManager::ConfigPtr config = riderConfig(*rider0);
    QB_ASSERT(config != nullptr && "temp_meshconfig!=0");
    return ::createRunCourse(*courses, *config, rider0->getRiderName(), *info, riderTrack(), runOrSetupNetClient());
}

// Sends the challenge course by its local index, found by the name that showDisplay stored.
// Without a course store the index is -1 as well, so both cases end in the warning.
void FreeRide_EndOfRun::submitChallengeRun()
{
    CourseIO* courses = CourseIO::instance();
    const int index = courses ? courses->findCourseIndex(courseName_) : -1;
    // A course not held here has nothing to send.
    if (index == -1) {
        logMessage(LOG_WARNING, "startUpdateFreeride refused: course %s is not held locally", courseName_.c_str());
        return;
    }
    // Without a network client nothing is sent.
    if (NetClient* net = runOrSetupNetClient())
        net->startUpdateFreeride(index);
}
