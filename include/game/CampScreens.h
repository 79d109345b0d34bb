#pragma once
// The screens of the camp's own states ("RiderConfig", "Paused", "CreditsState") as those states
// see them. The menus, the in-game screens and the outfit editor join by installing a maker (for
// a screen the state owns) or a finder (for a screen another owner keeps, such as the HUD
// manager); until one is installed the state runs without that screen and its calls go through
// callScreen (GameScreens.h), which logs "<screen>: not built yet, skipped" once. Main thread only.

#include "game/ProgressReportScreen.h"

#include <functional>
#include <memory>
#include <string>

class MeshConfigObject;

// The pause's in-game settings window. Its "Back" button calls Paused::back, its "Main Menu"
// button Paused::toMainMenu.
class PauseSettingsScreen {
  public:
    virtual ~PauseSettingsScreen() = default;
    // Shows the panel, then the window.
    virtual void show() = 0;
    // Hides the panel, the window, its pages and its input settings.
    virtual void hideAll() = 0;
    // Takes the sub-windows off the window manager before the window goes.
    virtual void detachWindows() = 0;
};

// The jukebox's one-line "now playing" display (only the first text is shown).
class JukeboxLineScreen {
  public:
    virtual ~JukeboxLineScreen() = default;
    virtual void setTitle(const std::string& first, const std::string& second) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};

// The credits; its button changes back to "MainMenu".
class CreditsScreen {
  public:
    virtual ~CreditsScreen() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
};

// The rider-outfit editor the configurator opens; its Ok and Cancel change to "MainMenu".
class OutfitEditorScreen {
  public:
    virtual ~OutfitEditorScreen() = default;
    // Creates the windows (once).
    virtual void build() = 0;
    // Opens the editor for the setup record's rider (or a new rider from the figure's dress).
    virtual void open() = 0;
    virtual void hideWindows() = 0;
};

struct CampScreenHooks {
    // Called by the pause's init: the pause owns what it returns.
    std::function<std::unique_ptr<PauseSettingsScreen>()> makeSettings;
    // Called by the configurator's constructor: the configurator owns what it returns.
    std::function<std::unique_ptr<OutfitEditorScreen>()> makeOutfitEditor;
    // Asked each time the screen is used: null while there is none.
    std::function<ProgressReportScreen*()> findReport;
    std::function<JukeboxLineScreen*()> findJukeboxLine;
    std::function<CreditsScreen*()> findCredits;
};

// Installs the hooks (an empty member: no such screen). States made later use them.
void setCampScreenHooks(CampScreenHooks hooks);
const CampScreenHooks& campScreenHooks();

std::unique_ptr<PauseSettingsScreen> makePauseSettingsScreen();
std::unique_ptr<OutfitEditorScreen> makeOutfitEditorScreen();
ProgressReportScreen* findProgressReport();
JukeboxLineScreen* findJukeboxLine();
CreditsScreen* findCreditsScreen();
