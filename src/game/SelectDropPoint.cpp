// "SelectDropPoint": the parent of the drop-point choice; its base table, the stored drop point
// and the number format the panels share.
#include "game/SelectDropPoint.h"

#include "core/GameEngine.h"
#include "entity/EntityFactory.h"
#include "game/Game.h"
#include "game/MainMenuState.h"
#include "heli/HelicopterEntity.h"
#include "input/HeliControlHandler.h"
#include "input/InputEngine.h"
#include "ui/hud/UI3DObject.h"
#include "world/WorldManager.h"

#include "SelectDropPointLog.h"

#include <sstream>

namespace {

constexpr float kDropHalfPi = 1.57079632679f;

// The row number is the base kind, the same order as the camps of the rider configuration. The
// third value is the yaw in radians that createHeli gives the helicopter.
const DropPointBase kBases[] = {
    {"baseworld_HeliBase_1", "heli", 0.0f},
    {"scienceworld_ScienceBase_1", "heli_ec", -kDropHalfPi},
    {"militaryworld_MilitaryBase_1", "heli_ch", 0.0f},
    // The UFO base has no helicopter of its own: the base camp's model serves.
    {"alienworld_UfoBase_1", "heli", 0.0f},
};

// Back from these the helicopter is already over the mountain: no lift-off.
bool comesBackFromRun(const std::string& previous)
{
    // onEnter uses the answer twice, for the scout's flag and for the choice of the first state,
    // so the two always agree.
    return previous == "FreeRide" || previous == SelectDropPoint::kName || previous == "FreeRide_Extraction";
}

} // namespace

