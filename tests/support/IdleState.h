#pragma once
// A game state that does nothing: where a fixture or benchmark parks the state machine while
// "Game" builds its world anew.

#include "states/GameState.h"

#include <string>

namespace qbtest {

class IdleState : public GameState {
  public:
    explicit IdleState(const char* name) : GameState(name) {}
    void onEnter(const std::string&) override {}
    void onUpdate() override {}
    void onLeave(const std::string&) override {}
    void onOverride(const std::string&) override {}
    void onResume(const std::string&) override {}
};

} // namespace qbtest
