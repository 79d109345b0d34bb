#pragma once
// The race editor: works on the local courses of the course library. Through it the user creates
// a race under a new name, opens a race, deletes a race's files, appends buoys and bonuses with
// the buoy and bonus tools, moves, turns or removes the last buoy, saves the race and views or
// clears its highscores.
//
// The Editor state creates one on entry (init, setWorld, hideWindow) and takes its windows away
// on leaving (hideWindow, removeWindows). The editor menu starts the new, open and delete
// dialogs; the race window calls the race and buoy operations; the buoy and bonus tools call the
// placement operations. Every operation on a course does nothing while there is no course
// library. Main thread only.

#include "editor/EditorComponents.h"
#include "editor/RaceEditorServices.h"
#include "editor/RaceWindows.h"
#include "utils/Math3D.h"

#include "frostgui/core/Signal.h"

#include <memory>
#include <string>

class Course;
class CourseIO;

namespace Frost {
class MasterListBox;
class MsgNewDialog;
class NewDialog;
} // namespace Frost

class RaceEditor : public EditorRace, public Frost::SlotHolder {
  public:
    // What the race list was last opened for.
    enum ListMode { kListNone = 0, kListNewRace = 1, kListDelete = 2, kListOpen = 3 };

    // The name is not kept. Null services: the running game's.
    explicit RaceEditor(const std::string& name, std::unique_ptr<RaceEditorServices> services = nullptr);
    ~RaceEditor() override;

    // The type text shown when a race of that many buoys is opened: "invalid", "Free Race",
    // "Slalom".
    static const char* typeText(int buoyCount);
    // The course type Save writes for that many buoys; 0 buoys keep currentType.
    static int courseTypeFor(int buoyCount, int currentType);

    // ---- set-up and tear-down ----
    // Builds the race list, the highscore list, the names list, the name dialog, the conflict
    // dialog and the race window, each registered and hidden; switches open-race mode on.
    void init() override;
    // The course library gets the world and loads the local courses.
    void setWorld(WorldManager* world) override;
    void hideWindow() override;
    void showWindow();
    // The buoy window, then the race window, the race list, the name dialog, the conflict dialog,
    // the names list and the highscore list leave the window manager.
    void removeWindows() override;

    // ---- dialog starters (editor menu) ----
    void newRace() override;
    void chooseRaceToOpen() override;
    void chooseRaceToDelete() override;
    // One entry "<name> (<buoys>)" per local course.
    void fillRaceList();
    // The race list's accept: deletes (delete mode) or opens (open mode) local course index.
    void onRaceChosen(int index);
    // The name dialog's name (byte-pair text): creates and opens the race, or shows the conflict
    // dialog when the name is the leaf name of a course file of the last load. A name that breaks
    // the data-name rule is refused (nothing happens).
    void onNameEntered(std::string name);
    // The names of the last load's course files beside the conflict dialog.
    void showTakenNames();

    // ---- races ----
    // Puts local course index into the world and shows it in the race window; nothing for an
    // index that is not a local course.
    void openRace(int index) override;
    // Sets the course type from the buoy count, clears the public flag and writes the course file.
    // A failed write keeps the course as it was and says so on standard output.
    void saveRace();
    void removeRaceFromWorld();
    void setCurrent(int index) { currentRace_ = index; }
    int getCurrent() const override { return currentRace_; }
    bool hasRace() const override { return currentRace_ != -1; }
    // Fills the highscore list from the current race and shows it.
    void showHighscores();
    // The highscore list's accept: empties the list and the race's highscores and writes the file.
    void clearHighscores(int selected);

    // ---- placement (tools, race window) ----
    void setAddBuoyArmed(bool on) { addBuoyArmed_ = on; }
    bool isAddBuoyArmed() const { return addBuoyArmed_; }
    // Insert mode on only with a race open and Add Buoy armed.
    void setDropMode(bool on) override;
    // Select mode on only with a race open.
    void setSelectMode(bool on) override;
    bool canInsertBuoy(const Matrix4& transform) override;
    // Appends a buoy to the open race; ends insert mode and turns select mode on.
    bool insertBuoy(const Matrix4& transform) override;
    void addBonus(const Matrix4& transform) override { placeBonus(transform); }
    // Switches the bonus tool off, then adds the bonus; whether it was added.
    bool placeBonus(const Matrix4& transform);

    // ---- buoy editing (zoom sub-state, buoy window) ----
    void selectBuoy(const std::string& courseName, int buoyIndex) override;
    void setBuoyX(int x, const std::string& entityName);
    void setBuoyZ(int z, const std::string& entityName);
    // Hundredths of pi.
    void setBuoyHeading(int heading, const std::string& entityName);
    void acceptBuoy(const std::string& entityName, const std::string& courseName, int buoyIndex);
    void revertBuoy(const std::string& entityName, const std::string& courseName, int buoyIndex);
    void deleteBuoy(const std::string& entityName, const std::string& courseName, int buoyIndex);

    // ---- what tests and the windows read ----
    int getListMode() const { return listMode_; }
    int getBuoyHeading() const { return buoyHeading_; }
    const Matrix4& getBuoyTransform() const { return buoyTransform_; }
    RaceWindow* raceWindow() const { return raceWindow_.get(); }
    Frost::MasterListBox* raceList() const { return raceList_.get(); }
    Frost::MasterListBox* highscoreList() const { return highscoreList_.get(); }
    Frost::MasterListBox* namesList() const { return namesList_.get(); }
    Frost::NewDialog* nameDialog() const { return nameDialog_.get(); }
    Frost::MsgNewDialog* conflictDialog() const { return conflictDialog_.get(); }

  private:
    void buildLists();
    void buildDialogs();
    // The names of the last load's course files without their extension, into the names list;
    // whether one equals name.
    bool fillNamesList(const std::string& name);
    void deleteRace(int index);
    // Writes local course index, keeping its type, public flag and revision as they were when the
    // write fails.
    bool writeCourse(int index);
    void moveBuoy(int axis, int value, const std::string& entityName);
    // Relinks the buoys of the named course (when it is a local course), posts the end of buoy
    // editing and sets select mode to whether a race is open.
    void endBuoyEditing(const std::string& courseName);
    void hideRaceList();
    void hideHighscoreList();
    void hideNamesList();
    void hideNameDialog();
    void hideConflictDialog();
    void askNewName();

    std::unique_ptr<RaceEditorServices> services_;
    std::unique_ptr<RaceWindow> raceWindow_;
    int buoyHeading_ = 0;
    std::unique_ptr<Frost::MasterListBox> raceList_;
    std::unique_ptr<Frost::NewDialog> nameDialog_;
    std::unique_ptr<Frost::MsgNewDialog> conflictDialog_;
    std::unique_ptr<Frost::MasterListBox> namesList_;
    std::unique_ptr<Frost::MasterListBox> highscoreList_;
    int listMode_ = kListNone;
    Matrix4 buoyTransform_;
    int currentRace_ = -1;
    bool addBuoyArmed_ = false;
};

// Installs the race editor as the Editor state's race part.
void installRaceEditor();
