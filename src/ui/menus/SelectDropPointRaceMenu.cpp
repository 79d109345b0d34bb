/*
 * Turns a course picked by index or by name into the race menu's current course, and hides the
 * menu's highscores when a network transfer ends. Both ways of picking record the target here and,
 * once CourseIO has found the course, hand its index to the race menu with a public or private
 * context. A failed lookup is logged and does not reach the menu's course selection. Transfer
 * results arrive as notifier messages and do not touch the recorded target.
 */
#include "ui/menus/SelectDropPointRaceMenu.h"

#include "utils/Log.h"

#include "data/CourseIO.h"
#include "net/NetMessages.h"
#include "ui/menus/GeneralRaceMenu.h"
#include "ui/menus/RaceMenuServices.h"

#include <cstdio>

namespace {

void sayDropPoint(const std::string& line)
{
    logOutput(LOG_PROGRESS, "%s\n", line.c_str());
    std::fflush(stdout);
}

const char* const kDropSelectionError = "Error Selecting Course in Select Drop Point: TargetChallengeNumber == -1 ";
// The network client's code for a transfer that ended without one of the others.
constexpr int kTransferEnded = 9;

} // namespace

SelectDropPointRaceMenu::SelectDropPointRaceMenu() : SelectDropPointRaceMenu(hubMessageQueue()) {}

SelectDropPointRaceMenu::SelectDropPointRaceMenu(MessageQueue& queue) : EditorBase(queue) {}

SelectDropPointRaceMenu::~SelectDropPointRaceMenu()
{
    sayDropPoint("~SelectDropPointRaceMenu start");
    sayDropPoint("~SelectDropPointRaceMenu end");
}

void SelectDropPointRaceMenu::selectCourseByIndex(int courseIndex)
{
    targetCourse_ = courseIndex;
    CourseIO* courses = CourseIO::instance();
    // A negative index skips getCourse() and takes the same error path as a course that is not
    // found. targetCourse_ holds the rejected index by then, while targetName_ keeps its earlier
    // value.
    Course* course = courses && courseIndex >= 0 ? courses->getCourse(courseIndex) : nullptr;
    if (!course) {
        sayDropPoint(kDropSelectionError);
        return;
    }
    targetName_ = course->course_name;
    GeneralRaceMenu* menu = courses->getRaceMenu();
    if (!menu)
        return;
    menu->setDropPointMenu(this);
    menu->selectCourse(courseIndex, false);
    menu->setContext(course->isPublic() ? GeneralRaceMenu::kPublicCourse : GeneralRaceMenu::kPrivateCourse);
}

void SelectDropPointRaceMenu::selectCourseByName(const std::string& name, int, int)
{
    CourseIO* courses = CourseIO::instance();
    GeneralRaceMenu* menu = courses ? courses->getRaceMenu() : nullptr;
    if (menu) {
        // Registration and mode come before the lookup, so they stay in force even when the name
        // is not found.
        menu->setDropPointMenu(this);
        menu->setMode(GeneralRaceMenu::kDropPointMode);
    }
    targetName_ = name;
    // Without CourseIO the index is -1, which keeps the next line from calling getCourse().
    targetCourse_ = courses ? courses->findCourseIndex(name) : -1;
    Course* course = courses && targetCourse_ >= 0 ? courses->getCourse(targetCourse_) : nullptr;
    if (!course) {
        sayDropPoint(kDropSelectionError);
        return;
    }
    if (!menu)
        return;
    menu->selectCourse(targetCourse_, false);
    if (course->isPublic()) {
        for (int i = 0; i < 4; ++i)
            sayDropPoint(" Course is public ");
        menu->setContext(GeneralRaceMenu::kPublicCourse);
    } else {
        menu->setContext(GeneralRaceMenu::kPrivateCourse);
        course->dump();
    }
}

void SelectDropPointRaceMenu::onMessage(GSMessage& message)
{
    if (!message.is<MsgNET_Notifier>())
        return;
    const int code = static_cast<MsgNET_Notifier&>(message).value_;
    // A notifier with a value outside these four leaves the highscores as they are.
    if (code != MsgNET_Notifier::kDownloadCancelled && code != MsgNET_Notifier::kUploadCancelled &&
        code != MsgNET_Notifier::kDownloadFinished && code != kTransferEnded)
        return;
    CourseIO* courses = CourseIO::instance();
    if (GeneralRaceMenu* menu = courses ? courses->getRaceMenu() : nullptr)
        menu->hideHighscores();
}
