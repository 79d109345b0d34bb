// The routes of a long session through the real game states of this process (the hub, the
// screens and the default world): drops, F1 restarts, ends of runs, pick-ups through the pick-up
// question and through F3, rejected drops, the camp reached through the pause's "Main Menu" or
// a base camp, in the orders a player takes them and repeated. After every step the state stack
// is what a fresh start would have there, and every state entered since the route began has been
// left as often as it was entered, less what stands on the stack.
#include "data/GameInfo.h"
#include "game/FreeRideEndOfRun.h"
#include "game/FreeRideInsertion.h"
#include "game/FreeRideInterrupts.h"
#include "game/FreeRideRun.h"
#include "game/Game.h"
#include "game/Paused.h"
#include "game/SelectDropPoint.h"
#include "heli/HelicopterEntity.h"
#include "states/GameStateManager.h"
#include "ui/screens/ScreenMessages.h"
#include "world/WorldManager.h"

#include "support/GameFlow.h"
#include "support/RunFlow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

// Named apart: the folder's cases are compiled together in units.
namespace stateroutes {

using qbtest::GameFlow;
using Stack = std::vector<std::string>;

const Stack kCamp = {"Game", "MainMenu"};
const Stack kScout = {"Game", "SelectDropPoint", "SelectDropPoint_Scout"};
const Stack kInsertion = {"Game", "SelectDropPoint", "FreeRide", "FreeRide_Insertion"};
const Stack kRiding = {"Game", "SelectDropPoint", "FreeRide", "FreeRide_Run"};
const Stack kEndOfRun = {"Game", "SelectDropPoint", "FreeRide", "FreeRide_Run", "FreeRide_EndOfRun"};
const Stack kPaused = {"Game", "SelectDropPoint", "SelectDropPoint_Scout", "Paused"};
const Stack kBase = {"Game", "SelectDropPoint", "FreeRide", "FreeRide_Run", "FreeRide_HeliBaseEntered"};
// Every lesson learned: no lesson page comes between the steps.
const std::vector<int> kAllLessons = {4, 5, 6, 7, 8};
constexpr int kMostMs = 20000;

// Updates until the stack is the expected one, at most kMostMs of game time.
bool runUntil(GameFlow& flow, const Stack& stack)
{
    for (int passed = 0; passed <= kMostMs && flow.stack() != stack;
         passed += static_cast<int>(qbtest::hub().getUpdateInterval()))
        flow.update();
    return flow.stack() == stack;
}

// How often each state was entered and left in the log text (the manager's own lines).
std::map<std::string, int> visitBalance(const std::string& log)
{
    std::map<std::string, int> balance;
    static const std::regex line("GameStateManager(?::|: )(entering|exiting) state: ([A-Za-z_]+)");
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
        balance[(*it)[2]] += (*it)[1] == "entering" ? 1 : -1;
    return balance;
}

struct Step {
    const char* name;
    std::function<void(GameFlow&)> act;
    Stack expected;
};

// ---- the steps a player takes

void startGame(GameFlow& flow)
{
    // The camp menu's "Start Game", then space in the lift-off.
    flow.states().changeState(SelectDropPoint::kName);
    flow.update();
    flow.run(100);
    flow.press(SDLK_SPACE);
}

// A point chosen in the scout (once its helicopter control is given), confirmed with space;
// the insertion's question accepted.
void drop(GameFlow& flow)
{
    flow.run(2100);
    auto* scout = dynamic_cast<SelectDropPoint_Scout*>(flow.states().getState(SelectDropPoint_Scout::kName));
    ASSERT_NE(scout, nullptr);
    HelicopterEntity* heli = SelectDropPoint::findHeli();
    ASSERT_NE(heli, nullptr);
    const Point3D near = heli->getPosition() + Point3D(60.0f, 0.0f, 40.0f);
    scout->chooseTarget(Point3D(near.x, qbtest::snowAt(near.x, near.z), near.z), 1.25f);
    flow.press(SDLK_SPACE);
    ASSERT_TRUE(runUntil(flow, kInsertion)) << ::testing::PrintToString(flow.stack());
    auto* insertion = dynamic_cast<FreeRide_Insertion*>(flow.states().getState("FreeRide_Insertion"));
    for (int i = 0; i < 2000 && !insertion->isQuestionShown(); ++i)
        flow.update();
    flow.post(new MsgSDP_AcceptDropPt);
}

void rejectDrop(GameFlow& flow)
{
    flow.run(2100);
    auto* scout = dynamic_cast<SelectDropPoint_Scout*>(flow.states().getState(SelectDropPoint_Scout::kName));
    ASSERT_NE(scout, nullptr);
    const Point3D near = SelectDropPoint::findHeli()->getPosition() + Point3D(-50.0f, 0.0f, 30.0f);
    scout->chooseTarget(Point3D(near.x, qbtest::snowAt(near.x, near.z), near.z), 0.5f);
    flow.press(SDLK_SPACE);
    ASSERT_TRUE(runUntil(flow, kInsertion)) << ::testing::PrintToString(flow.stack());
    auto* insertion = dynamic_cast<FreeRide_Insertion*>(flow.states().getState("FreeRide_Insertion"));
    for (int i = 0; i < 2000 && !insertion->isQuestionShown(); ++i)
        flow.update();
    flow.post(new MsgSDP_RejectDropPt);
}

void pressF1(GameFlow& flow)
{
    flow.press(SDLK_F1);
}

// The run ends out of speed: the riding state pushes its end.
void runEnds(GameFlow& flow)
{
    flow.states().pushState("FreeRide_EndOfRun");
}

void lookForAnotherDropZone(GameFlow& flow)
{
    flow.post(new MsgSDP_FreerideCallForPickup);
}

void pressF3(GameFlow& flow)
{
    flow.press(SDLK_F3);
}

void pause(GameFlow& flow)
{
    flow.press(SDLK_ESCAPE);
}

void pauseMainMenu(GameFlow& flow)
{
    auto* paused = dynamic_cast<Paused*>(flow.states().getState("Paused"));
    ASSERT_NE(paused, nullptr);
    paused->toMainMenu();
}

// The rider rides into a base camp and the player enters it.
void intoTheBase(GameFlow& flow)
{
    flow.states().pushState("FreeRide_HeliBaseEntered");
}

void enterTheBase(GameFlow& flow)
{
    flow.post(new MsgSDP_FreerideEnterHeliBase);
}

const Step kStartGame{"Start Game", startGame, kScout};
const Step kDrop{"drop", drop, kRiding};
const Step kReject{"rejected drop", rejectDrop, kScout};
const Step kF1{"F1", pressF1, kRiding};
const Step kEnd{"run over", runEnds, kEndOfRun};
const Step kAnother{"Look for another drop zone", lookForAnotherDropZone, kScout};
const Step kF3{"F3", pressF3, kScout};
const Step kPause{"pause in the scout", pause, kPaused};
const Step kMainMenu{"Main Menu", pauseMainMenu, kCamp};
const Step kIntoBase{"into a base camp", intoTheBase, kBase};
const Step kEnterBase{"enter the base camp", enterTheBase, kCamp};

// Plays the steps from the camp, checking the stack after each and the visits at the end.
void play(GameFlow& flow, const std::vector<Step>& steps)
{
    ASSERT_EQ(flow.stack(), kCamp);
    const std::size_t mark = flow.mark();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_NO_FATAL_FAILURE(step.act(flow));
        // The step's press or command taken in the next update, as the main loop takes it.
        flow.update();
        ASSERT_TRUE(runUntil(flow, step.expected))
            << "after " << step.name << " the stack is " << ::testing::PrintToString(flow.stack()) << ", not "
            << ::testing::PrintToString(step.expected) << "\n"
            << flow.since(mark);
    }
    // Each state left as often as it was entered, but for what stands on the stack now (less what
    // stood there when the route began).
    std::map<std::string, int> expected;
    for (const std::string& name : flow.stack())
        ++expected[name];
    for (const std::string& name : kCamp)
        --expected[name];
    for (const auto& [name, balance] : visitBalance(flow.since(mark)))
        EXPECT_EQ(balance, expected[name]) << name << " entered and left unevenly\n" << flow.since(mark);
}

