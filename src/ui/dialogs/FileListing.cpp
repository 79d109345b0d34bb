/*
 * Reads a folder into a sorted list and works out the paths for moving up and down the tree.
 * listDirectory() screens names with isListableName() and files with passesFilter(), then sorts;
 * childPath() repeats the name check, so a name the list refuses cannot be entered either. No
 * state is kept between calls: an unreadable folder comes back as accessible = false, an unusable
 * path as an empty string.
 */
#include "ui/dialogs/FileDialog.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace Frost {
namespace FileListing {

namespace {

const char* const kTokenEnd = ";,(){}[]: \t\n\r\\/";

// The folder as a lexically normal path without a trailing separator (a root keeps its own).
fs::path normalFolder(const std::string& folder)
{
    // Normalising "a//b/" leaves "a/b/", whose last part is empty, so its parent "a/b" is taken.
    // "." becomes the empty path, which is also the parent of a bare "name", as childPath() needs
    // for its comparison.
    fs::path p = fs::path(folder).lexically_normal();
    if (p == ".")
        return fs::path();
    if (!p.empty() && !p.has_filename() && p != p.root_path())
        p = p.parent_path();
    return p;
}

std::string extensionOf(const std::string& fileName)
{
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

bool byDisplayName(const DirectoryEntry& a, const DirectoryEntry& b)
{
    if (a.isDirectory != b.isDirectory)
        return a.isDirectory;
    return a.displayName() < b.displayName();
}

} // namespace

// The filter is free text searched for tokens that start at a dot: "Maps (*.map;*.frm)" yields
// ".map" and ".frm". Case counts, and a file is judged from its last dot, so "a.tar.gz" matches
// ".gz" but not ".tar.gz". A name without a dot passes on ".*" alone.
bool passesFilter(const std::string& fileName, const std::string& filterText)
{
    const std::string extension = extensionOf(fileName);
    std::size_t position = 0;
    for (;;) {
        const std::size_t dot = filterText.find('.', position);
        if (dot == std::string::npos)
            return false;
        std::size_t end = filterText.find_first_of(kTokenEnd, dot + 1);
        if (end == std::string::npos)
            end = filterText.size();
        const std::string token = filterText.substr(dot, end - dot);
        if (token == ".*" || token == extension)
            return true;
        position = end;
    }
}

bool isListableName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // As plain char, a byte of 0x80 or more may be negative and would pass for a control
        // character.
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || byte < 0x20 || byte == 0x7f;
    });
}

Listing listDirectory(const std::string& path, int mode, const std::string& filterText)
{
    Listing listing;
    const fs::path folder = path.empty() ? fs::path(".") : fs::path(path);
    std::error_code error;
    // Every failure, up front or in the middle of the listing, leaves the list empty: a partial
    // list of a folder the user cannot fully read would look complete.
    fs::directory_iterator it(folder, error);
    if (error || !fs::is_directory(folder, error) || error) {
        listing.accessible = false;
        return listing;
    }
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            break;
        const std::string name = it->path().filename().string();
        if (!isListableName(name)) {
            ++listing.refusedNames;
            continue;
        }
        std::error_code statusError;
        const bool isDirectory = it->is_directory(statusError);
        if (statusError)
            continue; // an entry that cannot be inspected is left out
        // Mode 1 lists folders alone; folders skip the filter in any mode.
        if (isDirectory)
            listing.entries.push_back({name, true});
        else if (mode != 1 && passesFilter(name, filterText))
            listing.entries.push_back({name, false});
    }
    // A failed increment() also yields the end iterator, so this check tells a failure from a
    // finished listing.
    if (error) {
        listing.entries.clear();
        listing.accessible = false;
        return listing;
    }
    std::sort(listing.entries.begin(), listing.entries.end(), byDisplayName);
    return listing;
}

std::string parentPath(const std::string& path)
{
    const fs::path folder = normalFolder(path);
    if (folder == folder.root_path())
        return std::string();
    return folder.parent_path().string();
}

std::string childPath(const std::string& folder, const std::string& name)
{
    if (!isListableName(name))
        return std::string();
    const fs::path base = normalFolder(folder);
    const fs::path child = (base / name).lexically_normal();
    // A name that the platform's path rules split or treat as rooted gives a different parent or
    // last part.
    if (child.parent_path() != base || child.filename() != name)
        return std::string();
    return child.string();
}

} // namespace FileListing
} // namespace Frost
