// The game-state machine with recording states: each state writes its calls ("B.enter(A)",
// "A.update") into one shared call log, so a test reads the order of everything that happened.
#include "states/GameStateManager.h"

#include "services/MessageQueue.h"
#include "utils/Assert.h"
#include "utils/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Carries no data; the tests look only at who receives it and in which order.
class MsgTest_Note : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgTest_Note)
};

// Logs each call first and then runs the optional hook, so whatever a hook sets off appears in the
// log after the call that caused it. The log is held by reference and must outlive every call to
// the state. The hooks get the state itself, through which they can push or register others.
class RecordingState : public GameState {
  public:
    RecordingState(const std::string& name, Calls& calls, bool keepActive = false) : GameState(name), calls_(calls)
    {
        setKeepActive(keepActive);
    }
    // Counts only when a test has set the pointer, which must then outlive the state.
    ~RecordingState() override
    {
        if (destroyed)
            ++*destroyed;
    }

    void onEnter(const std::string& previous) override
    {
        note("enter(" + previous + ")");
        if (onEnterDo)
            onEnterDo(*this);
    }
    void onUpdate() override
    {
        note("update");
        if (onUpdateDo)
            onUpdateDo(*this);
    }
    void onLeave(const std::string& next) override { note("leave(" + next + ")"); }
    void onOverride(const std::string& pushed) override { note("override(" + pushed + ")"); }
    void onResume(const std::string& popped) override { note("resume(" + popped + ")"); }
    // The message is not looked at, since delivery alone is being tested.
    void onMessage(GSMessage*) override { note("message"); }
    void init() override
    {
        note("init");
        if (onInitDo)
            onInitDo(*this);
    }

    std::function<void(RecordingState&)> onEnterDo, onUpdateDo, onInitDo;
    int* destroyed = nullptr;
    // Also writes each call to stderr (for tests of a program that stops).
    bool echo = false;

  private:
    void note(const std::string& what)
    {
        // The state's name goes in front, so that one log shared by all the states still tells who
        // was called.
        calls_.push_back(getName() + "." + what);
        // A test of a stopping program runs in a child process, whose call log is lost with it.
        // Its stderr is what the parent can match.
        if (echo)
            std::fprintf(stderr, "call %s.%s\n", getName().c_str(), what.c_str());
    }
    Calls& calls_;
};

// A manager on a real message queue, with the display-hiding hook counted in the call log.
struct Machine {
    // The queue comes before the manager so that it is still there when the manager goes and its
    // states are taken off the subscriber list. The call log is destroyed ahead of the manager, so
    // tearing the manager down must not log anything.
    MessageQueue queue;
    GameStateManager manager{&queue};
    Calls calls;

    Machine()
    {
        // The hook holds the address of this object, so a Machine must stay where it was built and
        // not be copied or moved.
        manager.setHideDisplaysHook([this] { calls.push_back("hideAll"); });
    }

    RecordingState* add(const std::string& name, bool keepActive = false)
    {
        // The manager keeps the state through a counted reference. The returned pointer is for
        // setting hooks and stays good while the manager holds the state. A refused name would
        // leave nobody holding it, so the duplicate test does not go through here.
        auto* state = new RecordingState(name, calls, keepActive);
        manager.addState(state);
        return state;
    }

    // Registers the names (the first is the start state), enters the start state and forgets the
    // calls made so far.
    void start(const std::vector<std::string>& names, const std::vector<std::string>& keepActive = {})
    {
        // At least one name is needed, because the first is taken with front() below. Names listed
        // as keep-active but not registered have no effect.
        for (const auto& n : names)
            add(n, std::find(keepActive.begin(), keepActive.end(), n) != keepActive.end());
        manager.setStartState(names.front());
        // The start state is entered by the first update and not by setStartState, so the update
        // has to run before the log is cleared.
        manager.update();
        calls.clear();
    }
};

// Returns what was written to stderr while the function ran. GoogleTest allows one stderr capture
// at a time, so calls must not be nested.
std::string captureLog(const std::function<void()>& run)
{
    testing::internal::CaptureStderr();
    run();
    return testing::internal::GetCapturedStderr();
}

} // namespace

