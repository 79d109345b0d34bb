#pragma once
// The fixture of the base-camp menu tests: the HUD fixture (toolkit, window manager, clock), fake
// menu services (audio volumes, transitions, bonus-song locks, progress report), a game-state
// manager with the menus' target states, a rider-configuration manager on a folder of its own,
// and the setup record restored afterwards.

#include "../hud/HudTestSupport.h"

#include "support/IdleState.h"
#include "support/TestSupport.h"

#include "mesh/MeshConfigManager.h"
#include "services/DataDirectory.h"
#include "services/SetupData.h"
#include "states/GameStateManager.h"
#include "ui/menus/MenuServices.h"

#include "frostgui/core/Window.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace menutest {

class FakeMenuServices : public MenuServices {
  public:
    GameStateManager* states() override { return manager; }
    void startTransition() override { ++transitions; }
    bool riderFigureExists() override { return riderFigure; }
    void lockBonusSongs(int unlockedSongs) override { locks.push_back(unlockedSongs); }
    int musicVolume() override { return music; }
    void setMusicVolume(int value) override { music = value; }
    int sfxVolume() override { return sfx; }
    void setSfxVolume(int value) override { sfx = value; }
    void resetVolumes() override
    {
        music = 50;
        sfx = 200;
    }
    void showProgressReport() override { reportShown = true; }
    void hideProgressReport() override { reportShown = false; }
    RiderControlHandler* riderControls() override { return nullptr; }

    GameStateManager* manager = nullptr;
    int transitions = 0;
    bool riderFigure = false;
    std::vector<int> locks;
    int music = 128;
    int sfx = 128;
    bool reportShown = true;
};

// A state that counts its entries.
class CountingState : public qbtest::IdleState {
  public:
    explicit CountingState(const char* name) : IdleState(name) {}
    void onEnter(const std::string&) override { ++entered; }
    int entered = 0;
};

class MenuTest : public hudtest::HudTest {
  protected:
    void SetUp() override
    {
        HudTest::SetUp();
        savedRecord = theSetupData();
        savedDirectory = DataDirectory::getDirectory();
        services.manager = &states;
        setMenuServices(&services);
        for (const char* name : {"Bottom", "MainMenu", "SelectDropPoint", "RiderConfig", "CreditsState", "Paused"}) {
            auto* state = new CountingState(name);
            counted[name] = state;
            states.addState(state);
        }
        std::filesystem::create_directories(riderFolder());
        riders.initCategories();
    }
    void TearDown() override
    {
        setMenuServices(nullptr);
        theSetupData() = savedRecord;
        DataDirectory::setDirectory(savedDirectory);
        HudTest::TearDown();
    }

    std::string riderFolder() const { return dir.path() + "/userdata/"; }
    // Queued commands applied.
    void applyCommands()
    {
        hudtest::StdoutLines quiet;
        states.update();
    }
    int entries(const char* name) { return counted.at(name)->entered; }

    qbtest::TempDir dir;
    FakeMenuServices services;
    GameStateManager states{nullptr};
    std::map<std::string, CountingState*> counted;
    MeshConfigManager riders{riderFolder()};
    setupdata savedRecord;
    std::string savedDirectory;
};

// The working directory of a save: a folder of the test's own, left again afterwards (the looks
// are read before).
class InFolder {
  public:
    explicit InFolder(const std::string& path) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~InFolder() { std::filesystem::current_path(previous_); }

  private:
    std::filesystem::path previous_;
};

inline bool shown(const Frost::Window& window)
{
    return window.isVisible();
}

} // namespace menutest
