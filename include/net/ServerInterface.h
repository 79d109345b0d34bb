#pragma once
// The game's one view of the online service: one operation per XML-RPC method of the servlet
// ("Server." + name) and the two FTP transfers. Each operation runs one call through a fresh
// XmlRpcClient and turns the answer (an array of texts) into the caller's result. A failed
// call reads as empty texts and zero numbers; an answer that is not an array of texts, or is
// too large, fails the call ("protocol error"). Operations never throw.
//
// Every call carries the session key (text) and the client tag (integer) first; the caller
// holds both. The key and FTP passwords are never printed.
//
// Threads: operations run on the network client's worker threads (and, for the launcher, on the
// main thread), several at once; the object is read-only after construction. Courses and lists
// handed in belong to the caller, who leaves them alone while the operation runs. Nothing here
// touches the scene: buoy positions come from the course record.

#include "net/CourseService.h"
#include "net/OnlineConfig.h"

#include <cstdint>
#include <string>
#include <vector>

class Course;
class NetClient;

namespace XmlRpc {
class XmlRpcValue;
}

// A name that becomes part of a local path or a URL: the data-name rule.
bool isUsableNetName(const std::string& name);
// A file the FTP transfers may move: a usable name that is a rider track (".trl", or the
// course's ".qbct"), a ghost (".qbr"), the update archive "beta_update.zip" or its signature
// "beta_update.zip.sig".
bool isTransferableFileName(const std::string& name);

class ServerInterface : public CourseService {
  public:
    // The answer of one call: its texts, or nothing when the call failed.
    class Answer {
      public:
        bool ok = false;
        std::vector<std::string> texts;
        // Why the call failed ("the answer has too many elements", the transfer's reason, ...);
        // empty when ok.
        std::string failure;

        int size() const { return static_cast<int>(texts.size()); }
        // Element k, "" beyond the answer.
        const std::string& text(int k) const;
        // Element k as a decimal integer: blanks skipped, a sign, digits up to the first
        // non-digit; 0 when there are none (clamped to the int range).
        int integer(int k) const;
        // The same for a floating-point number.
        double real(int k) const;
    };

    // Actions reported with logClientAction.
    static constexpr int kActionDownloaded = 19;
    static constexpr int kActionUploaded = 20;
    // Most course records one course list may carry, elements per record.
    static constexpr int kMaxCourseRecords = 1000;
    static constexpr int kCourseRecordElements = 22;
    // Most highscore entries an answer may carry (triples of texts).
    static constexpr int kMaxHighscoreEntries = 200;

    explicit ServerInterface(const OnlineConfig& config);

    const OnlineConfig& config() const { return config_; }
    const std::string& servletUrl() const { return servletUrl_; }
    const std::string& ftpBaseUrl() const { return ftpBaseUrl_; }

    // ---- status and versions ----
    bool isAlive(const std::string& sessionKey, int clientTag) override;
    int getServerVersion(std::string& version, const std::string& sessionKey, int clientTag) override;
    // The client version the service offers into version; 1, or 0 (version empty) when the call
    // failed.
    int getClientVersion(std::string& version, const std::string& sessionKey, int clientTag);
    int getReleaseVersion(std::string& version, const std::string& sessionKey, int clientTag);
    int getServerTime(const std::string& sessionKey, int clientTag);
    int logClientAction(int action, const std::string& sessionKey, int clientTag);
    int getRegisteredUserCount(int& count, const std::string& sessionKey, int clientTag);
    int getAvailableCourseCount(int& count, const std::string& sessionKey, int clientTag);
    int existsCourseName(const std::string& courseName, const std::string& sessionKey, int clientTag);
    int messageOfTheDay(std::string& line1, std::string& line2, std::string& line3, const std::string& sessionKey,
                        int clientTag);

    // ---- FTP logins ----
    // On success only: the login and password into the out texts. Returns integer 0.
    int createFtpUser(std::string& login, std::string& password, const std::string& sessionKey, int clientTag);
    int deleteFtpUser(const std::string& login, const std::string& password, const std::string& sessionKey,
                      int clientTag);

