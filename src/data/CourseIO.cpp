/*
 * Keeps the library of courses in two lists, local ones read from or written to disk and server
 * ones built from received records. Callers name a course by its index in a list, and an erase
 * shifts the indices behind it. Public calls that touch the lists take one recursive mutex, since
 * many of them call each other while holding it. Editing calls change the course first and then
 * refresh the neighbouring buoys and their links. Renaming and deleting touch only files whose
 * names derive from the course name.
 */
#include "data/CourseIO.h"

#include "data/EditorFileManager.h"
#include "platform/FolderListing.h"
#include "services/DataDirectory.h"
#include "utils/Log.h"

#include <filesystem>
#include <system_error>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace fs = std::filesystem;

namespace {

// A height difference read from a course file beyond this is no height (and no int).
constexpr float kMostLabelMetres = 1.0e6f;
// The library that instance() returns, or null before one exists and after it is destroyed. The
// latest one constructed takes the place.
std::atomic<CourseIO*> g_library{nullptr};
using Lock = std::lock_guard<std::recursive_mutex>;
} // namespace

CourseIO::CourseIO()
{
    g_library = this;
}

CourseIO::~CourseIO()
{
    logOutput(LOG_DEBUG, "~CourseIO start\n");
    // Clears the global pointer only if it still names this object, so a library constructed later
    // stays registered. The exchange needs a variable it can overwrite on failure, hence the local
    // copy of this.
    CourseIO* self = this;
    g_library.compare_exchange_strong(self, nullptr);
    logOutput(LOG_DEBUG, "~CourseIO end\n");
}

CourseIO* CourseIO::instance()
{
    return g_library.load();
}

void CourseIO::setWorldManager(WorldManager* world)
{
    Lock lock(mutex_);
    worldManager_ = world;
}

// Returns a copy, which the caller can walk without holding the lock while the list is rebuilt.
std::vector<std::string> CourseIO::getCourseFileNames() const
{
    Lock lock(mutex_);
    return courseFileNames_;
}

// Takes no lock itself: callers hold mutex_. An index outside the list throws std::out_of_range, a
// negative one too, because the cast turns it into a very large number.
Course& CourseIO::localCourse(int i) const
{
    return *localCourses_.at(static_cast<std::size_t>(i)).course;
}

// ---- listing and loading ----

bool CourseIO::setDirectory(const std::string& dir)
{
    Lock lock(mutex_);
    directoryName_ = dir;
    std::error_code ec;
    directoryPath_ = fs::absolute(fs::path(dir), ec).string();
    return fs::exists(directoryPath_, ec);
}

void CourseIO::listCourseFiles(const std::string& dir)
{
    Lock lock(mutex_);
    courseFileNames_.clear();
    // setDirectory() locks again on the same thread, which works only because the mutex is
    // recursive.
    if (!setDirectory(dir))
        return;
    listFilesWithExtension(directoryPath_, ".qbc", courseFileNames_);
}

void CourseIO::loadLocalCourses()
{
    Lock lock(mutex_);
    listCourseFiles("userdata");
    localCourses_.clear();
    // Runs over a copy of the names, so the loop does not depend on courseFileNames_ staying
    // unchanged during loadCourse(). A course that cannot be loaded, such as one for another
    // terrain, is passed over.
    for (const std::string& name : std::vector<std::string>(courseFileNames_))
        loadCourse(name);
}

// Returns the index of the new local course, or -1 with the list unchanged. The index is good only
// until a course before it is erased or the list is cleared.
int CourseIO::loadCourse(const std::string& fileName)
{
    Lock lock(mutex_);
    CoursePtr course = std::make_shared<Course>();
    // Must come before read(), which hands the world manager on to the buoys and places the start
    // buoy only if there is one.
    course->setWorldManager(worldManager_);
    course->setFileName(fileName);
    if (!course->read(fileName)) {
        logOutput(LOG_ERROR, "COURSE IO ERROR: Terrain Name Not Valid TEST7\n");
        return -1;
    }
    localCourses_.push_back({0, course});
    course->buoys.createLabelWindow(course->getChallengeCategory());
    return static_cast<int>(localCourses_.size()) - 1;
}

void CourseIO::queueCourseToLoad(const std::string& name)
{
    Lock lock(mutex_);
    courseQueue_.push_back(name);
}

std::string CourseIO::lastQueuedCourse() const
{
    Lock lock(mutex_);
    return courseQueue_.empty() ? std::string() : courseQueue_.back();
}

