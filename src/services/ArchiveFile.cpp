/*
 * Saves and loads whole files as byte strings. A save goes to a temporary file next to the target,
 * which replaces the target by a rename only after writing, flushing and closing have succeeded. A
 * failed save therefore leaves the previous file as it was, logs the reason and returns false.
 */
#include "services/ArchiveFile.h"

#include "utils/FileKind.h"
#include "utils/Log.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace archivefile {

namespace {
std::atomic<unsigned> g_tempCounter{0};
}

bool writeBytes(const std::string& path, const std::string& bytes)
{
    // A unique temporary name: two threads saving the same file must not share one.
    const std::string temp = path + ".tmp" + std::to_string(static_cast<long>(::getpid())) + "_" +
                             std::to_string(g_tempCounter.fetch_add(1));
    {
        std::ofstream out(temp, std::ios::out | std::ios::binary | std::ios::trunc);
        if (!out) {
            logWriteFailed(path, std::strerror(errno));
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            logWriteFailed(path, "write failed");
            return false;
        }
        // Closing can still report an error, so the result is checked before the rename.
        out.close();
        if (out.fail()) {
            std::remove(temp.c_str());
            logWriteFailed(path, "close failed");
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        // Saved first, because std::remove may overwrite errno before the message is built.
        const int err = errno;
        std::remove(temp.c_str());
        logWriteFailed(path, std::strerror(err));
        return false;
    }
    return true;
}

bool readBytes(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string& why)
{
    // Drops the reason of an earlier call, so a reused string does not carry it over.
    why.clear();
    return readRegularFile(path, maxBytes, bytes, "File", &why);
}

void logRefused(const std::string& path, const std::string& why)
{
    logMessage(LOG_WARNING, "Cannot read data file %s: %s", path.c_str(), why.c_str());
}

void logWriteFailed(const std::string& path, const std::string& why)
{
    logMessage(LOG_ERROR, "Cannot write data file %s: %s", path.c_str(), why.c_str());
}

} // namespace archivefile
