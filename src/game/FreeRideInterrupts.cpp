/*
 * Holds two interruptions of the ride, the arrival at a helicopter base and a freeze for something
 * found or a song. Both take the rider's controller away, brake the board with a damping that
 * grows with each update, and bring up their screen once the rider is slow enough. The player's
 * answer then decides between riding on, a pick-up and, at a base, a restart or entering the camp.
 * In both, done_ is set before the state is left, so only one answer takes effect.
 */
#include "game/FreeRideInterrupts.h"

#include "FreeRideCommon.h"
#include "FreeRideRideOn.h"
#include "camera/Camera.h"
#include "game/FreeRideScreens.h"
#include "game/GameScreens.h"
#include "input/InputEngine.h"
#include "mesh/MeshConfigManager.h"
#include "mesh/MeshConfigObject.h"
#include "physic/BoardPhysicModel.h"
#include "rider/RiderGamePlayParams.h"
#include "ui/screens/ScreenMessages.h"
#include "utils/Log.h"

#include <algorithm>
#include <cstdio>

using namespace freeride;

namespace {

const char* const kInterruptScreens = "HeliBaseEnteredHUD";
const char* const kPickupLine = "PopState() FreeRide_EndOfRun..CallHeliPickup";

template <class Call> void onInterruptScreens(Call&& call)
{
    callScreen(interruptScreens(), kInterruptScreens, call);
}

// The rider's configuration read again from its file (null, with the line printed, when it does
// not read).
MeshConfigManager::ConfigPtr reloadConfig(const std::string& name)
{
    MeshConfigManager* riders = MeshConfigManager::instance();
    const int index = riders ? riders->loadConfig(name) : -1;
    MeshConfigManager::ConfigPtr config = index >= 0 ? riders->getConfig(index) : nullptr;
    if (!config)
        logOutput(LOG_PROGRESS, "##### no rider %s cfg found ?\n", name.c_str());
    return config;
}

// The helicopter picks the rider up: the interruption leaves for the extraction, once.
void leaveForPickup(GameState& from, bool& done)
{
    done = true;
    from.popState(1);
    logMessage(LOG_PROGRESS, "%s", kPickupLine);
    from.changeState("FreeRide_Extraction");
}

} // namespace

// ---- FreeRide_HeliBaseEntered ----

FreeRide_HeliBaseEntered::FreeRide_HeliBaseEntered() : FreeRideSubState(kName) {}

// One base beyond the unlocked camps may be entered, and the stored number counts from 0. With 2
// camps unlocked, highest is 3: base 3 is enterable and stored as 2, base 4 is not, provided
// kHighestBase does not cap them.
BaseArrival FreeRide_HeliBaseEntered::arrive(int baseNumber, int unlockedCamps)
{
    BaseArrival a;
    a.highest = unlockedCamps + 1;
    a.base = std::min(baseNumber, kHighestBase);
    a.enterable = a.base <= a.highest;
    a.stored = a.base - 1;
    return a;
}

RiderEntity* FreeRide_HeliBaseEntered::rider() const
{
    return rider0Of(world_);
}

void FreeRide_HeliBaseEntered::onEnter(const std::string&)
{
    // Stays 0 when the rider has no name or the configuration does not read, so that only base 1
    // is enterable then.
    highestBase_ = 0;
    RiderEntity* rider0 = rider();
    const std::string name = rider0 ? rider0->getRiderName() : std::string();
    if (name.empty()) {
        logOutput(LOG_PROGRESS, "##### no rider name %s found ?\n", name.c_str());
    } else if (MeshConfigManager::ConfigPtr config = reloadConfig(name)) {
        highestBase_ = config->GetHelibaseRange();
    }
    if (rider0)
        rider0->setController(nullptr);
    damping_ = 0.0f;
    timer_ = -1;
    done_ = false;
    hideRideScreens();
    onUI([](UI3DObject& ui) { ui.showCinemaBars(); });
    engine().getInputEngine()->releaseInput();
}

void FreeRide_HeliBaseEntered::onUpdate()
{
    InputEngine* input = engine().getInputEngine();
    input->isAction("App.Exit");
    RiderEntity* rider0 = rider();
    if (rider0 && !done_) {
        if (BoardPhysicModel* board = rider0->getBoardModel())
            board->SetLinearDamping(damping_);
        // Raised after use: the first update brakes with 0, the second with one kDampingStep, the
        // third with two.
        damping_ += kDampingStep;
        const RiderGamePlayParams* params = rider0->getParams();
        // arrived() moves timer_ off -1, which keeps it to one call per entry.
        if (params && isStopped(params->speed().speedRange) && timer_ == -1)
            arrived(*rider0);
    }
    // Accept counts while the rider is still braking too, so the player need not wait for the
    // arrival screen.
    if (input->isAction("App.Accept") && !done_) {
        done_ = true;
        timer_ = -1;
        onInterruptScreens([](InterruptScreens& s) { s.hideBaseArrival(); });
        rideOn(rider0, kRideOnMs);
        popState(1);
    }
}

