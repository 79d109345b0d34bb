// The course and highscore actions: upload, free-ride update, highscore sync, download and the
// course check, on their worker threads, and their synchronous variants.
#include "core/MainThreadTasks.h"
#include "data/CourseIO.h"
#include "net/NetMessages.h"
#include "net/OnlineNetClient.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr const char* kUserFolder = "userdata/";
constexpr const char* kUpdateFolder = "./userdata/";
constexpr const char* kTrackFolder = "snowtracks/";
// The one answer of the service that means an upload was taken.
constexpr int kUploadTaken = 2;

CourseIO::CoursePtr localCourse(int index)
{
    CourseIO* library = CourseIO::instance();
    return library && index >= 0 ? library->getCourseShared(index) : nullptr;
}

CourseIO::CoursePtr serverCourse(int index)
{
    CourseIO* library = CourseIO::instance();
    if (!library || index < 0)
        return nullptr;
    std::vector<CourseIO::CoursePtr> list = library->serverCoursesSnapshot();
    return index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : nullptr;
}

} // namespace

void OnlineNetClient::endCourseAction(std::atomic<int>& member, int index)
{
    // A later start may already have stored its own index.
    member.compare_exchange_strong(index, -1);
}

// ---- upload

bool OnlineNetClient::uploadCourseFiles(const CourseStruct& course, NetBox box)
{
    std::string login, password;
    view_->setMainLine(box, "Create Ftp User");
    server_.createFtpUser(login, password, sessionKey_, clientTag_);
    view_->setSecondLine(box, login);
    if (login.empty() || password.empty())
        return false;
    if (!course.track_filename.empty()) {
        view_->setMainLine(box, "Track File Uploading");
        view_->setSecondLine(box, course.track_filename);
        if (server_.ftpPut(this, login, password, kTrackFolder, kUserFolder, course.track_filename, clientTag_,
                           sessionKey_)) {
            view_->setMainLine(box, "Track File Uploaded");
        } else {
            view_->setMainLine(box, "Track File Upload Failed");
            std::printf("Track File Upload Failed: %s\n", course.track_filename.c_str());
        }
    }
    if (!course.replay_filename.empty()) {
        view_->setMainLine(box, "Ghost File Uploading");
        view_->setSecondLine(box, course.replay_filename);
        if (!server_.ftpPut(this, login, password, kTrackFolder, kUserFolder, course.replay_filename, clientTag_,
                            sessionKey_)) {
            view_->setMainLine(box, "Ghost File Upload Failed");
            std::printf("Ghost File Upload Failed: %s\n", course.replay_filename.c_str());
        }
    }
    server_.deleteFtpUser(login, password, sessionKey_, clientTag_);
    return true;
}

void OnlineNetClient::uploadCourseThread(int index)
{
    std::printf(" UPLOAD COURSE \n");
    int result = 0;
    if (CourseIO::CoursePtr course = localCourse(index)) {
        course->setPublic();
        writeCourseFile(*course);
        view_->setTitle(NetBox::Upload, "Challenge Uploading");
        result = server_.putCourseFiles(kUserFolder, {course.get()}, sessionKey_, clientTag_);
        if (result != kUploadTaken) {
            std::printf(" UPLOAD BROKEN \n");
            view_->setTitle(NetBox::Upload, "Challenge Upload Failed");
            view_->hide(NetBox::Upload);
            post(new MsgNET_Notifier(MsgNET_Notifier::kUploadFailed));
            course->setPrivate();
            writeCourseFile(*course);
        } else {
            view_->setMainLine(NetBox::Upload, "Challenge Uploaded");
            const std::string unit = uploadScoreUnit(course->course_type);
            if (!unit.empty()) {
                view_->setMainLine(NetBox::Upload, "Highscore Uploading");
                server_.updateHighscore(*course, course->course_name, sessionKey_, clientTag_, unit);
                view_->setMainLine(NetBox::Upload, "Highscore Uploaded");
            }
            uploadCourseFiles(*course, NetBox::Upload);
            course->dump();
            writeCourseFile(*course);
            view_->hide(NetBox::Upload);
            post(new MsgNET_Notifier(MsgNET_Notifier::kUploadFinished));
            std::printf(" UPLOAD SUCCESSFUL: SET COURSE PUBLIC \n");
        }
    }
    endCourseAction(iCourseIndex_, index);
    std::printf(" COURSE UPLOAD: THREAD %d DELETED, RESULT %d\n", 0, result);
}

