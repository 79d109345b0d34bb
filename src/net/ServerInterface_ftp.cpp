// The FTP transfers of the server interface: rider tracks, ghosts and the update archive, over
// explicit TLS on both the control and the data connection.
#include "net/ServerInterface.h"

#include "CurlCommon.h"
#include "NetInternal.h"
#include "net/NetClient.h"
#include "services/ArchiveFile.h"
#include "utils/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The longest wait for the server's reply to one FTP command of a download.
constexpr long kFtpResponseTimeoutSeconds = 15;

// What one upload reads from: the whole file, a position and what is left.
struct UploadSource {
    const std::string* data = nullptr;
    std::size_t position = 0;
    std::size_t remaining = 0;
};

std::size_t readUpload(char* buffer, std::size_t size, std::size_t count, void* sourcePointer)
{
    UploadSource* source = static_cast<UploadSource*>(sourcePointer);
    if (logEnabled(LOG_TRACE))
        std::fprintf(stderr, "Entering Read Function\nlength = %zu\n", source->remaining);
    const std::size_t amount = std::min(size * count, source->remaining);
    if (amount > 0)
        std::memcpy(buffer, source->data->data() + source->position, amount);
    source->position += amount;
    source->remaining -= amount;
    if (logEnabled(LOG_TRACE))
        std::fprintf(stderr, "Exiting Read Function with %zu\n", amount);
    return amount;
}

// The listener travels with its own transfer (two downloads at once each report to their own).
int forwardProgress(void* listener, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                    curl_off_t uploaded)
{
    if (listener)
        static_cast<NetClient*>(listener)->onTransferProgress(
            static_cast<double>(downloadTotal), static_cast<double>(downloaded), static_cast<double>(uploadTotal),
            static_cast<double>(uploaded));
    return 0;
}

// Login, password, TLS on everything, verification, limits: what both transfers share.
void applyFtpOptions(CURL* curl, const std::string& url, const std::string& login, const std::string& password,
                     const OnlineConfig& config)
{
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    // Separate options rather than "login:password": a ':' in either cannot shift the split.
    curl_easy_setopt(curl, CURLOPT_USERNAME, login.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    netcurl::applySecureOptions(curl, config.caFile, netinternal::limitsOf(config));
}

// A transfer starts only for a transferable name, with a service and a readable CA bundle (never
// unverified); otherwise one log line says why.
bool mayTransfer(const char* kind, const std::string& fileName, const OnlineConfig& config)
{
    const char* why = nullptr;
    if (!isTransferableFileName(fileName))
        why = "not a transferable file name";
    else if (!config.enabled())
        why = "no online service is configured";
    else if (!netcurl::caFileUsable(config.caFile))
        why = "the CA file cannot be read";
    if (why)
        logMessage(LOG_ERROR, "FTP %s of \"%s\" refused: %s", kind, fileName.c_str(), why);
    return why == nullptr;
}

// A download written to a file as it arrives, refused past its limit.
struct FileSink {
    std::FILE* file = nullptr;
    std::uint64_t written = 0;
    std::uint64_t limit = 0;
    bool overflow = false;
    bool writeFailed = false;
};

std::size_t writeToFile(char* data, std::size_t size, std::size_t count, void* sinkPointer)
{
    FileSink* sink = static_cast<FileSink*>(sinkPointer);
    const std::size_t amount = size * count;
    if (sink->written + amount > sink->limit) {
        sink->overflow = true;
        return 0; // fails the transfer
    }
    if (amount > 0 && std::fwrite(data, 1, amount, sink->file) != amount) {
        sink->writeFailed = true;
        return 0;
    }
    sink->written += amount;
    return amount;
}

// Runs the transfer and frees the handle, with the client's trace lines when it logs.
CURLcode performAndClean(CURL* curl, bool log)
{
    if (log)
        logOutput(LOG_DEBUG, "curl_easy_perform - start\n");
    const CURLcode result = curl_easy_perform(curl);
    if (log)
        logOutput(LOG_DEBUG, "curl easy perform - end\n");
    curl_easy_cleanup(curl);
    if (result != CURLE_OK && log)
        logOutput(LOG_ERROR, "curl error:%d\n", static_cast<int>(result));
    return result;
}

} // namespace

