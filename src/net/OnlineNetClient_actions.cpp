// The course and highscore actions: upload, free-ride update, highscore sync, download and the
// course check, on their worker threads, and their synchronous variants.
#include "data/CourseIO.h"

#include "net/NetMessages.h"
#include "net/OnlineNetClient.h"
#include "services/MainThreadTasks.h"
#include "utils/Log.h"

#include <cstdint>
#include <cstdio>

namespace {

// These paths are relative, so they depend on the process's working directory. In the FTP calls
// below kTrackFolder comes before kUserFolder.
constexpr const char* kUserFolder = "userdata/";
constexpr const char* kUpdateFolder = "./userdata/";
constexpr const char* kTrackFolder = "snowtracks/";
// The one answer of the service that means an upload was taken.
constexpr int kUploadTaken = 2;

CourseIO* library()
{
    return CourseIO::instance();
}

// Null covers both a missing library and a negative index, so callers test only the pointer. A
// worker looks its course up once and then keeps the pointer, so the write-back after a slow
// network call goes to the same course even if the index has come to mean another one.
CourseIO::CoursePtr localCourse(int index)
{
    return library() && index >= 0 ? library()->getCourseShared(index) : nullptr;
}

CourseIO::CoursePtr serverCourse(int index)
{
    if (!library() || index < 0)
        return nullptr;
    // The bounds test and the read use one snapshot, so a list swapped in between cannot make the
    // index invalid. With three courses listed, index 2 is the last that yields a course and index
    // 3 yields null.
    std::vector<CourseIO::CoursePtr> list = library()->serverCoursesSnapshot();
    return index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : nullptr;
}

// The worker's copy of a library course: the network calls read and change the copy while the
// main thread keeps reading the course itself.
void copyCourse(const CourseIO::CoursePtr& course, Course& work)
{
    // The library is not tested here: callers come with a course from localCourse(), which is
    // non-null only when the library exists.
    work.assignRecord(library()->copyRecord(course));
}

// Takes the highscore list the service answered from the worker's copy.
void takeHighscores(Course& course, const CourseStruct& work)
{
    // The list and its count are taken together so that they cannot disagree. Callers do this
    // inside useCourse() and only after updateHighscore() returned 1; otherwise the copy holds no
    // fresh list.
    course.highscores = work.highscores;
    course.num_highscores = work.num_highscores;
}

// Takes the service's figures of a free-ride course from the worker's copy.
void takeFreerideFigures(Course& course, const CourseStruct& work)
{
    // The highscore list is not among these fields, because it comes from a separate call that may
    // fail while these figures are still good.
    course.rating = work.rating;
    course.best_playername = work.best_playername;
    course.best_time = work.best_time;
    course.height_diff = work.height_diff;
    course.total_runs = work.total_runs;
}

} // namespace

// Resets the member to -1 only if it still holds this action's index. When the action for course 3
// ends and the member holds 3, it becomes -1; if it already holds 7, it stays 7. A failed exchange
// writes the current value into index, which is harmless because index is a by-value copy.
void OnlineNetClient::endCourseAction(std::atomic<int>& member, int index)
{
    // A later start may already have stored its own index.
    member.compare_exchange_strong(index, -1);
}

// ---- upload

bool OnlineNetClient::uploadCourseFiles(const CourseStruct& course, NetBox box)
{
    // The login is made for this one transfer and deleted at the end. The result tells whether a
    // login was obtained, not whether the files arrived: a failed put is shown and logged, and the
    // method still returns true.
    std::string login, password;
    view_->setMainLine(box, "Create Ftp User");
    server_.createFtpUser(login, password, sessionKey_, clientTag_);
    view_->setSecondLine(box, login);
    // Empty credentials are the sign that no login was issued, so nothing is transferred.
    if (login.empty() || password.empty())
        return false;
    // A course may lack either file, and an empty name skips that transfer. A failed track upload
    // does not stop the ghost file from being tried.
    if (!course.track_filename.empty()) {
        view_->setMainLine(box, "Track File Uploading");
        view_->setSecondLine(box, course.track_filename);
        if (server_.ftpPut(this, login, password, kTrackFolder, kUserFolder, course.track_filename, clientTag_,
                           sessionKey_)) {
            view_->setMainLine(box, "Track File Uploaded");
        } else {
            view_->setMainLine(box, "Track File Upload Failed");
            logOutput(LOG_ERROR, "Track File Upload Failed: %s\n", course.track_filename.c_str());
        }
    }
    if (!course.replay_filename.empty()) {
        view_->setMainLine(box, "Ghost File Uploading");
        view_->setSecondLine(box, course.replay_filename);
        if (!server_.ftpPut(this, login, password, kTrackFolder, kUserFolder, course.replay_filename, clientTag_,
                            sessionKey_)) {
            view_->setMainLine(box, "Ghost File Upload Failed");
            logOutput(LOG_ERROR, "Ghost File Upload Failed: %s\n", course.replay_filename.c_str());
        }
    }
    // Reached after failed transfers too, since nothing between the credential check and here
    // returns early.
    server_.deleteFtpUser(login, password, sessionKey_, clientTag_);
    return true;
}

