#pragma once
// A registered state whose real content is not built yet: entering it logs
// "<name>: not built yet, entering Game" and changes to "Game", so a start in it still leads
// into the game.

#include "game/GameState.h"

class PlaceholderState : public GameState {
  public:
    PlaceholderState(const std::string& name, bool keepActive);
    void onEnter(const std::string& previous) override;
    void onUpdate() override {}
    void onLeave(const std::string&) override {}
    void onOverride(const std::string&) override {}
    void onResume(const std::string&) override {}
};
