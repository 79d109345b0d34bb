// The course operations of the server interface: highscores, the course list, course uploads,
// free-ride updates and course downloads.
#include "net/ServerInterface.h"

#include "data/Course.h"
#include "net/Base64.h"
#include "net/NetMessages.h"
#include "services/ArchiveFile.h"
#include "utils/Log.h"

#include <xmlrpcpp/XmlRpcValue.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using XmlRpc::XmlRpcValue;

namespace {

// The service marks a failed download with this status; every local failure reads the same.
constexpr int kDownloadFailed = 1;
// Elements of one highscore entry in an answer: name, x, y.
constexpr int kHighscoreElements = 3;

// A track or ghost name of a course record: empty (none) or a transferable file name.
bool usableOptionalFileName(const std::string& name)
{
    return name.empty() || isTransferableFileName(name);
}

} // namespace

// ---- highscores ----

int ServerInterface::updateHighscore(Course& course, const std::string& courseName, const std::string& sessionKey,
                                     int clientTag, const std::string& scoreUnit)
{
    XmlRpcValue own;
    own.setSize(0);
    own[0] = courseName;
    own[1] = scoreUnit;
    own[2] = course.highscores.getCount();
    for (const HighscoreStruct& entry : course.highscores) {
        if (bLog_)
            logOutput(LOG_PROGRESS, "%d|%d|%s\n", entry.millisec, entry.points, entry.userid.c_str());
        own[own.size()] = entry.millisec;
        own[own.size()] = entry.points;
        own[own.size()] = entry.userid;
    }
    const Answer a = call("Server.updateHighscore", own, sessionKey, clientTag, 5);
    // Only whole triples replace the list: a short or oversized answer is no highscore list,
    // and emptying the player's list for it would lose every entry.
    const bool wholeList = a.size() % kHighscoreElements == 0 && a.size() <= kHighscoreElements * kMaxHighscoreEntries;
    if (!a.ok || !wholeList) {
        if (bLog_) {
            logOutput(LOG_ERROR, "Error calling XML-RPC:updateHighscore\n");
            logOutput(LOG_PROGRESS, "%s\n", readable(a).c_str());
        }
        if (a.ok)
            std::fprintf(stderr, "Server.updateHighscore: protocol error: %d elements are no highscore list\n",
                         a.size());
        return -1;
    }
    if (bLog_)
        logOutput(LOG_PROGRESS, "%s\n", readable(a).c_str());
    course.clearHighscores();
    for (int k = 0; k < a.size() - 1; k += kHighscoreElements) {
        const std::string& name = a.text(k);
        const int x = a.integer(k + 1);
        const int y = a.integer(k + 2);
        if (bLog_)
            logOutput(LOG_PROGRESS, "ADDING HIGHSCORE %s,%d,%d\n", name.c_str(), y, x);
        course.insertHighscore(name, y, x);
    }
    return 1;
}

// ---- the course list ----

void ServerInterface::readCourseRecords(const Answer& a, std::vector<CourseStruct>& courses)
{
    const int size = a.size();
    int refused = 0;
    for (int i = 1; i < size - 1; i += kCourseRecordElements) {
        postNetProgress(100.0f * static_cast<float>(i) / static_cast<float>(size - 1));
        CourseStruct record;
        record.course_id = a.integer(i);
        record.course_name = a.text(i + 2);
        if (a.text(i + 4) != "NULL")
            record.birth_day = static_cast<std::int64_t>(a.integer(i + 4));
        const float start[3] = {static_cast<float>(a.real(i + 5)), static_cast<float>(a.real(i + 6)),
                                static_cast<float>(a.real(i + 7))};
        const float finish[3] = {static_cast<float>(a.real(i + 8)), static_cast<float>(a.real(i + 9)),
                                 static_cast<float>(a.real(i + 10))};
        record.course_type = a.integer(i + 11);
        record.rating = a.integer(i + 12);
        record.terrain_name = a.text(i + 13);
        record.best_playername = a.text(i + 14);
        record.best_time = a.integer(i + 15);
        record.track_filename = a.text(i + 16);
        record.replay_filename = a.text(i + 17);
        record.height_diff = static_cast<float>(a.integer(i + 18));
        record.course_length = static_cast<float>(a.integer(i + 19));
        record.total_runs = a.integer(i + 20);
        record.rev_num = a.integer(i + 21);
        // These names become local paths and FTP URLs later: a record naming anything else is
        // not listed at all.
        if (!isUsableNetName(record.course_name) || !usableOptionalFileName(record.track_filename) ||
            !usableOptionalFileName(record.replay_filename)) {
            ++refused;
            continue;
        }
        record.buoys.addBuoyAt(start[0], start[1], start[2], 0.0f);
        record.buoys.addBuoyAt(finish[0], finish[1], finish[2], 0.0f);
        courses.push_back(record);
    }
    if (refused > 0)
        logMessage(LOG_WARNING, "Course list: %d course record(s) with unusable names refused", refused);
}

