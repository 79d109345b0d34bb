/*
 * Keeps a stack of game states and moves between them by queued commands. pushState, changeState
 * and the pop calls only add to the queue; update() first enters the start state, then applies the
 * queue and at last updates the states. registry_ holds the states by name, and stack_ holds
 * further references to them. The top state is subscribed to messages once entered, while a
 * covered one stays subscribed only if it is keep-active.
 */
#include "states/GameStateManager.h"

#include "services/MessageQueue.h"
#include "utils/Assert.h"
#include "utils/Log.h"

namespace {
// Log levels: every transition is a path line; a refused duplicate push is an error line.
constexpr int kTransitionLevel = 8;
constexpr int kRefusalLevel = 4;
} // namespace

GameStateManager::GameStateManager(MessageQueue* messages) : messages_(messages), info_(new GameStateInfo) {}

GameStateManager::~GameStateManager()
{
    // No state hears of the shut-down; each leaves the subscriber list and forgets its owner, so
    // a state that someone else still holds never reaches back into a manager that is gone.
    stack_.clear();
    commands_.clear();
    for (auto& entry : registry_) {
        unsubscribe(entry.second.get());
        entry.second->owner_ = nullptr;
    }
    registry_.clear();
}

bool GameStateManager::addState(GameState* state)
{
    // A refused state is left untouched: it gets no owner, no reference and no init().
    if (!state || registry_.count(state->getName()) != 0)
        return false;
    registry_.emplace(state->getName(), RefPtr<GameState>(state));
    // Must precede init(), where the state's calls through owner() would otherwise hit the
    // assertion.
    state->owner_ = this;
    state->init();
    // The only state so far becomes the fallback start. It lies on the stack without onEnter until
    // update() enters it.
    if (registry_.size() == 1)
        stack_.push_back(state);
    return true;
}

void GameStateManager::setStartState(const std::string& name)
{
    startName_ = name;
}

void GameStateManager::pushState(const std::string& name)
{
    commands_.push_back({Command::Push, name});
    logMessage(LOG_DEBUG, "GameStateManager::pushState(%s)", name.c_str());
}

void GameStateManager::changeState(const std::string& name)
{
    commands_.push_back({Command::Change, name});
    logMessage(LOG_DEBUG, "GameStateManager::changeState(%s)", name.c_str());
}

void GameStateManager::popState(unsigned count)
{
    // One command per level, so each pop is checked against the last state on its own; a count of
    // 0 queues nothing.
    for (unsigned i = 0; i < count; ++i) {
        logMessage(LOG_DEBUG, "GameStateManager::popState()");
        commands_.push_back({Command::Pop, std::string()});
    }
}

void GameStateManager::popAllStates()
{
    commands_.push_back({Command::PopAll, std::string()});
    logMessage(LOG_DEBUG, "GameStateManager::popAllStates()");
}

void GameStateManager::update()
{
    if (startPending_) {
        // A start name that is not registered falls back to the state that addState left on the
        // stack.
        GameState* start = registered(startName_);
        if (!start && !stack_.empty())
            start = stack_.back().get();
        if (!start) {
            // startPending_ stays set, so the next update tries again and queued commands wait
            // until then.
            logMessage(kTransitionLevel, "GameStateManager::update failed! No states!");
            return;
        }
        RefPtr<GameState> hold(start);
        logMessage(kTransitionLevel, "GameStateManager::entering state: %s", start->getName().c_str());
        startPending_ = false;
        stack_.clear();
        stack_.push_back(hold);
        subscribe(start);
        start->onEnter(std::string());
    }

    // A command stays at the front while it is applied, so hasPendingCommands holds until the
    // queue is done; commands queued meanwhile go to the back and are applied in this update.
    while (!commands_.empty()) {
        const Queued command = commands_.front();
        apply(command);
        commands_.pop_front();
    }

    // States only queue commands from onUpdate, so the stack stays as it is during this walk;
    // a copy keeps every state alive even so.
    const std::vector<RefPtr<GameState>> walk = stack_;
    // Runs from the top down. With A, B, C on the stack and only A keep-active, C is updated and
    // then A.
    for (auto it = walk.rbegin(); it != walk.rend(); ++it)
        if (it == walk.rbegin() || (*it)->isKeepActive())
            (*it)->onUpdate();
}

