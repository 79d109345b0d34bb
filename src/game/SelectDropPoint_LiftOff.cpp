/*
 * Plays the helicopter's lift-off and lets the player cut it short. Entering points the camera at
 * the helicopter, puts it into its "LiftOff" state and shows a hint; updates then count the time,
 * offer the progress report once and watch for a skip. The accept key and the skip message both
 * just set bSkip_, and an update carries the skip out: it places the helicopter above the ground,
 * hands it over in the "SDP" state and pops this state.
 */
#include "game/SelectDropPoint.h"

#include "EngineAccess.h"

#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "game/DropPointScreens.h"
#include "heli/HelicopterEntity.h"
#include "input/InputEngine.h"
#include "mesh/MeshConfigManager.h"
#include "services/SetupData.h"
#include "terrain/Terrain.h"
#include "ui/HUDManager.h"
#include "ui/hud/LineMessageBoxes.h"
#include "ui/hud/UI3DObject.h"
#include "ui/screens/ScreenMessages.h"
#include "utils/Assert.h"
#include "world/WorldManager.h"

#include "SelectDropPointLog.h"

namespace {

const char* const kHint = "Press SPACE to skip or wait for instructions";

// Null when there is no HUD manager or it has no such line, so callers test the result before use.
Info1LinerHUD* hintLine()
{
    HUDManager* screens = engine().getHUDManager();
    return screens ? screens->getInfo1LinerHUD() : nullptr;
}

} // namespace

SelectDropPoint_LiftOff::SelectDropPoint_LiftOff() : GameState(kName) {}

void SelectDropPoint_LiftOff::onEnter(const std::string&)
{
    sayAt(LOG_DEBUG, "SelectDropPoint_LiftOff: onEnter");
    // Entry needs a helicopter and treats its absence as fatal, since the steps below use the
    // pointer untested. onUpdate() is milder: it reports the loss and returns.
    HelicopterEntity* heliobj = SelectDropPoint::findHeli();
    if (!heliobj)
        QB_FATAL("heliobj!=0");
    Camera* camera = engine().getCamera();
    camera->targetObjectName_ = heliobj->getName();
    camera->initCamera(CAM_SELECT_DROPPOINT_LIFTOFF, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    camera->startTransition(CAM_SELECT_DROPPOINT_LIFTOFF, kCameraFlightMs);
    // Being not lifted off is what lets onUpdate() accept the skip key; skip() sets the flag to
    // true again.
    heliobj->setLiftedOff(false);
    heliobj->setState("LiftOff");
    if (Info1LinerHUD* hint = hintLine()) {
        hint->setText(kHint);
        hint->setVerticalPosition(kHintPosition);
        hint->show();
    }
    // The door figure waves from the open door of the base camp's model only.
    if (heliobj->getModelVariant() == HelicopterEntity::kVariantHeli) {
        heliobj->bodyAnimation = 1;
        heliobj->doorFigureAnimation = 1;
    } else {
        heliobj->bodyAnimation = 0;
    }
    // The flags are cleared on each entry because the same object may play the flight again.
    bStatsShown_ = bDone_ = bSkip_ = false;
    iElapsed_ = 0;
}

void SelectDropPoint_LiftOff::offerReport()
{
    // Set before the rider is looked up, so a missing rider is not searched for again on later
    // updates. The hint goes in that case too.
    bStatsShown_ = true;
    if (Info1LinerHUD* hint = hintLine())
        hint->hide();
    MeshConfigManager* riders = MeshConfigManager::instance();
    const MeshConfigManager::ConfigPtr rider = riders ? riders->findConfig(theSetupData().meshConfigName) : nullptr;
    if (!rider)
        return;
    callScreen(dropPointScreens().report, "Riderstats_overallHUD", [&rider](ProgressReportScreen& report) {
        report.setButtonMode(true);
        report.updateReport(*rider);
        report.show();
    });
    sayLine("SelectDropPoint_LiftOff: the progress report is offered");
    engine().logDroppedTime();
}

// Ends the flight at once. The camera's running transition is dropped first, then the helicopter
// is moved, marked as lifted off and given its scouting state before popState(), so the next state
// finds it ready.
void SelectDropPoint_LiftOff::skip(HelicopterEntity& heli)
{
    engine().getCamera()->resetTransition();
    // The place is taken from the world's own helicopter when there is one, otherwise from the one
    // passed in; the one passed in is what gets moved.
    AbstractEntity* flying = pWorldManager_ && pWorldManager_->getHeli0() ? pWorldManager_->getHeli0() : &heli;
    Point3D at = flying->getPosition();
    // Over ground at 850 the helicopter ends at 850 + kSkipHeight. Where the terrain gives no
    // height, at.y stays the helicopter's own, and kSkipHeight is added to that.
    if (Terrain* terrain = engine().getTerrain()) {
        float ground = at.y;
        if (terrain->getHeight(at.x, at.z, ground))
            at.y = ground;
    }
    heli.moveTo(Point3D(at.x, at.y + kSkipHeight, at.z));
    if (UI3DObject* ui = dropPointUI())
        ui->startTransition(SelectDropPoint::kScreenTransitionMs);
    heli.setLiftedOff(true);
    heli.setState("SDP");
    if (Info1LinerHUD* hint = hintLine())
        hint->hide();
    sayLine("SelectDropPoint_LiftOff: heli lifted off");
    popState();
    // bSkip_ stays true after the skip, so this flag is what keeps a further update from skipping
    // and popping again.
    bDone_ = true;
}

void SelectDropPoint_LiftOff::onUpdate()
{
    iElapsed_ += static_cast<int>(engine().getUpdateInterval());
    InputEngine* input = engine().getInputEngine();
    // Escape would open the pause over the flight.
    input->isAction("App.Exit");
    HelicopterEntity* heli = SelectDropPoint::findHeli();
    if (!heli) {
        sayLine(" no heli object in SelectDropPoint_LiftOff ?! ");
        return;
    }
    if (iElapsed_ > kReportAfterMs && !bStatsShown_)
        offerReport();
    // Tested before the key is read, so a key press is carried out on the following update.
    if (bSkip_ && !bDone_)
        skip(*heli);
    if (!heli->isLiftedOff() && input->isAction("App.Accept"))
        bSkip_ = true;
}

// Unlike the key, the message does not ask whether the helicopter has lifted off. Once bDone_ is
// set it has no effect until the next entry.
void SelectDropPoint_LiftOff::onMessage(GSMessage* message)
{
    if (message->is<MsgSDP_SkipHeliLiftOff>())
        bSkip_ = true;
}