void FreeRide_HeliBaseEntered::arrived(RiderEntity& rider0)
{
    timer_ = kShownMs;
    rider0.setState("paused");
    const BaseArrival a = arrive(baseNumber_, highestBase_);
    // The field held the unlocked camps until now and holds the highest enterable base afterwards.
    // Running arrive() on it a second time would open one base too many.
    highestBase_ = a.highest;
    for (int i = 0; i < 3; ++i)
        logOutput(LOG_PROGRESS, "run into base #%d of max %d\n", baseNumber_, highestBase_);
    baseNumber_ = a.base;
    const bool enterable = a.enterable;
    onInterruptScreens([enterable](InterruptScreens& s) { s.setEnterEnabled(enterable); });
    // A base that is still locked leaves the rider's file as it was.
    if (enterable) {
        if (MeshConfigManager::ConfigPtr config = reloadConfig(rider0.getRiderName())) {
            config->SetHeliBase(a.stored);
            config->SetCurrentHelibase(a.stored);
            MeshConfigManager::instance()->saveCurrentConfig();
        }
    }
    onInterruptScreens([](InterruptScreens& s) { s.showBaseArrival(); });
}

void FreeRide_HeliBaseEntered::onLeave(const std::string&)
{
    onUI([](UI3DObject& ui) { ui.hideCinemaBars(); });
}

void FreeRide_HeliBaseEntered::onMessage(GSMessage* message)
{
    if (done_)
        return;
    if (message->is<MsgSDP_FreerideCallForPickup>()) {
        leaveForPickup(*this, done_);
    } else if (message->is<MsgSDP_FreerideRestartRun>()) {
        done_ = true;
        popState(1);
        logMessage(LOG_PROGRESS, "PopState() FreeRide_GameOver..MsgSDP_FreerideRestartRun");
        changeState("FreeRide_Run");
    } else if (message->is<MsgSDP_FreerideEnterHeliBase>()) {
        done_ = true;
        // This state, the riding state, the run and the selection below it: the camp's main
        // menu follows the game.
        leaveRunForCamp();
    }
}

// ---- FreeRide_FreezeEvent ----

FreeRide_FreezeEvent::FreeRide_FreezeEvent() : FreeRideSubState(kName) {}

RiderEntity* FreeRide_FreezeEvent::rider() const
{
    return rider0Of(world_);
}

void FreeRide_FreezeEvent::setTexts(const std::string& title, const std::string& line1, const std::string& line2,
                                    const std::string& line3)
{
    texts_[0] = title;
    texts_[1] = line1;
    texts_[2] = line2;
    texts_[3] = line3;
    onInterruptScreens([&](InterruptScreens& s) { s.setFoundTexts(title, line1, line2, line3); });
    // Chooses the found texts over the song. onEnter() does not touch song_, so the choice made
    // before entering still holds when the rider is frozen.
    song_ = false;
}

void FreeRide_FreezeEvent::onEnter(const std::string&)
{
    if (RiderEntity* rider0 = rider())
        rider0->setController(nullptr);
    damping_ = 0.0f;
    hideRideScreens();
    onUI([](UI3DObject& ui) { ui.showCinemaBars(); });
    engine().getInputEngine()->releaseInput();
    frozen_ = continueRequested_ = done_ = false;
}

void FreeRide_FreezeEvent::onUpdate()
{
    RiderEntity* rider0 = rider();
    if (!rider0 || done_)
        return;
    BoardPhysicModel* board = rider0->getBoardModel();
    if (board)
        board->SetLinearDamping(damping_);
    damping_ += kDampingStep;
    RiderGamePlayParams* params = rider0->getParams();
    // Slow enough will do here, whereas the base arrival waits for isStopped(). frozen_ limits the
    // block to one pass per entry.
    if (params && isSlowEnough(params->speed().speedRange) && !frozen_) {
        frozen_ = true;
        const bool song = song_;
        onInterruptScreens([song](InterruptScreens& s) {
            if (song)
                s.showSong();
            else
                s.showFound();
        });
        rider0->setState("paused");
        // The state, the kinematic board and the hold flag together keep the rider in place; the
        // block below undoes all three.
        if (board)
            board->SetKinematic(true);
        params->control().hold = true;
    }
    // "App.Accept" is asked for only once the rider is held: an earlier one goes with its update.
    if (frozen_ && (continueRequested_ || engine().getInputEngine()->isAction("App.Accept"))) {
        done_ = true;
        onInterruptScreens([](InterruptScreens& s) {
            s.hideFound();
            s.hideSong();
        });
        rider0->setState("ride");
        if (board)
            board->SetKinematic(false);
        if (params)
            params->control().hold = false;
        if (board)
            board->SetForwardVelocity(kRideOnVelocity);
        giveControlBack(*rider0);
        popState(1);
    }
}

void FreeRide_FreezeEvent::onLeave(const std::string&)
{
    onUI([](UI3DObject& ui) { ui.hideCinemaBars(); });
    // Takes back the release made in onEnter(), on the way to the pick-up as well.
    engine().getInputEngine()->grabInput();
}

void FreeRide_FreezeEvent::onMessage(GSMessage* message)
{
    if (done_)
        return;
    if (message->is<MsgSDP_FreerideCallForPickup>()) {
        // The pick-up leaves at once, even while the rider is braking; a continue is only noted
        // and waits for onUpdate().
        leaveForPickup(*this, done_);
    } else if (message->is<MsgSDP_FreerideContinueRun>()) {
        logMessage(LOG_PROGRESS, "PopState() MsgSDP_FreerideContinueRun..");
        continueRequested_ = true;
    }
}
