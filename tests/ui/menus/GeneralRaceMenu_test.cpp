// The course overview menu over fixture courses written by the course library: its lists, the
// action slots, the renaming before an upload, and the actions on the selected course.
#include "RaceMenuTestSupport.h"
#include "support/WorldEntityFakes.h"

#include "ui/menus/RenameCourse.h"

#include "frostgui/core/EditField.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/ListControl.h"

#include <algorithm>

using namespace racetest;
using hudtest::StdoutLines;

namespace {

// Drives the course menu from the list row to its effect: a row selects a course, the course and
// the menu's mode decide the action slots, and doAction() runs one of them. The results are read
// from the workspace's fakes, which record network calls and rider course names, and from the
// course library and its files. Fixture courses have to be loaded before the menu lists them,
// since rows are matched with library indices. An upload that needs a renaming travels through the
// message queue, so flush() must run before its network call can be seen.
class GeneralRaceMenuTest : public RaceMenuTest {
  protected:
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        for (int i = 0; i < menu->listDialog().itemCount(); ++i)
            out.push_back(rowOf(menu->listDialog(), i));
        return out;
    }
    // Selects the local course of that name through its row of "All Local Courses".
    void selectLocal(const std::string& name)
    {
        // The full list has to be showing, because there a row number equals the library index. In
        // the top ten the same number would select a different course.
        menu->showOverview();
        const int row = space->index(name);
        // A fatal assertion returns from this helper alone. The calling test goes on with the
        // selection it had before.
        ASSERT_GE(row, 0) << name;
        selectRow(menu->listDialog(), row);
    }
    const std::vector<std::string>& calls() { return space->services.net.calls; }
    // Delivers the queued messages, among them the one that starts an upload after a renaming. The
    // log output of the delivery is swallowed.
    void flush()
    {
        StdoutLines quiet;
        queue.flush();
    }
};

} // namespace

TEST_F(GeneralRaceMenuTest, ListsTheLocalCoursesAllOrLatestInLibraryOrder)
{
    space->load(twelveCourses());
    menu->showOverview();
    EXPECT_TRUE(hudtest::isShown(menu->listDialog()));
    EXPECT_EQ(titleOf(menu->listDialog()), "All Local Courses");
    std::vector<std::string> expected, names;
    // The expectation is built from the library itself, so it follows whatever order the library
    // keeps. The size check of 12 below stops two empty lists from passing as equal.
    for (int i = 0; i < space->library->getNumLocalCourses(); ++i) {
        const Course& c = *space->library->getCourse(i);
        expected.push_back(c.course_name + " " + c.getCourseTypeName());
        names.push_back(c.course_name);
    }
    ASSERT_EQ(expected.size(), 12u);
    EXPECT_EQ(rows(), expected);
    EXPECT_TRUE(std::count(expected.begin(), expected.end(), "Grat1 (Buoy Race)") == 1);

    // The latest courses are listed by name alone, without the type that the full list appends:
    // "Grat1" here, "Grat1 (Buoy Race)" there.
    menu->showLatestCourses();
    EXPECT_EQ(titleOf(menu->listDialog()), "Latest Local Courses");
    EXPECT_EQ(rows(), names);

    // The server list is empty offline.
    menu->onServerToggle();
    EXPECT_EQ(titleOf(menu->listDialog()), "Top Server Courses");
    EXPECT_TRUE(rows().empty());
}

TEST_F(GeneralRaceMenuTest, TopTenKeepsTheHighestRatingsHighestFirstAndTheLaterOfEqualOnes)
{
    space->load(twelveCourses());
    menu->showOverview();
    menu->showTopCourses();
    EXPECT_EQ(titleOf(menu->listDialog()), "Top Local Courses");
    // Twelve courses are loaded and ten rows remain, so the two lowest ratings drop out.
    ASSERT_EQ(menu->listDialog().itemCount(), 10);
    std::vector<int> ratings;
    // getRowCourses() gives the library index behind each row. It is needed here because rows
    // sorted by rating no longer match library positions.
    for (int i : menu->getRowCourses())
        ratings.push_back(space->library->getCourse(i)->rating);
    EXPECT_EQ(ratings, (std::vector<int>{90, 81, 71, 64, 55, 40, 33, 27, 19, 12}));
    // Row 0 names the course it selects.
    selectRow(menu->listDialog(), 0);
    EXPECT_EQ(menu->getSelectedName(), "Grat3");
    EXPECT_EQ(rowOf(menu->listDialog(), 0), "Grat3 (Free Race)");

    // Equal ratings: the course later in the library first.
    const int a = space->index("Grat0"), b = space->index("Grat6");
    space->library->getCourse(a)->rating = 200;
    space->library->getCourse(b)->rating = 200;
    menu->showTopCourses();
    EXPECT_EQ(menu->getRowCourses()[0], std::max(a, b));
    EXPECT_EQ(menu->getRowCourses()[1], std::min(a, b));
}

