/*
 * Keeps the clickable course markers of the map and the box that shows the course counts.
 * addCourseMarkers turns the server and local courses into markers, moveCourseMarkers projects
 * their places again, and a click passes through onMarkerClicked to the race menu. Two lists must
 * stay in step by index: the markers and the world places of the course markers. Markers and box
 * are owned here but also registered with the window manager, so they have to leave it before they
 * are deleted. When a download finishes, onMessage loads the course and takes it off the server
 * list.
 */
#include "ui/menus/ButtonMarkerManager.h"

#include "utils/Log.h"

#include "data/CourseIO.h"
#include "net/NetClient.h"
#include "net/NetMessages.h"
#include "services/GlobalMessageDatabase.h"
#include "ui/menus/GeneralRaceMenu.h"
#include "ui/menus/RaceMenuServices.h"
#include "ui/widgets/QbButtonMarker.h"
#include "ui/widgets/QbMsgBoxHUD.h"

#include "frostgui/core/WindowManager.h"

#include <cstdio>

using namespace Frost;

namespace {

void say(const std::string& line)
{
    logOutput(LOG_PROGRESS, "%s\n", line.c_str());
    std::fflush(stdout);
}

std::string unicode(const std::string& text)
{
    return GlobalMessageDatabase::toUnicode(text);
}

// Null when there is no CourseIO or it has no race menu, so callers test the result.
GeneralRaceMenu* raceMenu()
{
    CourseIO* courses = CourseIO::instance();
    return courses ? courses->getRaceMenu() : nullptr;
}

// Takes the position from elements 12 to 14 of the first buoy's matrix, its translation part. The
// course needs at least one buoy, which addCourseMarkers checks first.
Point3D startBuoy(const Course& course)
{
    const Matrix4 m = course.getBuoyMatrix(0);
    return Point3D(m[12], m[13], m[14]);
}

} // namespace

ButtonMarkerManager::ButtonMarkerManager() : ButtonMarkerManager(hubMessageQueue()) {}

ButtonMarkerManager::ButtonMarkerManager(MessageQueue& queue) : EditorBase(queue)
{
    build();
}

void ButtonMarkerManager::build()
{
    selectedMarker_ = -1;
    active_ = false;
    pMsgBox_ = std::make_unique<QbMsgBoxHUD>(kMsgBoxStyle);
    pMsgBox_->button->setText(unicode("Update "));
    pMsgBox_->upperText->setText(unicode("Server Courses"));
    pMsgBox_->lowerText->setText(unicode("Local Courses"));
    pMsgBox_->buttonPressed.connect(this, &ButtonMarkerManager::onUpdatePressed);
    pMsgBox_->setPosition(Vector2(3, 47));
    // The window manager gets a plain pointer while pMsgBox_ keeps the ownership, which is why the
    // destructor removes the box before resetting it.
    WindowManager::instance()->addWindow(pMsgBox_.get());
}

ButtonMarkerManager::~ButtonMarkerManager()
{
    say("~ButtonMarkerManager start");
    WindowManager::instance()->removeWindow(pMsgBox_.get());
    pMsgBox_.reset();
    say("~ButtonMarkerManager end");
    // The markers go too, each off the window manager first.
    removeMarkers(false);
}

void ButtonMarkerManager::onUpdatePressed()
{
    if (NetClient* net = raceMenuServices().netClient())
        net->startCheckCourses();
}

// Any index out of range gives null, including the -1 that stands for no selection. Callers can
// therefore pass selectedMarker_ straight in and test the pointer.
QbButtonMarker* ButtonMarkerManager::getMarker(int index) const
{
    return index >= 0 && index < getMarkerCount() ? markers_[static_cast<std::size_t>(index)] : nullptr;
}

// ---- for the map ----

int ButtonMarkerManager::addCourseMarkers(const Projection& project)
{
    // Server courses are added before local ones, and the result counts the markers added by this
    // call, not all that exist.
    CourseIO* courses = CourseIO::instance();
    if (!courses)
        return 0;
    int added = 0;
    const auto addAll = [&](const std::vector<CourseIO::CoursePtr>& list, int green) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Course& course = *list[i];
            if (course.buoys.getNumBuoys() == 0)
                continue;
            MarkerRecord record;
            record.name = course.course_name;
            record.green = green;
            // The id is the position in the course's own list, not the marker's index. If the
            // second of three courses has no buoys, the ids are 0 and 2 while the markers take two
            // consecutive indexes.
            record.id = static_cast<int>(i);
            const Point3D world = startBuoy(course);
            // Without a projection the marker keeps the record's initial position.
            if (project)
                project(world, record.x, record.y);
            addMarker(record);
            // Brings the places up to the number of markers, so the last place belongs to the
            // marker just added. If two markers came earlier straight from addMarker, the list
            // grows to 3 and the place goes into element 2.
            courseMarkerPlaces_.resize(markers_.size());
            courseMarkerPlaces_.back() = world;
            ++added;
        }
    };
    addAll(courses->serverCoursesSnapshot(), kServerKind);
    addAll(courses->localCoursesSnapshot(), kLocalKind);
    return added;
}