int ServerInterface::getAvailableCourseFiles(std::vector<CourseStruct>& courses, const std::string& sessionKey,
                                             int clientTag, std::string* failure)
{
    if (failure)
        failure->clear();
    if (bLog_)
        logOutput(LOG_DEBUG, "Start 1 XML-RPC\n");
    courses.clear();
    if (bLog_)
        logOutput(LOG_DEBUG, "Start 2 XML-RPC\n");
    XmlRpcValue own;
    own[0] = "0";
    own[1] = "heightdiff";
    own[2] = -1;
    if (bLog_)
        logOutput(LOG_DEBUG, "Start 3 XML-RPC\n");
    postNetProgress(0.0f);
    const Answer a = call("Server.getAvailableCourseFiles", own, sessionKey, clientTag);
    if (!a.ok) {
        if (bLog_)
            logOutput(LOG_ERROR, "Error calling XML-RPC:getAvailableCourseFiles\n");
        // An unreadable answer must not pass for an empty list: the reason goes to the log and
        // to the caller, who tells the player.
        const std::string why = a.failure.empty() ? std::string("the call failed") : a.failure;
        logMessage(LOG_WARNING, "Server.getAvailableCourseFiles: the service's answer could not be read: %s",
                   why.c_str());
        if (failure)
            *failure = why;
        return 0;
    }
    readCourseRecords(a, courses);
    return a.integer(0);
}

// ---- uploads ----

bool ServerInterface::readCourseFile(const std::string& folder, const CourseStruct& course, std::string& encoded) const
{
    const std::string path = folder + courseFileName(course.course_name);
    std::string bytes;
    std::string why;
    if (!isUsableNetName(course.course_name) || !archivefile::readBytes(path, config_.maxFileBytes, bytes, why)) {
        logOutput(LOG_ERROR, "error opening file: %s\n", path.c_str());
        return false;
    }
    if (bLog_)
        logOutput(LOG_DEBUG, "buffer length:%zu\n", bytes.size());
    encoded = base64Encode(bytes);
    // The whole base64 text of a course is too long for a useful log line; its length says
    // enough.
    if (bLog_)
        logOutput(LOG_DEBUG, "encoded: %zu characters\n", encoded.size());
    if (base64Decode(encoded) == bytes && bLog_)
        logOutput(LOG_DEBUG, "buffer and decoded string equal\n");
    return true;
}

void ServerInterface::appendCourseRecord(XmlRpcValue& params, const CourseStruct& course,
                                         const std::string& encoded) const
{
    // The stored buoy records, not the live entities: this runs on worker threads, which never
    // touch the scene. A course without buoys sends zeros.
    const int buoys = course.buoys.getNumBuoys();
    double first[3] = {0, 0, 0};
    double last[3] = {0, 0, 0};
    if (buoys > 0) {
        const BuoyStruct& a = course.buoys.getBuoy(0);
        const BuoyStruct& b = course.buoys.getBuoy(buoys - 1);
        first[0] = a.posx, first[1] = a.posy, first[2] = a.posz;
        last[0] = b.posx, last[1] = b.posy, last[2] = b.posz;
    }
    params.setSize(0);
    params[0] = course.course_name;
    params[1] = encoded;
    for (double v : first)
        params[params.size()] = v;
    for (double v : last)
        params[params.size()] = v;
    params[8] = course.course_type;
    params[9] = course.rating;
    params[10] = course.terrain_name;
    params[11] = course.best_playername;
    params[12] = course.best_time;
    params[13] = course.track_filename;
    params[14] = course.replay_filename;
    params[15] = static_cast<int>(course.height_diff);
    params[16] = static_cast<int>(course.course_length);
    params[17] = course.total_runs;
    params[18] = course.rev_num;
}