// Marks the course public and sends it, then either takes that back or goes on with the scores and
// the track and ghost files. All network calls work on the copy; the library course is touched
// only inside useCourse().
void OnlineNetClient::uploadCourseThread(int index)
{
    logOutput(LOG_PROGRESS, " UPLOAD COURSE \n");
    int result = 0;
    if (CourseIO::CoursePtr course = localCourse(index)) {
        Course work;
        // The flag is set before the copy is made, so the record sent to the service already says
        // public. Saving and copying in the same callback keeps the file and the sent record
        // alike.
        library()->useCourse(course, [&work](Course& c) {
            c.setPublic();
            writeCourseFile(c);
            work.assignRecord(c);
        });
        view_->setTitle(NetBox::Upload, "Challenge Uploading");
        result = server_.putCourseFiles(kUserFolder, {&work}, sessionKey_, clientTag_);
        // Any answer other than 2 counts as a refusal, including the 0 or 1 that other calls use
        // with other meanings.
        if (result != kUploadTaken) {
            logOutput(LOG_PROGRESS, " UPLOAD BROKEN \n");
            view_->setTitle(NetBox::Upload, "Challenge Upload Failed");
            view_->hide(NetBox::Upload);
            post(new MsgNET_Notifier(MsgNET_Notifier::kUploadFailed));
            // Takes back the public flag that was set and saved before the call; without this the
            // course would stay public on disk although the service did not take it.
            library()->useCourse(course, [](Course& c) {
                c.setPrivate();
                writeCourseFile(c);
            });
        } else {
            view_->setMainLine(NetBox::Upload, "Challenge Uploaded");
            const std::string unit = uploadScoreUnit(work.course_type);
            int scores = 0;
            // An empty unit means that no score is sent for this course type. The value of scores
            // then stays 0, and the local highscore list is left alone below.
            if (!unit.empty()) {
                view_->setMainLine(NetBox::Upload, "Highscore Uploading");
                scores = server_.updateHighscore(work, work.course_name, sessionKey_, clientTag_, unit);
                view_->setMainLine(NetBox::Upload, "Highscore Uploaded");
            }
            uploadCourseFiles(work, NetBox::Upload);
            // Only the id and, when answered, the highscores are written back. Assigning the whole
            // copy would undo changes made to the course during the network calls.
            library()->useCourse(course, [&work, scores](Course& c) {
                c.course_id = work.course_id;
                if (scores == 1)
                    takeHighscores(c, work);
                c.dump();
                writeCourseFile(c);
            });
            view_->hide(NetBox::Upload);
            post(new MsgNET_Notifier(MsgNET_Notifier::kUploadFinished));
            logOutput(LOG_PROGRESS, " UPLOAD SUCCESSFUL: SET COURSE PUBLIC \n");
        }
    }
    // Stands outside the course test, so the index is also released when no course was found.
    endCourseAction(iCourseIndex_, index);
    logOutput(LOG_PROGRESS, " COURSE UPLOAD: THREAD %d DELETED, RESULT %d\n", 0, result);
}

// ---- free-ride update