// "Game" registers seven states from its init, then main registers three more; the first update
// enters "Game" with an empty previous name and applies the push its onEnter queued in the same
// update, before the top state is updated.
TEST(GameStateManager, StartStateEntersAndItsPushRunsInTheSameUpdate)
{
    Machine fresh;
    // Registered as keep-active, which is why Game.update still appears at the end of the log
    // after MainMenu has covered it.
    auto* root = new RecordingState("Game", fresh.calls, true);
    // Runs inside addState, so all seven children are registered, and their own init called,
    // before addState returns for Game.
    root->onInitDo = [&fresh](RecordingState& self) {
        for (const char* n :
             {"CreditsState", "SelectDropPoint", "FreeRide", "Paused", "Tutorial", "RiderConfig", "MainMenu"})
            self.addState(new RecordingState(n, fresh.calls));
    };
    root->onEnterDo = [](RecordingState& self) { self.pushState("MainMenu"); };
    EXPECT_TRUE(fresh.manager.addState(root));
    for (const char* n : {"Editor", "Testbed", "PhysikTestbed"})
        fresh.add(n);
    // A lone first state goes onto the stack at once, as the next test shows. Here Game's init has
    // already added seven more by the time the manager counts, so the stack stays empty until the
    // start state is entered.
    EXPECT_EQ(fresh.manager.getStackSize(), 0) << "no fallback: Game's siblings came before the size test";
    fresh.manager.setStartState("Game");
    const std::string log = captureLog([&] { fresh.manager.update(); });

    // The two lines differ on purpose of the check: the start state is logged with "::entering", a
    // pushed one with ": entering".
    EXPECT_NE(log.find("GameStateManager::entering state: Game"), std::string::npos) << log;
    EXPECT_NE(log.find("GameStateManager: entering state: MainMenu"), std::string::npos) << log;
    EXPECT_EQ(fresh.calls, (Calls{"Game.init", "CreditsState.init", "SelectDropPoint.init", "FreeRide.init",
                                  "Paused.init", "Tutorial.init", "RiderConfig.init", "MainMenu.init", "Editor.init",
                                  "Testbed.init", "PhysikTestbed.init", "Game.enter()", "Game.override(MainMenu)",
                                  "MainMenu.enter(Game)", "MainMenu.update", "Game.update"}));
    EXPECT_EQ(fresh.manager.getStackSize(), 2);
    EXPECT_EQ(fresh.manager.getCurrentState()->getName(), "MainMenu");
}

TEST(GameStateManager, RegistrationAndFallbackStart)
{
    Machine m;
    // An update with nothing registered logs an error and returns; the same manager is used
    // normally afterwards.
    EXPECT_NE(captureLog([&] { m.manager.update(); }).find("GameStateManager::update failed! No states!"),
              std::string::npos);
    m.add("A");
    EXPECT_EQ(m.manager.getStackSize(), 1) << "the first state is the fallback";
    m.add("B");
    auto* duplicate = new RecordingState("B", m.calls);
    // This reference keeps the refused state alive, so that its owner can be examined after
    // addState has turned it down.
    RefPtr<GameState> hold(duplicate);
    EXPECT_FALSE(m.manager.addState(duplicate));
    EXPECT_EQ(duplicate->getOwner(), nullptr);
    // The state registered first under the name stays; a duplicate does not replace it.
    EXPECT_NE(m.manager.getState("B"), duplicate);
    EXPECT_EQ(m.calls, (Calls{"A.init", "B.init"})) << "the refused state's init is not called";

    m.calls.clear();
    // An unknown start name leaves the fallback A in place. A has been on the stack since it was
    // added, yet its enter comes only with the first update.
    m.manager.setStartState("Nope");
    m.manager.update();
    EXPECT_EQ(m.calls, (Calls{"A.enter()", "A.update"}));
    EXPECT_EQ(m.manager.getStackSize(), 1);
}

// One table of command sequences: the stack (bottom first) and keep-active states before, the
// commands, and the call log of the update that applies them.
struct Sequence {
    // Printed with each failed check, to tell which row of the table it was.
    const char* what;
    std::vector<std::string> stack;
    // Names of states that go on being updated while covered. They need not be on the stack.
    std::vector<std::string> keepActive;
    // The commands are only queued here; none takes effect before the update that follows.
    std::function<void(GameStateManager&)> commands;
    Calls expected;
    std::string top;
    // Counts stack entries and not distinct states: A, B and A again make 3.
    int size;
};