// Loads one course per call, the one queued last, and places it in the world with all its buoys
// and bonuses.
void CourseIO::loadQueuedCourse()
{
    Lock lock(mutex_);
    if (courseQueue_.empty())
        return;
    // A copy, since the queue element is removed before the function ends. Queued names carry no
    // extension: "Run" is loaded from "Run.qbc".
    const std::string name = courseQueue_.back();
    logOutput(LOG_DEBUG, "%s  COURSEBUFFER  \n", name.c_str());
    const int c = loadCourse(name + ".qbc");
    logOutput(LOG_DEBUG, "%d  CINDEX  \n", c);
    if (c >= 0) {
        localCourse(c).dump();
        addCourseToWorld(c);
    } else {
        logMessage(LOG_WARNING, "Downloaded course %s could not be loaded", name.c_str());
    }
    // Removed whether or not the course loaded, so a bad file is not tried again on the next call
    // and does not block the names queued before it.
    courseQueue_.pop_back();
}

// ---- access ----

int CourseIO::getNumLocalCourses() const
{
    Lock lock(mutex_);
    return static_cast<int>(localCourses_.size());
}

int CourseIO::getNumServerCourses() const
{
    Lock lock(mutex_);
    return static_cast<int>(serverCourses_.size());
}

// The plain pointer does not keep the course alive. Code that may still use it after the course is
// deleted from the library should hold the result of getCourseShared() instead. An index out of
// range gives null.
Course* CourseIO::getCourse(int i) const
{
    return getCourseShared(i).get();
}

CourseIO::CoursePtr CourseIO::getCourseShared(int i) const
{
    Lock lock(mutex_);
    if (i < 0 || i >= static_cast<int>(localCourses_.size()))
        return nullptr;
    return localCourses_[static_cast<std::size_t>(i)].course;
}

Course* CourseIO::getServerCourse(int i) const
{
    Lock lock(mutex_);
    // Unlike getCourse(), a bad index throws std::out_of_range here and does not give null.
    return serverCourses_.at(static_cast<std::size_t>(i)).course.get();
}

// The shared pointers keep each course alive even if it leaves the library meanwhile, so a caller
// can walk the result without the lock. Courses added later are not in it.
std::vector<CourseIO::CoursePtr> CourseIO::localCoursesSnapshot() const
{
    Lock lock(mutex_);
    std::vector<CoursePtr> out;
    for (const Entry& e : localCourses_)
        out.push_back(e.course);
    return out;
}

std::vector<CourseIO::CoursePtr> CourseIO::serverCoursesSnapshot() const
{
    Lock lock(mutex_);
    std::vector<CoursePtr> out;
    for (const Entry& e : serverCourses_)
        out.push_back(e.course);
    return out;
}

// Gives the first course with exactly this name, or -1. findCourse() relies on getCourse() turning
// that -1 into null.
int CourseIO::findCourseIndex(const std::string& name) const
{
    Lock lock(mutex_);
    for (std::size_t i = 0; i < localCourses_.size(); ++i)
        if (localCourses_[i].course->course_name == name)
            return static_cast<int>(i);
    return -1;
}

Course* CourseIO::findCourse(const std::string& name) const
{
    return getCourse(findCourseIndex(name));
}

bool CourseIO::existsCourse(const std::string& name) const
{
    return findCourseIndex(name) >= 0;
}

int CourseIO::getCourseSummary(int i, std::string& name, int& buoyCount) const
{
    // A negative index returns 0 and leaves name and buoyCount as they were, so the result of a
    // failed search can be passed in. An index past the end throws.
    if (i < 0)
        return 0;
    Lock lock(mutex_);
    const Course& c = localCourse(i);
    name = c.course_name;
    buoyCount = c.num_buoys;
    return buoyCount;
}

Matrix4 CourseIO::getBuoyMatrixByName(const std::string& courseName, int i) const
{
    Lock lock(mutex_);
    const int c = findCourseIndex(courseName);
    // An unknown course gives a default-constructed matrix, which the caller cannot tell from a
    // real position by the result alone.
    if (c < 0)
        return Matrix4();
    return localCourse(c).getBuoyMatrix(i);
}

// ---- creating and changing ----

int CourseIO::createCourse(const std::string& name)
{
    Lock lock(mutex_);
    const std::int64_t t = static_cast<std::int64_t>(std::time(nullptr));
    CoursePtr course = std::make_shared<Course>();
    course->setup(worldManager_, name + "_" + std::to_string(t), 33);
    course->birth_day = t;
    course->course_type = 7;
    course->clearFromServer();
    localCourses_.push_back({0, course});
    return static_cast<int>(localCourses_.size()) - 1;
}

