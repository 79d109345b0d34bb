/*
 * Runs the course library against real files in userdata/ and a fake scene. Course files are
 * written, loaded into the local list, placed as buoys, renamed and deleted, and the tests compare
 * disk, list and scene after each stage. Courses from the server live in a second list that needs
 * no files. The last two tests let several threads use one library, where records are shared
 * through pointers and changed inside useCourse, which holds the lock.
 */
#include "data/CourseIO.h"
#include "services/DataDirectory.h"

#include "CourseTestSupport.h"

#include <atomic>
#include <ctime>
#include <thread>

using coursetest::CourseFixture;
using fakeworld::FakeWorldScope;

namespace {

// Writes course files without going through the library, so a course is unknown to it until one of
// the load calls reads the file.
struct CourseIOTest : CourseFixture {
    // A course file made on `terrain`.
    void writeCourse(const std::string& name, const std::string& terrain, int buoys = 1)
    {
        CourseStruct c;
        c.course_name = name;
        c.terrain_name = terrain;
        // Player name and height difference make up the label text: "Ann" and 321.5 are shown as
        // "Ann 321".
        c.best_playername = "Ann";
        c.height_diff = 321.5f;
        c.replay_filename = name + ".qbr";
        c.track_filename = name + ".qbct";
        c.buoys.setCourseName(name);
        for (int i = 0; i < buoys; ++i)
            c.buoys.addBuoyAt(0, 100.0f - i, 0, 0);
        c.num_buoys = buoys;
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes
        // on.
        ASSERT_TRUE(writeCourseFile(c));
    }
};

} // namespace

