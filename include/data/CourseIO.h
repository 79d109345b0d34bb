#pragma once
// The course library of the running program: the local courses of the user-data folder, the
// courses announced by the online service, and the file operations on courses (create, load,
// write, rename, delete). One global instance, created by the hub.
//
// Threads: the online client's worker threads add, look up and remove server courses and
// insert highscores while the main thread uses the library. Every operation takes the library's
// one lock, so its lists are never seen half changed, and the lock is held while an operation
// works on a course, so two operations never work on one course at once. Operations that touch
// the world or files of local courses (loading, writing, renaming, deleting, placing) read the
// scene and are main-thread work. Pointers from getCourse/getServerCourse are main-thread
// views; other threads use the shared handles (getCourseShared, snapshots), which keep a course
// alive after its entry is removed. A worker reads a course only through copyRecord and changes
// it (and writes its file) only inside useCourse, both under the lock; main-thread code that
// reads what workers change (highscores, public flag, service figures) reads it inside useCourse.

#include "data/Course.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class GeneralRaceMenu;
class WorldManager;

class CourseIO {
  public:
    using CoursePtr = std::shared_ptr<Course>;
    // A course entry: the from-server flag (1 for server courses) and the course.
    struct Entry {
        int fromServer = 0;
        CoursePtr course;
    };

    // Registers itself as the global library; nothing is listed or loaded.
    CourseIO();
    ~CourseIO();
    CourseIO(const CourseIO&) = delete;
    CourseIO& operator=(const CourseIO&) = delete;

    // The global library (null when there is none).
    static CourseIO* instance();

    void setWorldManager(WorldManager* world);
    std::vector<std::string> getCourseFileNames() const;

    // ---- listing and loading (main thread) ----
    bool setDirectory(const std::string& dir);
    void listCourseFiles(const std::string& dir);
    // Lists "userdata", empties the local courses, loads each listed file.
    void loadLocalCourses();
    // Reads "userdata/" + fileName; appends it as a local course and returns its number, or -1
    // (unreadable, or made on another world).
    int loadCourse(const std::string& fileName);
    void queueCourseToLoad(const std::string& name);
    // The name loadQueuedCourse would load next; empty when none is queued.
    std::string lastQueuedCourse() const;
    // Loads the last queued name and puts it into the world; a name that does not load is
    // reported and dropped.
    void loadQueuedCourse();

    // ---- access ----
    int getNumLocalCourses() const;
    int getNumServerCourses() const;
    // Null for a number outside the local courses.
    Course* getCourse(int i) const;
    CoursePtr getCourseShared(int i) const;
    // std::out_of_range outside the server courses.
    Course* getServerCourse(int i) const;
    std::vector<CoursePtr> localCoursesSnapshot() const;
    std::vector<CoursePtr> serverCoursesSnapshot() const;
    int findCourseIndex(const std::string& name) const;
    Course* findCourse(const std::string& name) const;
    bool existsCourse(const std::string& name) const;
    // 0 for i < 0; otherwise the name and buoy count of local course i, and the count.
    int getCourseSummary(int i, std::string& name, int& buoyCount) const;
    // Buoy i of the local course of that name; the identity when there is no such course.
    Matrix4 getBuoyMatrixByName(const std::string& courseName, int i) const;

    // ---- creating and changing (i: local course number, std::out_of_range outside) ----
    // A new free-ride course named name + "_" + the current time; not written yet.
    int createCourse(const std::string& name);
    bool addBuoy(int i, Matrix4 transform, float heading);
    bool removeBuoy(int i, int b);
    bool canAddBuoy(int i, const Matrix4& transform) const;
    bool addBonus(int i, Matrix4 transform);
    int insertHighscore(int i, const HighscoreStruct& entry);
    void linkCourseBuoys(int i);
    // Writes "userdata/" + course_name + ".qbc".
    bool writeCourse(int i);
    // Renames local course i and its file: the new file is written first, the old files are
    // deleted after. Refused (false, nothing changed) for an unusable name or one that a local
    // course or a course file already has.
    bool renameCourse(int i, const std::string& name);
    // Deletes "userdata/" + name + ".qbc" and ".qbct".
    void deleteCourseFile(const std::string& name);
    // Takes the buoys out, deletes the course's replay, track and course files, drops the entry.
    bool deleteCourseFiles(int i);

    // ---- the world (main thread) ----
    void addCourseToWorld(int i);
    void removeCourseFromWorld(int i);
    void clearLocalCourses();
    void placeStartBuoys();
    void storeStartBuoys();
    // Every local course shows only its start buoy, its beam and its label.
    void showCourseTracks(bool beams, bool hud);
    void enableBuoyHuds(bool on);
    void showRiderTracks(bool on);

    // ---- courses shared with worker threads (any thread) ----
    // The course's record as it is now, copied under the lock: a worker sends and changes the
    // copy while the network call runs, never the course the main thread reads.
    CourseStruct copyRecord(const CoursePtr& course) const;
    // Runs use on the course with the lock held and returns its result; no library operation
    // sees the course half changed meanwhile. use must not wait (no network call inside).
    template <class Use> auto useCourse(const CoursePtr& course, Use&& use) const -> decltype(use(*course))
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        return use(*course);
    }

    // ---- server courses (any thread) ----
    // A new server course holding a copy of record (id and all from the record, from_server
    // set, no label window); returns its index.
    int addServerCourse(const CourseStruct& record);
    // The course addServerCourse would list, made without listing it (the online client builds
    // a whole list on its worker thread).
    static Entry makeServerEntry(const CourseStruct& record);
    // The server list becomes entries in one step; the previous list comes back in entries.
    void swapServerCourses(std::vector<Entry>& entries);
    void removeAllServerCourses();
    void removeServerCourse(int i);
    void removeServerCourse(const std::string& name);
    void printServerCourses() const;

    // ---- the course browser (main thread) ----
    // The course overview menu, owned by the state that shows it, which registers it here so
    // that every part that works with the courses finds it; null takes it out again. Not owned.
    void setRaceMenu(GeneralRaceMenu* menu) { raceMenu_ = menu; }
    // Null while none is registered.
    GeneralRaceMenu* getRaceMenu() const { return raceMenu_; }

  private:
    Course& localCourse(int i) const; // std::out_of_range outside; lock held by the caller

    // Recursive: operations call each other (loading lists, then loads each file).
    mutable std::recursive_mutex mutex_;
    std::vector<Entry> localCourses_;
    std::vector<Entry> serverCourses_;
    std::vector<std::string> courseQueue_;
    std::string directoryName_ = "userdata";
    std::string directoryPath_;
    std::vector<std::string> courseFileNames_;
    WorldManager* worldManager_ = nullptr;
    GeneralRaceMenu* raceMenu_ = nullptr;
};
