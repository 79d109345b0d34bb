#pragma once
// A game state: one screen-level mode of the program (the game, a menu, the pause, a test bed).
// States are registered once with the GameStateManager by name and from then on are entered,
// covered, resumed and left only through the commands the manager queues and applies in its
// update. The operations a state is told of receive the name of the state on the other side of
// the transition. Main thread only.

#include "services/MessageQueue.h"
#include "utils/Math3D.h"
#include "utils/Referenced.h"

#include <string>

class CurrentGameInfo;
class GameState;
class GameStateManager;

// The message listener of one state: hands every delivered message to the state's onMessage. It
// points back at its state without a reference (the state owns it).
class GameStateSubscriber : public MessageSubscriber {
  public:
    explicit GameStateSubscriber(GameState* state) : state_(state) {}
    void receive(GSMessage* message) override;

  private:
    GameState* state_;
};

// What the drop-point selection hands to the free-ride run; one record shared by every state.
class GameStateInfo : public Referenced {
  public:
    Point3D dropPosition_{0.0f, 0.0f, 0.0f};
    float dropHeading_ = 0.0f;
    // The chosen challenge course's height difference in whole metres; -1 in free ride.
    int courseHeightDiff_ = -1;
    // The buoy the editor's close-up works on: where the pointer hit it, its race and number.
    Point3D editedBuoyPoint_{0.0f, 0.0f, 0.0f};
    std::string editedBuoyRace_;
    int editedBuoyNumber_ = -1;

    void setBestPlayerName(std::string name) { bestPlayerName_ = std::move(name); }
    void setCourseName(std::string name) { courseName_ = std::move(name); }
    std::string getBestPlayerName() const { return bestPlayerName_; }
    std::string getCourseName() const { return courseName_; }

  private:
    std::string bestPlayerName_;
    std::string courseName_;
};

class GameState : public Referenced {
  public:
    explicit GameState(const std::string& name);
    // Leaves the message queue's subscriber list, so nothing is delivered to a state that is gone.
    ~GameState() override;
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // Became the top by a push or a change; previous: the former top ("" for the start state).
    virtual void onEnter(const std::string& previous) = 0;
    // One engine tick (the top state, and every covered keep-active state after it).
    virtual void onUpdate() = 0;
    // Taken off the stack; next: the new state (change) or the resumed one below (pop).
    virtual void onLeave(const std::string& next) = 0;
    // Covered by the pushed state of that name.
    virtual void onOverride(const std::string& pushed) = 0;
    // On top again after the state of that name was popped.
    virtual void onResume(const std::string& popped) = 0;
    // A message delivered while the state is subscribed; ignored unless overridden.
    virtual void onMessage(GSMessage* message);
    // Once, at registration; states with sub-states register them here.
    virtual void init();
    // The run-wide record of the state that holds one (the "Game" state); null for the others.
    virtual CurrentGameInfo* getCurrentGameInfo() const { return nullptr; }

    // ---- forwarded to the owning manager (a state without one is a programming error) ----
    bool addState(GameState* state);
    void changeState(const std::string& name);
    void pushState(const std::string& name);
    void popState(unsigned count = 1);
    void popAllStates();
    GameState* getState(const std::string& name);
    GameStateInfo* getStateInfo();
    // Sets the quit flag: the main loop ends after its current pass.
    void quitGame();

    const std::string& getName() const { return name_; }
    void setKeepActive(bool keep) { keepActive_ = keep; }
    bool isKeepActive() const { return keepActive_; }
    MessageSubscriber* getSubscriber() const { return subscriber_.get(); }
    GameStateManager* getOwner() const { return owner_; }

  private:
    friend class GameStateManager;
    GameStateManager& owner();

    const std::string name_;
    bool keepActive_ = false;
    RefPtr<GameStateSubscriber> subscriber_;
    GameStateManager* owner_ = nullptr;
};
