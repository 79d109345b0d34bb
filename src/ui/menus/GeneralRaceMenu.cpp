/*
 * Runs the course menu: a list dialog of local or server courses, a bar of four actions under it,
 * and the selection both work on. A chosen row leads through rowCourses_ to a library index,
 * selectCourse() stores that index with the course's name, and setContext() turns the kind of
 * course into the actions on the bar. Rows and rowCourses_ are cleared and refilled together, as
 * one is meaningless without the other. Library indexes can shift, so selectedLocalCourse() and
 * selectionIsServerCourse() check the stored index against the stored name. A successful rename
 * arrives as a message and starts the upload.
 */
#include "ui/menus/GeneralRaceMenu.h"

#include "utils/Log.h"

#include "data/CourseIO.h"
#include "net/NetClient.h"
#include "ui/menus/ButtonMarkerManager.h"
#include "ui/menus/HighscoreListHUD.h"
#include "ui/menus/RaceMenuServices.h"
#include "ui/menus/RenameCourse.h"

#include "services/GlobalMessageDatabase.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/WindowManager.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

void sayRaceMenu(const std::string& line)
{
    logOutput(LOG_PROGRESS, "%s\n", line.c_str());
    std::fflush(stdout);
}

// The action slots by course kind (rows) for the overview and the drop point.
constexpr int kOverviewActions[4][4] = {{0, 0, 0, 0}, {4, 0, 0, 5}, {2, 6, 7, 5}, {3, 6, 7, 5}};
// The numbers are those of CourseActionBar::caption(): {1, 3, 7, 5} reads Ride, Upload, Delete,
// Hide Highscores.
constexpr int kDropPointActions[4][4] = {{0, 0, 0, 0}, {4, 0, 0, 5}, {1, 0, 7, 5}, {1, 3, 7, 5}};

constexpr int kBarGap = 4;
// The list dialog's "Ok" button alone, under a row of two toggles.
constexpr int kListButtons = 1;
constexpr int kListToggles = 2;

CourseIO* library()
{
    return CourseIO::instance();
}

std::string rowText(const Course& course, bool withType)
{
    return withType ? course.course_name + " " + course.getCourseTypeName() : course.course_name;
}

} // namespace

GeneralRaceMenu::GeneralRaceMenu() : GeneralRaceMenu(hubMessageQueue()) {}

GeneralRaceMenu::GeneralRaceMenu(MessageQueue& queue) : EditorBase(queue)
{
    build(&queue);
}

void GeneralRaceMenu::build(MessageQueue* queue)
{
    mode_ = kOverviewMode;
    // The rename dialog gets the same queue as the base class; onMessage() handles the MsgRC_Done
    // that ends a rename.
    pRenameCourse_ = std::make_unique<RenameCourse>(queue);

    pListDialog_ = std::make_unique<Frost::MasterListBox>();
    pListDialog_->setWidth(kListWidth);
    pListDialog_->build(kListButtons, kListToggles);
    pListDialog_->setToggleCaptions("Local", "Server", "");
    // "Top 10" and "Latest" name buttons the one-button layout does not place.
    pListDialog_->setCaptions(GlobalMessageDatabase::toUnicode("Course Overview"),
                              GlobalMessageDatabase::toUnicode("All"), GlobalMessageDatabase::toUnicode("Top 10"),
                              GlobalMessageDatabase::toUnicode("Latest"));
    pListDialog_->selectionConfirmed.connect(this, &GeneralRaceMenu::onAllPressed);
    pListDialog_->reloadClicked.connect(this, &GeneralRaceMenu::showTopCourses);
    pListDialog_->selectionChanged.connect(this, &GeneralRaceMenu::onCourseSelected);
    pListDialog_->toggle1Clicked.connect(this, &GeneralRaceMenu::onLocalToggle);
    pListDialog_->toggle2Clicked.connect(this, &GeneralRaceMenu::onServerToggle);
    // The window manager is given a plain pointer while this menu keeps the ownership, so the
    // destructor has to take the window out again.
    Frost::WindowManager::instance()->addWindow(pListDialog_.get());
    // Right of the highscore list (at 15, 20, 300 wide), so that both can be read at once.
    pListDialog_->setPosition(Frost::Vector2(kListX, kListY));

    pActionBar_ = std::make_unique<CourseActionBar>();
    pActionBar_->build();
    pActionBar_->pressed[0].connect(this, &GeneralRaceMenu::onActionButton1);
    pActionBar_->pressed[1].connect(this, &GeneralRaceMenu::onActionButton2);
    pActionBar_->pressed[2].connect(this, &GeneralRaceMenu::onActionButton3);
    pActionBar_->pressed[3].connect(this, &GeneralRaceMenu::onActionButton4);
    // Worked out once from the list's place and height, so the list has to be built and positioned
    // before. A list at y 100 that is 300 high puts the bar at 404.
    const Frost::Vector2 at = pListDialog_->position();
    pActionBar_->setPosition(static_cast<int>(at.x), static_cast<int>(at.y + pListDialog_->size().y) + kBarGap);
    pActionBar_->hide();
}

