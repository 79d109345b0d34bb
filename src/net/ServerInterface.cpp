/*
 * Calls the online service over XML-RPC and turns each answer into a checked list of texts. The
 * operations here build their own parameters and go through call(), which sends them behind the
 * session key and client tag and passes the result to answerFrom(). Only an array of texts within
 * the size limits gets through. A failed call yields an Answer without texts, and its readers then
 * give empty text or zero, so operations can read fixed positions without testing for failure
 * first. Where an answer carries both a status and data, the status is element 0 and the data
 * starts at element 1.
 */
#include "net/ServerInterface.h"

#include "NetInternal.h"
#include "services/DataDirectory.h"
#include "utils/Log.h"

#include <xmlrpcpp/XmlRpcUtil.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

using XmlRpc::XmlRpcValue;

namespace {

// Most elements of any answer: a full course list (status + 1000 records of 22).
constexpr int kMaxAnswerElements = 1 + ServerInterface::kMaxCourseRecords * ServerInterface::kCourseRecordElements;

// Answer::text returns a reference, so an index outside the answer needs a string that outlives
// the call; the static one does.
const std::string& emptyText()
{
    static const std::string empty;
    return empty;
}

void printFailure(bool log, const char* line)
{
    if (log && line)
        logOutput(LOG_PROGRESS, "%s\n", line);
}

} // namespace

// Course names pass through here before they become part of a local path: records of the course
// list, uploads and downloads.
bool isUsableNetName(const std::string& name)
{
    return isSafeDataName(name);
}

bool isTransferableFileName(const std::string& name)
{
    if (!isSafeDataName(name))
        return false;
    // These two names are matched whole, so no other .zip file is transferable.
    if (name == "beta_update.zip" || name == "beta_update.zip.sig")
        return true;
    for (const char* extension : {".trl", ".qbct", ".qbr"}) {
        const std::string ext(extension);
        // The strict size test refuses a bare ".trl" and keeps the unsigned subtraction from
        // wrapping on shorter names. For "a.trl" it compares the 4 characters from position 1. The
        // match is case-sensitive.
        if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
            return true;
    }
    return false;
}

// ---- Answer ----

const std::string& ServerInterface::Answer::text(int k) const
{
    return k >= 0 && k < size() ? texts[static_cast<std::size_t>(k)] : emptyText();
}