TEST(GameStateManager, CommandSequences)
{
    // Each expected log gives the exact order of calls, including the "hideAll" of the display
    // hook. A push never hides the displays; a change and a pop do, even a pop that is then
    // refused. The top state's update closes the log, followed by those of covered keep-active
    // states.
    const std::vector<Sequence> table = {
        {"push over a plain state",
         {"A"},
         {},
         [](GameStateManager& g) { g.pushState("B"); },
         {"A.override(B)", "B.enter(A)", "B.update"},
         "B",
         2},
        {"push of the top's own name is refused",
         {"A", "B"},
         {},
         [](GameStateManager& g) { g.pushState("B"); },
         {"B.update"},
         "B",
         2},
        {"push of a lower state stacks it twice",
         {"A", "B"},
         {},
         [](GameStateManager& g) { g.pushState("A"); },
         {"B.override(A)", "A.enter(B)", "A.update"},
         "A",
         3},
        {"change hides the displays, leaves and enters",
         {"A", "B"},
         {},
         [](GameStateManager& g) { g.changeState("C"); },
         {"hideAll", "B.leave(C)", "C.enter(B)", "C.update"},
         "C",
         2},
        {"change to the own name restarts the state",
         {"A"},
         {},
         [](GameStateManager& g) { g.changeState("A"); },
         {"hideAll", "A.leave(A)", "A.enter(A)", "A.update"},
         "A",
         1},
        {"pop resumes the state below",
         {"A", "B"},
         {},
         [](GameStateManager& g) { g.popState(); },
         {"hideAll", "B.leave(A)", "A.resume(B)", "A.update"},
         "A",
         1},
        {"pop of the last state is refused, the displays still hidden",
         {"A"},
         {},
         [](GameStateManager& g) { g.popState(); },
         {"hideAll", "A.update"},
         "A",
         1},
        {"popState(2) pops twice in one update",
         {"A", "B", "C"},
         {},
         [](GameStateManager& g) { g.popState(2); },
         {"hideAll", "C.leave(B)", "B.resume(C)", "hideAll", "B.leave(A)", "A.resume(B)", "A.update"},
         "A",
         1},
        {"popState(0) does nothing", {"A", "B"}, {}, [](GameStateManager& g) { g.popState(0); }, {"B.update"}, "B", 2},
        {"pop all walks down to the bottom, hiding the displays once",
         {"Game", "A", "B"},
         {"Game"},
         [](GameStateManager& g) { g.popAllStates(); },
         {"hideAll", "B.leave(A)", "A.resume(B)", "A.leave(Game)", "Game.resume(A)", "Game.update"},
         "Game",
         1},
        {"pop all of a single state only hides the displays",
         {"A"},
         {},
         [](GameStateManager& g) { g.popAllStates(); },
         {"hideAll", "A.update"},
         "A",
         1},
        {"a covered keep-active state is updated after the top",
         {"Game", "A"},
         {"Game"},
         [](GameStateManager&) {},
         {"A.update", "Game.update"},
         "A",
         2},
        {"a covered plain state is not updated", {"A", "B"}, {}, [](GameStateManager&) {}, {"B.update"}, "B", 2},
        {"commands apply in queue order",
         {"A"},
         {},
         [](GameStateManager& g) {
             // Each command works on the top left by the one before it: B is pushed on A (2
             // entries), C takes the place of B (still 2), D goes on top (3). The change therefore
             // makes B leave, not A, and only D is updated, once, after all three.
             g.pushState("B");
             g.changeState("C");
             g.pushState("D");
         },
         {"A.override(B)", "B.enter(A)", "hideAll", "B.leave(C)", "C.enter(B)", "C.override(D)", "D.enter(C)",
          "D.update"},
         "D",
         3},
    };

    for (const Sequence& s : table) {
        // A new machine for each row, so no stack, subscription or log carries over from the row
        // before.
        Machine m;
        // All five are registered whatever the row uses, since a push or change to an unknown name
        // would stop the program.
        std::vector<std::string> names = {"A", "B", "C", "D", "Game"};
        for (const auto& n : names)
            m.add(n, std::find(s.keepActive.begin(), s.keepActive.end(), n) != s.keepActive.end());
        // A was added first and is the fallback on the stack. The start state takes its place and
        // does not go on top of it, otherwise the rows that start with Game would end with one
        // entry more.
        m.manager.setStartState(s.stack.front());
        m.manager.update();
        // One update for each push builds the stack step by step. The log of this set-up is
        // cleared before the commands of the row are given.
        for (size_t i = 1; i < s.stack.size(); ++i) {
            m.manager.pushState(s.stack[i]);
            m.manager.update();
        }
        m.calls.clear();
        s.commands(m.manager);
        m.manager.update();
        EXPECT_EQ(m.calls, s.expected) << s.what;
        // Ends the test here if there is no top state, because the next line reads its name.
        ASSERT_NE(m.manager.getCurrentState(), nullptr) << s.what;
        EXPECT_EQ(m.manager.getCurrentState()->getName(), s.top) << s.what;
        EXPECT_EQ(m.manager.getStackSize(), s.size) << s.what;
        EXPECT_FALSE(m.manager.hasPendingCommands()) << s.what;
    }
}