GeneralRaceMenu::~GeneralRaceMenu()
{
    sayRaceMenu("~GereralRaceMenu start");
    pActionBar_.reset();
    // The dialog leaves the window manager before it is destroyed; the other way round the manager
    // would be left with a dangling pointer.
    if (pListDialog_)
        Frost::WindowManager::instance()->removeWindow(pListDialog_.get());
    pListDialog_.reset();
    pRenameCourse_.reset();
    pMarkerManager_ = nullptr;
    pDropPointMenu_ = nullptr;
    sayRaceMenu("~GeneralRaceMenu end");
}

// ---- messages ----

void GeneralRaceMenu::onMessage(GSMessage& message)
{
    // The type test has to come before the cast below, which checks nothing itself.
    if (!message.is<MsgRC_Done>())
        return;
    const auto& done = static_cast<MsgRC_Done&>(message);
    // A rename that did not succeed uploads nothing, nor does one that ends when the menu is in
    // neither of these two modes.
    if (!done.success || (mode_ != kOverviewMode && mode_ != kDropPointMode))
        return;
    // The renamed course is the selected one under its new name.
    Course* course = library() ? library()->getCourse(selectedCourse_) : nullptr;
    if (!course) {
        sayRaceMenu("GeneralRaceMenu: the renamed course is gone, nothing uploaded");
        return;
    }
    // Without the new name selectedLocalCourse() would find a mismatch and treat the selection as
    // stale.
    selectedName_ = course->course_name;
    // Types 5 and 6 are those that doAction() sends to the rename dialog instead of uploading. As
    // 3 and 4 the course goes straight to the net client at its next upload.
    if (course->getCourseType() == 6)
        course->setCourseType(4);
    else if (course->getCourseType() == 5)
        course->setCourseType(3);
    if (NetClient* net = raceMenuServices().netClient())
        net->startUploadCourse(selectedCourse_);
}

// ---- selection ----

void GeneralRaceMenu::setContext(int type)
{
    contextType_ = type;
    // The range test also guards the table index: a type outside it is remembered, but the actions
    // stay as they were. In kOverviewMode type 2 copies {2, 6, 7, 5}, so the bar reads Sync
    // Highscores, Show Highscores, Delete, Hide Highscores. In a mode without a table only
    // kNoCourse changes the actions, by clearing them.
    if (type >= kNoCourse && type <= kPrivateCourse) {
        const int(*table)[4] = nullptr;
        if (mode_ == kOverviewMode)
            table = kOverviewActions;
        else if (mode_ == kDropPointMode)
            table = kDropPointActions;
        else if (type == kNoCourse)
            actions_.fill(kNoAction);
        if (table)
            std::copy(table[type], table[type] + 4, actions_.begin());
    }
    if (pActionBar_)
        pActionBar_->setActions(actions_);
}

void GeneralRaceMenu::selectCourse(int index, bool fromServer)
{
    selectedCourse_ = index;
    // Cleared before the lookup, so that a failed one leaves an empty name and not that of the
    // course selected before.
    selectedName_.clear();
    if (index == -1 || !library())
        return;
    if (fromServer) {
        // A server index out of range throws, while the local lookup below answers with null; both
        // end with the empty name.
        try {
            selectedName_ = library()->getServerCourse(index)->course_name;
        } catch (const std::out_of_range&) {
            // A course check may have emptied the server list meanwhile: no name.
        }
    } else if (Course* course = library()->getCourse(index)) {
        selectedName_ = course->course_name;
    }
}