// Walks through the combinations of two modes and four contexts. An action of 0 leaves its slot
// empty and hides the button; other numbers are passed to doAction(). Context 3, for example,
// gives 3, 6, 7, 5 in mode 0, so Upload comes first, but 1, 3, 7, 5 in mode 1, where Ride takes
// the first slot and Upload moves to the second.
TEST_F(GeneralRaceMenuTest, TheContextGivesTheActionSlotsAndTheBarsCaptions)
{
    struct Case {
        int mode, type;
        std::array<int, 4> actions;
        std::array<const char*, 4> captions; // "" = button hidden
    };
    const Case cases[] = {
        {0, 0, {0, 0, 0, 0}, {"", "", "", ""}},
        {0, 1, {4, 0, 0, 5}, {"Download", "", "", "Hide Highscores"}},
        {0, 2, {2, 6, 7, 5}, {"Sync Highscores", "Show Highscores", "Delete", "Hide Highscores"}},
        {0, 3, {3, 6, 7, 5}, {"Upload", "Show Highscores", "Delete", "Hide Highscores"}},
        {1, 0, {0, 0, 0, 0}, {"", "", "", ""}},
        {1, 1, {4, 0, 0, 5}, {"Download", "", "", "Hide Highscores"}},
        {1, 2, {1, 0, 7, 5}, {"Ride", "", "Delete", "Hide Highscores"}},
        {1, 3, {1, 3, 7, 5}, {"Ride", "Upload", "Delete", "Hide Highscores"}},
    };
    menu->showActionBar();
    for (const Case& c : cases) {
        // The mode is set before the context, since the slots are checked right after setContext()
        // and depend on both.
        menu->setMode(c.mode);
        menu->setContext(c.type);
        EXPECT_EQ(menu->getActions(), c.actions) << "mode " << c.mode << " type " << c.type;
        for (int slot = 0; slot < 4; ++slot) {
            HudButton* b = menu->actionBar().button(slot);
            // An empty caption stands for a hidden button. Its text is then not compared, so a
            // caption left over from an earlier case does not matter.
            const std::string caption = c.captions[static_cast<std::size_t>(slot)];
            EXPECT_EQ(b->isVisible(), !caption.empty()) << "mode " << c.mode << " type " << c.type << " slot " << slot;
            if (!caption.empty()) {
                EXPECT_EQ(GlobalMessageDatabase::toAscii(b->text()), caption);
            }
        }
    }
    // Another mode keeps the slots, except that no course clears them.
    menu->setMode(0);
    menu->setContext(2);
    menu->setMode(7);
    menu->setContext(3);
    EXPECT_EQ(menu->getActions(), (std::array<int, 4>{2, 6, 7, 5}));
    menu->setContext(0);
    EXPECT_EQ(menu->getActions(), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(GeneralRaceMenuTest, SelectingARowSetsTheContextOnlyAtTheOverview)
{
    space->load(twelveCourses());
    selectLocal("Grat2"); // public
    EXPECT_EQ(menu->getSelectedName(), "Grat2");
    EXPECT_EQ(menu->getContext(), GeneralRaceMenu::kPublicCourse);
    selectLocal("Grat3"); // private
    EXPECT_EQ(menu->getContext(), GeneralRaceMenu::kPrivateCourse);

    // At the drop point a click on a row changes neither the selection nor the context, so Grat3
    // stays selected although the row of Grat4 was clicked.
    menu->setMode(GeneralRaceMenu::kDropPointMode);
    selectRow(menu->listDialog(), space->index("Grat4"));
    EXPECT_EQ(menu->getSelectedName(), "Grat3");
    EXPECT_EQ(menu->getContext(), GeneralRaceMenu::kPrivateCourse);

    // "All" without a selected row does nothing: the top ten stay listed.
    menu->setMode(GeneralRaceMenu::kOverviewMode);
    menu->showTopCourses();
    menu->showOverview();
    menu->showTopCourses();
    // The same button is pressed twice, first with no row selected and then with row 0. The title
    // changes after the second press alone, which shows that the selected row makes the
    // difference.
    menu->listDialog().listBox()->setSelectedIndex(-1);
    clickOn(*menu->listDialog().ok());
    EXPECT_EQ(titleOf(menu->listDialog()), "Top Local Courses");
    menu->listDialog().listBox()->setSelectedIndex(0);
    clickOn(*menu->listDialog().ok());
    EXPECT_EQ(titleOf(menu->listDialog()), "All Local Courses");
}

// Follows one private course through each way the rename dialog can end: a refused name, a cancel
// and an accepted name. The order matters, because the accepted name at the end removes "Kamm",
// which the earlier steps still look up.
TEST_F(GeneralRaceMenuTest, UploadOfACourseThatNeedsANewNameRenamesItFirst)
{
    space->load({{"Kamm", 6, 10, false}, {"Taken", 1, 3, true}});
    selectLocal("Kamm");
    RenameCourse& rename = menu->renameCourse();
    Frost::NewDialog& dialog = rename.nameDialog();
    // "Ok" or the field's enter key.
    const auto enter = [&](const char* name, bool byReturn = false) {
        dialog.field().setText(GlobalMessageDatabase::toUnicode(name));
        if (byReturn)
            dialog.field().returnPressed.emit();
        else
            clickOn(dialog.confirm());
    };
    {
        StdoutLines quiet;
        menu->doAction(GeneralRaceMenu::kUpload);
    }
    EXPECT_TRUE(hudtest::isShown(dialog));
    EXPECT_EQ(dialog.position().x, 300);
    EXPECT_EQ(dialog.position().y, 400);
    EXPECT_EQ(titleOf(dialog), "Rename Course Kamm");
    EXPECT_TRUE(calls().empty());

    // A taken name and the same name are refused: nothing renamed, nothing uploaded.
    for (const char* refused : {"Taken", "Kamm"}) {
        {
            StdoutLines out;
            menu->doAction(GeneralRaceMenu::kUpload);
            // The first letter picks the route: "Taken" is confirmed with the button, "Kamm" with
            // the enter key.
            enter(refused, refused[0] == 'K');
            EXPECT_TRUE(contains(out.take(), "RACENAMECONFLICTS")) << refused;
        }
        EXPECT_FALSE(hudtest::isShown(dialog));
        // The renaming counts as done although the name did not change. A caller that wants to
        // know whether to upload therefore has to ask isNameChanged() as well.
        EXPECT_TRUE(rename.isDone());
        EXPECT_FALSE(rename.isNameChanged());
        // The queue is emptied before the calls are checked. Without this, an upload still waiting
        // in the queue would go unnoticed and the check would pass for the wrong reason.
        flush();
        EXPECT_TRUE(calls().empty()) << refused;
        EXPECT_EQ(space->library->getCourse(space->index("Kamm"))->getCourseType(), 6);
    }

    // Cancel posts a failure.
    {
        StdoutLines quiet;
        menu->doAction(GeneralRaceMenu::kUpload);
    }
    clickOn(dialog.cancel());
    EXPECT_FALSE(hudtest::isShown(dialog));
    // Delivers what the cancel posted, so that the empty call list also covers the reaction to
    // that message.
    flush();
    EXPECT_TRUE(calls().empty());

    // A fresh name: type 4 and exactly one upload, once the message is delivered.
    {
        StdoutLines quiet;
        menu->doAction(GeneralRaceMenu::kUpload);
        enter("Neuschnee", true);
    }
    EXPECT_TRUE(rename.isNameChanged());
    EXPECT_TRUE(calls().empty()) << "the upload waits for the next flush";
    // The index is looked up again under the new name, because it must match the one in the upload
    // call and the old name no longer leads to a course.
    const int renamed = space->index("Neuschnee");
    ASSERT_GE(renamed, 0);
    EXPECT_TRUE(CourseWorkspace::exists("Neuschnee.qbc"));
    EXPECT_FALSE(CourseWorkspace::exists("Kamm.qbc"));
    flush();
    // The whole call list is compared, so a second upload or one left over from the refused
    // attempts would fail here.
    EXPECT_EQ(calls(), std::vector<std::string>{"upload " + std::to_string(renamed)});
    // The course began as type 6, and the refused names left it at 6. It has become type 4 by the
    // time the upload has gone out.
    EXPECT_EQ(space->library->getCourse(renamed)->getCourseType(), 4);
    EXPECT_EQ(menu->getSelectedName(), "Neuschnee");
}

TEST_F(GeneralRaceMenuTest, ShowHighscoresSizesAndFillsTheListWithNoRowSelected)
{
    space->load({{"Pulver", 2, 1, true, 3, {{"Ann", 83450, 0}, {"Bo", 91000, 0}}}});
    selectLocal("Pulver");
    menu->doAction(GeneralRaceMenu::kShowHighscores);
    EXPECT_TRUE(hudtest::isShown(*scores));
    // The menu gives the list 300 by 350 here, while a freshly built list measures 480 by 330.
    EXPECT_EQ(scores->size().x, 300);
    EXPECT_EQ(scores->size().y, 350);
    ASSERT_EQ(scores->list()->itemCount(), 2u);
    EXPECT_EQ(scores->list()->selectedIndex(), -1);
    {
        StdoutLines out;
        menu->doAction(GeneralRaceMenu::kHideHighscores);
    }
    EXPECT_FALSE(hudtest::isShown(*scores));
}

// Covers three states of the selection: a course that exists, none after its deletion, and one
// whose index and name no longer agree. An action may touch files or the network in the first
// state, while the other two must leave both alone.
TEST_F(GeneralRaceMenuTest, DeleteRemovesTheFilesAndActionsOnAStaleSelectionDoNothing)
{
    space->load(twelveCourses());
    selectLocal("Grat5");
    ASSERT_TRUE(CourseWorkspace::exists("Grat5.qbc"));
    {
        StdoutLines quiet;
        menu->doAction(GeneralRaceMenu::kDelete);
    }
    EXPECT_FALSE(CourseWorkspace::exists("Grat5.qbc"));
    EXPECT_EQ(space->index("Grat5"), -1);
    // Twelve courses less one. The list is refilled by the deletion itself, since nothing here
    // asks for it again.
    EXPECT_EQ(menu->listDialog().itemCount(), 11);
    EXPECT_EQ(menu->getSelectedCourse(), -1);
    EXPECT_EQ(menu->getContext(), GeneralRaceMenu::kNoCourse);

    // Nothing selected: every action on a course does nothing, logged.
    for (int action : {2, 3, 6, 7}) {
        StdoutLines out;
        menu->doAction(action);
        EXPECT_TRUE(contains(out.take(), "skipped")) << action;
    }
    // A selection whose index now leads to another course.
    menu->selectCourse(space->index("Grat6"), false);
    menu->selectCourseByName("Grat5", false);
    menu->selectCourse(space->index("Grat6"), false);
    const int index = menu->getSelectedCourse();
    // The selection was made while this index held "Grat6". With the name changed, acting on the
    // index alone would sync or delete a course the player did not choose.
    space->library->getCourse(index)->course_name = "Moved"; // stands for a course changed under the index
    {
        StdoutLines out;
        menu->doAction(GeneralRaceMenu::kSyncHighscores);
        menu->doAction(GeneralRaceMenu::kDelete);
    }
    EXPECT_TRUE(calls().empty());
    // The file still exists and the count below stays at 11, so the refused deletion touched
    // neither the disk nor the library.
    EXPECT_TRUE(CourseWorkspace::exists("Grat6.qbc"));
    space->library->getCourse(index)->course_name = "Grat6";
    EXPECT_EQ(space->library->getNumLocalCourses(), 11);
}

TEST_F(GeneralRaceMenuTest, SyncUploadAndDownloadGoToTheNetworkClient)
{
    // With a single course its library index is 0, which is the number in both recorded calls.
    space->load({{"Firn", 1, 1, true}});
    selectLocal("Firn");
    menu->doAction(GeneralRaceMenu::kSyncHighscores);
    // "Firn" needs no new name, so its upload reaches the client at once, without a dialog and
    // without a flush.
    menu->doAction(GeneralRaceMenu::kUpload);
    EXPECT_EQ(calls(), (std::vector<std::string>{"sync 0", "upload 0"}));

    // Cleared so that the comparisons below see the download alone.
    space->services.net.calls.clear();
    space->addServerCourse("Wolke");
    space->addServerCourse("Nebel");
    menu->onServerToggle();
    // Row 1 is the second server course added, "Nebel". The same index appears in the log line and
    // in the download call.
    selectRow(menu->listDialog(), 1);
    EXPECT_EQ(menu->getContext(), GeneralRaceMenu::kServerCourse);
    {
        StdoutLines out;
        menu->doAction(GeneralRaceMenu::kDownload);
        EXPECT_TRUE(contains(out.take(), " GRM_DOWNLOAD_RACE: course_num_1"));
    }
    EXPECT_EQ(calls(), std::vector<std::string>{"download 1"});
    EXPECT_EQ(space->library->lastQueuedCourse(), "Nebel");
    // Not at the drop point.
    menu->setMode(GeneralRaceMenu::kDropPointMode);
    menu->doAction(GeneralRaceMenu::kDownload);
    menu->doAction(GeneralRaceMenu::kSyncHighscores);
    // One call is still the download made before. Neither action reached the client at the drop
    // point, although "Nebel" had just been downloaded from this same menu.
    EXPECT_EQ(calls().size(), 1u);
}

TEST_F(GeneralRaceMenuTest, RideAtTheDropPointTellsTheRidersConfiguration)
{
    space->load({{"Rinne", 2, 1, true, 4}, {"Sprung", 3, 1, false, 2}});
    menu->setMode(GeneralRaceMenu::kDropPointMode);
    menu->selectCourseByName("Rinne", false);
    menu->doAction(GeneralRaceMenu::kRide);
    menu->selectCourseByName("Sprung", false);
    {
        StdoutLines quiet;
        menu->doAction(GeneralRaceMenu::kRide);
    }
    EXPECT_EQ(space->services.riderCourseNames, (std::vector<std::string>{"Rinne", "Sprung"}));
    {
        StdoutLines out;
        // No course has this name, so the ride ends in a warning and no name is added to the
        // rider's list.
        menu->selectCourseByName("Nirgends", false);
        menu->doAction(GeneralRaceMenu::kRide);
        EXPECT_TRUE(contains(out.take(), "Warning: Course not Found "));
    }
    // Not at the overview.
    menu->setMode(GeneralRaceMenu::kOverviewMode);
    menu->selectCourseByName("Rinne", false);
    menu->doAction(GeneralRaceMenu::kRide);
    // The count stays at 2 after two further attempts, the unknown course at the drop point and
    // the known one at the overview.
    EXPECT_EQ(space->services.riderCourseNames.size(), 2u);
}

// Ride puts the chosen course's buoys into the world, laid out for its category, and takes those of
// the course ridden before out again; every course's start buoy stays for the scout. A free race
// lights its second buoy, a buoy race its finish, a trick course lights the other courses' starts
// and leaves its own dark, and a free ride adds nothing.
TEST_F(GeneralRaceMenuTest, RidePutsTheChosenCourseIntoTheWorldByItsCategory)
{
    using fakeworld::FakeBuoy;
    using fakeworld::FakeWorldScope;
    space->load({{"Rinne", 2}, {"Wette", 4}, {"Sprung", 3}, {"Frei", 7}});
    menu->setMode(GeneralRaceMenu::kDropPointMode);
    // Folds a buoy's state into one number: 1 for a lit beam, 0 for a dark one and -1 when the
    // world holds no buoy of that name.
    const auto beam = [](const std::string& buoy) {
        const FakeBuoy* b = FakeWorldScope::findAs<FakeBuoy>(buoy);
        return b ? int(b->beamOn) : -1; // -1: not in the world
    };
    struct Case {
        const char* course;
        std::vector<std::pair<std::string, int>> beams; // buoy, its beam (-1: not in the world)
    };
    // The order of the cases is part of the check, since each one also looks at what the ride
    // before left behind. buoyRinne1 is 0 while "Rinne" is ridden and must be -1 once "Wette" is.
    // buoyWette0 stays in the world but goes from dark in its own race to lit during the trick
    // course "Sprung".
    const Case cases[] = {
        {"Rinne", {{"buoyRinne1", 0}, {"buoyRinne2", 1}, {"buoyWette1", -1}}},
        {"Wette", {{"buoyWette0", 0}, {"buoyWette1", 1}, {"buoyRinne1", -1}, {"buoyRinne2", -1}}},
        {"Sprung", {{"buoySprung0", 0}, {"buoySprung2", 0}, {"buoyWette0", 1}, {"buoyWette1", -1}}},
        {"Frei", {{"buoyFrei1", -1}, {"buoySprung1", -1}, {"buoySprung2", -1}}},
    };
    for (const Case& c : cases) {
        {
            StdoutLines quiet;
            menu->selectCourseByName(c.course, false);
            menu->doAction(GeneralRaceMenu::kRide);
        }
        for (const auto& [buoy, expected] : c.beams)
            EXPECT_EQ(beam(buoy), expected) << "after riding " << c.course << ": " << buoy;
    }
    EXPECT_EQ(space->services.riderCourseNames, (std::vector<std::string>{"Rinne", "Wette", "Sprung", "Frei"}));
}

TEST_F(GeneralRaceMenuTest, TheMenusDialogsWaitRegisteredAndHiddenAndLeaveWithTheMenu)
{
    RenameCourse& rename = menu->renameCourse();
    Frost::MasterListBox& invalid = rename.invalidNames();
    // The addresses are gathered while the menu exists, so that the same windows can be looked up
    // again after it has gone.
    const std::vector<const Frost::FrameWindow*> dialogs = {&menu->listDialog(), &rename.nameDialog(),
                                                            &rename.conflictDialog(), &invalid};
    for (const Frost::FrameWindow* w : dialogs) {
        EXPECT_TRUE(hudtest::isRegistered(w)) << titleOf(*w);
        EXPECT_FALSE(hudtest::isShown(*w)) << titleOf(*w);
    }
    EXPECT_EQ(titleOf(menu->listDialog()), "Course Overview");
    // The editor's "New Race" (text 1710) until a renaming opens it with the course's name.
    EXPECT_EQ(titleOf(rename.nameDialog()), "New Race");
    EXPECT_EQ(titleOf(rename.conflictDialog()), "Race Names Conflict");
    EXPECT_EQ(titleOf(invalid), "Invalid Names");
    EXPECT_EQ(menu->listDialog().position().x, GeneralRaceMenu::kListX);
    EXPECT_EQ(menu->listDialog().position().y, GeneralRaceMenu::kListY);
    EXPECT_EQ(invalid.position().x, 425);
    EXPECT_EQ(invalid.position().y, 25);
    // The list's toggles read "Local" and "Server"; the action bar sits under the list.
    EXPECT_EQ(GlobalMessageDatabase::toAscii(menu->listDialog().toggle(1)->text()), "Local");
    EXPECT_EQ(GlobalMessageDatabase::toAscii(menu->listDialog().toggle(2)->text()), "Server");
    // The bar's top edge must lie below the list's bottom edge, which is the list's y plus its
    // height.
    EXPECT_GT(menu->actionBar().window()->position().y, menu->listDialog().position().y + menu->listDialog().size().y);

    // "Show Names" of the conflict dialog opens the invalid names, their button closes them.
    rename.conflictDialog().show();
    clickOn(rename.conflictDialog().showNames());
    EXPECT_TRUE(hudtest::isShown(invalid));
    {
        StdoutLines quiet;
        clickOn(*invalid.cancel());
    }
    EXPECT_FALSE(hudtest::isShown(invalid));

    {
        StdoutLines quiet;
        // The menu goes here, and its dialogs must leave the window manager with it. From now on
        // the stored pointers serve as lookup keys alone, so the loop below prints no titles,
        // unlike the first one.
        setup->dropMenu();
    }
    for (const Frost::FrameWindow* w : dialogs)
        EXPECT_FALSE(hudtest::isRegistered(w));
}
