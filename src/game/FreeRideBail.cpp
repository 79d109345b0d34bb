/*
 * Handles a run from the fall to its outcome with two states. FreeRide_OnBail watches the rider's
 * parameters and goes back to the run when the rider is up again, on to FreeRide_GameOver when the
 * impact was too much, or to a new run on the restart key. FreeRide_GameOver holds the rider down
 * and waits for the restart key or a message asking for pick-up or restart. In both, done_ is set
 * on leaving, so that one visit requests a single change of state.
 */
#include "game/FreeRideBail.h"

#include "FreeRideCommon.h"
#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "game/FreeRideScreens.h"
#include "game/GameScreens.h"
#include "input/InputEngine.h"
#include "rider/RiderEntity.h"
#include "rider/RiderGamePlayParams.h"
#include "ui/HUDManager.h"
#include "ui/hud/UI3DObject.h"
#include "ui/screens/ScreenMessages.h"
#include "utils/Log.h"
#include "world/WorldManager.h"

using namespace freeride;

namespace {

const char* const kBailHud = "OnBailHUD";
const char* const kRestart = "RestartFreerideRun";
const char* const kRun = "FreeRide_Run";

// The screens are asked for at each call and may be absent, which callScreen is told through the
// null pointer.
template <class Call> void onBailHud(Call&& call)
{
    callScreen(bailScreens(), kBailHud, call);
}

} // namespace

// ---- FreeRide_OnBail ----

FreeRide_OnBail::FreeRide_OnBail() : FreeRideSubState(kName) {}

RiderEntity* FreeRide_OnBail::rider() const
{
    return rider0Of(world_);
}

void FreeRide_OnBail::onEnter(const std::string&)
{
    logMessage(LOG_DEBUG, "FreeRide_OnBail::onEnter");
    // The cinema bars and the bail indicator shown here are taken down again in onLeave.
    onUI([](UI3DObject& ui) { ui.showCinemaBars(); });
    hideRideScreens();
    onBailHud([](BailScreens& s) { s.showBailIndicator(); });
    done_ = false;
    InputEngine* input = engine().getInputEngine();
    input->enableHandler(InputEngine::kRiderHandler);
    input->grabInput();
    elapsed_ = 0;
}

void FreeRide_OnBail::onUpdate()
{
    if (HUDManager* screens = engine().getHUDManager())
        screens->update();
    elapsed_ += static_cast<int>(engine().getUpdateInterval());
    // Stays true once the time has passed, so the message is requested again on each later update.
    if (elapsed_ > kMessageAfterMs)
        onBailHud([](BailScreens& s) { s.showBailMessage(); });
    RiderEntity* rider0 = rider();
    RiderGamePlayParams* params = rider0 ? rider0->getParams() : nullptr;
    // Recovered means that no crash is active and the rider has been on the ground for longer than
    // kRecoveredGroundMs; a short touch between two tumbles does not count.
    if (params && params->crash().state == CrashParams::kRiding &&
        params->airGround().groundTime > kRecoveredGroundMs && !done_) {
        engine().getCamera()->resetTransition();
        popState(1);
        logMessage(LOG_PROGRESS, "PopState() FreeRide_OnBail..Status_Crash_NoCrashActive");
        // Set before the checks below, which would otherwise request a second change in the same
        // update.
        done_ = true;
    }
    // Changes state without a pop, unlike the restart below, which first pops this state and then
    // changes the one under it.
    if (params && params->impact().isGameOver() && !done_) {
        logMessage(LOG_PROGRESS, "PopState() FreeRide_OnBail->FreeRide_GameOver..");
        done_ = true;
        changeState(FreeRide_GameOver::kName);
    }
    if (engine().getInputEngine()->isAction(kRestart) && !done_) {
        done_ = true;
        popState(1);
        changeState(kRun);
        hideRideScreens();
    }
}

void FreeRide_OnBail::onLeave(const std::string&)
{
    onUI([](UI3DObject& ui) { ui.hideCinemaBars(); });
    onBailHud([](BailScreens& s) {
        s.hideBailMessage();
        s.showRideInfo();
        s.hideBailIndicator();
    });
}

// Back on top of the stack, the view returns to the third-person camera.
void FreeRide_OnBail::onResume(const std::string&)
{
    Camera* camera = engine().getCamera();
    camera->initCamera(CAM_3RD, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    camera->setCamID(CAM_3RD);
}

// ---- FreeRide_GameOver ----

FreeRide_GameOver::FreeRide_GameOver() : FreeRideSubState(kName) {}

RiderEntity* FreeRide_GameOver::rider() const
{
    return rider0Of(world_);
}

void FreeRide_GameOver::onEnter(const std::string&)
{
    Camera* camera = engine().getCamera();
    camera->resetTransition();
    // The eye is read before the camera is set up again, so the bail camera starts from where the
    // view was.
    const Point3D eye = camera->getEyePosition();
    camera->initCamera(CAM_BAIL, eye.x, eye.y, eye.z, 0.0f, 0.0f, 0.0f);
    camera->setCamID(CAM_BAIL);
    logMessage(LOG_DEBUG, "FreeRide_GameOver::onEnter");
    onUI([](UI3DObject& ui) { ui.showCinemaBars(); });
    hideRideScreens();
    // FreeRide_OnBail grabs the input on entering; here it is released while the question waits
    // for an answer.
    engine().getInputEngine()->releaseInput();
    onBailHud(
        [](BailScreens& s) { s.showImpactMeter("that was too much for this body...", "Impact-O-Meter", kFullImpact); });
    elapsed_ = 0;
    done_ = false;
}

void FreeRide_GameOver::onUpdate()
{
    elapsed_ += static_cast<int>(engine().getUpdateInterval());
    if (elapsed_ > kQuestionAfterMs)
        onBailHud([](BailScreens& s) { s.showGameOverQuestion(); });
    // Repeated on each update, so the crash state and the pose hold for as long as this state
    // lasts.
    if (RiderEntity* rider0 = rider()) {
        if (RiderGamePlayParams* params = rider0->getParams())
            params->crash().setGameOverCrash();
        rider0->setPausedPose(kHeldDownPose);
    }
    if (engine().getInputEngine()->isAction(kRestart) && !done_) {
        leaveFor(kRun, nullptr);
        hideRideScreens();
    }
}

// Pops this state and changes the one below it to next. It sets done_ but does not test it, so
// callers check first. A null line leaves out the log entry, as the restart key does.
void FreeRide_GameOver::leaveFor(const char* next, const char* line)
{
    done_ = true;
    popState(1);
    if (line)
        logMessage(LOG_PROGRESS, "%s", line);
    changeState(next);
}

void FreeRide_GameOver::onLeave(const std::string&)
{
    onBailHud([](BailScreens& s) { s.hideGameOverQuestion(); });
    onUI([](UI3DObject& ui) { ui.hideCinemaBars(); });
}

void FreeRide_GameOver::onMessage(GSMessage* message)
{
    // Messages that arrive after the decision to leave are ignored, such as a second click on the
    // question.
    if (done_)
        return;
    if (message->is<MsgSDP_FreerideCallForPickup>())
        leaveFor("FreeRide_Extraction", "PopState() FreeRide_GameOver..MsgSDP_FreerideCallForPickup");
    else if (message->is<MsgSDP_FreerideRestartRun>())
        leaveFor(kRun, "PopState() FreeRide_GameOver..MsgSDP_FreerideRestartRun");
}