void GameStateManager::apply(const Queued& command)
{
    // Counts a refused push or pop as well.
    ++transitions_;
    switch (command.kind) {
    case Command::Push:
        push(command.name);
        break;
    case Command::Change:
        change(command.name);
        break;
    case Command::Pop:
        hideDisplays();
        if (stack_.size() <= 1)
            logMessage(kTransitionLevel, "GameStateManager: cannot pop the last state: %s",
                       stack_.empty() ? "" : stack_.back()->getName().c_str());
        else
            popOne();
        break;
    case Command::PopAll:
        hideDisplays();
        // Goes down level by level until one state is left. From A, B, C the calls are: C leaves,
        // B resumes, B leaves, A resumes.
        while (popOne()) {
        }
        break;
    }
}

void GameStateManager::push(const std::string& name)
{
    // The stack cannot be empty here, because update() enters a start state before it applies
    // commands and no command removes the last state.
    RefPtr<GameState> top = stack_.back();
    if (top->getName() == name) {
        logMessage(kRefusalLevel, "GameStateManager: cannot push duplicate state: %s", name.c_str());
        return;
    }
    logMessage(LOG_DEBUG, "GameStateManager: overriding state: %s", top->getName().c_str());
    // Done before onOverride, so a covered state that is not keep-active is already off the
    // message list when it is told.
    if (!top->isKeepActive())
        unsubscribe(top.get());
    top->onOverride(name);
    GameState* newState = registered(name);
    QB_ASSERT(newState);
    stack_.push_back(newState);
    logMessage(kTransitionLevel, "GameStateManager: entering state: %s", newState->getName().c_str());
    subscribe(newState);
    newState->onEnter(top->getName());
}

void GameStateManager::change(const std::string& name)
{
    // This reference outlasts pop_back(), since the old state's name is still needed for onEnter.
    // States further down hear nothing of the change.
    RefPtr<GameState> top = stack_.back();
    logMessage(LOG_DEBUG, "GameStateManager: exiting state: %s", top->getName().c_str());
    hideDisplays();
    top->onLeave(name);
    unsubscribe(top.get());
    stack_.pop_back();
    GameState* newState = registered(name);
    QB_ASSERT(newState);
    stack_.push_back(newState);
    logMessage(kTransitionLevel, "GameStateManager: entering state: %s", newState->getName().c_str());
    subscribe(newState);
    newState->onEnter(top->getName());
}

bool GameStateManager::popOne()
{
    if (stack_.size() < 2)
        return false;
    RefPtr<GameState> top = stack_.back();
    // A plain pointer is enough, as this state stays on the stack throughout.
    GameState* below = stack_[stack_.size() - 2].get();
    logMessage(LOG_DEBUG, "GameStateManager: exiting state: %s", top->getName().c_str());
    top->onLeave(below->getName());
    unsubscribe(top.get());
    // Precedes onResume, so the resumed state is already the current one when it is called.
    stack_.pop_back();
    logMessage(kTransitionLevel, "GameStateManager: resuming state: %s", below->getName().c_str());
    below->onResume(top->getName());
    // A keep-active state kept its subscription in push(), so only the others need it back.
    // isKeepActive() must give the same answer at both times, or the subscription no longer
    // matches the state.
    if (!below->isKeepActive())
        subscribe(below);
    return true;
}

GameState* GameStateManager::getState(const std::string& name) const
{
    return registered(name);
}

std::vector<std::string> GameStateManager::getStackNames() const
{
    std::vector<std::string> names;
    for (const auto& state : stack_)
        names.push_back(state->getName());
    return names;
}

GameState* GameStateManager::getCurrentState() const
{
    return stack_.empty() ? nullptr : stack_.back().get();
}

GameState* GameStateManager::registered(const std::string& name) const
{
    const auto it = registry_.find(name);
    return it == registry_.end() ? nullptr : it->second.get();
}

void GameStateManager::subscribe(GameState* state)
{
    // Without a message queue the transitions work the same, just with no subscriptions.
    if (messages_)
        messages_->addSubscriber(state->getSubscriber());
}

void GameStateManager::unsubscribe(GameState* state)
{
    if (messages_)
        messages_->removeSubscriber(state->getSubscriber());
}

void GameStateManager::hideDisplays()
{
    if (hideDisplays_)
        hideDisplays_();
}
