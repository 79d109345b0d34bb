/*
 * Helpers shared by the libcurl transfers: the TLS and time options of a handle, the check of the
 * CA file, a receive callback with a size limit, a trace callback that masks passwords, and the
 * escaping of URL paths. They keep no state between calls; a receiving transfer carries its own in
 * the CappedSink passed as the callback's pointer.
 */
#include "CurlCommon.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace netcurl {

void applySecureOptions(CURL* curl, const std::string& caFile, const TransferLimits& limits)
{
    curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    // Only the configured bundle vouches for the service, not the system's folder of CAs.
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 makes libcurl require that the certificate names the host being contacted; checking the
    // chain alone would accept a valid certificate of another host.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
    // Covers the whole transfer including the connecting, so a connect limit above it has no
    // effect.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.callTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
}

bool caFileUsable(const std::string& caFile)
{
    struct stat info {};
    return !caFile.empty() && ::stat(caFile.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(caFile.c_str(), R_OK) == 0;
}

std::size_t appendCapped(char* data, std::size_t size, std::size_t count, void* sinkPointer)
{
    CappedSink* sink = static_cast<CappedSink*>(sinkPointer);
    const std::size_t bytes = size * count;
    // Tested before appending, so the buffer stays within the limit; filling it exactly is still
    // allowed. The flag lets the caller tell this failure from a network error.
    if (sink->out->size() + bytes > sink->limit) {
        sink->overflow = true;
        return 0; // anything but `bytes` makes the library end the transfer as failed
    }
    sink->out->append(data, bytes);
    return bytes;
}

std::string redactTraceLine(const std::string& line)
{
    // The fifth character must be a space, so that a longer word starting with the same letters is
    // printed as it is.
    if (line.size() >= 4 && (line.compare(0, 4, "PASS") == 0 || line.compare(0, 4, "pass") == 0) &&
        (line.size() == 4 || line[4] == ' '))
        return "PASS ***\r\n";
    return line;
}

int redactingTrace(CURL*, curl_infotype type, char* data, std::size_t size, void*)
{
    const char* prefix = nullptr;
    switch (type) {
    case CURLINFO_TEXT:
        prefix = "* ";
        break;
    case CURLINFO_HEADER_IN:
        prefix = "< ";
        break;
    case CURLINFO_HEADER_OUT:
        prefix = "> ";
        break;
    default:
        return 0; // data and TLS records are not traced
    }
    // data is not null-terminated, so the length has to be passed along.
    const std::string line = redactTraceLine(std::string(data, size));
    std::fprintf(stderr, "%s%s", prefix, line.c_str());
    if (line.empty() || line.back() != '\n')
        std::fputc('\n', stderr);
    return 0;
}

std::string escapeUrlPath(const std::string& path)
{
    std::string out;
    std::size_t start = 0;
    // "a b/c" becomes "a%20b/c". Using <= gives the text after the last slash its own round; for a
    // path ending in "/" that round finds an empty segment and adds nothing.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        const std::string segment = path.substr(start, slash - start);
        if (!segment.empty()) {
            char* escaped = curl_easy_escape(nullptr, segment.data(), static_cast<int>(segment.size()));
            if (escaped) {
                out += escaped;
                curl_free(escaped);
            }
        }
        if (slash < path.size())
            out += '/';
        start = slash + 1;
    }
    return out;
}

} // namespace netcurl