// A missing element and a text without a leading number both read as 0, so 0 alone does not show
// that the service sent a number.
int ServerInterface::Answer::integer(int k) const
{
    // strtol skips blanks, takes a sign and stops at the first non-digit, as the service's
    // texts are read; out-of-range values are clamped instead of being undefined.
    const long value = std::strtol(text(k).c_str(), nullptr, 10);
    // Where long has 64 bits, "3000000000" becomes 2147483647 here; where it has 32, strtol has
    // already clamped the value.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

double ServerInterface::Answer::real(int k) const
{
    return std::strtod(text(k).c_str(), nullptr);
}

// ---- calls ----

ServerInterface::ServerInterface(const OnlineConfig& config)
    : config_(config), servletUrl_(config.servletUrl()), ftpBaseUrl_(config.ftpBaseUrl())
{
}

// A failure at any stage returns an Answer with its reason in failure; maxText limits the length
// of each single element, not of the whole answer.
ServerInterface::Answer ServerInterface::call(const char* method, const XmlRpcValue& own, const std::string& sessionKey,
                                              int clientTag, int verbosity, std::size_t maxText)
{
    Answer answer;
    if (!config_.enabled()) {
        logMessage(LOG_WARNING, "%s not called: no online service is configured (online_host)", method);
        answer.failure = "no online service is configured";
        return answer;
    }
    // The library keeps one verbosity for the whole process, so each call sets its own level
    // instead of inheriting the previous one's.
    XmlRpc::setVerbosity(verbosity);
    XmlRpcValue params;
    params.setSize(0);
    params[0] = sessionKey;
    params[1] = clientTag;
    // A default-constructed value is how an operation says it has no parameters of its own; it has
    // no size to ask for.
    if (own.valid()) {
        // Writing just past the end grows the array, so own parameters {"a", "b"} are sent as
        // {key, tag, "a", "b"}.
        for (int i = 0; i < own.size(); ++i)
            params[params.size()] = own[i];
    }
    XmlRpcValue result;
    {
        // The client exists only in this block: its failure text is copied out before it goes, and
        // result is declared outside because it is read afterwards.
        XmlRpcClient client(servletUrl_, config_.caFile, netinternal::limitsOf(config_));
        if (!client.execute(method, params, result)) {
            answer.failure = client.failure();
            return answer;
        }
    }
    answerFrom(method, result, maxText, answer);
    return answer;
}

bool ServerInterface::answerFrom(const char* method, const XmlRpcValue& result, std::size_t maxText, Answer& answer)
{
    // The service answers with an array of texts; anything else ends the call here, before
    // any reader could trip over the library's type checks.
    answer = Answer();
    const char* why = nullptr;
    if (result.getType() != XmlRpcValue::TypeArray)
        why = "the answer is not an array";
    else if (result.size() > kMaxAnswerElements)
        why = "the answer has too many elements";
    // Testing why first keeps size() from being asked of a non-array and stops at the first bad
    // element. All elements are checked before one is copied, so a refused answer never holds part
    // of its texts.
    for (int i = 0; !why && i < result.size(); ++i) {
        if (result[i].getType() != XmlRpcValue::TypeString)
            why = "an element of the answer is not a text";
        else if (static_cast<const std::string&>(result[i]).size() > maxText)
            why = "an element of the answer is too long";
    }
    if (why) {
        // This goes to standard error whether or not logging is on.
        std::fprintf(stderr, "%s: protocol error: %s\n", method, why);
        answer.failure = why;
        return false;
    }
    answer.texts.reserve(static_cast<std::size_t>(result.size()));
    for (int i = 0; i < result.size(); ++i)
        answer.texts.push_back(static_cast<const std::string&>(result[i]));
    answer.ok = true;
    return true;
}

// Texts "1", "bob", "pw" with secret index 2 give {1,bob,***}. An empty answer gives {}, and
// secret indices beyond the end have no effect.
std::string ServerInterface::readable(const Answer& answer, const std::vector<int>& secretIndices)
{
    std::string out = "{";
    for (int i = 0; i < answer.size(); ++i) {
        if (i > 0)
            out += ',';
        bool secret = false;
        for (int s : secretIndices)
            secret = secret || s == i;
        out += secret ? std::string("***") : answer.text(i);
    }
    return out + "}";
}

// ---- status and versions ----

bool ServerInterface::isAlive(const std::string& sessionKey, int clientTag)
{
    // The text itself is compared, so only exactly "1" counts as alive; a failed call reads as
    // empty and gives false.
    const Answer a = call("Server.isAlive", XmlRpcValue(), sessionKey, clientTag, 5);
    printFailure(bLog_ && !a.ok, "Error calling XML-RPC:isAlive");
    return a.text(0) == "1";
}

int ServerInterface::getServerVersion(std::string& version, const std::string& sessionKey, int clientTag)
{
    const Answer a = call("Server.getServerVersion", XmlRpcValue(), sessionKey, clientTag);
    printFailure(bLog_ && !a.ok, "Error calling XML-RPC:getServerVersion");
    version = a.text(0);
    // The result is 1 even after a failed call, which shows only as an empty version.
    return 1;
}

int ServerInterface::getClientVersion(std::string& version, const std::string& sessionKey, int clientTag)
{
    const Answer a = call("Server.getClientVersion", XmlRpcValue(), sessionKey, clientTag);
    printFailure(bLog_ && !a.ok, "Error calling XML-RPC:getClientVersion");
    version = a.text(0);
    // 0 tells an unanswered call from an answered one: an empty text reads as version 0.
    return a.ok ? 1 : 0;
}

int ServerInterface::getReleaseVersion(std::string& version, const std::string& sessionKey, int clientTag)
{
    const Answer a = call("Server.getReleaseVersion", XmlRpcValue(), sessionKey, clientTag);
    printFailure(bLog_ && !a.ok, "Error calling XML-RPC:getReleaseVersion");
    version = a.text(0);
    return 1;
}

int ServerInterface::getServerTime(const std::string& sessionKey, int clientTag)
{
    return call("Server.getServerTime", XmlRpcValue(), sessionKey, clientTag).integer(0);
}

// The FTP transfers call this once an attempt has ended, successful or not, and ignore its result.
int ServerInterface::logClientAction(int action, const std::string& sessionKey, int clientTag)
{
    XmlRpcValue own;
    // Indexing turns the unset value into an array, which makes call() append it.
    own[0] = action;
    const Answer a = call("Server.logClientAction", own, sessionKey, clientTag);
    printFailure(bLog_ && !a.ok, "Error calling XML-RPC:logClientAction");
    return a.integer(0);
}

int ServerInterface::getRegisteredUserCount(int& count, const std::string& sessionKey, int clientTag)
{
    const Answer a = call("Server.getRegisteredUserCount", XmlRpcValue(), sessionKey, clientTag);
    if (a.ok && bLog_)
        logOutput(LOG_PROGRESS, "%s\n", readable(a).c_str());
    // After a failed call both the count and the returned status are 0.
    count = a.integer(1);
    return a.integer(0);
}

int ServerInterface::getAvailableCourseCount(int& count, const std::string& sessionKey, int clientTag)
{
    const Answer a = call("Server.getAvailableCourseCount", XmlRpcValue(), sessionKey, clientTag);
    if (a.ok && bLog_)
        logOutput(LOG_PROGRESS, "%s\n", readable(a).c_str());
    count = a.integer(1);
    return a.integer(0);
}

int ServerInterface::existsCourseName(const std::string& courseName, const std::string& sessionKey, int clientTag)
{
    XmlRpcValue own;
    own[0] = courseName;
    // A failed call also gives 0, the same as a 0 sent by the service.
    return call("Server.existsCourseName", own, sessionKey, clientTag).integer(0);
}

int ServerInterface::messageOfTheDay(std::string& line1, std::string& line2, std::string& line3,
                                     const std::string& sessionKey, int clientTag)
{
    const Answer a = call("Server.messageOfTheDay", XmlRpcValue(), sessionKey, clientTag);
    // The three lines are always overwritten; those the answer lacks become empty.
    line1 = a.text(1);
    line2 = a.text(2);
    line3 = a.text(3);
    return a.integer(0);
}

// ---- FTP logins ----

int ServerInterface::createFtpUser(std::string& login, std::string& password, const std::string& sessionKey,
                                   int clientTag)
{
    const Answer a = call("Server.createFtpUser", XmlRpcValue(), sessionKey, clientTag);
    // Returning here leaves login and password as the caller passed them, unlike the version
    // getters, which overwrite their output with empty text.
    if (!a.ok) {
        printFailure(bLog_, "Error calling XML-RPC:getFtpUser");
        return 0;
    }
    login = a.text(1);
    password = a.text(2);
    if (bLog_) {
        // The password is a secret: shown as "***", never in the clear.
        logOutput(LOG_PROGRESS, "%s\n", readable(a, {2}).c_str());
        logOutput(LOG_PROGRESS, "createFtpUser -->%s\n", login.c_str());
    }
    return a.integer(0);
}

int ServerInterface::deleteFtpUser(const std::string& login, const std::string& password, const std::string& sessionKey,
                                   int clientTag)
{
    XmlRpcValue own;
    own[0] = login;
    own[1] = password;
    const Answer a = call("Server.deleteFtpUser", own, sessionKey, clientTag);
    if (a.ok && bLog_)
        logOutput(LOG_PROGRESS, "%s\n", readable(a).c_str());
    return a.integer(0);
}
