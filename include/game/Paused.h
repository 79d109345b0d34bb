#pragma once
// "Paused": pushed by "Game" when escape reaches it. It holds the engine (no physics step, no
// time of day, graphics or audio update; input, messages and the states go on), shows the
// in-game settings window, the rider's progress report in its "Back" mode and the jukebox line,
// and restores the previous presentation (input grab, cinema bars, course tracks) when it is
// popped: by escape, by the settings window's "Back", or by its "Main Menu", which returns every
// state above "Game" to the camp. Main thread only.

#include "game/CampScreens.h"
#include "states/GameState.h"

#include <memory>
#include <string>

class Paused : public GameState {
  public:
    static constexpr const char* kSetupFile = "setupdatab";

    Paused();
    ~Paused() override;

    // Makes the settings window and hides it.
    void init() override;
    void onEnter(const std::string& previous) override;
    // Escape pops the pause (the key that paused unpauses: "Game" never sees it).
    void onUpdate() override;
    void onLeave(const std::string& next) override;
    void onOverride(const std::string&) override {}
    void onResume(const std::string&) override {}

    // The settings window's buttons. Both save the setup record; "Back" pops the pause, "Main
    // Menu" pops every state above the bottom one and pushes "MainMenu".
    void back();
    void toMainMenu();

    // "now playing: <title> by <artist>"
    static std::string nowPlaying(const std::string& title, const std::string& artist);

    PauseSettingsScreen* getSettings() const { return settings_.get(); }
    bool wasInputGrabbed() const { return inputGrabbed_; }
    bool wereBarsShown() const { return barsShown_; }
    // 1 when the entry switched the course tracks off, -1 otherwise.
    int getTracksHidden() const { return tracksHidden_; }

  private:
    void saveSetup();

    std::unique_ptr<PauseSettingsScreen> settings_;
    bool inputGrabbed_ = false;
    bool barsShown_ = false;
    int tracksHidden_ = -1;
};
