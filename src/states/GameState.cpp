/*
 * Gives a game state its message subscriber and passes its transition requests on to the manager
 * that registered it. GameStateManager::addState sets owner_ before it calls init(), so the
 * forwarding calls work from there on, but not in a constructor.
 */
#include "states/GameState.h"

#include "states/GameStateManager.h"
#include "utils/Assert.h"

void GameStateSubscriber::receive(GSMessage* message)
{
    state_->onMessage(message);
}

GameState::GameState(const std::string& name) : name_(name), subscriber_(new GameStateSubscriber(this)) {}

GameState::~GameState()
{
    // Null for a state that was never registered or that outlived its manager.
    if (owner_)
        owner_->unsubscribe(this);
}

void GameState::onMessage(GSMessage*) {}

void GameState::init() {}

GameStateManager& GameState::owner()
{
    QB_ASSERT(owner_ != nullptr);
    return *owner_;
}

bool GameState::addState(GameState* state)
{
    return owner().addState(state);
}

void GameState::changeState(const std::string& name)
{
    owner().changeState(name);
}

void GameState::pushState(const std::string& name)
{
    owner().pushState(name);
}

void GameState::popState(unsigned count)
{
    owner().popState(count);
}

void GameState::popAllStates()
{
    owner().popAllStates();
}

GameState* GameState::getState(const std::string& name)
{
    return owner().getState(name);
}

GameStateInfo* GameState::getStateInfo()
{
    return owner().getStateInfo();
}

void GameState::quitGame()
{
    owner().requestQuit();
}