std::string floatToString(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// An index outside 0 to 3 gets the first base, so callers need no check of their own.
const DropPointBase& SelectDropPoint::base(int index)
{
    return index >= 0 && index < 4 ? kBases[index] : kBases[0];
}

// Writes the choice to two places: the shared info keeps the point itself, and the current run
// gets it 100 units higher. The best player, course name and height difference are reset, so
// nothing from a course chosen earlier stays with the new point. Without a "Game" state or a
// current run only the shared info is set.
void SelectDropPoint::storeDropPoint(GameState& state, const Point3D& point, float heading)
{
    GameStateInfo* shared = state.getStateInfo();
    shared->dropPosition_ = point;
    shared->dropHeading_ = heading;
    shared->setBestPlayerName("");
    shared->setCourseName("");
    shared->courseHeightDiff_ = -1;
    // The run drops the rider from the helicopter, which hovers above the point.
    if (auto* game = dynamic_cast<Game*>(state.getState("Game")))
        if (CurrentGameInfo* run = game->getCurrentGameInfo()) {
            run->dropPosition_ = point + Point3D(0.0f, 100.0f, 0.0f);
            run->dropHeading_ = heading;
        }
}

// Null when there is no such entity or when it is not a helicopter.
HelicopterEntity* SelectDropPoint::findHeli()
{
    return dynamic_cast<HelicopterEntity*>(EntityFactory::instance()->findEntity(kHeli));
}

SelectDropPoint::SelectDropPoint() : GameState(kName) {}

// Has to run before onEnter, which uses the four child states without checking them.
void SelectDropPoint::init()
{
    if (UI3DObject* ui = dropPointUI())
        ui->startTransition(kScreenTransitionMs);
    pLiftOff_ = new SelectDropPoint_LiftOff;
    pScout_ = new SelectDropPoint_Scout;
    pBrowser_ = new SelectDropPoint_Browser;
    pZoomFreeride_ = new SelectDropPoint_Zoom_Freeride;
    addState(pBrowser_);
    addState(pLiftOff_);
    addState(pScout_);
    addState(pZoomFreeride_);
}

HelicopterEntity* SelectDropPoint::createHeli(const DropPointBase& base, int index)
{
    Matrix4 turn;
    Matrix4::fromEuler(turn, 0.0f, base.yaw, 0.0f);
    AbstractEntity* made = EntityFactory::instance()->createEntity("Helicopter", kHeli, base.heliModel,
                                                                   Point3D(0.0f, 0.0f, 0.0f), &turn, nullptr);
    auto* heli = dynamic_cast<HelicopterEntity*>(made);
    if (!heli) {
        // An entity of the wrong type is handed to a temporary reference, which releases it at the
        // end of the block. With a null entity there is nothing to release.
        RefPtr<AbstractEntity> unused(made);
        return nullptr;
    }
    heli->setRenderOrder(kHeliRenderOrder);
    // The world manager takes the helicopter when there is one; otherwise it is registered with
    // the engine directly, so that it is in the scene either way.
    if (pWorldManager_)
        pWorldManager_->setHeli0(heli);
    else
        GameEngine::instance()->RegisterObject(heli);
    // A base whose package did not load is not in the world: the helicopter starts at the origin.
    Point3D at(0.0f, 0.0f, 0.0f);
    if (const AbstractEntity* pad = GameEngine::instance()->getObject(base.baseName))
        at = pad->getPosition();
    else
        sayLine("SelectDropPoint: no base %d (%s), the helicopter starts at the origin", index, base.baseName);
    heli->moveTo(at + Point3D(0.0f, kAboveBase, 0.0f));
    sayAt(LOG_DEBUG, "SelectDropPoint: the helicopter starts at base %d, %.1f %.1f %.1f", index, at.x, at.y, at.z);
    return heli;
}

// Prepares the helicopter and then pushes the first child state: the scout when coming back from a
// run, the lift-off otherwise. The children get the world manager before the push, so whichever
// starts already has it.
void SelectDropPoint::onEnter(const std::string& previous)
{
    GameEngine& engine = *GameEngine::instance();
    sayAt(LOG_DEBUG, "SelectDropPoint::onEnter ");
    const int index = MainMenuState::readBaseKind();
    if (UI3DObject* ui = dropPointUI())
        ui->startTransition(kScreenTransitionMs);
    pLiftOff_->setWorldManager(pWorldManager_);
    pScout_->setWorldManager(pWorldManager_);
    pBrowser_->setWorldManager(pWorldManager_);
    pZoomFreeride_->setWorldManager(pWorldManager_);

    auto* game = dynamic_cast<Game*>(getState("Game"));
    CurrentGameInfo* run = game ? game->getCurrentGameInfo() : nullptr;
    HelicopterEntity* heli = findHeli();
    // An existing helicopter is reused and moved to the run's drop position, which storeDropPoint
    // sets above the chosen point. Without a current run it stays where it is.
    if (heli) {
        if (run) {
            heli->moveTo(run->dropPosition_);
            heli->setRotationAxis(AbstractEntity::kAxisY, run->dropHeading_);
        }
    } else {
        heli = createHeli(base(index), index);
    }

    InputEngine* input = engine.getInputEngine();
    // Creation can fail, so the pointer is checked again before the controller is set.
    if (heli)
        heli->setController(input->getHeliHandler());
    input->disableHandler(InputEngine::kCameraHandler);
    input->disableHandler(InputEngine::kRiderHandler);
    input->disableHandler(InputEngine::kHeliHandler);
    pScout_->setBackFromRun(comesBackFromRun(previous));
    pushState(comesBackFromRun(previous) ? SelectDropPoint_Scout::kName : SelectDropPoint_LiftOff::kName);
    // Cleared on entry, so that a flag left from an earlier visit cannot push the scout a second
    // time.
    bComingFromLiftOff_ = false;
    engine.resetGameTickLength();
}

// Second half of the hand-over begun in onResume: the scout is pushed once, on the first update
// after a child state has given control back.
void SelectDropPoint::onUpdate()
{
    if (bComingFromLiftOff_) {
        sayAt(LOG_DEBUG, "SelectDropPoint: onUpdate coming from lift off");
        pushState(SelectDropPoint_Scout::kName);
        bComingFromLiftOff_ = false;
    }
}

void SelectDropPoint::onOverride(const std::string&)
{
    sayAt(LOG_DEBUG, "overriding SDP state..");
}

// Only notes the return; the push waits for onUpdate, so the state stack is not changed from
// within the resume call. The name of the state that ended is not looked at, so each resume leads
// to the scout.
void SelectDropPoint::onResume(const std::string&)
{
    bComingFromLiftOff_ = true;
}
