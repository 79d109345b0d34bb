#pragma once
// The parts of the editor that the Editor state creates on entry and destroys on leaving: the
// race editor, the world editor, the terrain-set editor and the editor menu. The state sees each
// through the narrow interface below. Until a part is built its stand-in here does nothing; a
// part that is built installs its maker (the menu lives with the editor windows, which the
// editor code does not include, so it is always reached through its maker).
// Main thread only.

#include "utils/Math3D.h"

#include <memory>
#include <string>

class WorldManager;
class EditorRace;
class EditorWorld;
class EditorTerrain;

namespace Frost {
class Window;
}

// The race editor: races of buoys and bonuses in the edited world.
class EditorRace {
  public:
    virtual ~EditorRace() = default;
    // Builds its lists, dialogs and windows.
    virtual void init() {}
    // The course library gets the world and loads the local courses.
    virtual void setWorld(WorldManager*) {}
    virtual void hideWindow() {}
    // Takes its windows out of the window manager.
    virtual void removeWindows() {}
    // Switch the buoy tool's insert and select modes (kept off while no race is open).
    virtual void setDropMode(bool) {}
    virtual void setSelectMode(bool) {}
    // Opens the buoy window for buoy index of the race of that name.
    virtual void selectBuoy(const std::string&, int) {}
    // Opens local course index (-1: none of that name).
    virtual void openRace(int) {}
    virtual bool hasRace() const { return false; }
    // The open race's local course number, -1 without one.
    virtual int getCurrent() const { return -1; }
    // The race panel's file actions.
    virtual void newRace() {}
    virtual void chooseRaceToOpen() {}
    virtual void chooseRaceToDelete() {}
    virtual bool canInsertBuoy(const Matrix4&) { return false; }
    virtual bool insertBuoy(const Matrix4&) { return false; }
    virtual void addBonus(const Matrix4&) {}
};

// The world editor: assets, clouds, weather and forests of the edited world.
class EditorWorld {
  public:
    virtual ~EditorWorld() = default;
    // Also creates the asset editor.
    virtual void init(WorldManager*) {}
    virtual void closeWindows() {}
    // The box tool's point under the pointer, as the edited cloud box's position.
    virtual void setBoxPositionFromTool(float, float, float) {}
    // The world panel's file actions.
    virtual void openNewWorldDialog() {}
    virtual void openLoadWorldList() {}
    virtual void openDeleteWorldList() {}
};

// The terrain-set editor: terrain sets and the live terrain built from them.
class EditorTerrain {
  public:
    virtual ~EditorTerrain() = default;
    virtual void init(WorldManager*) {}
    virtual void hideAll() {}
    virtual void removeWindows() {}
    // The world panel's terrain-set file actions.
    virtual void newTerrainSet() {}
    virtual void chooseTerrainSetToLoad() {}
    virtual void chooseTerrainSetToDelete() {}
    // The tool bar's actions.
    virtual void addNoise() {}
    virtual void openErosion() {}
    virtual void openMesh() {}
    virtual void openFilter() {}
    virtual void openFractal() {}
    virtual void applyDetailNoises() {}
    virtual void rebuildContour() {}
    virtual void rebuildPostProcess() {}
    virtual void buildHeightFieldCache() {}
    virtual void buildCollisionCache() {}
    virtual void save() {}
    virtual void saveAs() {}
    // A parameter window's OK: reads the window back into the current set and hides it.
    virtual void applyFractal() {}
    virtual void applyErosion() {}
    virtual void applyFilter() {}
    virtual void applyMesh() {}
};

// The editor menu: a top bar of buttons, six sub-panels and a help line.
class EditorMenu {
  public:
    virtual ~EditorMenu() = default;
    // The window the state adds to and removes from the window manager (null: none).
    virtual Frost::Window* window() { return nullptr; }
    virtual void hide() {}
    // The editors the menu's buttons drive.
    virtual void setEditors(EditorTerrain*, EditorWorld*, EditorRace*) {}
    // Shows the top bar and the help line.
    virtual void showMenu() {}
    // The help line shows the localized text of that id.
    virtual void setHelpText(int) {}
    virtual void hideMainButtons() {}
    virtual void showMainButtons() {}
    // Hides the six frames of the menu.
    virtual void hideSubMenus() {}
    // Detaches the client panels of its frames (before the menu is destroyed).
    virtual void detachFrames() {}
};

// Makers of the parts; null restores the stand-in.
using EditorRaceMaker = std::unique_ptr<EditorRace> (*)(const std::string& name);
using EditorWorldMaker = std::unique_ptr<EditorWorld> (*)();
using EditorTerrainMaker = std::unique_ptr<EditorTerrain> (*)();
using EditorMenuMaker = std::unique_ptr<EditorMenu> (*)();
void setEditorRaceMaker(EditorRaceMaker maker);
void setEditorWorldMaker(EditorWorldMaker maker);
void setEditorTerrainMaker(EditorTerrainMaker maker);
void setEditorMenuMaker(EditorMenuMaker maker);

// A new part from the installed maker, or the stand-in.
std::unique_ptr<EditorRace> makeEditorRace(const std::string& name);
std::unique_ptr<EditorWorld> makeEditorWorld();
std::unique_ptr<EditorTerrain> makeEditorTerrain();
std::unique_ptr<EditorMenu> makeEditorMenu();