void GeneralRaceMenu::selectCourseByName(const std::string& name, bool fromServer)
{
    selectedName_ = name;
    if (name.empty()) {
        selectedCourse_ = -1;
        return;
    }
    // A server course is kept by name alone, with index -1; only a local name is looked up in the
    // library.
    selectedCourse_ = fromServer || !library() ? -1 : library()->findCourseIndex(name);
}

bool GeneralRaceMenu::getSelection(int& index, std::string& name, bool& isServer) const
{
    index = selectedCourse_;
    name = selectedName_;
    isServer = contextType_ == kServerCourse;
    // The result repeats isServer and does not tell whether a course is selected at all.
    return isServer;
}

void GeneralRaceMenu::clearSelection()
{
    selectCourse(-1, false);
    setContext(kNoCourse);
}

// The index alone is not enough. With courses A, B and C and B selected as 1, deleting B moves C
// to 1; the names then differ and the result is null. Callers therefore have to test the result
// before they use it.
Course* GeneralRaceMenu::selectedLocalCourse() const
{
    Course* course = library() && selectedCourse_ >= 0 ? library()->getCourse(selectedCourse_) : nullptr;
    return course && course->course_name == selectedName_ ? course : nullptr;
}

bool GeneralRaceMenu::selectionIsServerCourse() const
{
    // Negative indexes are sorted out here; one past the end of a server list that has shrunk
    // meanwhile ends in the catch below, also as "no".
    if (!library() || selectedCourse_ < 0)
        return false;
    try {
        return library()->getServerCourse(selectedCourse_)->course_name == selectedName_;
    } catch (const std::out_of_range&) {
        return false;
    }
}

// ---- lists ----

void GeneralRaceMenu::fillRows(bool fromServer, bool withType)
{
    if (!library())
        return;
    // Works on a snapshot, so the row count and the indexes stay consistent during the loop even
    // if the library's own list changes.
    const std::vector<CourseIO::CoursePtr> courses =
        fromServer ? library()->serverCoursesSnapshot() : library()->localCoursesSnapshot();
    for (std::size_t i = 0; i < courses.size(); ++i) {
        pListDialog_->addItem(rowText(*courses[i], withType));
        // Each row gets its entry in the same step, which keeps row n and rowCourses_[n] on the
        // same course. Nothing is cleared here; that is left to the caller.
        rowCourses_.push_back(static_cast<int>(i));
    }
}

void GeneralRaceMenu::showAllCourses()
{
    rowCourses_.clear();
    pListDialog_->clear();
    // listSource_ is 1 for the local courses and 0 for those of the server. Any other value leaves
    // the list empty under its old title.
    if (listSource_ == 1) {
        setListTitle("All Local Courses");
        fillRows(false, true);
    } else if (listSource_ == 0) {
        setListTitle("Top Server Courses");
        fillRows(true, true);
    }
}

void GeneralRaceMenu::showLatestCourses()
{
    rowCourses_.clear();
    pListDialog_->clear();
    if (listSource_ == 1) {
        setListTitle("Latest Local Courses");
        fillRows(false, false);
    } else if (listSource_ == 0) {
        setListTitle("Top Server Courses");
        fillRows(true, true);
        setListTitle("Latest Local Courses");
        fillRows(false, false);
    }
}