bool ServerInterface::ftpGetFile(NetClient* listener, const std::string& login, const std::string& password,
                                 const std::string& remoteFolder, const std::string& fileName,
                                 const std::string& localPath, std::uint64_t maxBytes, int clientTag,
                                 const std::string& sessionKey)
{
    if (!mayTransfer("download", fileName, config_))
        return false;
    const std::string remoteUrl = ftpBaseUrl_ + netcurl::escapeUrlPath(remoteFolder + fileName);
    const std::string partPath = localPath + ".part";
    FileSink sink;
    sink.limit = maxBytes;
    sink.file = std::fopen(partPath.c_str(), "wb");
    if (!sink.file) {
        logMessage(LOG_ERROR, "FTP download of %s: %s cannot be written", fileName.c_str(), partPath.c_str());
        return false;
    }
    CURLcode result = CURLE_FAILED_INIT;
    if (CURL* curl = curl_easy_init()) {
        applyFtpOptions(curl, remoteUrl, login, password, config_);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, forwardProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, static_cast<void*>(listener));
        curl_easy_setopt(curl, CURLOPT_FTP_RESPONSE_TIMEOUT, kFtpResponseTimeoutSeconds);
        // A file too large for the cap is refused before its first byte when the server says its size.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
        result = performAndClean(curl, bLog_);
    }
    const bool closed = std::fclose(sink.file) == 0;
    if (sink.overflow || result == CURLE_FILESIZE_EXCEEDED)
        logMessage(LOG_ERROR, "FTP download of %s refused: larger than %llu bytes", fileName.c_str(),
                   static_cast<unsigned long long>(maxBytes));
    bool done = result == CURLE_OK && closed && !sink.writeFailed;
    if (done && std::rename(partPath.c_str(), localPath.c_str()) != 0) {
        logMessage(LOG_ERROR, "FTP download of %s: %s cannot be written", fileName.c_str(), localPath.c_str());
        done = false;
    }
    if (!done)
        std::remove(partPath.c_str());
    if (bLog_)
        logOutput(LOG_PROGRESS, "ftp get complete\n");
    logClientAction(kActionDownloaded, sessionKey, clientTag);
    return done;
}

bool ServerInterface::ftpGet(NetClient* listener, const std::string& login, const std::string& password,
                             const std::string& remoteFolder, const std::string& localFolder,
                             const std::string& fileName, int clientTag, const std::string& sessionKey)
{
    if (!mayTransfer("download", fileName, config_))
        return false;
    const std::string remoteUrl = ftpBaseUrl_ + netcurl::escapeUrlPath(remoteFolder + fileName);
    const std::string localPath = localFolder + fileName;

    std::string buffer;
    netcurl::CappedSink sink{&buffer, config_.maxFileBytes};
    CURLcode result = CURLE_FAILED_INIT;
    if (CURL* curl = curl_easy_init()) {
        applyFtpOptions(curl, remoteUrl, login, password, config_);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, netcurl::appendCapped);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, forwardProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, static_cast<void*>(listener));
        // The FTP dialogue is traced on standard error, with the password hidden.
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, netcurl::redactingTrace);
        curl_easy_setopt(curl, CURLOPT_FTP_RESPONSE_TIMEOUT, kFtpResponseTimeoutSeconds);
        result = performAndClean(curl, bLog_);
        if (sink.overflow)
            logMessage(LOG_ERROR, "FTP download of %s refused: larger than %zu bytes", fileName.c_str(),
                       config_.maxFileBytes);
    }
    // A failed or empty download leaves the local file as it was.
    bool done = result == CURLE_OK;
    if (done && !buffer.empty() && !archivefile::writeBytes(localPath, buffer)) {
        logMessage(LOG_ERROR, "FTP download of %s: %s cannot be written", fileName.c_str(), localPath.c_str());
        done = false;
    }
    if (bLog_)
        logOutput(LOG_PROGRESS, "ftp get complete\n");
    logClientAction(kActionDownloaded, sessionKey, clientTag);
    return done;
}

bool ServerInterface::ftpPut(NetClient*, const std::string& login, const std::string& password,
                             const std::string& remoteFolder, const std::string& localFolder,
                             const std::string& fileName, int clientTag, const std::string& sessionKey)
{
    if (!isTransferableFileName(fileName)) {
        logMessage(LOG_ERROR, "FTP upload refused: \"%s\" is not a transferable file name", fileName.c_str());
        return false;
    }
    const std::string localPath = localFolder + fileName;
    const std::string remoteUrl = ftpBaseUrl_ + netcurl::escapeUrlPath(remoteFolder + fileName);
    if (bLog_) {
        logOutput(LOG_DEBUG, "local file: %s\n", localPath.c_str());
        logOutput(LOG_DEBUG, "dir_name: %s\n", localFolder.c_str());
        logOutput(LOG_DEBUG, "file_name: %s\n", fileName.c_str());
        logOutput(LOG_DEBUG, "ftp_login: %s\n", login.c_str());
    }
    if (!mayTransfer("upload", fileName, config_))
        return false;
    std::string data;
    std::string why;
    if (!archivefile::readBytes(localPath, config_.maxFileBytes, data, why))
        return false; // a missing local file: nothing is sent and nothing reported
    if (bLog_)
        logOutput(LOG_DEBUG, "local file length: %zu\n", data.size());
    UploadSource source{&data, 0, data.size()};
    if (logEnabled(LOG_DEBUG))
        std::fprintf(stderr, "Entering Read Function\nSet length to %zu\n", data.size());

    CURLcode result = CURLE_FAILED_INIT;
    if (CURL* curl = curl_easy_init()) {
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
        applyFtpOptions(curl, remoteUrl, login, password, config_);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));
        curl_easy_setopt(curl, CURLOPT_READDATA, &source);
        result = performAndClean(curl, bLog_);
    }
    if (bLog_)
        logOutput(LOG_PROGRESS, "ftp put complete\n");
    logClientAction(kActionUploaded, sessionKey, clientTag);
    return result == CURLE_OK;
}
