// What interrupts the ride: the out-of-speed warning and the end it leads to, the states pushed
// over the ride (base camp, bail, game over, freeze; one a tick) and the messages that ask for them.
#include "game/FreeRideRun.h"

#include "utils/Log.h"

#include "FreeRideRunParts.h"
#include "data/GameInfo.h"
#include "data/WorldStructManager.h"
#include "game/FreeRideBail.h"
#include "game/FreeRideInterrupts.h"
#include "game/ReplaySession.h"
#include "mesh/MeshConfigManager.h"
#include "physic/PhysicMessages.h"
#include "rider/RiderGamePlayParams.h"
#include "rider/SinglePlayerProgress.h"
#include "utils/Log.h"
#include "worldentities/BonusAssetEntity.h"

#include <cmath>
#include <cstdio>

using namespace freeride;
using namespace freeride::riding;

// Reads the countdown that the rider's speed parameters keep: a positive value raises the warning,
// exactly -1 withdraws it, and any other value leaves it as it stands. It only shows the state of
// things; pushDueState ends the run.
void FreeRide_Run::updateOutOfSpeed(RiderEntity&, RiderGamePlayParams& params)
{
    const float v = static_cast<float>(params.speed().criticalLowTimeout);
    const bool expired = params.speed().criticalLow;
    if (!runEnded_ && v > 0.0f && !expired) {
        // warningShown_ is still false on the first tick of a countdown, so the log gets one line
        // per warning and not one per tick.
        if (!warningShown_)
            logMessage(LOG_PROGRESS, "FreeRide_Run: out of speed, the run ends in %d ms", static_cast<int>(v));
        hideRideScreens();
        hideTwoLines();
        hideInfoLine();
        warningShown_ = true;
    }
    // The text is set again each tick so that the number runs down: 2500.4 left reads as 2500 ms.
    // Once the countdown has expired the lines are left alone, and pushDueState hides them.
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

// Both flags are set before pushState, so they already hold when onOverride asks whether a request
// reached its state. leaving_ also stops further pushes and a restart until resetParams clears it.
void FreeRide_Run::push(const char* name, bool& pushedFlag)
{
    pushedFlag = true;
    leaving_ = true;
    pushState(name);
}

// The order of the checks is the priority when several states are due in one tick: base, end of
// run, bail, game over, freeze. The first match returns, and its leaving_ keeps onUpdate from
// calling again before the resume.
bool FreeRide_Run::pushDueState(RiderEntity& rider0, RiderGamePlayParams& params)
{
    const AirGroundParams& air = params.airGround();
    // The base waits for a settled moment: a rider 50 ms after touchdown is held back until
    // groundTime passes 100, while one already 2500 ms in the air goes in at once.
    const bool baseDue = (air.groundTime > 100.0f || air.airTime > 2000.0f) && baseTriggered_ && !basePushed_;
    if (baseDue) {
        push("FreeRide_HeliBaseEntered", basePushed_);
        return true;
    }
    // An expired countdown ends the run only if its warning was shown, so the player has had the
    // chance to react.
    if (warningShown_ && params.speed().criticalLow && !runEnded_) {
        // For example, a run ended at 60000 ms and continued to 75000 ms leaves 15000 ms for
        // bookLeftAttempt if the player then restarts.
        runEnded_ = true;
        // The end of run books the run's time so far: a restart from there books only what
        // is ridden after it.
        if (const FreerideGameInfo* info = rider0.getGameInfo())
            bookedRunTime_ = info->runTime_;
        hideTwoLines();
        params.speed().resetCriticalLow();
        leaving_ = true;
        pushState("FreeRide_EndOfRun");
        rider0.setPausedPose(5);
        // The run is over unless the player continues it: a recording must not wait for the run
        // to be left, which closing the game from the end-of-run screens never does.
        ReplaySession::instance().runEnded(ReplaySession::riderOf(rider0));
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

// Messages only record what was asked for; the push itself waits for pushDueState in onUpdate,
// where the priorities are decided.
void FreeRide_Run::onMessage(GSMessage* message)
{
    if (message->is<MsgTree_TreeHitRider>()) {
        // Each message adds a whole tick, so two of them within one tick count double.
        // updateCameras lets the sum decay.
        treeContact_ += static_cast<int>(engine().getUpdateInterval());
    } else if (auto* base = message->as<MsgFR_BasisTriggered>()) {
        baseTriggered_ = true;
        logOutput(LOG_PROGRESS, " B A S I S  T R I G G E R E D %d\n", base->base);
        // pushState carries only a name, so the base number has to reach the state object before
        // the push.
        if (auto* entered = dynamic_cast<FreeRide_HeliBaseEntered*>(getState("FreeRide_HeliBaseEntered")))
            entered->setBaseNumber(base->base);
    } else if (auto* asset = message->as<BonusAssetTriggered>()) {
        say(" B O N U S  A S S E T  T R I G G E R E D ");
        if (MeshConfigManager* riders = MeshConfigManager::instance()) {
            // A rider name without a configuration gives a negative index: nothing is unlocked or
            // saved then, but the asset still leaves the world and the freeze still comes.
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
        // Equipment, progress and song messages share this one flag and one freeze state, so two
        // of them arriving before the push lead to a single freeze.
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