TEST(GameStateManager, LogLinesAndTheirLevels)
{
    Machine m;
    m.start({"A", "B"});
    // The logger is shared by the whole test program, so its mask is saved here and put back
    // before the checks; other tests must not inherit the narrowed one.
    const int mask = Logger::instance().mask();
    Logger::instance().setMask(8);
    const std::string transitions = captureLog([&] {
        m.manager.pushState("B");
        // Refused when the update applies it, because the first push has put B on top by then. At
        // level 8 only the entry of B may show, not this refusal.
        m.manager.pushState("B");
        m.manager.update();
    });
    Logger::instance().setMask(LOG_DEBUG);
    const std::string requests = captureLog([&] {
        // The pop uncovers A, so that the push after it covers A again and writes the "overriding"
        // line looked for below.
        m.manager.popState();
        m.manager.pushState("B");
        m.manager.update();
    });
    Logger::instance().setMask(4);
    // B is still on top from the block before, so this push is refused and leaves the one line
    // expected at level 4.
    const std::string refusals = captureLog([&] {
        m.manager.pushState("B");
        m.manager.update();
    });
    Logger::instance().setMask(mask);
    // The state entered is a level-8 line; the requests and the covered state are a developer's.
    EXPECT_NE(transitions.find("GameStateManager: entering state: B"), std::string::npos) << transitions;
    EXPECT_EQ(transitions.find("pushState"), std::string::npos) << transitions;
    EXPECT_EQ(transitions.find("overriding"), std::string::npos) << transitions;
    EXPECT_NE(requests.find("GameStateManager::pushState(B)"), std::string::npos) << requests;
    EXPECT_NE(requests.find("GameStateManager: overriding state: A"), std::string::npos) << requests;
    EXPECT_EQ(requests.find("entering state"), std::string::npos) << requests;
    EXPECT_EQ(transitions.find("cannot push duplicate"), std::string::npos) << "the refusal is not a level-8 line";
    EXPECT_NE(refusals.find("GameStateManager: cannot push duplicate state: B"), std::string::npos) << refusals;
    EXPECT_EQ(refusals.find("pushState"), std::string::npos);
}

// The top state and the covered keep-active states receive the messages, the keep-active one
// first (it was subscribed first); a covered plain state receives none until it is resumed.
TEST(GameStateManager, MessagesReachTheSubscribedStates)
{
    Machine m;
    // Only Game is on the stack at this point; A and B are registered and still have to be pushed.
    m.start({"Game", "A", "B"}, {"Game"});
    m.manager.pushState("A");
    m.manager.update();
    m.manager.pushState("B");
    m.manager.update();
    m.calls.clear();

    // post only queues the message; the states receive it in flush.
    m.queue.post(new MsgTest_Note, false);
    m.queue.flush();
    EXPECT_EQ(m.calls, (Calls{"Game.message", "B.message"}));

    // Resuming A subscribes it again. It comes after Game, whose subscription was never
    // interrupted, so the order stays bottom first.
    m.manager.popState();
    m.manager.update();
    m.calls.clear();
    m.queue.post(new MsgTest_Note, false);
    m.queue.flush();
    EXPECT_EQ(m.calls, (Calls{"Game.message", "A.message"}));
}

