#pragma once
// What the base-camp menus need of the running game, behind one narrow interface so that the
// menus are built and tested without the hub: the game-state manager, the interface root's
// screen transition, the rider figure of the camp, the jukebox's bonus-song lock, the audio
// engine's volumes and the pause's progress report. The hub's own services are used unless a
// test installs its own. Main thread only.

class GameStateManager;

class MenuServices {
  public:
    virtual ~MenuServices() = default;

    // The game-state manager, or null when there is no game.
    virtual GameStateManager* states() = 0;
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
};

// The installed services, else the hub's.
MenuServices& menuServices();
// Installs services (null: the hub's again). The caller keeps ownership.
void setMenuServices(MenuServices* services);

// The state names the menus change to.
namespace menu_states {
constexpr const char* kMainMenu = "MainMenu";
constexpr const char* kSelectDropPoint = "SelectDropPoint";
constexpr const char* kRiderConfig = "RiderConfig";
constexpr const char* kCredits = "CreditsState";
} // namespace menu_states