TEST_F(CourseIOTest, LoadsOnlyCoursesOfTheSelectedWorld)
{
    CourseIO lib;
    // The library registers itself when constructed, so instance() gives this local object.
    EXPECT_EQ(CourseIO::instance(), &lib);
    EXPECT_EQ(lib.getNumLocalCourses(), 0);
    writeCourse("Here", "test7");
    writeCourse("There", "Alps");
    lib.setWorldManager(world);
    ::testing::internal::CaptureStdout();
    // Both files are found, so the name list has two entries, but only the course whose terrain
    // fits the selected world gets into the local list.
    lib.loadLocalCourses();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(lib.getCourseFileNames().size(), 2u);
    ASSERT_EQ(lib.getNumLocalCourses(), 1);
    EXPECT_EQ(lib.getCourse(0)->course_name, "Here");
    EXPECT_NE(out.find("COURSE IO ERROR: Terrain Name Not Valid TEST7\n"), std::string::npos);
    // A bad index gives null for local courses, while getServerCourse throws.
    EXPECT_EQ(lib.getCourse(-1), nullptr);
    EXPECT_EQ(lib.getCourse(1), nullptr);
    EXPECT_EQ(lib.findCourseIndex("Here"), 0);
    EXPECT_FALSE(lib.existsCourse("There"));
    std::string name;
    int count = -1;
    EXPECT_EQ(lib.getCourseSummary(0, name, count), 1);
    EXPECT_EQ(name, "Here");
    // The summary call reports a bad index by returning 0 instead of 1.
    EXPECT_EQ(lib.getCourseSummary(-1, name, count), 0);
    // An unknown course yields a matrix without translation, not an error.
    EXPECT_EQ(lib.getBuoyMatrixByName("Nowhere", 0)[12], 0.0f);

    // Shows the tracks with the hud turned off: the hud entity is still created, and only the
    // label stays hidden.
    lib.showCourseTracks(true, false);
    EXPECT_NE(FakeWorldScope::find("buoyHere0"), nullptr);
    EXPECT_NE(FakeWorldScope::find("buoyHere0_hud"), nullptr);
    const coursetest::NullLabel* label = static_cast<coursetest::NullLabel*>(lib.getCourse(0)->buoys.getLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Ann 321"); // whole metres
    EXPECT_FALSE(label->visible);      // hud off
    // Also takes the buoys out of the scene again.
    lib.storeStartBuoys();
    EXPECT_EQ(FakeWorldScope::find("buoyHere0"), nullptr);
}

TEST_F(CourseIOTest, CreateWriteRenameDelete)
{
    CourseIO lib;
    lib.setWorldManager(world);
    // Taken before the course is made, so the birth day cannot be smaller.
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    const int i = lib.createCourse("Ridge");
    Course* c = lib.getCourse(i);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->course_name.rfind("Ridge_", 0), 0u);
    EXPECT_GE(c->birth_day, before);
    // The name given is only the front part; the birth day is appended, so for a birth day of
    // 1160000000 it would be Ridge_1160000000.
    EXPECT_EQ(c->course_name, "Ridge_" + std::to_string(c->birth_day));
    EXPECT_EQ(c->course_id, 33);
    EXPECT_EQ(c->course_type, 7);
    EXPECT_FALSE(c->isFromServer());
    const std::string firstName = c->course_name;
    // Creating a course makes only the record. The file appears with writeCourse below.
    EXPECT_FALSE(std::filesystem::exists("userdata/" + firstName + ".qbc"));
    EXPECT_TRUE(lib.addBuoy(i, at(0, 100, 0), 0));
    EXPECT_TRUE(lib.addBuoy(i, at(0, 90, 10), 0));
    EXPECT_TRUE(lib.writeCourse(i));
    EXPECT_EQ(c->getFileName(), firstName + ".qbc");
    // Stand in for a recorded track and replay, to see what renaming does with files under the old
    // name.
    ASSERT_TRUE(qbtest::writeFile("userdata/" + firstName + ".qbct", "track"));
    ASSERT_TRUE(qbtest::writeFile("userdata/" + firstName + ".qbr", "replay"));
    c->replay_filename = firstName + ".qbr";
    c->track_filename = firstName + ".qbct";

    // A name that is taken, or that would leave the folder, is refused and nothing changes.
    writeCourse("Taken", "test7");
    EXPECT_FALSE(lib.renameCourse(i, "Taken"));
    EXPECT_FALSE(lib.renameCourse(i, "../Escape"));
    EXPECT_EQ(c->course_name, firstName);

    // The data directory elsewhere must not matter: course files live in userdata/.
    DataDirectory::setDirectory("../Media/worlddata");
    // Renaming writes the course under the new name and deletes the old course, track and replay
    // files. The record must then drop both file names, or it would point to files that no longer
    // exist.
    EXPECT_TRUE(lib.renameCourse(i, "Renamed"));
    DataDirectory::setDirectory("./");
    EXPECT_FALSE(std::filesystem::exists("userdata/" + firstName + ".qbc"));
    EXPECT_FALSE(std::filesystem::exists("userdata/" + firstName + ".qbct"));
    EXPECT_FALSE(std::filesystem::exists("userdata/" + firstName + ".qbr"));
    ASSERT_TRUE(std::filesystem::exists("userdata/Renamed.qbc"));
    CourseStruct onDisk;
    // Read back from disk, because the list in memory would not show whether the buoys were
    // written.
    ASSERT_TRUE(readCourseFile("Renamed.qbc", onDisk));
    EXPECT_EQ(onDisk.buoys.getNumBuoys(), 2);
    EXPECT_EQ(c->replay_filename, ""); // the old name's files are gone
    EXPECT_EQ(c->track_filename, "");
    EXPECT_NE(FakeWorldScope::find("buoyRenamed0"), nullptr);

    lib.getCourse(i)->replay_filename = "Renamed.qbr";
    lib.getCourse(i)->track_filename = "../outside.qbct";
    ASSERT_TRUE(qbtest::writeFile("userdata/Renamed.qbr", "replay"));
    ASSERT_TRUE(qbtest::writeFile("outside.qbct", "keep"));
    // Removes the files, the list entry and the buoys in the scene, so the course pointer c is not
    // used from here on.
    EXPECT_TRUE(lib.deleteCourseFiles(i));
    EXPECT_FALSE(std::filesystem::exists("userdata/Renamed.qbc"));
    EXPECT_FALSE(std::filesystem::exists("userdata/Renamed.qbr"));
    EXPECT_TRUE(std::filesystem::exists("outside.qbct")); // not a usable name: left alone
    EXPECT_EQ(lib.getNumLocalCourses(), 0);
    EXPECT_EQ(FakeWorldScope::find("buoyRenamed0"), nullptr);
}