void ButtonMarkerManager::moveCourseMarkers(const Projection& project)
{
    if (!project)
        return;
    // Both bounds are needed, as markers added later through addMarker have no place here and are
    // left alone. moveMarker also skips markers that are not selected.
    for (std::size_t i = 0; i < courseMarkerPlaces_.size() && i < markers_.size(); ++i) {
        int x = 0, y = 0;
        project(courseMarkerPlaces_[i], x, y);
        moveMarker(static_cast<int>(i), x, y);
    }
}

// ---- markers ----

int ButtonMarkerManager::addMarker(const MarkerRecord& record)
{
    auto* marker = new QbButtonMarker();
    // Taken before push_back, so the number given to the marker equals its position in markers_.
    const int index = getMarkerCount();
    marker->setGreenLook(record.green != 0);
    marker->build(record.name, index);
    marker->setPosition(record.x, record.y);
    marker->setId(record.id);
    marker->activated.connect(this, &ButtonMarkerManager::onMarkerClicked);
    WindowManager::instance()->addWindow(marker);
    // The name window is registered separately from its marker, so removeMarkers has to take it
    // off separately too.
    WindowManager::instance()->addWindow(marker->infoWindow());
    markers_.push_back(marker);
    return index;
}

void ButtonMarkerManager::moveMarker(int index, int x, int y)
{
    // Only an index past the end is logged. A negative one falls through to getMarker, which
    // returns null, and is ignored quietly.
    if (index >= getMarkerCount()) {
        say("Warning: More Markers than Button Markers " + std::to_string(index));
        return;
    }
    QbButtonMarker* marker = getMarker(index);
    if (!marker || !marker->isSelected())
        return;
    marker->setPosition(x, y);
    marker->bringToFront();
    // Raised after the marker, so that the name window ends up above it.
    marker->infoWindow()->bringToFront();
}

// Records the selection and hides the other name windows first, which happens even when there is
// no race menu. The kind then decides whether courseNumber is looked up among the server or the
// local courses.
void ButtonMarkerManager::onMarkerClicked(int markerIndex, int kind, int courseNumber)
{
    selectedMarker_ = markerIndex;
    for (int i = 0; i < getMarkerCount(); ++i)
        if (i != markerIndex)
            markers_[static_cast<std::size_t>(i)]->infoWindow()->hide();
    GeneralRaceMenu* menu = raceMenu();
    CourseIO* courses = CourseIO::instance();
    if (!menu || !courses)
        return;
    if (kind == kServerKind) {
        menu->selectCourse(courseNumber, true);
        menu->setContext(GeneralRaceMenu::kServerCourse);
    } else if (kind == kLocalKind) {
        menu->selectCourse(courseNumber, false);
        const Course* course = courses->getCourse(courseNumber);
        // A course that cannot be found is treated as private.
        menu->setContext(course && course->isPublic() ? GeneralRaceMenu::kPublicCourse
                                                      : GeneralRaceMenu::kPrivateCourse);
    }
}

void ButtonMarkerManager::selectMarker(int index)
{
    // The qualified call hides only the marker itself and bypasses the marker's own hide, which
    // takes the name window with it. Choosing the same index again hides and then shows it, and -1
    // leaves nothing shown.
    if (QbButtonMarker* previous = getMarker(selectedMarker_))
        previous->Window::hide();
    selectedMarker_ = index;
    if (QbButtonMarker* marker = getMarker(index))
        marker->Window::show();
}

void ButtonMarkerManager::deselectMarker()
{
    QbButtonMarker* marker = getMarker(selectedMarker_);
    if (!marker)
        return;
    // Unlike selectMarker this uses the marker's own hide. selectedMarker_ keeps its value.
    marker->hide(); // the name window and the marker
    marker->setSelected(false);
}

// Hides the other markers together with their name windows, whereas onMarkerClicked hides just the
// name windows.
void ButtonMarkerManager::hideOtherInfos(int index)
{
    for (int i = 0; i < getMarkerCount(); ++i)
        if (i != index)
            markers_[static_cast<std::size_t>(i)]->hide();
}

void ButtonMarkerManager::showMarker(int index)
{
    if (QbButtonMarker* marker = getMarker(index))
        marker->Window::show();
}

void ButtonMarkerManager::hideMarker(int index)
{
    if (QbButtonMarker* marker = getMarker(index))
        marker->Window::hide();
}

