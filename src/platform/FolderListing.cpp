/*
 * Appends to the caller's list the names, without folder, of non-folder entries whose extension
 * matches exactly, dot included; an unreadable folder adds nothing.
 */
#include "platform/FolderListing.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

void listFilesWithExtension(const std::string& folder, const std::string& extension, std::vector<std::string>& names)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return;
    fs::directory_iterator it(folder, ec);
    const fs::directory_iterator end;
    while (!ec && it != end) {
        // A separate error code lets one unreadable entry be skipped without ending the loop.
        std::error_code entryError;
        const bool isFolder = fs::is_directory(it->path(), entryError);
        if (!entryError && !isFolder && it->path().extension().string() == extension)
            names.push_back(it->path().filename().string());
        it.increment(ec);
    }
}