void OnlineNetClient::updateFreerideThread(int index)
{
    if (CourseIO::CoursePtr course = localCourse(index)) {
        Course work;
        copyCourse(course, work);
        progress(10);
        // The answer picks the path: 0 is a refusal, 2 means the service's course is newer and is
        // fetched, 1 needs no further transfer or message, and any other value sends the local
        // scores and files up.
        const int result = server_.updateFreerideCourse(kUpdateFolder, work, sessionKey_, clientTag_);
        progress(50);
        logOutput(LOG_PROGRESS, "UPDATE FREERIDE RESULT: %d\n", result);
        if (result == 0) {
            progress(100);
            post(new MsgNET_Notifier(MsgNET_Notifier::kFreerideUpdateRefused));
        } else if (result == 2) {
            // The service holds the newer course: take its figures, scores and files.
            const int scores = server_.updateHighscore(work, work.course_name, sessionKey_, clientTag_, "points");
            // The figures are taken whatever the score call returned, while the highscore list
            // needs its own answer of 1. The record is saved before the file transfer starts, so
            // it does not depend on that transfer.
            library()->useCourse(course, [&work, scores](Course& c) {
                takeFreerideFigures(c, work);
                if (scores == 1)
                    takeHighscores(c, work);
                writeCourseFile(c);
            });
            // The two numbers place the transfer between the 50 reported above and the 90 reported
            // below.
            fetchCourseFiles(work, 55, 80);
            progress(90);
            post(new MsgNET_Notifier(MsgNET_Notifier::kFreerideUpdateDone));
        } else if (result != 1) {
            view_->setMainLine(NetBox::Upload, "Challenge Updating");
            if (server_.updateHighscore(work, work.course_name, sessionKey_, clientTag_, "points") == 1)
                library()->useCourse(course, [&work](Course& c) { takeHighscores(c, work); });
            progress(55);
            uploadCourseFiles(work, NetBox::Upload);
            progress(80);
            post(new MsgNET_Notifier(MsgNET_Notifier::kFreerideUpdateDone));
        }
    }
    // Every path ends here, including a missing course and answer 1, so the progress display
    // always completes.
    progress(100);
    endCourseAction(iCourseIndex_, index);
}

// Fetches the replay and then the track with a login made for this call. The two float parameters
// are the progress values to report after each file, so each caller can fit the transfer into its
// own scale.
void OnlineNetClient::fetchCourseFiles(const CourseStruct& course, float afterReplay, float afterTrack)
{
    std::string login, password;
    server_.createFtpUser(login, password, sessionKey_, clientTag_);
    if (login.empty() || password.empty())
        return;
    if (!course.replay_filename.empty())
        server_.ftpGet(this, login, password, kTrackFolder, kUserFolder, course.replay_filename, clientTag_,
                       sessionKey_);
    // Reported even when the course names no replay, so progress does not depend on which files
    // exist.
    progress(afterReplay);
    if (!course.track_filename.empty())
        server_.ftpGet(this, login, password, kTrackFolder, kUserFolder, course.track_filename, clientTag_,
                       sessionKey_);
    progress(afterTrack);
    server_.deleteFtpUser(login, password, sessionKey_, clientTag_);
}

// ---- highscore sync

int OnlineNetClient::syncHighscore(int index)
{
    // Stored at the start so that endCourseAction() finds this index at the end and can release
    // it.
    iCourseIndex_ = index;
    logOutput(LOG_DEBUG, "SYNC HIGHSCORE \n BEFORE SYNC HIGHSCORE METHOD \n");
    // Stays -1 when the course is missing or its type has no score unit, and both cases then take
    // the failure branch below.
    int result = -1;
    CourseIO::CoursePtr course = localCourse(index);
    Course work;
    if (course) {
        copyCourse(course, work);
        const std::string unit = syncScoreUnit(work.course_type);
        if (!unit.empty())
            result = server_.updateHighscore(work, work.course_name, sessionKey_, clientTag_, unit);
    }
    // A result of 1 can only come from the call inside the course test, so course is non-null here
    // and needs no second check.
    if (result == 1) {
        logOutput(LOG_PROGRESS, " HIGHSCORE OK \n");
        view_->hide(NetBox::Highscore);
        library()->useCourse(course, [&work](Course& c) {
            takeHighscores(c, work);
            writeCourseFile(c);
        });
    } else {
        view_->setButtonText(NetBox::Highscore, kCancelText);
        view_->setMainLine(NetBox::Highscore, "Highscore Update");
        view_->setSecondLine(NetBox::Highscore, "Failed ");
        // Keeps the failure text visible before the box is hidden. The calling thread waits here,
        // and the course index stays taken until the wait is over.
        sleepFor(2000);
        view_->hide(NetBox::Highscore);
        logOutput(LOG_ERROR, " HIGHSCORE UPDATE FAILED \n");
    }
    logOutput(LOG_DEBUG, " AFFTER SYNC HIGHSCORE METHOD %d\n", result);
    endCourseAction(iCourseIndex_, index);
    return result;
}