// ---- free-ride update

void OnlineNetClient::updateFreerideThread(int index)
{
    if (CourseIO::CoursePtr course = localCourse(index)) {
        progress(10);
        const int result = server_.updateFreerideCourse(kUpdateFolder, *course, sessionKey_, clientTag_);
        progress(50);
        std::printf("UPDATE FREERIDE RESULT: %d\n", result);
        if (result == 0) {
            progress(100);
            post(new MsgNET_Notifier(MsgNET_Notifier::kFreerideUpdateRefused));
        } else if (result == 2) {
            // The service holds the newer course: take its files.
            server_.updateHighscore(*course, course->course_name, sessionKey_, clientTag_, "points");
            fetchCourseFiles(*course, 55, 80);
            progress(90);
            post(new MsgNET_Notifier(MsgNET_Notifier::kFreerideUpdateDone));
        } else if (result != 1) {
            view_->setMainLine(NetBox::Upload, "Challenge Updating");
            server_.updateHighscore(*course, course->course_name, sessionKey_, clientTag_, "points");
            progress(55);
            uploadCourseFiles(*course, NetBox::Upload);
            progress(80);
            post(new MsgNET_Notifier(MsgNET_Notifier::kFreerideUpdateDone));
        }
    }
    progress(100);
    endCourseAction(iCourseIndex_, index);
}

void OnlineNetClient::fetchCourseFiles(const CourseStruct& course, float afterReplay, float afterTrack)
{
    std::string login, password;
    server_.createFtpUser(login, password, sessionKey_, clientTag_);
    if (login.empty() || password.empty())
        return;
    if (!course.replay_filename.empty())
        server_.ftpGet(this, login, password, kTrackFolder, kUserFolder, course.replay_filename, clientTag_,
                       sessionKey_);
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
    iCourseIndex_ = index;
    std::printf("SYNC HIGHSCORE \n BEFORE SYNC HIGHSCORE METHOD \n");
    int result = -1;
    CourseIO::CoursePtr course = localCourse(index);
    if (course) {
        const std::string unit = syncScoreUnit(course->course_type);
        if (!unit.empty())
            result = server_.updateHighscore(*course, course->course_name, sessionKey_, clientTag_, unit);
    }
    if (result == 1) {
        std::printf(" HIGHSCORE OK \n");
        view_->hide(NetBox::Highscore);
        writeCourseFile(*course);
    } else {
        view_->setButtonText(NetBox::Highscore, kCancelText);
        view_->setMainLine(NetBox::Highscore, "Highscore Update");
        view_->setSecondLine(NetBox::Highscore, "Failed ");
        sleepFor(2000);
        view_->hide(NetBox::Highscore);
        std::printf(" HIGHSCORE UPDATE FAILED \n");
    }
    std::printf(" AFFTER SYNC HIGHSCORE METHOD %d\n", result);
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
    std::printf(" DOWNLOAD COURSE \n");
    if (CourseIO::CoursePtr course = serverCourse(index)) {
        const int result = server_.getBinaryCourseFiles(kUserFolder, {course->course_name}, sessionKey_, clientTag_);
        progress(25);
        if (result == 1) {
            std::printf(" DOWNLOAD BROKEN \n");
            view_->hide(NetBox::Download);
            post(new MsgNET_Notifier(MsgNET_Notifier::kDownloadFailed));
        } else {
            fetchCourseFiles(*course, 55, 55);
            view_->hide(NetBox::Download);
            post(new MsgNET_Notifier(MsgNET_Notifier::kDownloadFinished));
            std::printf(" DOWNLOAD SUCCESSFULL \n");
        }
    } else {
        std::printf("NETCLIENT ERROR: temp_course == 0\n");
    }
    std::printf(" COURSE DOWNLOADED \n");
    progress(100);
    progress(0);
}

