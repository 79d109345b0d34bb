#pragma once
// The stack of game states and its command queue. States are registered by name; pushes,
// changes and pops are queued and applied at the start of the next update (or later in the
// same update when queued while the queue is applied), then the top state and the covered
// keep-active states below it are updated, top first. The topmost state and the keep-active
// states on the stack receive the message queue's messages. The manager also holds the quit
// flag the main loop ends on. Main thread only.

#include "states/GameState.h"
#include "ui/hud/GameStateQueue.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

class MessageQueue;

class GameStateManager : public GameStateQueue {
  public:
    // The queue states subscribe to while they are on top (null: no message delivery).
    explicit GameStateManager(MessageQueue* messages);
    // Releases the states without calling any of their operations.
    ~GameStateManager() override;
    GameStateManager(const GameStateManager&) = delete;
    GameStateManager& operator=(const GameStateManager&) = delete;

    // Registers the state under its name and calls its init. False, taking nothing, when the name
    // is taken. The first state registered (when its init registered no other) is put on the
    // stack as the fallback start state, without being entered.
    bool addState(GameState* state);
    // The state the first update enters (the fallback when the name is not registered).
    void setStartState(const std::string& name);

    void pushState(const std::string& name) override;
    void changeState(const std::string& name) override;
    // Queues count pops (none for 0).
    void popState(unsigned count = 1) override;
    void popAllStates();

    // Enters the start state when it is pending, applies the queued commands, then updates the
    // top state and the covered keep-active ones. A push or change to an unregistered name is
    // fatal.
    void update();

    GameState* getState(const std::string& name) const;
    GameState* getCurrentState() const;
    int getStackSize() const override { return static_cast<int>(stack_.size()); }
    // The names of the stacked states, from the bottom to the top.
    std::vector<std::string> getStackNames() const;
    // True from the moment a command is queued until the update that applies it has finished
    // the queue.
    bool hasPendingCommands() const override { return !commands_.empty(); }
    GameStateInfo* getStateInfo() const { return info_.get(); }

    void requestQuit() override { quit_ = true; }
    bool isQuitRequested() const { return quit_; }
    // Counts the pushes, changes and pops applied so far: a frame drawn before one of them shows
    // a state that is gone.
    unsigned transitionCount() const { return transitions_; }

    // Hides every heads-up display; a change, a pop and a pop-all call it. Does nothing until the
    // heads-up displays install their hook.
    void setHideDisplaysHook(std::function<void()> hook) { hideDisplays_ = std::move(hook); }

  private:
    friend class GameState;
    enum class Command { Push = 0, Change = 1, Pop = 2, PopAll = 3 };
    struct Queued {
        Command kind;
        std::string name;
    };

    void enterStart();
    void apply(const Queued& command);
    void push(const std::string& name);
    void change(const std::string& name);
    // Leaves the top and resumes the state below it; false when fewer than two are stacked.
    bool popOne();
    GameState* registered(const std::string& name) const;
    void subscribe(GameState* state);
    void unsubscribe(GameState* state);
    void hideDisplays();

    MessageQueue* messages_;
    std::map<std::string, RefPtr<GameState>> registry_;
    std::vector<RefPtr<GameState>> stack_;
    std::deque<Queued> commands_;
    bool quit_ = false;
    unsigned transitions_ = 0;
    bool startPending_ = true;
    std::string startName_;
    RefPtr<GameStateInfo> info_;
    std::function<void()> hideDisplays_;
};