bool CourseIO::addBuoy(int i, Matrix4 transform, float heading)
{
    Lock lock(mutex_);
    Course& c = localCourse(i);
    const bool ok = c.addBuoy(transform, heading);
    // Read after Course::addBuoy(), which has brought num_buoys up to date. Only the new buoy and
    // the one before it are refreshed: with 5 buoys that is the range 3 to 4.
    const int n = c.num_buoys;
    if (n == 1)
        c.placeBuoy(0);
    else if (n == 2)
        c.refreshBuoyRange(0, 1);
    else if (n > 2)
        c.refreshBuoyRange(n - 2, n - 1);
    // Done last, when the refreshed buoys are back in the world.
    c.linkBuoys();
    return ok;
}

bool CourseIO::removeBuoy(int i, int b)
{
    Lock lock(mutex_);
    Course& c = localCourse(i);
    const bool ok = c.removeBuoy(b);
    const int n = c.num_buoys;
    // With one buoy left n - 2 would be -1, and there is no pair to refresh. With two or more, the
    // last two are read, taken out and placed again.
    if (n > 1)
        c.refreshBuoyRange(n - 2, n - 1);
    c.linkBuoys();
    return ok;
}

bool CourseIO::canAddBuoy(int i, const Matrix4& transform) const
{
    Lock lock(mutex_);
    return localCourse(i).canAddBuoy(transform);
}

bool CourseIO::addBonus(int i, Matrix4 transform)
{
    Lock lock(mutex_);
    return localCourse(i).addBonus(transform);
}

int CourseIO::insertHighscore(int i, const HighscoreStruct& entry)
{
    Lock lock(mutex_);
    return localCourse(i).insertHighscore(entry.userid, entry.millisec, entry.points);
}

void CourseIO::linkCourseBuoys(int i)
{
    Lock lock(mutex_);
    localCourse(i).linkBuoys();
}

bool CourseIO::writeCourse(int i)
{
    Lock lock(mutex_);
    Course& c = localCourse(i);
    // writeCourseFile() builds its path from course_name; setting the file name here keeps the
    // course in step with the file it is saved to.
    c.setFileName(courseFileName(c.course_name));
    return c.write();
}

// Writes the course under its new name first and deletes the old files only once that has worked,
// so a failed write loses nothing. A false result leaves the old name in place.
bool CourseIO::renameCourse(int i, const std::string& name)
{
    Lock lock(mutex_);
    Course& c = localCourse(i);
    const std::string oldName = c.course_name;
    // Must come before the search below, which would find the course itself and refuse the name as
    // taken.
    if (name == oldName)
        return true;
    std::error_code ec;
    // The disk is checked as well as the list, because a course made for another terrain has a
    // file but is not loaded. Writing over it would destroy that course.
    if (!isSafeDataName(courseFileName(name)) || findCourseIndex(name) >= 0 ||
        fs::exists(courseDirectory() + courseFileName(name), ec)) {
        logMessage(LOG_WARNING, "Course %s not renamed: \"%s\" is not usable or already taken", oldName.c_str(),
                   name.c_str());
        return false;
    }
    // The old name's track and replay files are deleted with the old course file, so the course
    // written under the new name must not name them any more.
    const std::string oldReplay = c.replay_filename;
    // Kept, together with the replay name, so that both can be put back if the write fails.
    const std::string oldTrack = c.track_filename;
    if (c.replay_filename == courseReplayFileName(oldName))
        c.replay_filename.clear();
    if (isCourseTrackFileName(oldName, c.track_filename))
        c.track_filename.clear();
    c.rename(name);
    c.setFileName(courseFileName(name));
    if (!c.write()) {
        // The old files are still there; the course goes back to its old name.
        c.rename(oldName);
        c.setFileName(courseFileName(oldName));
        c.replay_filename = oldReplay;
        c.track_filename = oldTrack;
        return false;
    }
    // Covers the course file and both track names but not the replay file, which is therefore
    // deleted separately.
    deleteCourseFile(oldName);
    if (isSafeDataName(courseReplayFileName(oldName)))
        EditorFileManager::instance().deleteFile(courseDirectory() + courseReplayFileName(oldName));
    return true;
}