TEST(GameStateManager, PendingCommandsUntilTheApplyingUpdateEnds)
{
    Machine m;
    m.start({"A", "B", "C"});
    EXPECT_FALSE(m.manager.hasPendingCommands());
    // Filled by the three hooks in the order they run: B's enter, C's enter, C's update.
    std::vector<bool> seen;
    // The cast is sound because each state in this machine was created by add as a RecordingState.
    auto* b = static_cast<RecordingState*>(m.manager.getState("B"));
    auto* c = static_cast<RecordingState*>(m.manager.getState("C"));
    // B queues C in the middle of the update that is applying B's own push. The same update goes
    // on to apply it, so C is entered and updated without a second call.
    b->onEnterDo = [&](RecordingState& self) {
        seen.push_back(self.getOwner()->hasPendingCommands());
        self.pushState("C");
    };
    c->onEnterDo = [&](RecordingState& self) { seen.push_back(self.getOwner()->hasPendingCommands()); };
    c->onUpdateDo = [&](RecordingState& self) { seen.push_back(self.getOwner()->hasPendingCommands()); };
    m.manager.pushState("B");
    EXPECT_TRUE(m.manager.hasPendingCommands());
    m.manager.update();
    // Commands count as pending while they are being applied: true in both enters, even in C's,
    // where nothing else is queued. By the time the top state is updated the flag is false.
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(m.manager.hasPendingCommands());
    EXPECT_EQ(m.manager.getStackSize(), 3);
}

TEST(GameStateManager, QuitFlag)
{
    Machine m;
    m.start({"A"});
    EXPECT_FALSE(m.manager.isQuitRequested());
    // The request goes from the state to its manager and is visible at once, with no update in
    // between.
    m.manager.getCurrentState()->quitGame();
    EXPECT_TRUE(m.manager.isQuitRequested());
}

// A state that leaves while still subscribed (shut-down) is taken off the subscriber list: no
// message reaches a state that is gone, and no state hears of the shut-down.
TEST(GameStateManager, ShutDownCallsNoStateAndLeavesNoSubscriber)
{
    // The queue lives outside the inner block, so it can be questioned after the manager is gone.
    MessageQueue queue;
    Calls calls;
    int destroyed = 0;
    RefPtr<GameState> survivor;
    {
        GameStateManager manager(&queue);
        for (const char* n : {"Game", "A"}) {
            auto* s = new RecordingState(n, calls, std::string(n) == "Game");
            s->destroyed = &destroyed;
            manager.addState(s);
        }
        manager.setStartState("Game");
        manager.update();
        manager.pushState("A");
        manager.update();
        // A second reference to A, which keeps it alive when the manager drops its own. Game has
        // no such holder.
        survivor = manager.getState("A");
        // Both are subscribed when the manager goes: Game because it is keep-active, A because it
        // is on top.
        EXPECT_EQ(queue.subscriberCount(), 2u);
        calls.clear();
    }
    EXPECT_TRUE(calls.empty());
    // Only Game is destroyed with the manager; A still has its holder here.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(queue.subscriberCount(), 0u);
    // The surviving state's owner is cleared, so it does not point to the destroyed manager.
    EXPECT_EQ(survivor->getOwner(), nullptr);
    // A is still alive, so a subscription left behind would show up as "A.message" in the log.
    queue.post(new MsgTest_Note, false);
    queue.flush();
    EXPECT_TRUE(calls.empty());
    survivor.reset();
    // Dropping the last reference destroys A, which brings the count to 2.
    EXPECT_EQ(destroyed, 2);
}

// A push or a change to an unregistered name stops the program after the covered or leaving
// state was told.
TEST(GameStateManager, UnregisteredPushOrChangeIsFatal)
{
    // Runs in the child process that EXPECT_EXIT starts, so the stop ends only that process and
    // not the test program.
    const auto run = [](bool push) {
        Machine m;
        m.start({"A"});
        // Switched on after start, so stderr carries only the calls that follow the command.
        static_cast<RecordingState*>(m.manager.getState("A"))->echo = true;
        if (push)
            m.manager.pushState("Nope");
        else
            m.manager.changeState("Nope");
        m.manager.update();
        // Reached only if the manager did not stop the program; the normal exit then makes the
        // check on the exit code fail.
        std::exit(0);
    };
    // The pattern also fixes the order: the covered state's override call is printed first, and
    // the message naming newState comes after it. The second check does the same for a change,
    // with leave in place of override.
    EXPECT_EXIT(run(true), ::testing::ExitedWithCode(qb::kFatalExitCode), "call A\\.override\\(Nope\\).*newState");
    EXPECT_EXIT(run(false), ::testing::ExitedWithCode(qb::kFatalExitCode), "call A\\.leave\\(Nope\\).*newState");
}
