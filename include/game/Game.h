#pragma once
// The bottom state "Game" as it stands until the game flow's own states exist: it builds the
// world of the setup record (terrain, package worlds, local courses) when it is entered, shows
// it through the editor camera over the first forest area (flown with the mouse: right button
// moves, left turns), enters and leaves the free camera on "ToggleFreeCam", ends the program on
// "App.Exit", and deletes the world when it is left. It registers no other states and pushes no
// menu.

#include "game/GameState.h"
#include "utils/Math3D.h"

#include <memory>
#include <string>

class StatusCallback;
class WorldManager;

class Game : public GameState {
  public:
    // The package whose first forest area the opening view overlooks.
    static constexpr const char* kViewPackage = "s11tree1b";

    Game();
    ~Game() override;

    void onEnter(const std::string& previous) override;
    void onUpdate() override;
    void onLeave(const std::string& next) override;
    void onOverride(const std::string&) override {}
    void onResume(const std::string&) override {}

    // The live world while the state is entered, else null.
    WorldManager* getWorldManager() const { return world_.get(); }

    // Loads the world file of every package of the setup record from directory into the live
    // world ("START LOADING WORLD: <file>" per package on standard output; a package that does
    // not load is reported and skipped), then makes "userdata" the data directory.
    void loadWorlds(const std::string& directory);
    void createSnowGlitter();
    void createClouds();
    // The sky dome (render order 2) and the sun rays (render order 3), both following the camera.
    void createSky();
    void createAvalancheSystem();

  private:
    // The camera target "terrain" and the editor camera over the first forest area.
    void showOverview();

    std::unique_ptr<WorldManager> world_;
    RefPtr<StatusCallback> loadScreen_;
    bool haveForest_ = false;
    Point3D forest_;
};
