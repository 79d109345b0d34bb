/*
 * Builds the cache path for a named terrain set and moves a height field between that file and
 * memory. Loading checks that the file exists and has the exact length before it maps it and lets
 * the field parse the bytes. Saving goes through a temporary file, so a write that breaks off does
 * not stand under the real name. A rejected name gives an empty path, which the reader takes as
 * missing and the writer refuses.
 */
#include "terrain/HeightFieldCache.h"

#include "platform/Platform.h"
#include "services/DataDirectory.h"
#include "terrain/HeightField.h"
#include "utils/Log.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace qb::terrain {

std::string heightFieldCachePath(const std::string& mediaDir, const std::string& name)
{
    if (!isSafeDataName(name))
        return std::string();
    return mediaDir + "cache/" + name + ".hf";
}

CacheRead readHeightFieldCache(HeightField& field, const std::string& path)
{
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return CacheRead::Missing;
    // The field must be sized before the call: its own byte size is what the file is measured
    // against.
    const std::size_t expected = field.byteSize();
    logMessage(LOG_PROGRESS, "Loading %s (%zu byte)", path.c_str(), expected);
    const std::uintmax_t length = std::filesystem::file_size(path, ec);
    if (ec)
        return CacheRead::Unreadable;
    if (length != expected) {
        // Sizes are logged whole: a file of 2 GiB or more would show as a negative int.
        logMessage(LOG_ERROR, "Invalid file size: %s is %ju, but should be %zu!", path.c_str(),
                   static_cast<std::uintmax_t>(length), expected);
        return CacheRead::WrongSize;
    }
    const void* view = mmap_util::map(path.c_str(), expected);
    if (!view) {
        logMessage(LOG_ERROR, "Cannot map the terrain cache %s", path.c_str());
        return CacheRead::Unreadable;
    }
    std::string why;
    const bool ok = field.read(view, expected, &why);
    // Unmapped before the result is tested, so the damaged path does not leak the view.
    mmap_util::unmap(view);
    if (!ok) {
        logMessage(LOG_ERROR, "Damaged terrain cache %s: %s; it is not used", path.c_str(), why.c_str());
        return CacheRead::Damaged;
    }
    return CacheRead::Loaded;
}

bool writeHeightFieldCache(const HeightField& field, const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code ec;
    const std::filesystem::path target(path);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);
    const std::string temp = path + ".tmp";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        logMessage(LOG_ERROR, "Cannot write the terrain cache %s", path.c_str());
        return false;
    }
    bool ok = field.write(file);
    // fclose flushes the last buffered bytes and can fail on a full disk, so its result counts
    // too. It comes first in the expression so that the file is closed even after a failed write.
    ok = (std::fclose(file) == 0) && ok;
    if (ok)
        ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(temp.c_str());
        logMessage(LOG_ERROR, "Cannot write the terrain cache %s", path.c_str());
    }
    return ok;
}

} // namespace qb::terrain