void OnlineNetClient::syncHighscoreThread(int index)
{
    syncHighscore(index);
}

// ---- download

void OnlineNetClient::downloadCourseThread(int index)
{
    logOutput(LOG_PROGRESS, " DOWNLOAD COURSE \n");
    if (CourseIO::CoursePtr course = serverCourse(index)) {
        // The name and file names are copied out first, so the transfers do not read the listed
        // course while other threads use it.
        const CourseStruct record = library()->copyRecord(course);
        const int result = server_.getBinaryCourseFiles(kUserFolder, {record.course_name}, sessionKey_, clientTag_);
        progress(25);
        // Here 1 is the failure and any other answer counts as success, unlike the upload, where
        // only 2 is success.
        if (result == 1) {
            logOutput(LOG_PROGRESS, " DOWNLOAD BROKEN \n");
            view_->hide(NetBox::Download);
            post(new MsgNET_Notifier(MsgNET_Notifier::kDownloadFailed));
        } else {
            // Both steps report 55, so the bar moves after the replay and stands still after the
            // track.
            fetchCourseFiles(record, 55, 55);
            view_->hide(NetBox::Download);
            post(new MsgNET_Notifier(MsgNET_Notifier::kDownloadFinished));
            logOutput(LOG_PROGRESS, " DOWNLOAD SUCCESSFULL \n");
        }
    } else {
        logOutput(LOG_ERROR, "NETCLIENT ERROR: temp_course == 0\n");
    }
    logOutput(LOG_PROGRESS, " COURSE DOWNLOADED \n");
    // Fills the bar and then empties it, on success and failure alike.
    progress(100);
    progress(0);
}

// Runs on the calling thread and fetches the course file only; the replay and track are left to
// downloadCourseThread(). A missing course is given the result 1, so callers see it as a failed
// download.
int OnlineNetClient::downloadCourse(int index)
{
    iServerCourseIndex_ = index;
    logOutput(LOG_DEBUG, " before DOWNLOAD METHOD \n");
    CourseIO::CoursePtr course = serverCourse(index);
    const int result = course ? server_.getBinaryCourseFiles(kUserFolder, {library()->copyRecord(course).course_name},
                                                             sessionKey_, clientTag_)
                              : 1;
    logOutput(LOG_DEBUG, " AFFTER DOWNLOAD METHOD %d\n", result);
    if (result == 1)
        logOutput(LOG_PROGRESS, " DOWNLOAD BROKEN %d\n", 1);
    else
        logOutput(LOG_PROGRESS, " DOWNLOAD SUCCESSFULL %d\n", result);
    logOutput(LOG_PROGRESS, " COURSE DOWNLOADED \n");
    return result;
}

// ---- upload, synchronous

int OnlineNetClient::uploadCourse(int index)
{
    // Blocks the caller until the service has answered, and sends neither scores nor track and
    // ghost files.
    iCourseIndex_ = index;
    int result = 0;
    if (CourseIO::CoursePtr course = localCourse(index)) {
        Course work;
        copyCourse(course, work);
        logOutput(LOG_DEBUG, " befor UPLOAD METHOD \n");
        result = server_.putCourseFiles(kUserFolder, {&work}, sessionKey_, clientTag_);
        logOutput(LOG_DEBUG, " AFFTER UPLOAD METHOD %d\n", result);
        const bool taken = result == kUploadTaken;
        logOutput(LOG_PROGRESS, taken ? " UPLOAD SUCCESSFUL: SET COURSE PUBLIC \n" : " UPLOAD BROKEN \n");
        // The public flag follows the answer instead of being set ahead of it as in
        // uploadCourseThread(). The id assigned to the copy is taken only on success, and the file
        // is written in both cases.
        library()->useCourse(course, [&work, taken](Course& c) {
            if (taken) {
                c.setPublic();
                c.course_id = work.course_id;
            } else {
                c.setPrivate();
            }
            writeCourseFile(c);
        });
    }
    logOutput(LOG_PROGRESS, " COURSE UPLOAD: THREAD %d DELETED, RESULT %d\n", 0, result);
    endCourseAction(iCourseIndex_, index);
    return result;
}

