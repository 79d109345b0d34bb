#pragma once
// "Game": the bottom state of the game and the start state the main program names. Its init
// registers the game's other states; entering it builds the whole world (terrain, clouds, snow
// glitter, sky, snowfall, the package worlds, the local courses, the avalanche spray entity)
// behind the loading screen, then pushes the base camp "MainMenu". It stays below every other
// state and, being keep-active, turns escape into the pause ("Paused") whenever no state above
// took it. Leaving it deletes the world. The run-wide record CurrentGameInfo lives here.

#include "data/GameInfo.h"
#include "states/GameState.h"

#include <memory>
#include <string>

class AbstractEntity;
class FreeRide;
class GeneralRaceMenu;
class MainMenuState;
class SelectDropPoint;
class StatusCallback;
class Tutorial;
class WorldManager;

class Game : public GameState {
  public:
    Game();
    ~Game() override;

    // Registers "CreditsState", "SelectDropPoint", "FreeRide", "Paused", "Tutorial",
    // "RiderConfig" and "MainMenu" in this order.
    void init() override;
    void onEnter(const std::string& previous) override;
    void onUpdate() override;
    void onLeave(const std::string& next) override;
    void onOverride(const std::string&) override {}
    void onResume(const std::string&) override {}

    // The live world while the state is entered, else null.
    WorldManager* getWorldManager() const { return world_.get(); }
    // The record of the latest entry (null before the first).
    CurrentGameInfo* getCurrentGameInfo() const override { return info_.get(); }

    // Loads the world file of every package of the setup record from directory into the live
    // world ("START LOADING WORLD: <file>" per package on standard output; a package that does
    // not load is reported and skipped), reporting 10 x its index as progress, then makes
    // "userdata" the data directory.
    void loadWorlds(const std::string& directory);
    // The snow-spray entity "avasystem" at the origin.
    void createAvalancheSystem();

  private:
    // True once a quit was asked for during the load: the load's remaining steps are skipped.
    bool loadingStopped();
    // An entity of the type made by the factory at the origin and added to the world, or null.
    AbstractEntity* createAtOrigin(const char* type, const char* name, const char* init);
    void createClouds();
    void createSnowGlitter();
    // The sky dome (render order 2) and the sun rays (render order 3), both following the camera.
    void createSky();
    void createSnowfall();
    void loadCourses();

    RefPtr<CurrentGameInfo> info_;
    std::unique_ptr<WorldManager> world_;
    RefPtr<StatusCallback> loadScreen_;
    // The course overview menu, made on the first entry and registered with the course library,
    // where the states and screens that show it find it.
    std::unique_ptr<GeneralRaceMenu> raceMenu_;
    // The siblings that take the world (the registry holds them).
    SelectDropPoint* selectDropPoint_ = nullptr;
    FreeRide* freeRide_ = nullptr;
    MainMenuState* mainMenu_ = nullptr;
    Tutorial* tutorial_ = nullptr;
};
