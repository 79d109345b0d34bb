#include "utils/FileKind.h"

#include "utils/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

FileKind fileKind(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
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
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f)
        ::close(fd);
    return f;
}

bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes, const char* what)
{
    std::FILE* f = openRegularCFile(path, what);
    if (!f)
        return false;
    bytes.clear();
    char buffer[1 << 16];
    std::size_t n;
    bool fits = true;
    while (fits && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        bytes.append(buffer, n);
        fits = bytes.size() <= maxBytes;
    }
    const bool ok = fits && !std::ferror(f);
    std::fclose(f);
    return ok;
}
