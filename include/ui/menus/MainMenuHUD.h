#pragma once
// The base camp's main menu: a small window at the bottom centre with the camp's headline, the
// conditions line and "Start Game", "Player Config", "Credits" and "Exit", and the "Create A New
// Player" window that asks for a rider's name when the player has none. It decides from the setup
// record's rider name and the rider files whether the game can start at once, and turns its
// buttons into state changes by name (each only while no state command is pending, so a second
// press during a change does nothing). Captions are literal English. The main-menu state owns
// one instance (through its screen maker), builds it at once and shows and hides it. Main thread
// only.

#include "ui/hud/ControlLayouts.h"

#include "frostgui/core/Signal.h"

#include <string>

class MainMenuHUD : public Frost::SlotHolder {
  public:
    static constexpr float kMenuWidth = 450.0f;
    static constexpr float kNewPlayerWidth = 350.0f;
    // Both windows' top edge lies this far above the bottom of the screen.
    static constexpr float kDistanceFromBottom = 250.0f;
    static constexpr int kMaxNameLength = 12;
    static constexpr int kMinNameLength = 2;

    MainMenuHUD() = default;
    // Shuts both windows down.
    ~MainMenuHUD() override;

    // Creates, captions, connects and places both windows, hidden; once, right after
    // construction.
    void build();

    // The menu window's headline and conditions line; hide hides the menu window.
    void setHeadline(const std::string& text);
    void setInfoText(const std::string& text);
    void hide();
    // Loads the rider named in the setup record and shows the menu with "Start Game" enabled, or,
    // without a rider that loads, the "Create A New Player" window.
    void showForCurrentRider();

    // The buttons' handlers.
    void startGamePressed();
    void playerConfigPressed();
    void creditsPressed();
    void exitPressed();
    void playerNameSetupOkPressed();
    void playerNameSetupCancelPressed();
    // The edit field's whole new text (byte pairs): cut to kMaxNameLength characters.
    void playerNameChanged(const std::string& text);
    // Changes to the rider configurator and starts the screen transition.
    void openRiderConfig();

    bool isRiderLoaded() const { return bRiderLoaded_; }
    // Null before build.
    IngameCtrlHUD1H1T4B* menu() const { return pMenuHUD_.get(); }
    IngameCtrlHUD1H2T1E2B* newPlayer() const { return pNewPlayerHUD_.get(); }

  private:
    void askForNewRider();
    bool changeState(const char* name);

    bool bRiderLoaded_ = false;
    RefPtr<IngameCtrlHUD1H2T1E2B> pNewPlayerHUD_;
    RefPtr<IngameCtrlHUD1H1T4B> pMenuHUD_;
};