int ServerInterface::putCourseFiles(const std::string& folder, const std::vector<Course*>& courses,
                                    const std::string& sessionKey, int clientTag)
{
    int status = -1;
    bool skipped = false;
    for (Course* course : courses) {
        course->setPublic();
        std::string encoded;
        if (!readCourseFile(folder, *course, encoded)) {
            skipped = true;
            status = 0;
            continue;
        }
        XmlRpcValue own;
        appendCourseRecord(own, *course, encoded);
        const Answer a = call("Server.putCourseFiles", own, sessionKey, clientTag);
        if (!a.ok && bLog_)
            logOutput(LOG_ERROR, "Error calling XML-RPC:putCourseFiles\n");
        status = a.integer(0);
        if (a.ok)
            course->course_id = a.integer(2);
        course->dump();
    }
    return skipped ? 0 : status;
}

int ServerInterface::updateFreerideCourse(const std::string& folder, Course& course, const std::string& sessionKey,
                                          int clientTag)
{
    std::string encoded;
    if (!readCourseFile(folder, course, encoded))
        return 0;
    XmlRpcValue own;
    appendCourseRecord(own, course, encoded);
    const Answer a = call("Server.updateFreerideCourse", own, sessionKey, clientTag);
    if (bLog_)
        logOutput(LOG_PROGRESS, "%s\n", readable(a).c_str());
    const int status = a.integer(0);
    if (status == 2) {
        course.rating = a.integer(1);
        course.best_playername = a.text(2);
        course.best_time = a.integer(3);
        course.height_diff = static_cast<float>(a.integer(4));
        course.total_runs = a.integer(5);
        // The record as it stands, written to its file; the live buoys are not read back
        // (that is main-thread work).
        if (!writeArchiveFile<CourseStruct>(folder + courseFileName(course.course_name), course))
            logMessage(LOG_ERROR, "Course %s: the service's figures could not be written", course.course_name.c_str());
    }
    if (bLog_)
        logOutput(LOG_DEBUG, " RETURN VALUE %d\n", status);
    logOutput(LOG_DEBUG, " RETURNVALUE %d\n", status);
    return status;
}

// ---- downloads ----

int ServerInterface::downloadCourse(const std::string& folder, const std::string& name, const std::string& sessionKey,
                                    int clientTag)
{
    if (!isUsableNetName(name)) {
        logMessage(LOG_ERROR, "Course download refused: \"%s\" is not a usable course name", name.c_str());
        return kDownloadFailed;
    }
    const std::string path = folder + courseFileName(name);
    XmlRpcValue own;
    own[0] = name;
    postNetProgress(10.0f);
    // Element 3 is a whole course file in base64: longer than the record texts.
    const Answer a = call("Server.getBinaryCourseFiles", own, sessionKey, clientTag, 0, config_.maxAnswerBytes);
    if (!a.ok && bLog_)
        logOutput(LOG_ERROR, "Error calling XML-RPC:getBinaryCourseFiles\n");
    postNetProgress(20.0f);
    if (!a.ok)
        return kDownloadFailed;
    const int status = a.integer(5);
    const std::string bytes = base64Decode(a.text(3));
    const char* why = nullptr;
    if (status == kDownloadFailed)
        why = "the service reports a failed download";
    else if (bytes.empty())
        why = "the course file is empty";
    else if (bytes.size() > config_.maxFileBytes)
        why = "the course file is too large";
    if (why) {
        logMessage(LOG_ERROR, "Course %s not downloaded: %s", name.c_str(), why);
        return kDownloadFailed;
    }
    // Written beside the target and read back through the course reader first: a download that
    // is no course never replaces a good local file.
    const std::string temp = path + ".download";
    CourseStruct check;
    std::error_code ec;
    if (!archivefile::writeBytes(temp, bytes) || !readCourseFileAt(temp, check)) {
        std::filesystem::remove(temp, ec);
        logMessage(LOG_ERROR, "Course %s not downloaded: the file is not a readable course", name.c_str());
        return kDownloadFailed;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        logMessage(LOG_ERROR, "Course %s not downloaded: %s cannot be written", name.c_str(), path.c_str());
        return kDownloadFailed;
    }
    postNetProgress(100.0f);
    return status;
}

int ServerInterface::getBinaryCourseFiles(const std::string& folder, const std::vector<std::string>& courseNames,
                                          const std::string& sessionKey, int clientTag)
{
    int status = kDownloadFailed;
    bool failed = courseNames.empty();
    for (const std::string& name : courseNames) {
        status = downloadCourse(folder, name, sessionKey, clientTag);
        failed = failed || status == kDownloadFailed;
    }
    return failed ? kDownloadFailed : status;
}