void CourseIO::deleteCourseFile(const std::string& name)
{
    // All three names are checked before the first deletion, so a refused name deletes nothing.
    if (!isSafeDataName(courseFileName(name)) || !isSafeDataName(courseTrackFileName(name)) ||
        !isSafeDataName(courseOldTrackFileName(name))) {
        logMessage(LOG_WARNING, "Course file name \"%s\" refused for deletion", name.c_str());
        return;
    }
    // Course files live in the user-data folder, whatever the data directory says.
    EditorFileManager::instance().deleteFile(courseDirectory() + courseFileName(name));
    EditorFileManager::instance().deleteFile(courseDirectory() + courseTrackFileName(name));
    EditorFileManager::instance().deleteFile(courseDirectory() + courseOldTrackFileName(name));
}

bool CourseIO::deleteCourseFiles(int i)
{
    Lock lock(mutex_);
    Course& c = localCourse(i);
    // A copy, because the warnings, the file names and deleteCourseFile() all work from the name
    // the course has now.
    const std::string name = c.course_name;
    c.removeAllBuoys();
    // Only the files named after the course are its own: a name changed since loading (or a
    // course renamed since) must not reach the files of another course.
    auto deleteOwn = [&name](const std::string& fileName, const std::string& own) {
        if (fileName.empty())
            return;
        if (fileName != own || !isSafeDataName(own)) {
            logMessage(LOG_WARNING, "Course %s: \"%s\" is not one of its own files; it is not deleted", name.c_str(),
                       fileName.c_str());
            return;
        }
        EditorFileManager::instance().deleteFile(courseDirectory() + own);
    };
    logOutput(LOG_DEBUG, " REPLAY FILE NAME %s\n", c.replay_filename.c_str());
    deleteOwn(c.replay_filename, courseReplayFileName(name));
    logOutput(LOG_DEBUG, " RIDER TRACK NAME %s\n", c.track_filename.c_str());
    // Both track endings are accepted. For course "Run", "Run.qbct" is compared with itself and
    // deleted; "Other.trl" is compared with "Run.trl", found different and left with a warning.
    deleteOwn(c.track_filename,
              c.track_filename == courseOldTrackFileName(name) ? c.track_filename : courseTrackFileName(name));
    logOutput(LOG_DEBUG, " COURSE NAME %s\n", name.c_str());
    // Also reaches track files on disk that bear the course's name but that its record no longer
    // mentions.
    deleteCourseFile(name);
    // Courses behind this one move down, so index 3 becomes 2 when course 2 is deleted. The Course
    // object itself lives on while someone holds a shared pointer to it.
    localCourses_.erase(localCourses_.begin() + i);
    return true;
}

// ---- the world ----

void CourseIO::addCourseToWorld(int i)
{
    Lock lock(mutex_);
    // Checked here so that a bad index gives a warning and not the exception that localCourse()
    // would throw.
    if (i < 0 || i >= static_cast<int>(localCourses_.size())) {
        logOutput(LOG_WARNING, "Warning: Course Num is Out Of Range %d\n", i);
        return;
    }
    localCourse(i).addToWorld();
}

void CourseIO::removeCourseFromWorld(int i)
{
    Lock lock(mutex_);
    if (i < 0 || i >= static_cast<int>(localCourses_.size())) {
        logOutput(LOG_WARNING, "Warning: Course Num is Out Of Range %d\n", i);
        return;
    }
    localCourse(i).removeFromWorld();
}

void CourseIO::clearLocalCourses()
{
    Lock lock(mutex_);
    for (Entry& e : localCourses_) {
        // removeFromWorld() leaves the start buoy standing, so it is stored separately. Both must
        // happen before the list is cleared, since afterwards nothing here could reach the
        // entities.
        e.course->removeFromWorld();
        if (e.course->buoys.getNumBuoys() > 0)
            e.course->storeBuoy(0);
    }
    localCourses_.clear();
}

void CourseIO::placeStartBuoys()
{
    Lock lock(mutex_);
    for (Entry& e : localCourses_) {
        if (e.course->buoys.getNumBuoys() == 0)
            continue; // nothing to show
        // The start buoy is placed before its beam is switched on, and the others are stored
        // afterwards. Each course then shows one lit buoy.
        e.course->placeBuoy(0);
        e.course->enableBeams(0);
        e.course->storeBuoysAfterFirst();
    }
}

