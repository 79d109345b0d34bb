// The actions of the course overview menu, each on the selected course.
#include "ui/menus/GeneralRaceMenu.h"

#include "utils/Log.h"

#include "data/CourseIO.h"
#include "net/NetClient.h"
#include "ui/menus/ButtonMarkerManager.h"
#include "ui/menus/HighscoreListHUD.h"
#include "ui/menus/RaceMenuServices.h"
#include "ui/menus/RenameCourse.h"

#include <cstdio>

namespace {

constexpr float kHighscoreWidth = 300.0f;
constexpr float kHighscoreHeight = 350.0f;

void sayRaceAction(const std::string& line)
{
    logOutput(LOG_PROGRESS, "%s\n", line.c_str());
    std::fflush(stdout);
}

// Only writes the log entry; the caller still has to return. Number, index and name together show
// whether the index was lost or leads to another course.
void staleSelection(int action, int index, const std::string& name)
{
    logOutput(LOG_WARNING, "GeneralRaceMenu: action %d skipped, no course %d named \"%s\"\n", action, index,
              name.c_str());
    std::fflush(stdout);
}

} // namespace

// Sorts out by mode and selection whether an action may run, then runs it or hands it to a helper.
// A number without a case does nothing.
void GeneralRaceMenu::doAction(int action)
{
    CourseIO* courses = CourseIO::instance();
    // ride(), download() and deleteSelected() use the library unchecked and rely on this test.
    if (!courses)
        return;
    const bool overview = mode_ == kOverviewMode;
    const bool dropPoint = mode_ == kDropPointMode;
    // May be null; the actions that need the net then do nothing.
    NetClient* net = raceMenuServices().netClient();

    // An action on a course needs the selection to still name that course: after a delete or
    // a course check the index may be -1 or lead to another course.
    switch (action) {
    case kRide:
        if (dropPoint)
            ride();
        return;
    case kSyncHighscores:
        if (!overview)
            return;
        if (!selectedLocalCourse()) {
            staleSelection(action, selectedCourse_, selectedName_);
            return;
        }
        if (net)
            net->startSyncHighscore(selectedCourse_);
        return;
    case kUpload: {
        Course* course = selectedLocalCourse();
        if (!course) {
            staleSelection(action, selectedCourse_, selectedName_);
            return;
        }
        // Types 5 and 6 need a new name first. Their upload is started by onMessage() once the
        // rename has succeeded, so nothing is sent here.
        if (course->getCourseType() == 5 || course->getCourseType() == 6)
            pRenameCourse_->startByIndex(selectedCourse_);
        else if (net)
            net->startUploadCourse(selectedCourse_);
        return;
    }
    case kDownload:
        if (overview)
            download();
        return;
    case kHideHighscores:
        // Needs no selection, so the scores can be hidden even after their course has gone.
        if (HighscoreListHUD* scores = raceMenuServices().highscoreList())
            scores->hide();
        return;
    case kShowHighscores:
        showHighscores();
        return;
    case kDelete:
        if (overview || dropPoint)
            deleteSelected();
        return;
    default:
        return;
    }
}

void GeneralRaceMenu::ride()
{
    CourseIO& courses = *CourseIO::instance();
    // Looked up by name, so a shifted index cannot lead to the wrong course.
    Course* course = courses.findCourse(selectedName_);
    if (!course) {
        sayRaceAction("Warning: Course not Found " + selectedName_);
        return;
    }
    const int count = courses.getNumLocalCourses();
    // Takes every local course out of the world first, so that nothing of an earlier ride stays
    // beside the chosen one.
    for (int i = 0; i < count; ++i)
        courses.removeCourseFromWorld(i);
    switch (course->getChallengeCategory()) {
    case 1:
        course->addToWorld();
        course->disableBeams(0);
        course->enableBeams(1);
        break;
    case 2:
        course->addToWorld();
        // Buoys count from 0: with six of them this passes 5, the last one.
        course->enableBeams(course->buoys.getNumBuoys() - 1);
        break;
    case 3:
        // Unlike the other categories, this one places the start buoys and links the buoys of all
        // local courses before the chosen course is added.
        courses.placeStartBuoys();
        for (int i = 0; i < count; ++i)
            courses.linkCourseBuoys(i);
        course->addToWorld();
        course->disableBeams(0);
        break;
    default:
        break; // a free ride puts nothing into the world
    }
    selectedName_ = course->course_name;
    raceMenuServices().setRiderCourseName(selectedName_);
}

void GeneralRaceMenu::download()
{
    // The download below goes by index, so the index must still lead to the course whose name is
    // queued.
    if (!selectionIsServerCourse()) {
        staleSelection(kDownload, selectedCourse_, selectedName_);
        return;
    }
    if (pMarkerManager_)
        pMarkerManager_->deselectMarker();
    // Queued before the transfer is started, so the name is already waiting when the course
    // arrives.
    CourseIO::instance()->queueCourseToLoad(selectedName_);
    sayRaceAction(" GRM_DOWNLOAD_RACE: course_num_" + std::to_string(selectedCourse_));
    if (NetClient* net = raceMenuServices().netClient())
        net->startDownloadCourse(selectedCourse_);
}

void GeneralRaceMenu::showHighscores()
{
    if (!selectedLocalCourse()) {
        staleSelection(kShowHighscores, selectedCourse_, selectedName_);
        return;
    }
    HighscoreListHUD* scores = raceMenuServices().highscoreList();
    if (!scores)
        return;
    // Size and rows are set before the window is shown, so the scores of the previous course do
    // not flash up.
    scores->setSize(Frost::Vector2(kHighscoreWidth, kHighscoreHeight));
    scores->showCourseHighscores(selectedCourse_, kHighscoreRow);
    scores->show();
}

void GeneralRaceMenu::deleteSelected()
{
    // Deleting goes by index and removes files, so a stale index would cost the player another
    // course.
    if (!selectedLocalCourse()) {
        staleSelection(kDelete, selectedCourse_, selectedName_);
        return;
    }
    // Taken before the marker is deselected, so that no change of the selection on the way can
    // alter which course is deleted.
    const int index = selectedCourse_;
    if (mode_ == kOverviewMode && pMarkerManager_)
        pMarkerManager_->deselectMarker();
    CourseIO::instance()->deleteCourseFiles(index);
    // The index now belongs to the next course, or to none.
    clearSelection();
    // The courses behind the deleted one have new indexes, so the rows have to be filled again.
    if (mode_ == kOverviewMode)
        showOverview();
}
