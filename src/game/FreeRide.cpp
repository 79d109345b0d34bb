/*
 * Runs a free ride as a parent state with eleven sub-states. init creates and registers the
 * sub-states; onEnter hands them the world, makes sure there is a rider, gives it fresh run data
 * with the drop and door transforms, and pushes the insertion. onResume books the finished run's
 * summary and removes the rider. The sub-states share the world and reach the run's data through
 * the rider, so both must be in place before the first push. The free functions compute transforms
 * and the UFO draw without touching any state.
 */
#include "game/FreeRide.h"

#include "core/GameEngine.h"
#include "data/GameInfo.h"
#include "entity/EntityFactory.h"
#include "game/FreeRideBail.h"
#include "game/FreeRideEndOfRun.h"
#include "game/FreeRideExtraction.h"
#include "game/FreeRideInsertion.h"
#include "game/FreeRideInterrupts.h"
#include "game/FreeRideRun.h"
#include "game/FreeRideStory.h"
#include "game/Game.h"
#include "rider/RiderEntity.h"
#include "states/GameStateManager.h"
#include "ui/HUDManager.h"
#include "utils/Log.h"
#include "utils/Profiler.h"
#include "world/WorldManager.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

const char* const kRider0 = "rider0";
const char* const kRiderModel = "jorry";
const char* const kSelection = "SelectDropPoint";

// Offset of the helicopter door from the drop point, measured along the drop's own axes; see
// doorTransformOf.
constexpr float kDoorRight = -0.55f;
constexpr float kDoorForward = 0.2f;
constexpr float kDoorUp = -0.78f;
constexpr float kHalfPi = 1.5707963f;
constexpr int kUfoDrawSpan = 6;
constexpr int kUfoDrawHits = 3;

// Null when there is no "Game" state or it is of another type; callers have to check.
CurrentGameInfo* gameInfoOf(GameState& state)
{
    const auto* game = dynamic_cast<Game*>(state.getState("Game"));
    return game ? game->getCurrentGameInfo() : nullptr;
}

// The sub-state of that registration index (0 .. kSubStates - 1).
FreeRideSubState* makeSubState(int index)
{
    // The order has to match kSubStateNames, which lists the names by the same index. The default
    // covers index 10.
    switch (index) {
    case 0:
        return new FreeRide_Insertion;
    case 1:
        return new FreeRide_Extraction;
    case 2:
        return new FreeRide_Run;
    case 3:
        return new FreeRide_EndOfRun;
    case 4:
        return new FreeRide_UfoTriggered;
    case 5:
        return new FreeRide_AlienTriggered;
    case 6:
        return new FreeRide_AlienHome;
    case 7:
        return new FreeRide_GameOver;
    case 8:
        return new FreeRide_OnBail;
    case 9:
        return new FreeRide_FreezeEvent;
    default:
        return new FreeRide_HeliBaseEntered;
    }
}

} // namespace

const char* const FreeRide::kSubStateNames[kSubStates] = {
    "FreeRide_Insertion",      "FreeRide_Extraction", "FreeRide_Run",      "FreeRide_EndOfRun", "FreeRide_UfoTriggered",
    "FreeRide_AlienTriggered", "FreeRide_AlienHome",  "FreeRide_GameOver", "FreeRide_OnBail",   "FreeRide_FreezeEvent",
    "FreeRide_HeliBaseEntered"};

CurrentGameInfo* FreeRideSubState::currentGameInfo()
{
    return gameInfoOf(*this);
}

// Unwinds the stack to the drop point selection. With SelectDropPoint, FreeRide and FreeRide_Run
// on top of each other, one state lies above "FreeRide" and the selection lies directly below it,
// so two states are popped. With something else below "FreeRide", just the one is popped and
// changeState acts on "FreeRide" itself.
void FreeRideSubState::leaveRunForSelection()
{
    // Searched from the top of the stack, so the distance from rbegin() is the number of states
    // above the run.
    const std::vector<std::string> stack = getOwner()->getStackNames();
    const auto run = std::find(stack.rbegin(), stack.rend(), FreeRide::kName);
    // Above "FreeRide": this state and whatever covers the run.
    unsigned pops = run == stack.rend() ? 1u : static_cast<unsigned>(run - stack.rbegin());
    const bool selectionBelow = run != stack.rend() && std::next(run) != stack.rend() && *std::next(run) == kSelection;
    if (selectionBelow)
        ++pops; // "FreeRide" too: the selection below it is entered again
    popState(pops);
    changeState(kSelection);
}

// Pops everything except the bottom state, whatever the depth, and puts the main menu on it. With
// a single state left nothing is popped.
void FreeRideSubState::leaveRunForCamp()
{
    const int stacked = getOwner()->getStackSize();
    if (stacked > 1)
        popState(static_cast<unsigned>(stacked - 1));
    pushState("MainMenu");
}