TEST_F(CourseIOTest, ACourseFileNamingOtherFilesNeverDeletesThem)
{
    // Files of the player and of another course that a hostile course file names as its own.
    ASSERT_TRUE(qbtest::writeFile("userdata/setupdatab", "setup"));
    writeCourse("Other", "test7");
    // The content is kept, so the check at the end also notices a file that was overwritten and
    // not just one that is gone.
    const std::string otherCourse = qbtest::readFile("userdata/Other.qbc");
    ASSERT_TRUE(qbtest::writeFile("userdata/Other.qbct", "other track"));
    CourseStruct hostile;
    hostile.course_name = "Hostile";
    hostile.terrain_name = "test7";
    // Both names lie inside userdata/, so looking for a path that leaves the folder would not
    // catch them. What counts is whether the file belongs to this course.
    hostile.replay_filename = "setupdatab";
    hostile.track_filename = "Other.qbc";
    ASSERT_TRUE(writeCourseFile(hostile));
    ASSERT_TRUE(qbtest::writeFile("userdata/Hostile.qbct", "own track"));
    ASSERT_TRUE(qbtest::writeFile("userdata/Hostile.qbr", "own replay"));

    CourseIO lib;
    lib.setWorldManager(world);
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    const int i = lib.loadCourse("Hostile.qbc");
    ::testing::internal::GetCapturedStdout();
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_GE(i, 0);
    // Loading keeps the course but empties both names and logs a message for each.
    EXPECT_EQ(lib.getCourse(i)->replay_filename, "");
    EXPECT_EQ(lib.getCourse(i)->track_filename, "");
    EXPECT_NE(log.find("Course Hostile names \"setupdatab\" as its replay file"), std::string::npos) << log;
    EXPECT_NE(log.find("Course Hostile names \"Other.qbc\" as its track file"), std::string::npos);

    // A name set after loading is not followed either; the course's own files go.
    lib.getCourse(i)->replay_filename = "Other.qbct";
    lib.getCourse(i)->track_filename = "Hostile.qbct";
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(lib.deleteCourseFiles(i));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(qbtest::readFile("userdata/setupdatab"), "setup");
    EXPECT_EQ(qbtest::readFile("userdata/Other.qbc"), otherCourse);
    EXPECT_EQ(qbtest::readFile("userdata/Other.qbct"), "other track");
    EXPECT_FALSE(std::filesystem::exists("userdata/Hostile.qbc"));
    EXPECT_FALSE(std::filesystem::exists("userdata/Hostile.qbct"));
}

TEST_F(CourseIOTest, QueuedDownloadThatDoesNotLoadIsDropped)
{
    CourseIO lib;
    lib.setWorldManager(world);
    // The queue takes the course name without the .qbc that loadCourse is given.
    lib.queueCourseToLoad("Missing");
    ::testing::internal::CaptureStdout();
    // A load that fails gives index -1. The entry leaves the queue all the same, or the next call
    // would try it again.
    lib.loadQueuedCourse();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Missing  COURSEBUFFER  \n"), std::string::npos);
    EXPECT_NE(out.find("-1  CINDEX  \n"), std::string::npos);
    lib.loadQueuedCourse(); // the queue is empty now
    writeCourse("Fresh", "test7", 2);
    lib.queueCourseToLoad("Fresh");
    lib.loadQueuedCourse();
    ASSERT_EQ(lib.getNumLocalCourses(), 1);
    EXPECT_NE(FakeWorldScope::find("buoyFresh1"), nullptr); // the whole course is in the world
    // There is no course 5, and the call has to ignore that.
    lib.addCourseToWorld(5);
    // Emptying the list also takes the buoys out of the scene.
    lib.clearLocalCourses();
    EXPECT_EQ(FakeWorldScope::find("buoyFresh0"), nullptr);
}

TEST_F(CourseIOTest, ServerCourses)
{
    CourseIO lib;
    CourseStruct record;
    record.course_name = "Online";
    record.course_id = 77;
    record.birth_day = 1160000000;
    const int i = lib.addServerCourse(record);
    EXPECT_EQ(lib.getServerCourse(i)->course_id, 77);
    EXPECT_TRUE(lib.getServerCourse(i)->isFromServer());
    EXPECT_THROW(lib.getServerCourse(1), std::out_of_range);
    ::testing::internal::CaptureStdout();
    lib.printServerCourses();
    // An unknown name ends in the same range message as a bad index, and neither changes the list.
    lib.removeServerCourse("Nobody");
    lib.removeServerCourse(4);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Online 1160000000\nCourseIO::removeServerCourse: course_num out of range\n"
              "CourseIO::removeServerCourse: course_num out of range\n");
    EXPECT_EQ(lib.getNumServerCourses(), 1);
    lib.removeServerCourse("Online");
    EXPECT_EQ(lib.getNumServerCourses(), 0);
}