void CourseIO::storeStartBuoys()
{
    Lock lock(mutex_);
    for (Entry& e : localCourses_) {
        // Only the buoy step depends on having buoys. removeFromWorld() runs for every course,
        // because one without buoys may still have bonuses in the world.
        if (e.course->buoys.getNumBuoys() > 0)
            e.course->storeBuoy(0);
        e.course->removeFromWorld();
    }
}

void CourseIO::showCourseTracks(bool beams, bool hud)
{
    Lock lock(mutex_);
    for (Entry& e : localCourses_) {
        Course& c = *e.course;
        if (c.buoys.getNumBuoys() == 0)
            continue; // a course without buoys has no start buoy to show
        c.placeBuoy(0);
        if (beams)
            c.enableBeams(0);
        else
            c.disableBeams(0);
        // Whole metres, as the challenge offer over the buoy counts them ("Ann 321", not
        // "Ann 321.500000").
        const float h = c.height_diff;
        // Converting a float that does not fit an int is undefined behaviour, so NaN, infinity and
        // values of a million or more become 0. Otherwise the fraction is cut off: 321.5 gives 321
        // and -12.7 gives -12.
        const int metres = std::isfinite(h) && std::fabs(h) < kMostLabelMetres ? static_cast<int>(h) : 0;
        c.buoys.setLabelText(c.best_playername + " " + std::to_string(metres));
        c.buoys.enableHud(hud);
        c.storeBuoysAfterFirst();
    }
}

void CourseIO::enableBuoyHuds(bool on)
{
    Lock lock(mutex_);
    for (Entry& e : localCourses_)
        e.course->buoys.enableHud(on);
}

void CourseIO::showRiderTracks(bool on)
{
    Lock lock(mutex_);
    for (Entry& e : localCourses_) {
        if (on)
            e.course->loadTrack();
        else
            e.course->releaseTrack();
    }
}

// ---- server courses ----

CourseStruct CourseIO::copyRecord(const CoursePtr& course) const
{
    Lock lock(mutex_);
    return course ? static_cast<const CourseStruct&>(*course) : CourseStruct();
}

CourseIO::Entry CourseIO::makeServerEntry(const CourseStruct& record)
{
    // Made without a label window: this runs on the online client's threads, and windows are
    // main-thread objects. A server course is shown through its local copy once downloaded.
    CoursePtr course = std::make_shared<Course>();
    course->course_id = 33;
    course->assignRecord(record);
    // The buoys and bonuses take the name that assignRecord() has just set, so these calls must
    // follow it.
    course->buoys.setCourseName(course->course_name);
    course->bonuses.setCourseName(course->course_name);
    course->setFromServer();
    return {1, course};
}

int CourseIO::addServerCourse(const CourseStruct& record)
{
    // The entry is built before the lock is taken, so other threads do not wait while the record
    // is copied.
    Entry entry = makeServerEntry(record);
    Lock lock(mutex_);
    serverCourses_.push_back(std::move(entry));
    return static_cast<int>(serverCourses_.size()) - 1;
}

// Exchanges the whole list in one step, so a reader sees either the old courses or the new ones.
// The caller receives the old list and destroys it after the lock is released.
void CourseIO::swapServerCourses(std::vector<Entry>& entries)
{
    Lock lock(mutex_);
    serverCourses_.swap(entries);
}

void CourseIO::removeAllServerCourses()
{
    Lock lock(mutex_);
    logOutput(LOG_PROGRESS, "remove all server courses\n");
    serverCourses_.clear();
}

void CourseIO::removeServerCourse(int i)
{
    Lock lock(mutex_);
    if (i < 0 || i >= static_cast<int>(serverCourses_.size())) {
        logOutput(LOG_WARNING, "CourseIO::removeServerCourse: course_num out of range\n");
        return;
    }
    serverCourses_.erase(serverCourses_.begin() + i);
}

void CourseIO::removeServerCourse(const std::string& name)
{
    Lock lock(mutex_);
    for (auto it = serverCourses_.begin(); it != serverCourses_.end(); ++it) {
        if (it->course->course_name == name) {
            // Erasing invalidates the iterator, so the function must return here. Only the first
            // course with this name is removed.
            serverCourses_.erase(it);
            return;
        }
    }
    logOutput(LOG_WARNING, "CourseIO::removeServerCourse: course_num out of range\n");
}

void CourseIO::printServerCourses() const
{
    Lock lock(mutex_);
    for (const Entry& e : serverCourses_)
        logOutput(LOG_DEBUG, "%s %d\n", e.course->course_name.c_str(), e.course->getBirthDay());
}
