#pragma once
// The game state "Editor", in which the course and world editor runs, and its sub-state
// "SelectActor_Zoom", which flies a close-up camera to a buoy while it is edited.
//
// Entering builds the edited world (terrain, sky dome, sun glare, clouds), the editor camera
// (id 6), the drop guard with its five tools, the race, world and terrain-set editors and the
// editor menu; leaving tears them down in the order menu, world editor, terrain editor, race
// editor (then the local courses leave the world), drop guard, world. Every tick the state
// chooses between drop mode (the drop guard on, the mouse for the tools) and camera flight
// (space held: the move camera, id 12, flown with the camera handler).
//
// Every tick it also logs which top-level windows opened and closed since the tick before, one
// line per change ("Editor: windows opened: ...; closed: ..."): the editor's windows and dialogs
// open and close on clicks without a word otherwise.
//
// The first three ticks after the program's first entry only set up the camera input (grab,
// release, the move camera): the flags that track this live for the whole process, not for one
// entry. Main thread only.

#include "states/GameState.h"

#include "editor/EditorHost.h"

#include <memory>
#include <string>
#include <vector>

class DropGuard;
class EditorMenu;
class EditorRace;
class EditorTerrain;
class EditorUnitTest;
class EditorWorld;
class TerrainStructManager;
class WorldManager;

class SelectActor_Zoom : public GameState {
  public:
    static constexpr const char* kName = "SelectActor_Zoom";
    static constexpr int kTransitionMs = 3000;
    // The close-up eye stands this far downhill of the buoy and this far below its hit point.
    static constexpr float kDistance = 30.0f;
    static constexpr float kDrop = -5.0f;

    explicit SelectActor_Zoom(EditorHost& host);

    // Works on the buoy recorded in the shared state record (point, race, number): the camera
    // target becomes that buoy's entity, the close-up camera (13) is set up downhill of the point
    // and a 3000 ms transition to it starts; the tools are switched off and the race editor opens
    // the buoy window.
    void onEnter(const std::string& previous) override;
    // Once the return transition has ended, pops back to the editor.
    void onUpdate() override;
    void onLeave(const std::string& next) override;
    void onOverride(const std::string&) override {}
    void onResume(const std::string&) override {}
    // A MsgEBS_LeaveBuoyManager with its flag set starts the flight back to camera 6 (once).
    void onMessage(GSMessage* message) override;

    // Set by the editor on entry; not owned.
    WorldManager* world_ = nullptr;
    EditorMenu* menu_ = nullptr;
    EditorRace* raceEditor_ = nullptr;

    const std::string& getTargetName() const { return targetName_; }
    bool isLeaveRequested() const { return leaveRequested_; }

  private:
    EditorHost& host_;
    bool leaveRequested_ = false;
    std::string targetName_;
};

class Editor : public GameState {
  public:
    static constexpr const char* kName = "Editor";
    // The editor camera's start view.
    static constexpr float kEye[3] = {-800.0f, 70.0f, 700.0f};
    static constexpr float kCentre[3] = {900.0f, 800.0f, 400.0f};
    // Where the start eye lies beneath the terrain (or closer above it than this) it is lifted to
    // this height above it: from inside the ground the view shows the slopes from below and no
    // pointer ray meets the snow.
    static constexpr float kEyeClearance = 100.0f;
    // The least height of a buoy's flag on the screen while the editor runs: from the editor's
    // camera, far over the slope, a flag of its real size is a pixel or two.
    static constexpr float kBuoyLeastPixels = 32.0f;
    static constexpr const char* kDataDirectory = "../Media/worlddata";
    // Help lines of the menu.
    static constexpr int kHelpZoomRunning = 1992;
    static constexpr int kHelpZoom = 1993;
    static constexpr int kHelpCameraMove = 1994;
    static constexpr int kHelpDropMode = 1995;

    explicit Editor(std::unique_ptr<EditorHost> host);
    ~Editor() override;

    void onEnter(const std::string& previous) override;
    void onUpdate() override;
    void onLeave(const std::string& next) override;
    void onOverride(const std::string&) override {}
    void onResume(const std::string&) override {}
    void onMessage(GSMessage* message) override;
    // Creates and registers the zoom sub-state.
    void init() override;

    EditorHost& host() { return *host_; }
    WorldManager* getWorld() const { return world_; }
    DropGuard* getDropGuard() const { return dropGuard_.get(); }
    EditorMenu* getMenu() const { return menu_.get(); }
    EditorRace* getRaceEditor() const { return raceEditor_.get(); }
    SelectActor_Zoom* getZoomState() const { return zoomState_; }

    // The process-wide camera-input flags back to their start (tests only: the game sets them
    // up once per run).
    static void resetCameraInputForTest();

  private:
    void createWorld();
    void initEditorCamera();
    void createDropGuard();
    void createRaceEditor();
    void createWorldEditor();
    void createTerrainEditor();
    void createMenu();
    void createUnitTest();
    // Logs the windows opened and closed since the last call.
    void reportWindowChanges();
    // Whether this tick's drop-guard decision applies.
    bool handleCameraInput(bool overGui);
    void destroyMenu();
    void handZoomState(WorldManager* world, EditorMenu* menu, EditorRace* race);

    std::unique_ptr<EditorHost> host_;
    std::unique_ptr<EditorMenu> menu_;
    std::unique_ptr<EditorRace> raceEditor_;
    std::unique_ptr<EditorWorld> worldEditor_;
    std::unique_ptr<EditorTerrain> terrainEditor_;
    std::unique_ptr<TerrainStructManager> terrainStructManager_;
    std::unique_ptr<DropGuard> dropGuard_;
    std::unique_ptr<EditorUnitTest> unitTest_;
    WorldManager* world_ = nullptr;                     // made and destroyed through the host
    SelectActor_Zoom* zoomState_ = nullptr;             // held by the game-state manager once registered
    std::vector<EditorHost::ShownWindow> shownWindows_; // as the last tick saw them
};