// Shows the name windows as well; showMarkerWindows brings back the markers alone.
void ButtonMarkerManager::showAllMarkers()
{
    for (QbButtonMarker* marker : markers_) {
        marker->show();
        marker->infoWindow()->show();
    }
}

void ButtonMarkerManager::hideAllMarkers()
{
    for (QbButtonMarker* marker : markers_)
        marker->Window::hide();
}

void ButtonMarkerManager::hideAll()
{
    hideAllMarkers();
    pMsgBox_->hide();
}

void ButtonMarkerManager::showMarkerWindows()
{
    for (QbButtonMarker* marker : markers_)
        marker->Window::show();
    say("Button Markers: " + std::to_string(markers_.size()));
}

void ButtonMarkerManager::deleteAllMarkers()
{
    removeMarkers(true);
}

// Shared by the destructor, which wants no log line per marker, and by deleteAllMarkers, which
// does.
void ButtonMarkerManager::removeMarkers(bool logEach)
{
    WindowManager* wm = WindowManager::instance();
    for (std::size_t i = 0; i < markers_.size(); ++i) {
        QbButtonMarker* marker = markers_[i];
        // Both windows leave the manager before the delete, since it would otherwise hold dangling
        // pointers, and the name window can be reached only while its marker exists.
        wm->removeWindow(marker);
        wm->removeWindow(marker->infoWindow());
        if (logEach)
            say("Delete Button Marker " + std::to_string(i));
        delete marker;
    }
    markers_.clear();
    // Cleared along with the markers, or old places would be matched to new markers of the same
    // index.
    courseMarkerPlaces_.clear();
}

// ---- counts ----

void ButtonMarkerManager::showCounts()
{
    if (GeneralRaceMenu* menu = raceMenu())
        menu->showOverview();
    CourseIO* courses = CourseIO::instance();
    // Without a CourseIO the local count is shown as 0.
    const int local = courses ? courses->getNumLocalCourses() : 0;
    pMsgBox_->show();
    pMsgBox_->lowerText->setText(unicode("0 Server Courses"));
    pMsgBox_->upperText->setText(unicode(std::to_string(local) + " Local Courses"));
}

// The server count comes from the caller, while the local one is read afresh. The course menu is
// refreshed last.
void ButtonMarkerManager::updateCounts(int serverCount)
{
    CourseIO* courses = CourseIO::instance();
    const int local = courses ? courses->getNumLocalCourses() : 0;
    pMsgBox_->show();
    pMsgBox_->lowerText->setText(unicode(std::to_string(serverCount) + " Server Courses"));
    pMsgBox_->upperText->setText(unicode(std::to_string(local) + " Local Courses"));
    refreshCourseMenu();
}

void ButtonMarkerManager::refreshCourseMenu()
{
    CourseIO* courses = CourseIO::instance();
    // Printing the server courses needs a loaded terrain, but the menu's toggles are set either
    // way.
    if (courses && raceMenuServices().hasTerrain())
        courses->printServerCourses();
    if (GeneralRaceMenu* menu = raceMenu())
        menu->setListToggles(true);
}

void ButtonMarkerManager::onMessage(GSMessage& message)
{
    // The type test has to come before the cast below, which does no check of its own. active_
    // starts as false, so messages are ignored until it is set.
    if (!active_ || !raceMenuServices().hasTerrain() || !message.is<MsgNET_Notifier>())
        return;
    if (static_cast<MsgNET_Notifier&>(message).value_ != MsgNET_Notifier::kDownloadFinished)
        return;
    CourseIO* courses = CourseIO::instance();
    if (!courses)
        return;
    say(" Map Locked ");
    // The name the download was started for: the overview's selection may have moved to
    // another server course while the file was on its way.
    const std::string downloaded = courses->lastQueuedCourse();
    courses->loadQueuedCourse();
    say(" Map Locked ");
    int index = -1;
    const std::vector<CourseIO::CoursePtr> server = courses->serverCoursesSnapshot();
    // The loop does not stop at a hit, so with the name at positions 2 and 5 the index ends as 5.
    // It stays -1 when the name is not listed.
    for (std::size_t i = 0; i < server.size(); ++i)
        if (server[i]->course_name == downloaded)
            index = static_cast<int>(i);
    // A file that did not load leaves its course on the server list, to be fetched again.
    if (index >= 0 && courses->existsCourse(downloaded))
        courses->removeServerCourse(downloaded);
    // The number logged is the position found before the removal, or -1 if there was none.
    say(" NET::DOWNLOAD_FINISHED: course_num" + std::to_string(index));
    if (GeneralRaceMenu* menu = raceMenu())
        menu->showOverview();
}