void GeneralRaceMenu::showTopCourses()
{
    rowCourses_.clear();
    pListDialog_->clear();
    const bool fromServer = listSource_ == 0;
    if (listSource_ != 0 && listSource_ != 1)
        return;
    setListTitle(fromServer ? "Top Server Courses" : "Top Local Courses");
    if (!library())
        return;
    const std::vector<CourseIO::CoursePtr> courses =
        fromServer ? library()->serverCoursesSnapshot() : library()->localCoursesSnapshot();
    // A "top ten" keeps the highest ratings, highest first; among equal ratings the course
    // added to the library later (the newer one) comes first.
    std::vector<int> ranked;
    ranked.reserve(courses.size());
    for (std::size_t i = 0; i < courses.size(); ++i) {
        // Null entries are dropped before the sort, because the comparison and rowText()
        // dereference the courses unchecked.
        if (!courses[i]) {
            sayRaceMenu("showCoursesTopNum::Index out of range");
            continue;
        }
        ranked.push_back(static_cast<int>(i));
    }
    // Ratings 5, 8, 8, 3 at the indexes 0 to 3 come out as 2, 1, 0, 3. Indexes are unique, so no
    // two entries tie and the order is fully determined.
    const auto higher = [&courses](int a, int b) {
        const int ra = courses[static_cast<std::size_t>(a)]->rating;
        const int rb = courses[static_cast<std::size_t>(b)]->rating;
        return ra != rb ? ra > rb : a > b;
    };
    // With fewer courses than kTopCount all are kept; a sort end beyond the vector would be
    // undefined behaviour.
    const std::size_t keep = std::min<std::size_t>(ranked.size(), kTopCount);
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(keep), ranked.end(), higher);
    ranked.resize(keep);
    // Here row and library index differ: in the example above a click on row 0 has to select
    // course 2.
    rowCourses_ = ranked;
    for (int i : rowCourses_)
        pListDialog_->addItem(rowText(*courses[static_cast<std::size_t>(i)], true));
}

void GeneralRaceMenu::showOverview()
{
    // Falls back to the local list whatever was shown before. deleteSelected() also relies on this
    // call to rebuild rowCourses_ after the indexes have shifted.
    listSource_ = 1;
    showAllCourses();
    pListDialog_->show(); // raises it to the front
}

void GeneralRaceMenu::onLocalToggle()
{
    listSource_ = 1;
    showAllCourses();
}

void GeneralRaceMenu::onServerToggle()
{
    listSource_ = 0;
    showAllCourses();
}

void GeneralRaceMenu::onCourseSelected(int row)
{
    // Covers a negative row as well as one beyond the current list.
    if (row < 0 || row >= static_cast<int>(rowCourses_.size()))
        return;
    const int index = rowCourses_[static_cast<std::size_t>(row)];
    // Outside the overview a click on a row leaves the selection alone.
    if (mode_ != kOverviewMode || !library())
        return;
    if (listSource_ == 1) {
        // The shared pointer keeps the course alive until the flag is read, even if the library
        // drops it meanwhile.
        const CourseIO::CoursePtr course = library()->getCourseShared(index);
        if (!course) {
            sayRaceMenu(" Failed Loading Course From COurseIO " + std::to_string(index));
            return;
        }
        // An upload's worker sets or clears the public flag under the library's lock.
        const bool isPublic = library()->useCourse(course, [](Course& c) { return c.isPublic(); });
        selectCourse(index, false);
        setContext(isPublic ? kPublicCourse : kPrivateCourse);
    } else if (listSource_ == 0) {
        selectCourse(index, true);
        setContext(kServerCourse);
    }
}

void GeneralRaceMenu::setListTitle(const std::string& title)
{
    pListDialog_->setText(GlobalMessageDatabase::toUnicode(title));
}

void GeneralRaceMenu::setListToggles(bool server)
{
    pListDialog_->setToggleStates(true, server, false);
}

// ---- windows ----

void GeneralRaceMenu::raiseWindows()
{
    // The scores are raised first, so that the list dialog ends up in front where the two overlap.
    // A hidden score window is left as it is.
    if (HighscoreListHUD* scores = raceMenuServices().highscoreList())
        if (scores->isVisible())
            scores->bringToFront();
    pListDialog_->bringToFront();
}

void GeneralRaceMenu::hideHighscores()
{
    if (HighscoreListHUD* scores = raceMenuServices().highscoreList())
        scores->hide();
    sayRaceMenu(" Who the hell is calling me");
}

void GeneralRaceMenu::hideList()
{
    sayRaceMenu(" Who is calling me ");
    pListDialog_->hide();
}

void GeneralRaceMenu::showActionBar()
{
    // Handed over again before the bar appears, so that it opens with the current actions.
    pActionBar_->setActions(actions_);
    pActionBar_->show();
    if (Frost::FrameWindow* bar = pActionBar_->window())
        bar->bringToFront();
}

void GeneralRaceMenu::hideActionBar()
{
    pActionBar_->hide();
}