class StateRoutes : public testing::Test {
  protected:
    void SetUp() override { GameFlow::atCampAs("RouteRider", 0, kAllLessons); }
    void TearDown() override
    {
        GameFlow& flow = GameFlow::get();
        if (flow.stack() != kCamp)
            flow.returnToCamp();
        if (WorldManager* world = flow.game().getWorldManager(); world && world->getRider0())
            world->removeRider0();
        GameFlow::removeRider("RouteRider");
    }
};

} // namespace stateroutes

using stateroutes::StateRoutes;

// The route of a newcomer's long session, in its order: two drops, each restarted with F1, one
// left through "Look for another drop zone", one through F3, then the pause's "Main Menu" from
// the scout, and a new game from the camp.
TEST_F(StateRoutes, TheLongSessionEndsWithTheStackOfAFreshStart)
{
    using namespace stateroutes;
    play(GameFlow::get(), {kStartGame, kDrop, kF1, kEnd, kAnother, kDrop, kF1, kEnd, kF3, kPause, kMainMenu, kStartGame,
                           kDrop, kEnd, kF3});
}

// Pick-ups again and again, with restarts and rejected drops between them.
TEST_F(StateRoutes, RepeatedPickUpsAndRejectionsKeepOneSelection)
{
    using namespace stateroutes;
    play(GameFlow::get(), {kStartGame, kDrop, kEnd, kF3,     kReject, kDrop, kEnd, kAnother, kDrop,  kF1,
                           kF1,        kEnd,  kF3,  kReject, kReject, kDrop, kEnd, kAnother, kPause, kMainMenu});
}

// The camp reached by riding into a base camp, and a game started from there.
TEST_F(StateRoutes, TheCampThroughABaseCampAndAGameFromIt)
{
    using namespace stateroutes;
    play(GameFlow::get(), {kStartGame, kDrop, kIntoBase, kEnterBase, kStartGame, kDrop, kEnd, kF3, kPause, kMainMenu});
}
