#pragma once
// What the base-camp menus need of the running game, behind one narrow interface so that the
// menus are built and tested without the hub: the game-state manager, the interface root's
// screen transition, the rider figure of the camp, the jukebox's bonus-song lock, the audio
// engine's volumes, the pause's progress report and the input engine's rider controls. The hub
// installs the game's services; a test may install its own over them. Main thread only.

class GameStateQueue;
class RiderControlHandler;

class MenuServices {
  public:
    virtual ~MenuServices() = default;

    // The game's states, or null when there is no game.
    virtual GameStateQueue* states() = 0;
    // Starts the interface root's screen transition (nothing without a root).
    virtual void startTransition() = 0;
    // True when the camp's rider figure "cconfig0" is in the scene.
    virtual bool riderFigureExists() = 0;
    // Locks the bonus songs the rider has not unlocked yet (unlockedSongs of seven).
    virtual void lockBonusSongs(int unlockedSongs) = 0;

    // The audio engine's volumes (0..255); a game without sound keeps and answers them anyway.
    virtual int musicVolume() = 0;
    virtual void setMusicVolume(int value) = 0;
    virtual int sfxVolume() = 0;
    virtual void setSfxVolume(int value) = 0;
    // Effects 200, music 50.
    virtual void resetVolumes() = 0;

    // The pause's progress report; nothing while the game has none.
    virtual void showProgressReport() = 0;
    virtual void hideProgressReport() = 0;

    // The input engine's rider controls, which the input settings change, or null.
    virtual RiderControlHandler* riderControls() = 0;
};

// A test's services, else the game's, else answers of a game without any engine.
MenuServices& menuServices();
// Installs a test's services (null: the game's again). The caller keeps ownership.
void setMenuServices(MenuServices* services);
// Installs the game's services (the hub's; null: none). The caller keeps ownership.
void installGameMenuServices(MenuServices* services);

// The state names the menus change to.
namespace menu_states {
constexpr const char* kMainMenu = "MainMenu";
constexpr const char* kSelectDropPoint = "SelectDropPoint";
constexpr const char* kRiderConfig = "RiderConfig";
constexpr const char* kCredits = "CreditsState";
} // namespace menu_states