TEST_F(CourseIOTest, WorkerThreadsAndMainThreadShareTheLibrary)
{
    CourseIO lib;
    lib.setWorldManager(world);
    writeCourse("Local", "test7");
    lib.loadLocalCourses();
    // Set to the full number before any thread starts, so the main loop cannot end while a worker
    // has yet to begin.
    std::atomic<int> running{3};
    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t) {
        workers.emplace_back([&lib, &running, t] {
            for (int n = 0; n < 400;) {
                CourseStruct r;
                // n goes up here, inside the name, so the tests below see the new value. The names
                // repeat every 20 rounds: n = 0 and n = 20 both give S0_0 for the first worker.
                r.course_name = "S" + std::to_string(t) + "_" + std::to_string(n++ % 20);
                lib.addServerCourse(r);
                lib.existsCourse("Local");
                lib.insertHighscore(0, HighscoreStruct("W" + std::to_string(t), 1000 + n, 0));
                // Another worker may have emptied the list in the meantime, so the removal must
                // cope with finding nothing.
                if (n % 5 == 0)
                    lib.removeServerCourse(r.course_name);
                if (n % 50 == 0)
                    lib.removeAllServerCourses();
            }
            --running;
        });
    }
    int seen = 0;
    while (running > 0) {
        // The loop walks over a list of its own, so workers can add and remove courses meanwhile.
        // Its pointers keep a removed course alive until the loop is done with it.
        for (const CourseIO::CoursePtr& c : lib.serverCoursesSnapshot())
            seen += !c->course_name.empty();
        for (const CourseIO::CoursePtr& c : lib.localCoursesSnapshot())
            seen += c->course_name == "Local";
        lib.findCourseIndex("Local");
    }
    for (std::thread& w : workers)
        w.join();
    EXPECT_GT(seen, 0);
    // The workers insert 3 x 400 = 1200 entries, and the list is limited to 100.
    EXPECT_EQ(lib.getCourse(0)->highscores.getCount(), 100);
}

// The online client's workers: a copy of the record for the network call, the answer taken
// back and the file written under the lock, while the main thread reads the same course's
// highscores under the lock and adds its own entries. Every read sees a whole list (its count
// stored with it), and the file written last reads back as the list in memory.
TEST_F(CourseIOTest, WorkersChangeACourseAndWriteItsFileUnderTheLock)
{
    CourseIO lib;
    lib.setWorldManager(world);
    writeCourse("Shared", "test7");
    ::testing::internal::CaptureStdout();
    lib.loadLocalCourses();
    ::testing::internal::GetCapturedStdout();
    // The workers copy this pointer and so keep the course alive without looking it up by index
    // again.
    const CourseIO::CoursePtr course = lib.getCourseShared(0);
    ASSERT_NE(course, nullptr);

    constexpr int kWorkers = 2, kRounds = 60;
    std::atomic<int> running{kWorkers};
    std::vector<std::thread> workers;
    for (int t = 0; t < kWorkers; ++t) {
        workers.emplace_back([&lib, &running, course, t] {
            for (int n = 1; n <= kRounds; ++n) {
                // The copy is worked on without the lock, so a slow network call would not hold up
                // the main thread.
                CourseStruct work = lib.copyRecord(course);
                // Stands for the service's answer: a new list of n + t entries.
                work.highscores.clear();
                for (int k = 0; k < n + t; ++k)
                    work.highscores.insert("W" + std::to_string(k), 1000 + k, 0, 1, false);
                work.num_highscores = work.highscores.getCount();
                // List, count and file change within one hold of the lock. If the file were
                // written after releasing it, another worker could get in between, and the older
                // list might end up on disk.
                lib.useCourse(course, [&work](Course& c) {
                    c.highscores = work.highscores;
                    c.num_highscores = work.num_highscores;
                    return writeCourseFile(c);
                });
            }
            --running;
        });
    }
    int torn = 0, reads = 0;
    while (running > 0) {
        // Adds 1 whenever the stored count and the list disagree, which would mean a worker's
        // change was seen half done.
        torn += lib.useCourse(course, [](Course& c) { return c.num_highscores != c.highscores.getCount(); });
        lib.insertHighscore(0, HighscoreStruct("Main", 500, 0));
        // Brings the count in line after the main thread's own insert, so the next check cannot
        // take that insert for a torn change.
        lib.useCourse(course, [](Course& c) { c.num_highscores = c.highscores.getCount(); });
        ++reads;
    }
    for (std::thread& w : workers)
        w.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(torn, 0);
    CourseStruct back;
    // Takes the path with its folder, while readCourseFile above is given the bare file name.
    ASSERT_TRUE(readCourseFileAt("userdata/Shared.qbc", back));
    const CourseStruct now = lib.copyRecord(course);
    EXPECT_EQ(back.num_highscores, back.highscores.getCount());
    // The last write comes from some worker's final round, n = 60, and holds 60 + t entries: 60
    // for the first worker, 61 for the second.
    EXPECT_GE(back.highscores.getCount(), kRounds);
    // A null pointer gives an empty record instead of failing.
    EXPECT_EQ(lib.copyRecord(nullptr).course_name, "");
    EXPECT_EQ(now.course_name, "Shared");
}