    // ---- courses ----
    // Sends the course's highscores (unit "points" or "millisec") and replaces the list with
    // the service's answer: 1. When the call fails or the answer is not whole triples of at
    // most kMaxHighscoreEntries, the list is kept and the result is -1.
    int updateHighscore(Course& course, const std::string& courseName, const std::string& sessionKey, int clientTag,
                        const std::string& scoreUnit);
    int getBinaryCourseFiles(const std::string& folder, const std::vector<std::string>& courseNames,
                             const std::string& sessionKey, int clientTag) override;
    // Uploads each course (made public) with its file folder + course_name + ".qbc"; its
    // course_id becomes the service's identifier. Returns the service's status of the last
    // course, 0 when a course file could not be read (that course is not sent), -1 for an
    // empty list.
    int putCourseFiles(const std::string& folder, const std::vector<Course*>& courses, const std::string& sessionKey,
                       int clientTag);
    // Sends the course; when the service answers status 2 the course takes over the service's
    // figures and is written to folder + course_name + ".qbc". Returns the status (0 when the
    // course file could not be read: nothing sent).
    int updateFreerideCourse(const std::string& folder, Course& course, const std::string& sessionKey, int clientTag);
    // A failed call is logged with its reason ("Server.getAvailableCourseFiles: the service's
    // answer could not be read: ...").
    using CourseService::getAvailableCourseFiles;
    int getAvailableCourseFiles(std::vector<CourseStruct>& courses, const std::string& sessionKey, int clientTag,
                                std::string* failure) override;

    // ---- FTP transfers (explicit TLS on control and data) ----
    // Downloads remoteFolder + fileName into localFolder + fileName (through a temporary file,
    // only when bytes arrived). listener (may be null) hears the progress of this transfer.
    // Reports action 19 when a transfer was attempted. True when the transfer completed (and
    // its bytes, if any, were written). A refused name moves nothing.
    bool ftpGet(NetClient* listener, const std::string& login, const std::string& password,
                const std::string& remoteFolder, const std::string& localFolder, const std::string& fileName,
                int clientTag, const std::string& sessionKey);
    // Downloads remoteFolder + fileName into localPath, written as it arrives into localPath +
    // ".part" and renamed into place only when the transfer completed; more than maxBytes
    // fails the transfer. On any failure the temporary file is removed and localPath is left
    // as it was. listener (may be null) hears the progress. Reports action 19 when a transfer
    // was attempted. True when the whole file (possibly empty) is at localPath.
    bool ftpGetFile(NetClient* listener, const std::string& login, const std::string& password,
                    const std::string& remoteFolder, const std::string& fileName, const std::string& localPath,
                    std::uint64_t maxBytes, int clientTag, const std::string& sessionKey);
    // Uploads localFolder + fileName to remoteFolder + fileName; reports action 20 when a
    // transfer was attempted. True when the upload completed. listener is not used.
    bool ftpPut(NetClient* listener, const std::string& login, const std::string& password,
                const std::string& remoteFolder, const std::string& localFolder, const std::string& fileName,
                int clientTag, const std::string& sessionKey);

    // ---- the pieces, for the tests ----
    // One call: verbosity set, parameters key, tag, then own. The answer is checked: an
    // array of texts, each at most maxText characters, at most maxElements of them.
    Answer call(const char* method, const XmlRpc::XmlRpcValue& own, const std::string& sessionKey, int clientTag,
                int verbosity = 0, std::size_t maxText = kMaxCourseText);
    // The checks of call() on a decoded result: answer gets its texts when result is an array
    // of at most 1 + 22 000 texts of at most maxText characters; otherwise false, with the
    // method's "protocol error" line on standard error and the reason in answer.failure.
    static bool answerFrom(const char* method, const XmlRpc::XmlRpcValue& result, std::size_t maxText, Answer& answer);
    // The course records of a course-list answer appended to courses (records with names that
    // may not become a path are skipped, logged).
    static void readCourseRecords(const Answer& answer, std::vector<CourseStruct>& courses);
    // The readable form of an answer ("{1,2}"), secrets as "***" at the given indices.
    static std::string readable(const Answer& answer, const std::vector<int>& secretIndices = {});

  private:
    bool readCourseFile(const std::string& folder, const CourseStruct& course, std::string& encoded) const;
    void appendCourseRecord(XmlRpc::XmlRpcValue& params, const CourseStruct& course, const std::string& encoded) const;
    int downloadCourse(const std::string& folder, const std::string& name, const std::string& sessionKey,
                       int clientTag);

    OnlineConfig config_;
    std::string servletUrl_;
    std::string ftpBaseUrl_;
    bool bLog_ = true;
};
