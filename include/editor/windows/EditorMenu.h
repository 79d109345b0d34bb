#pragma once
// The editor's main window: a bar across the top with the editor's title and five buttons
// (world editor, race editor, cloud editor, options, exit), four drop-down panels under them
// and a one-line help bar at the bottom. The menu object itself is a frame window that stays
// hidden; what shows are six frameless frames it builds, registers and owns. At most one of the
// four panels is open; each file action closes its panel before calling its editor.

#include "editor/EditorComponents.h"
#include "ui/dialogs/PressButton.h"

#include "frostgui/core/CheckBox.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Layouter.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/StaticText.h"

#include <memory>

class GameStateManager;
class MessageQueue;

namespace editorui {

class EditorMenu : public Frost::FrameWindow, public ::EditorMenu {
  public:
    // Builds the six frames on the window manager's screen and registers them. Exit sets the
    // quit flag of `states`; Unit Test posts the editor self-test to `messages` (either may be
    // null: the button then does nothing).
    EditorMenu(GameStateManager* states, MessageQueue* messages);
    // Unregisters whatever detachFrames left registered, then deletes the panels and frames.
    ~EditorMenu() override;

    // --- the editor state's side
    Frost::Window* window() override { return this; }
    void hide() override { Frost::FrameWindow::hide(); }
    void setEditors(EditorTerrain* terrain, EditorWorld* world, EditorRace* race) override;
    // Shows the bar and the help frame, hides the four panels.
    void showMenu() override;
    void setHelpText(int id) override;
    // Hides the five bar buttons and the four panels; the bar's labels stay.
    void hideMainButtons() override;
    void showMainButtons() override;
    // Hides all six frames.
    void hideSubMenus() override;
    // Detaches every frame's client, then unregisters the help, cloud, race, world, options and
    // bar frames.
    void detachFrames() override;

    // Hides a visible panel; otherwise hides the four panels and shows this one.
    void togglePanel(Frost::FrameWindow* panel);

    // The menu object has no fades of its own.
    void onShow() override {}
    void onHide() override {}

    enum FrameId { Bar, World, Race, Cloud, Options, Help, FrameCount };
    Frost::FrameWindow& frame(FrameId id) { return *frames_[id]; }
    Frost::PressButton& worldEditorButton() { return worldEditorButton_; }
    Frost::PressButton& raceEditorButton() { return raceEditorButton_; }
    Frost::PressButton& cloudEditorButton() { return cloudEditorButton_; }
    Frost::PressButton& optionsButton() { return optionsButton_; }
    Frost::PressButton& exitButton() { return exitButton_; }
    Frost::PressButton& newWorldButton() { return newWorldButton_; }
    Frost::PressButton& selectWorldButton() { return selectWorldButton_; }
    Frost::PressButton& deleteWorldButton() { return deleteWorldButton_; }
    Frost::PressButton& newTerrainButton() { return newTerrainButton_; }
    Frost::PressButton& selectTerrainButton() { return selectTerrainButton_; }
    Frost::PressButton& deleteTerrainButton() { return deleteTerrainButton_; }
    Frost::PressButton& newRaceButton() { return newRaceButton_; }
    Frost::PressButton& selectRaceButton() { return selectRaceButton_; }
    Frost::PressButton& deleteRaceButton() { return deleteRaceButton_; }
    Frost::PressButton& createCloudButton() { return createCloudButton_; }
    Frost::PressButton& unitTestButton() { return unitTestButton_; }
    Frost::PressButton& hideHelpButton() { return hideHelpButton_; }
    Frost::CheckBox& disableFowBox() { return disableFowBox_; }
    Frost::StaticText& helpLine() { return helpLine_; }
    Frost::StaticText& titleText() { return titleText_; }

  private:
    void buildFrames();
    void setCaptions();
    void hidePanels();

