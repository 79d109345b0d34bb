/*
 * Keeps the process-wide data directory and builds the paths of terrain, world, configuration and
 * other data files from it. The path makers read the directory through getDirectory, which copies
 * it under a lock, so a change affects only paths built afterwards. Separate helpers check a data
 * name and compose object names without using the directory.
 */
#include "services/DataDirectory.h"

#include "utils/Log.h"

#include <mutex>

namespace {
// Set on the main thread, but read by the online client's threads when they build paths.
// Built on first use: other static objects may build paths before this file's statics exist.
struct Directory {
    std::mutex mutex;
    std::string value = "./";
};
Directory& directory()
{
    static Directory d;
    return d;
}
} // namespace

std::string DataDirectory::getDirectory()
{
    Directory& d = directory();
    std::lock_guard<std::mutex> lock(d.mutex);
    return d.value;
}

void DataDirectory::setDirectory(const std::string& dir)
{
    if (dir.empty()) {
        // getDirectory locks the same non-recursive mutex, so this call has to stay ahead of the
        // lock below.
        logMessage(LOG_WARNING, "DataDirectory: empty directory refused, keeping %s", getDirectory().c_str());
        return;
    }
    Directory& d = directory();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.value = dir;
    // back() needs a non-empty string, which the check above guarantees. Paths are plain
    // concatenations and rely on this slash.
    if (d.value.back() != '/')
        d.value += '/';
}

std::string DataDirectory::makePath(const std::string& name)
{
    return getDirectory() + name;
}

std::string DataDirectory::makeTerrainFileName(const std::string& name)
{
    return getDirectory() + name + ".qbt";
}

std::string DataDirectory::makeWorldFileName(const std::string& name)
{
    return getDirectory() + name + ".qbw";
}

std::string DataDirectory::makeConfigFileName(const std::string& name)
{
    return getDirectory() + name + ".cfg";
}

// Slashes fail the character list, so a name cannot contain a directory part. "run-1.dat" passes,
// while ".cfg" and "a..b" are refused.
bool isSafeDataName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxDataNameLength || name[0] == '.')
        return false;
    if (name.find("..") != std::string::npos)
        return false;
    for (const char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '.' || c == '@' || c == ' ' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

// The index goes last despite being the first argument: 3 and "gate" give "gate3".
std::string makeIndexedName(int index, const std::string& text)
{
    return text + std::to_string(index);
}

std::string makeBuoyName(const std::string& text)
{
    return "buoy" + text;
}

std::string makeBonusName(const std::string& text)
{
    return "bonus" + text;
}
