// The challenge browser's list: the sort indices, the filter and the rows.
#include "ui/screens/ChallengeBrowser.h"

#include "utils/Log.h"

#include "data/Course.h"
#include "data/CourseIO.h"
#include "ui/screens/ScreenSupport.h"

#include "frostgui/core/CheckBox.h"
#include "frostgui/core/ListControl.h"

#include <cstdio>
#include <sstream>

using screens::screenText;

namespace {

constexpr std::size_t kNumberCell = 10;
constexpr std::size_t kPlayerCell = 15;

void sayList(const char* line)
{
    logOutput(LOG_PROGRESS, "%s\n", line);
    std::fflush(stdout);
}

std::string cutList(const std::string& text, std::size_t length)
{
    return text.substr(0, length);
}

bool isServerCode(int code)
{
    return code < 0;
}

} // namespace

std::vector<std::string> ChallengeBrowser::rowCells(const Course& course)
{
    std::ostringstream height;
    height << course.height_diff;
    return {
        screenText(cutList(std::to_string(course.course_id), kNumberCell)),
        screenText(cutList(height.str(), kNumberCell)),
        screenText(cutList(course.best_playername, kPlayerCell)),
        screenText(cutList(challengeTimeText(course.best_time), kNumberCell)),
        screenText(cutList(std::to_string(course.total_runs), kNumberCell)),
    };
}

ChallengeBrowser::CoursePtr ChallengeBrowser::courseOf(int code) const
{
    CourseIO* courses = services_->courses();
    if (!courses)
        return nullptr;
    if (!isServerCode(code))
        return courses->getCourseShared(code);
    // A worker thread may replace or shorten the server list at any time: the handle is taken
    // from one copy of the list and keeps its course alive.
    const std::vector<CoursePtr> server = courses->serverCoursesSnapshot();
    const auto i = static_cast<std::size_t>(~code);
    return i < server.size() ? server[i] : nullptr;
}

ChallengeBrowser::CoursePtr ChallengeBrowser::selectedCourse(int& code) const
{
    if (!pMultiBrowserHUD_)
        return nullptr;
    const int row = pMultiBrowserHUD_->getListToolBox()->pListControl_->selectedIndex();
    if (row < 0 || static_cast<std::size_t>(row) >= rowCodes_.size())
        return nullptr;
    code = rowCodes_[static_cast<std::size_t>(row)];
    return courseOf(code);
}

void ChallengeBrowser::readLocked(const CoursePtr& course, const std::function<void(Course&)>& read) const
{
    CourseIO* courses = services_->courses();
    if (course && courses)
        courses->useCourse(course, read);
}

void ChallengeBrowser::clearIndices()
{
    byPlayer_.clear();
    byRuns_.clear();
    byHeight_.clear();
    byTime_.clear();
    byId_.clear();
    localCells_.clear();
    serverCells_.clear();
}

std::vector<std::string>* ChallengeBrowser::cellsOf(int code)
{
    std::vector<std::vector<std::string>>& cells = isServerCode(code) ? serverCells_ : localCells_;
    const auto i = static_cast<std::size_t>(isServerCode(code) ? ~code : code);
    return i < cells.size() ? &cells[i] : nullptr;
}

void ChallengeBrowser::indexCourse(const Course& course, int code)
{
    // A multimap keeps equal keys in insertion order: local courses before server ones, each in
    // library order.
    byPlayer_.emplace(course.best_playername, code);
    byRuns_.emplace(-course.total_runs, code);
    byHeight_.emplace(static_cast<int>(-course.height_diff), code);
    byTime_.emplace(course.best_time, code);
    byId_.emplace(-course.course_id, code);
    // The cells are taken now, with the keys: a row never shows figures other than those it was
    // sorted by, and a sort never reads the courses again.
    if (std::vector<std::string>* cells = cellsOf(code))
        *cells = rowCells(course);
}