    void worldEditorPressed() { togglePanel(frames_[World].get()); }
    void raceEditorPressed() { togglePanel(frames_[Race].get()); }
    void cloudEditorPressed() { togglePanel(frames_[Cloud].get()); }
    void optionsPressed() { togglePanel(frames_[Options].get()); }
    void exitPressed();
    // Closes the panel, then calls the editor's action when the editor is set.
    template <class Editor> void fileAction(FrameId panel, Editor* editor, void (Editor::*action)())
    {
        frames_[panel]->hide();
        if (editor)
            (editor->*action)();
    }
    void newWorldPressed() { fileAction(World, worldEditor_, &EditorWorld::openNewWorldDialog); }
    void selectWorldPressed() { fileAction(World, worldEditor_, &EditorWorld::openLoadWorldList); }
    void deleteWorldPressed() { fileAction(World, worldEditor_, &EditorWorld::openDeleteWorldList); }
    void newTerrainPressed() { fileAction(World, terrainEditor_, &EditorTerrain::newTerrainSet); }
    void selectTerrainPressed() { fileAction(World, terrainEditor_, &EditorTerrain::chooseTerrainSetToLoad); }
    void deleteTerrainPressed() { fileAction(World, terrainEditor_, &EditorTerrain::chooseTerrainSetToDelete); }
    void newRacePressed() { fileAction(Race, raceEditor_, &EditorRace::newRace); }
    void selectRacePressed() { fileAction(Race, raceEditor_, &EditorRace::chooseRaceToOpen); }
    void deleteRacePressed() { fileAction(Race, raceEditor_, &EditorRace::chooseRaceToDelete); }
    void createCloudPressed();
    void unitTestPressed();
    void hideHelpPressed();

    GameStateManager* states_;
    MessageQueue* messages_;
    EditorTerrain* terrainEditor_ = nullptr;
    EditorRace* raceEditor_ = nullptr;
    EditorWorld* worldEditor_ = nullptr;

    Frost::PressButton worldEditorButton_{"World Editor"};
    Frost::PressButton raceEditorButton_{"Race Editor"};
    Frost::PressButton cloudEditorButton_{"Cloud Editor"};
    Frost::PressButton optionsButton_{"Options"};
    Frost::PressButton exitButton_{"Exit"};
    Frost::StaticText titleText_{nullptr, " QUELBY RIDER"};
    Frost::StaticText editorText_{nullptr, "EDITOR"};
    Frost::PressButton newWorldButton_{"New World"};
    Frost::PressButton selectWorldButton_{"Select World"};
    Frost::PressButton deleteWorldButton_{"Delete World"};
    Frost::StaticText rebuildText_{nullptr, "Rebuild (15 min): "};
    Frost::PressButton newTerrainButton_{"New Terrain"};
    Frost::PressButton selectTerrainButton_{"Select Terrain"};
    Frost::PressButton deleteTerrainButton_{"Delete Terrain"};
    Frost::PressButton newRaceButton_{"New Race"};
    Frost::PressButton selectRaceButton_{"Select Race"};
    Frost::PressButton deleteRaceButton_{"Delete Race"};
    Frost::PressButton createCloudButton_{"Create Cloud"};
    Frost::CheckBox disableFowBox_{nullptr, "Disable FoW"};
    Frost::CheckBox disableCloudsBox_{nullptr, "Disable Clouds"};
    Frost::CheckBox invertMouseBox_{nullptr, "Invert Mouse"};
    Frost::PressButton unitTestButton_{"Unit Test"};
    Frost::PressButton hideHelpButton_{"Hide Help"};
    Frost::StaticText helpLine_{nullptr, ""};
    Frost::StaticText helpLine2_{nullptr, ""};
    Frost::StaticText helpLine3_{nullptr, ""};

    // Declared after the widgets they hold, so they go first.
    std::unique_ptr<Frost::FrameWindow> frames_[FrameCount];
    std::unique_ptr<Frost::Panel> panels_[FrameCount];
};

} // namespace editorui
