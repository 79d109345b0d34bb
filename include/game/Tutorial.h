#pragma once
// "Tutorial": pushed over whatever runs while a lesson page of the tutorial is open, it keeps the
// engine paused until it is popped, by escape or by the page's own close. Leaving it closes a
// page still open (escape) without recording the lesson; the page's close pops it only while it
// is on top and no pop of its own is under way, so the state below is never popped with it.

#include "states/GameState.h"

class GameStateManager;

class Tutorial : public GameState {
  public:
    Tutorial();

    // Hides the screens, shows the arrow cursor, pauses the engine and releases the input grab.
    void onEnter(const std::string& previous) override;
    // Escape pops this state.
    void onUpdate() override;
    // Closes an open page without recording it and resumes the engine.
    void onLeave(const std::string& next) override;
    void onOverride(const std::string&) override {}
    void onResume(const std::string&) override {}

    // What the lesson page calls when the player closes it: pops "Tutorial" when it is on top of
    // states and not already leaving; true when it queued the pop.
    static bool popForClosedPage(GameStateManager& states);

  private:
    bool leaving_ = false;
};