void ChallengeBrowser::indexCourses()
{
    CourseIO* courses = services_->courses();
    if (!courses)
        return;
    const std::vector<CoursePtr> local = courses->localCoursesSnapshot();
    localCells_.assign(local.size(), {});
    for (std::size_t i = 0; i < local.size(); ++i) {
        const int code = static_cast<int>(i);
        readLocked(local[i], [this, code](Course& course) { indexCourse(course, code); });
    }
    const std::vector<CoursePtr> server = courses->serverCoursesSnapshot();
    serverCells_.assign(server.size(), {});
    for (std::size_t i = 0; i < server.size(); ++i) {
        const int code = ~static_cast<int>(i);
        readLocked(server[i], [this, code](Course& course) { indexCourse(course, code); });
    }
}

void ChallengeBrowser::readFilter()
{
    if (!pMultiBrowserHUD_)
        return;
    IngameCtrlHUDNC& boxes = *pMultiBrowserHUD_->getFilterBox();
    const bool mine = boxes.getCheckBox(0)->isChecked();
    const bool available = boxes.getCheckBox(1)->isChecked();
    if (mine)
        filterMode_ = available ? kAll : kLocalOnly;
    else
        filterMode_ = available ? kServerOnly : kNone;
}

void ChallengeBrowser::clearRows()
{
    if (pMultiBrowserHUD_) {
        pMultiBrowserHUD_->clearList();
        pMultiBrowserHUD_->getListToolBox()->pListControl_->setSelectedIndex(-1);
    }
    rowCodes_.clear();
    clickedRow_ = -1;
    state_ = kIdle;
    evaluate();
}

template <class Index> void ChallengeBrowser::fill(const Index& index)
{
    if (locked_) {
        sayList("LOCKED");
        return;
    }
    clearRows();
    readFilter();
    for (const auto& entry : index)
        addRow(entry.second);
}

// ChallengeBrowser.cpp fills the list too: an optimiser that inlines every use in this file would
// otherwise emit no copy for it to link against.
template void ChallengeBrowser::fill<ChallengeBrowser::NumberIndex>(const NumberIndex&);
template void ChallengeBrowser::fill<ChallengeBrowser::PlayerIndex>(const PlayerIndex&);

void ChallengeBrowser::addRow(int code)
{
    const std::vector<std::string>* cells = cellsOf(code);
    if (!cells || cells->empty() || !pMultiBrowserHUD_)
        return;
    const bool server = isServerCode(code);
    if (filterMode_ == kNone || (filterMode_ == kLocalOnly && server) || (filterMode_ == kServerOnly && !server))
        return;
    MultiListToolBoxHUD& list = *pMultiBrowserHUD_->getListToolBox();
    if (server)
        list.addRow(*cells, 0, 0, kServerRowColour[0], kServerRowColour[1], kServerRowColour[2], kServerRowColour[3]);
    else
        list.addRowPlain(*cells, 0, 0);
    rowCodes_.push_back(code);
}

void ChallengeBrowser::sortById()
{
    fill(byId_);
}

void ChallengeBrowser::sortByHeight()
{
    fill(byHeight_);
}

void ChallengeBrowser::sortByPlayer()
{
    fill(byPlayer_);
}

void ChallengeBrowser::sortByTime()
{
    fill(byTime_);
}

void ChallengeBrowser::sortByRuns()
{
    fill(byRuns_);
}

void ChallengeBrowser::reload()
{
    clearRows();
    clearIndices();
    indexCourses();
    fill(byHeight_);
}

void ChallengeBrowser::onFilterChanged()
{
    // Not refused while an action runs: the list is the player's, and clearing it returns the
    // controls to idle as "Cancel" does. The action's busy mark stays until its result.
    readFilter();
    reload();
}

void ChallengeBrowser::reselectRestoreRow()
{
    if (!pMultiBrowserHUD_ || restoreRow_ == -1)
        return;
    Frost::ListControl& list = *pMultiBrowserHUD_->getListToolBox()->pListControl_;
    list.setSelectedIndex(restoreRow_);
    Frost::ScrollBar& scroll = list.scrollBar();
    scroll.setValue(static_cast<int>(static_cast<float>(scroll.lineStep()) * static_cast<float>(restoreRow_)));
}