// ---- course check

int OnlineNetClient::applyCourseCheck(CourseIO& library, std::vector<CourseIO::Entry>& entries)
{
    library.swapServerCourses(entries);
    // Counted after the swap, so the number describes the new list.
    return library.getNumServerCourses();
}

void OnlineNetClient::checkCoursesThread(const std::string& worldName)
{
    std::vector<CourseStruct> received;
    server_.getAvailableCourseFiles(received, sessionKey_, clientTag_);
    progress(10);
    CourseIO* courses = library();
    // The list is built here and swapped in on the main thread, so that screens showing the
    // server courses never see it emptied or half filled, and the main thread's share stays a
    // swap (building a thousand courses there took about 16 ms).
    auto accepted = std::make_shared<std::vector<CourseIO::Entry>>();
    const std::size_t n = received.size();
    for (std::size_t i = 0; i < n; ++i) {
        CourseStruct& record = received[i];
        // The loop body runs only when n is above zero, so the division is sound. With 20 records,
        // the one at index 5 reports 25, and the last reports 95.
        progress(static_cast<float>(static_cast<double>(i) / static_cast<double>(n) * 100.0));
        // A course already in the local library is kept out of the server list, and this is tested
        // before the terrain. Of the rest, only those whose terrain equals worldName exactly are
        // listed.
        if (courses && courses->existsCourse(record.course_name)) {
            logOutput(LOG_PROGRESS, "LOCAL COURSE FOUND - TRY UPDATE - UPDATE ??%s\n", record.course_name.c_str());
        } else if (record.terrain_name == worldName) {
            logOutput(LOG_PROGRESS, "SERVER COURSE LOADED %s\n", record.course_name.c_str());
            // Must be set before the entry is built from the record.
            record.from_server = true;
            accepted->push_back(CourseIO::makeServerEntry(record));
        } else {
            logOutput(LOG_PROGRESS, "SERVER COURSE HAS BAD TERRAIN IDENTIFIER %s\n", record.course_name.c_str());
        }
    }
    // The task captures copies of the sink and the list pointer but not this, so it does not touch
    // the client when it runs later.
    MessageSink sink = sink_;
    MainThreadTasks::instance().post([accepted, sink] {
        CourseIO* lib = CourseIO::instance();
        // The library is looked up again when the task runs, since it may be gone by then; the
        // message then reports 0 courses.
        const int listed = lib ? applyCourseCheck(*lib, *accepted) : 0;
        sink(new MsgNET_NewCoursesOnline(listed));
    });
}

int OnlineNetClient::checkCourses()
{
    CourseIO* courses = library();
    if (!courses)
        return 0;
    // The list is cleared before the request, so it stays empty while the caller waits for the
    // answer. Unlike checkCoursesThread(), this variant changes the list directly and does not
    // filter by terrain.
    courses->removeAllServerCourses();
    std::vector<CourseStruct> received;
    server_.getAvailableCourseFiles(received, sessionKey_, clientTag_);
    int added = 0;
    for (const CourseStruct& record : received) {
        const auto birth = static_cast<std::uint32_t>(record.birth_day);
        logOutput(LOG_PROGRESS, "%s\n %u\n %u\n %d\n", record.course_name.c_str(), birth, birth, record.public_flag);
        if (courses->existsCourse(record.course_name)) {
            logOutput(LOG_PROGRESS, "LOCAL COURSE FOUND - TRY UPDATE - UPDATE ??%s\n", record.course_name.c_str());
            continue;
        }
        // The received record is const, so the flag is changed on a copy.
        CourseStruct copy = record;
        copy.from_server = false;
        courses->addServerCourse(copy);
        ++added;
    }
    return added;
}
