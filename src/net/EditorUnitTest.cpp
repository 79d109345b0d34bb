/*
 * Drives the course library and the online client through one long scripted run: create courses
 * with buoys, list, show and hide them, write them to disk, add invented highscores, write again,
 * then upload, check and download. The courses are addressed as firstCourse_ + k throughout, so
 * the run relies on createCourse() handing out consecutive indices. Progress is only logged;
 * nothing is compared with an expected result.
 */
#include "net/EditorUnitTest.h"

#include "utils/Log.h"

#include "data/CourseIO.h"
#include "data/HighscoreManager.h"
#include "net/OnlineNetClient.h"
#include "platform/Process.h"
#include "utils/Math3D.h"

#include <chrono>
#include <cstdio>

namespace {

// Buoys of the first course start here; each course moves one step along x, each buoy one
// step along z.
constexpr float kFirstX = -711.f;
constexpr float kFirstZ = 730.f;
constexpr float kBuoyY = 40.f;
constexpr float kStep = 15.f;
constexpr float kBuoyHeightScale = 4.f;
constexpr int kCourseScoreStride = 10000;

// Taken while the program's static objects are set up, so the log stamps count milliseconds from
// about the program's start.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

} // namespace

EditorUnitTest::EditorUnitTest(CourseIO* library, OnlineNetClient* client) : library_(library), client_(client)
{
    logOutput(LOG_DEBUG, "UNIT TEST : EDITIOR \n");
}

void EditorUnitTest::log(const std::string& text)
{
    // Kept in a member as well as printed, so the time of the latest log line stays available
    // after the call.
    lastStamp_ =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kProgramStart).count();
    logOutput(LOG_DEBUG, "UNIT TEST EDITOR: %lld %s\n", static_cast<long long>(lastStamp_), text.c_str());
    std::fflush(stdout);
}

void EditorUnitTest::writeAll(int created)
{
    log("Write All Courses To Disk Start");
    for (int k = 0; k < created; ++k)
        library_->writeCourse(firstCourse_ + k);
    log("Write All Courses To Disk Stop");
}

void EditorUnitTest::waitForConsole()
{
    // A program without a console (started by a desktop or a test) would wait for ever.
    if (!standardInputIsTerminal())
        return;
    std::getchar();
}

// Checks its limits before touching the library, so a refused run leaves no courses behind. Counts
// of zero or less pass the checks and simply skip their loops. True means the sequence was gone
// through to its end, not that each step succeeded.
bool EditorUnitTest::run(int courses, int highscores, int buoys, int virtualPlayers, const std::string& baseName)
{
    firstCourse_ = 0;
    lastStamp_ = 0;
    if (courses > kMaxCourses) {
        log("Max Number Of Courses Exceeded ");
        return false;
    }
    if (virtualPlayers >= kMaxVirtualPlayers) {
        log("Max Number Of Virtual Players Exceeded");
        return false;
    }
    if (highscores > kMaxHighscores) {
        log("Max Number Of High Scores Exceeded");
        return false;
    }
    if (buoys > kMaxBuoys) {
        log("Max Number Of Buoys Exceeded");
        return false;
    }
    if (!library_) {
        log("No Course Library");
        return false;
    }

    // ---- create
    log("Create Courses Start");
    int created = 0;
    float x = kFirstX;
    for (int i = 0; i < courses; ++i) {
        const std::string name = baseName + "_EUT_" + std::to_string(i);
        const int index = library_->createCourse(name);
        // Only the first index is kept; the later steps reach the other courses by counting up
        // from it.
        if (i == 0)
            firstCourse_ = index;
        ++created;
        log("Course " + name + " created");
        // The step is added before the first use, here and for z below: the first course lies at x
        // = -711 + 15 = -696 and its first buoy at z = 730 + 15 = 745.
        x += kStep;
        float z = kFirstZ;
        for (int j = 0; j < buoys; ++j) {
            z += kStep;
            Matrix4 transform;
            // Element 5 stretches the buoy vertically, and elements 12 to 14 hold its position.
            transform.m[5] = kBuoyHeightScale;
            transform.m[12] = x;
            transform.m[13] = kBuoyY;
            transform.m[14] = z;
            library_->addBuoy(index, transform, 0.f);
            log("Course: " + name + "Buoy " + std::to_string(j));
        }
    }
    log("Create Courses Stop");

    // ---- analyse, show, hide
    log("Analyse All Courses Start");
    for (int k = 0; k < created; ++k) {
        // These values are what gets logged if getCourseSummary() leaves them untouched.
        std::string name = "DEFAULT";
        int count = 0;
        library_->getCourseSummary(firstCourse_ + k, name, count);
        log("Courses Ingame: " + name + " Num Buoys " + std::to_string(count));
    }
    log("Analyse All Courses Stop");
    log("Show All Courses Start");
    for (int k = 0; k < created; ++k)
        library_->addCourseToWorld(firstCourse_ + k);
    log("Show All Courses Stop");
    log("Hide All Courses Start");
    for (int k = 0; k < created; ++k) {
        library_->removeCourseFromWorld(firstCourse_ + k);
        log("Hide Course" + std::to_string(firstCourse_ + k));
    }
    log("Hide All Courses Stop");
    writeAll(created);

    // ---- virtual play
    log("Straight Virtual Play Start");
    for (int h = 0; h < highscores; ++h) {
        for (int p = 0; p < virtualPlayers; ++p) {
            const std::string player = "VirtualPlayer" + std::to_string(p);
            const std::string prefix = "Straight Virtual Play " + std::to_string(p) + "with player" + player;
            log(prefix + "started");
            for (int k = 0; k < created; ++k) {
                // The two numbers run against each other, one rising with h + p while the other
                // falls, and each course has its own range of 10000. With 5 highscores, h = 1, p =
                // 2 and k = 1 they are 10003 and 10002.
                library_->insertHighscore(firstCourse_ + k,
                                          HighscoreStruct(player, h + p + kCourseScoreStride * k,
                                                          (highscores - h - p) + kCourseScoreStride * k));
                log(prefix + "ended");
            }
        }
    }
    log("Straight Virtual Play Stop");
    // Written a second time, now that the courses have their highscores.
    writeAll(created);

    // ---- transfers
    log("NetClientIOTest Start");
    // A missing client is not a failure: the transfers are skipped and the run still returns true.
    if (!client_)
        log("No Online Client");
    for (int k = 0; client_ && k < created; ++k)
        client_->uploadCourse(firstCourse_ + k);
    log("NetClientIOTest Play Stop");
    // At a terminal the run pauses here until Enter is pressed, between the uploads and the check
    // of the server's courses.
    waitForConsole();
    if (client_)
        client_->checkCourses();
    log("NetClientIOTest Start");
    log("Number Of Available Courses must agree!!!!!");
    // Asked for after checkCourses(), and from the library rather than the client; without a
    // client it is 0 and no download starts.
    const int serverCourses = client_ ? library_->getNumServerCourses() : 0;
    for (int i = 0; i < serverCourses; ++i)
        client_->downloadCourse(i);
    log("NetClientIOTest Play Stop");
    log("Unit Test Editor Succeeded Gracefully");
    return true;
}
