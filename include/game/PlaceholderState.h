#pragma once
// A registered state whose real content is not built yet: entering it logs
// "<name>: not built yet, entering <next>" and changes to next ("Game" unless given), so a start
// in it still leads into the game; with an empty next it logs "<name>: not built yet, leaving it"
// and pops itself (for a state that is pushed over another).

#include "game/GameState.h"

class PlaceholderState : public GameState {
  public:
    PlaceholderState(const std::string& name, bool keepActive, const std::string& next = "Game");
    void onEnter(const std::string& previous) override;
    void onUpdate() override {}
    void onLeave(const std::string&) override {}
    void onOverride(const std::string&) override {}
    void onResume(const std::string&) override {}

  private:
    std::string next_;
};
