/*
 * Tells regular files from other things a path may name, and opens or reads only the regular ones.
 * Files are opened first without blocking and then examined through the descriptor, so a pipe
 * cannot stall the caller and the file checked is the file read. Refusals are logged or handed
 * back as a reason; a path that cannot be opened gives just a failure result.
 */
#include "utils/FileKind.h"

#include "utils/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

FileKind fileKind(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // Any error counts as missing, so a path behind a directory that may not be searched is
    // reported like an absent one. Links are followed.
    if (ec || !std::filesystem::exists(status))
        return FileKind::Missing;
    return std::filesystem::is_regular_file(status) ? FileKind::Regular : FileKind::Other;
}

bool isReadableFileKind(const std::string& path, const char* what)
{
    const FileKind kind = fileKind(path);
    if (kind == FileKind::Other)
        logMessage(LOG_WARNING, "%s %s is not a regular file; it is ignored", what, path.c_str());
    return kind == FileKind::Regular;
}

namespace {
// A descriptor of the opened file when it is a regular file, blocking again; -1 otherwise.
int openRegularDescriptor(const std::string& path, const char* what)
{
    // Without O_NONBLOCK, opening a pipe that has no writer would wait here until one appears.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        logMessage(LOG_WARNING, "%s %s is not a regular file; it is ignored", what, path.c_str());
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}
} // namespace

bool openRegularFile(std::ifstream& in, const std::string& path, std::ios::openmode mode, const char* what)
{
    const int fd = openRegularDescriptor(path, what);
    if (fd < 0)
        return false;
    // The stream opens the very file examined, even if the name was replaced meanwhile.
    in.open("/proc/self/fd/" + std::to_string(fd), mode | std::ios::in);
    ::close(fd);
    return in.is_open();
}

std::FILE* openRegularCFile(const std::string& path, const char* what)
{
    const int fd = openRegularDescriptor(path, what);
    if (fd < 0)
        return nullptr;
    // On success the FILE takes over the descriptor and fclose closes both; on failure it is still
    // ours to close.
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f)
        ::close(fd);
    return f;
}

namespace {
// The reason a regular file open on f is refused, or empty when it was read whole into bytes.
std::string readOpenFile(std::FILE* f, std::size_t maxBytes, std::string& bytes)
{
    struct stat st {};
    if (::fstat(::fileno(f), &st) != 0)
        return "unreadable";
    // Refused by size before anything is read; bytes keeps its old content in this case.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return "larger than " + std::to_string(maxBytes) + " bytes";
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    std::size_t n;
    // Stops one byte past the limit, for a file that grows while it is read.
    while ((n = std::fread(buffer, 1, std::min(sizeof buffer, maxBytes + 1 - bytes.size()), f)) > 0) {
        bytes.append(buffer, n);
        // With a limit of 10 and 10 bytes read, one more is requested; if it arrives, the file is
        // refused.
        if (bytes.size() > maxBytes)
            return "larger than " + std::to_string(maxBytes) + " bytes";
    }
    // fread returns 0 both at the end and on an error; ferror tells them apart.
    return std::ferror(f) ? "unreadable" : "";
}
} // namespace

// A file that cannot be opened leaves reason empty, so nothing is logged. With why given, the
// reason goes there instead of the log, and on success why is left alone.
bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes, const char* what,
                     std::string* why)
{
    std::string reason;
    std::FILE* f = nullptr;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            reason = "not a regular file";
            ::close(fd);
        } else {
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags >= 0)
                ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
            f = ::fdopen(fd, "rb");
            if (!f) {
                ::close(fd);
                reason = "unreadable";
            }
        }
    }
    if (f) {
        reason = readOpenFile(f, maxBytes, bytes);
        std::fclose(f);
        if (reason.empty())
            return true;
    }
    if (why)
        *why = reason;
    else if (!reason.empty())
        logMessage(LOG_WARNING, "%s %s is %s; it is ignored", what, path.c_str(), reason.c_str());
    return false;
}