// A turn about the vertical axis by the heading, with the drop point written into the translation
// elements 12 to 14.
Matrix4 dropTransformAt(const Point3D& drop, float heading)
{
    Matrix4 m;
    Matrix4::fromEuler(m, 0.0f, heading, 0.0f);
    m.m[12] = drop.x;
    m.m[13] = drop.y;
    m.m[14] = drop.z;
    return m;
}

// Keeps the drop's orientation and moves the position alone, so the door offset turns with the
// heading.
Matrix4 doorTransformOf(const Matrix4& drop)
{
    Point3D at;
    Matrix4::getTranslation(drop, at);
    at = at + Matrix4::inverseRow0(drop) * kDoorRight + Matrix4::inverseRow2(drop) * kDoorForward +
         Matrix4::inverseRow1(drop) * kDoorUp;
    Matrix4 door = drop;
    door.m[12] = at.x;
    door.m[13] = at.y;
    door.m[14] = at.z;
    return door;
}

// Keeps the rider's x and z but replaces the height: over terrain at 1200 the start lies at 1203.
// Helicopter variant 2 keeps the rider's orientation; the others get a quarter turn about the
// vertical axis.
Matrix4 startTransformOf(const Matrix4& riderWorld, int heliVariant, float terrainHeight)
{
    Matrix4 start = riderWorld;
    if (heliVariant != 2) {
        Matrix4 turn;
        Matrix4::fromEuler(turn, 0.0f, -kHalfPi, 0.0f);
        start *= turn;
    }
    start.m[13] = terrainHeight + 3.0f;
    return start;
}

// Scales a draw of 0 to 32767 to the range 0 to 6 and triggers below 3, which is about half the
// draws: 16383 gives just under 3 and triggers, 16384 gives just over 3 and does not.
bool ufoDrawTriggers(int draw)
{
    const float v = static_cast<float>(draw) / 32767.0f * static_cast<float>(kUfoDrawSpan);
    return static_cast<int>(v) < kUfoDrawHits;
}

FreeRide::FreeRide() : GameState(kName) {}

void FreeRide::init()
{
    for (int i = 0; i < kSubStates; ++i) {
        subStates_[i] = makeSubState(i);
        addState(subStates_[i]);
    }
}

// Returns the world's rider, or creates one and registers it as rider0. Needs world_ to be set,
// and returns null if the factory creates nothing.
AbstractEntity* FreeRide::ensureRider()
{
    if (AbstractEntity* rider = world_->getRider0())
        return rider;
    EntityParams params;
    params["ghost"] = false;
    Matrix4 identity;
    AbstractEntity* rider = EntityFactory::instance()->createEntity("Rider", kRider0, kRiderModel,
                                                                    Point3D(0.0f, 0.0f, 0.0f), &identity, &params);
    if (rider)
        world_->setRider0(rider);
    return rider;
}

void FreeRide::onEnter(const std::string&)
{
    QB_PROFILE("FreeRide_onEnter");
    // Done on each entry and before any sub-state is pushed, since they look up the rider through
    // this pointer.
    for (FreeRideSubState* sub : subStates_)
        sub->setWorldManager(world_);
    CurrentGameInfo* game = gameInfoOf(*this);
    auto* rider = world_ ? dynamic_cast<RiderEntity*>(ensureRider()) : nullptr;
    // Leaving here pushes no insertion, so "FreeRide" stays without a sub-state.
    if (!rider || !game) {
        logMessage(LOG_ERROR, "FreeRide: no world or no rider0, the run cannot start");
        return;
    }
    // A new object for each entry, so no score or time carries over from the previous run. The
    // door is derived from the drop transform, which has to be filled first.
    RefPtr<FreerideGameInfo> info = new FreerideGameInfo;
    info->dropTransform_ = dropTransformAt(game->dropPosition_, game->dropHeading_);
    info->doorTransform_ = doorTransformOf(info->dropTransform_);
    rider->setGameInfo(info.get());
    rider->setState("paused");
    GameEngine::instance()->resetGameTickLength();
    // Pushed last, when the rider is paused and already carries the run's data.
    pushState(FreeRide_Insertion::kName);
}

void FreeRide::onUpdate()
{
    QB_PROFILE("FreeRide_onUpdate");
}

void FreeRide::onLeave(const std::string&)
{
    logMessage(LOG_PROGRESS, "!!FreeRide::onLeave");
    if (HUDManager* screens = GameEngine::instance()->getHUDManager())
        screens->hideRideHUDs();
}

void FreeRide::onResume(const std::string&)
{
    logMessage(LOG_PROGRESS, "resuming freeride run from F1");
    auto* rider = world_ ? dynamic_cast<RiderEntity*>(world_->getRider0()) : nullptr;
    CurrentGameInfo* game = gameInfoOf(*this);
    // The summary has to be taken before removeRider0 below, because the run's data is reached
    // through the rider.
    if (rider && rider->getGameInfo() && game)
        game->finishedRuns_.push_back(rider->getGameInfo()->summary());
    if (world_)
        world_->removeRider0();
}