int OnlineNetClient::downloadCourse(int index)
{
    iServerCourseIndex_ = index;
    std::printf(" before DOWNLOAD METHOD \n");
    CourseIO::CoursePtr course = serverCourse(index);
    const int result =
        course ? server_.getBinaryCourseFiles(kUserFolder, {course->course_name}, sessionKey_, clientTag_) : 1;
    std::printf(" AFFTER DOWNLOAD METHOD %d\n", result);
    if (result == 1)
        std::printf(" DOWNLOAD BROKEN %d\n", 1);
    else
        std::printf(" DOWNLOAD SUCCESSFULL %d\n", result);
    std::printf(" COURSE DOWNLOADED \n");
    return result;
}

// ---- upload, synchronous

int OnlineNetClient::uploadCourse(int index)
{
    iCourseIndex_ = index;
    int result = 0;
    if (CourseIO::CoursePtr course = localCourse(index)) {
        course->setPublic();
        std::printf(" befor UPLOAD METHOD \n");
        result = server_.putCourseFiles(kUserFolder, {course.get()}, sessionKey_, clientTag_);
        std::printf(" AFFTER UPLOAD METHOD %d\n", result);
        if (result == kUploadTaken) {
            course->setPublic();
            writeCourseFile(*course);
            std::printf(" UPLOAD SUCCESSFUL: SET COURSE PUBLIC \n");
        } else {
            std::printf(" UPLOAD BROKEN \n");
            course->setPrivate();
            writeCourseFile(*course);
        }
    }
    std::printf(" COURSE UPLOAD: THREAD %d DELETED, RESULT %d\n", 0, result);
    endCourseAction(iCourseIndex_, index);
    return result;
}

// ---- course check

int OnlineNetClient::applyCourseCheck(CourseIO& library, std::vector<CourseIO::Entry>& entries)
{
    library.swapServerCourses(entries);
    return library.getNumServerCourses();
}

void OnlineNetClient::checkCoursesThread(const std::string& worldName)
{
    std::vector<CourseStruct> received;
    server_.getAvailableCourseFiles(received, sessionKey_, clientTag_);
    progress(10);
    CourseIO* library = CourseIO::instance();
    // The list is built here and swapped in on the main thread, so that screens showing the
    // server courses never see it emptied or half filled, and the main thread's share stays a
    // swap (building a thousand courses there took about 16 ms).
    auto accepted = std::make_shared<std::vector<CourseIO::Entry>>();
    const std::size_t n = received.size();
    for (std::size_t i = 0; i < n; ++i) {
        CourseStruct& record = received[i];
        progress(static_cast<float>(static_cast<double>(i) / static_cast<double>(n) * 100.0));
        if (library && library->existsCourse(record.course_name)) {
            std::printf("LOCAL COURSE FOUND - TRY UPDATE - UPDATE ??%s\n", record.course_name.c_str());
        } else if (record.terrain_name == worldName) {
            std::printf("SERVER COURSE LOADED %s\n", record.course_name.c_str());
            record.from_server = true;
            accepted->push_back(CourseIO::makeServerEntry(record));
        } else {
            std::printf("SERVER COURSE HAS BAD TERRAIN IDENTIFIER %s\n", record.course_name.c_str());
        }
    }
    MessageSink sink = sink_;
    MainThreadTasks::instance().post([accepted, sink] {
        CourseIO* lib = CourseIO::instance();
        const int listed = lib ? applyCourseCheck(*lib, *accepted) : 0;
        sink(new MsgNET_NewCoursesOnline(listed));
    });
}

int OnlineNetClient::checkCourses()
{
    CourseIO* library = CourseIO::instance();
    if (!library)
        return 0;
    library->removeAllServerCourses();
    std::vector<CourseStruct> received;
    server_.getAvailableCourseFiles(received, sessionKey_, clientTag_);
    int added = 0;
    for (const CourseStruct& record : received) {
        const auto birth = static_cast<std::uint32_t>(record.birth_day);
        std::printf("%s\n %u\n %u\n %d\n", record.course_name.c_str(), birth, birth, record.public_flag);
        if (library->existsCourse(record.course_name)) {
            std::printf("LOCAL COURSE FOUND - TRY UPDATE - UPDATE ??%s\n", record.course_name.c_str());
            continue;
        }
        CourseStruct copy = record;
        copy.from_server = false;
        library->addServerCourse(copy);
        ++added;
    }
    return added;
}
