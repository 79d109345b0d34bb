#pragma once
// The course browser of the game world: a list dialog titled "Course Overview" that lists the
// local courses or the courses known from the online service, all of them or the ten rated
// highest; the course selected there, by a course marker or at the drop point; and the actions
// offered for it (ride, synchronise highscores, upload, download, show or hide highscores,
// delete), one per slot of a small action bar under the list. A course of type 5 or 6 gets a
// new name (RenameCourse) before it is uploaded; the upload starts when MsgRC_Done reports
// success.
//
// The course library creates the one menu when the game enters the world and hands it out
// (CourseIO::getRaceMenu). Main thread only.

#include "services/EditorBase.h"
#include "ui/dialogs/MasterListBox.h"
#include "ui/menus/CourseMenuWindows.h"

#include "frostgui/core/Signal.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class ButtonMarkerManager;
class Course;
class RenameCourse;
class SelectDropPointRaceMenu;

class GeneralRaceMenu : public Frost::SlotHolder, public EditorBase {
  public:
    // Mode: the base camp's overview, or the course choice at the drop point.
    static constexpr int kOverviewMode = 0;
    static constexpr int kDropPointMode = 1;
    // Kinds of the selected course.
    enum Context { kNoCourse = 0, kServerCourse = 1, kPublicCourse = 2, kPrivateCourse = 3 };
    // Action numbers behind the buttons.
    enum Action {
        kNoAction = 0,
        kRide = 1,
        kSyncHighscores = 2,
        kUpload = 3,
        kDownload = 4,
        kHideHighscores = 5,
        kShowHighscores = 6,
        kDelete = 7
    };
    static constexpr int kTopCount = 10;
    static constexpr int kListWidth = 250;
    static constexpr int kListX = 320;
    static constexpr int kListY = 20;
    static constexpr int kHighscoreRow = 99; // selects no row of the highscore list

    // Listens on the hub's message queue.
    GeneralRaceMenu();
    // Listens on (and renames through) the given queue, which must outlive the menu.
    explicit GeneralRaceMenu(MessageQueue& queue);
    // Takes its windows off the window manager; logs "~GereralRaceMenu start" and
    // "~GeneralRaceMenu end".
    ~GeneralRaceMenu() override;

    // A successful MsgRC_Done starts the upload of the renamed course.
    void onMessage(GSMessage& message) override;

    void setMarkerManager(ButtonMarkerManager* markers) { pMarkerManager_ = markers; }
    void setDropPointMenu(SelectDropPointRaceMenu* menu) { pDropPointMenu_ = menu; }
    void setMode(int mode) { mode_ = mode; }
    int getMode() const { return mode_; }
    // The action slots for that kind of course in the current mode; the action bar follows.
    void setContext(int type);
    int getContext() const { return contextType_; }
    const std::array<int, 4>& getActions() const { return actions_; }

    // Index -1 clears the selection.
    void selectCourse(int index, bool fromServer);
    void selectCourseByName(const std::string& name, bool fromServer);
    // Copies the selection; true (and isServer) when a server course is selected.
    bool getSelection(int& index, std::string& name, bool& isServer) const;
    int getSelectedCourse() const { return selectedCourse_; }
    const std::string& getSelectedName() const { return selectedName_; }

    void showAllCourses();
    // The ten courses of the highest rating, highest first; equal ratings list the later
    // library course first.
    void showTopCourses();
    void showLatestCourses();
    // Lists the local courses and shows the dialog in front.
    void showOverview();
    void onLocalToggle();
    void onServerToggle();
    void onCourseSelected(int row);
    void onActionButton1() { doAction(actions_[0]); }
    void onActionButton2() { doAction(actions_[1]); }
    void onActionButton3() { doAction(actions_[2]); }
    void onActionButton4() { doAction(actions_[3]); }
    // Runs the action on the selected course; nothing (logged) when the selection no longer
    // names a course the library holds.
    void doAction(int action);
    // The toggles become (on, server, off).
    void setListToggles(bool server);
    void raiseWindows();
    void hideHighscores();
    void hideList();
    // The action bar under the list dialog (the base camp shows it with the overview).
    void showActionBar();
    void hideActionBar();

    int getListSource() const { return listSource_; }
    const std::vector<int>& getRowCourses() const { return rowCourses_; }
    Frost::MasterListBox& listDialog() { return *pListDialog_; }
    CourseActionBar& actionBar() { return *pActionBar_; }
    RenameCourse& renameCourse() { return *pRenameCourse_; }

  private:
    void build(MessageQueue* queue);
    void onAllPressed(int /*selectedRow*/) { showAllCourses(); }
    // The local course the selection names (its index and name still match), else null.
    Course* selectedLocalCourse() const;
    bool selectionIsServerCourse() const;
    void fillRows(bool fromServer, bool withType);
    void showRows(bool fromServer);
    void ride();
    void showHighscores();
    void deleteSelected();
    void download();
    void clearSelection();
    void setListTitle(const std::string& title);

    std::unique_ptr<RenameCourse> pRenameCourse_;
    ButtonMarkerManager* pMarkerManager_ = nullptr;
    SelectDropPointRaceMenu* pDropPointMenu_ = nullptr;
    int listSource_ = 1;
    std::vector<int> rowCourses_;
    std::unique_ptr<Frost::MasterListBox> pListDialog_;
    int mode_ = kOverviewMode;
    int contextType_ = kNoCourse;
    std::array<int, 4> actions_{};
    int selectedCourse_ = -1;
    std::string selectedName_;
    std::unique_ptr<CourseActionBar> pActionBar_;
};
