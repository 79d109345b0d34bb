#pragma once
// The game's state stack as the interface's buttons and pages drive it: they queue pushes,
// changes and pops by state name, ask whether a command is still pending (a second press during
// a change does nothing) and ask for the quit. The game's state manager is one; the running
// game's is the one the hub makes available, so the interface is built and tested without the
// game's states. Main thread only.

#include <string>

class GameStateQueue {
  public:
    virtual ~GameStateQueue() = default;

    virtual void pushState(const std::string& name) = 0;
    virtual void changeState(const std::string& name) = 0;
    // Queues count pops (none for 0).
    virtual void popState(unsigned count = 1) = 0;
    // The number of stacked states.
    virtual int getStackSize() const = 0;
    // True while a queued command has not been applied yet.
    virtual bool hasPendingCommands() const = 0;
    virtual void requestQuit() = 0;
};

// The running game's states: the installed source's answer, null without one (no hub, or a hub
// without its states yet).
GameStateQueue* runningGameStates();
// Installs the source runningGameStates asks (null: none).
void installRunningGameStates(GameStateQueue* (*source)());
