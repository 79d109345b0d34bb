/*
 * Installs a signed zip over the folder that holds it, and reads the command line and settings
 * that steer this. install() runs a fixed order: signature, zip opening, listEntries(),
 * checkTargets(), and only then a staging folder that unpack() fills and moveOver() empties into
 * the tree. The entry list made in the first pass is shared by the later ones, which rely on its
 * names having been checked. Failures travel as false plus a reason in why, and the first one
 * stops the chain.
 */
#include "Updater.h"

#include "net/UpdateSignature.h"

#include <zip.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace updater {

namespace {

// The staging folder's name starts with this; no entry may (it would land in the staging).
const char* const kStagingPrefix = ".update-staging.";

bool startsWith(const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix compares unequal, so no length test is needed.
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string trim(const std::string& text)
{
    // Carriage returns count as blanks, so settings files with Windows line ends work. For two
    // spaces, "a b" and a carriage return, first is 2, the last kept index 4 and the length 4 - 2
    // + 1 = 3.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

struct ZipClose {
    // Discarding closes the archive without writing anything back to it.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// One entry of the archive as it will be installed.
struct Entry {
    zip_uint64_t index = 0;
    // Keeps the trailing slash of a folder entry; code that walks or checks the name strips it
    // first.
    std::string name;
    bool directory = false;
    // The unpacked size the archive claims; unpack() accepts neither more nor fewer bytes.
    zip_uint64_t declared = 0;
};

// Phase 1: every entry's name, kind and declared size, before anything is written.
bool listEntries(zip_t* archive, const fs::path& tree, const fs::path& userdata, std::vector<Entry>& entries,
                 std::string& why)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > kMaxEntries) {
        why = "the archive holds more than " + std::to_string(kMaxEntries) + " entries";
        return false;
    }
    std::uint64_t declaredTotal = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        // The raw flag returns the name bytes as stored, without conversion, so the checks see the
        // same bytes that later become the path.
        const char* rawName = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
        Entry entry;
        entry.index = index;
        entry.name = rawName ? rawName : "";
        entry.directory = !entry.name.empty() && entry.name.back() == '/';
        // isSafeEntryName() refuses an empty last segment, so "data/" must be tested as "data". A
        // bare "/" becomes empty and is refused.
        const std::string path = entry.directory ? entry.name.substr(0, entry.name.size() - 1) : entry.name;
        if (!isSafeEntryName(path) || startsWith(path, kStagingPrefix)) {
            why = "entry \"" + entry.name + "\" is not a safe name";
            return false;
        }
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // Archives made on Unix keep the file mode in the upper 16 bits of the attributes:
        // 0xA1FF0000 gives 0xA1FF, octal 120777, a link. For other systems these bits have no such
        // meaning, hence the test of system.
        if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16)) {
            why = "entry \"" + entry.name + "\" is a symbolic link";
            return false;
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
            why = "entry \"" + entry.name + "\" cannot be read";
            return false;
        }
        entry.declared = stat.size;
        declaredTotal += stat.size;
        // The single size is tested too because the sum could wrap around. The total before the
        // addition is at most the limit, so only a huge single size can make it wrap.
        if (stat.size > kMaxUnpackedBytes || declaredTotal > kMaxUnpackedBytes) {
            why = "the archive unpacks to more than " + std::to_string(kMaxUnpackedBytes) + " bytes";
            return false;
        }
        // The player's own files are never part of an update.
        const fs::path target = (tree / path).lexically_normal();
        // The slash added to both sides makes the comparison end at a whole folder name: with
        // userdata at bin/userdata, the entry "bin/userdata" is refused but "bin/userdata2/x"
        // passes.
        const std::string targetText = target.string() + "/";
        if (startsWith(targetText, userdata.string() + "/")) {
            why = "entry \"" + entry.name + "\" lies in the player's userdata folder";
            return false;
        }
        entries.push_back(entry);
    }
    return true;
}

// Phase 2: every file written into the staging folder, counting what really comes out.
bool unpack(zip_t* archive, const std::vector<Entry>& entries, const fs::path& staging, std::string& why)
{
    std::uint64_t total = 0;
    std::vector<char> buffer(1 << 16);
    for (const Entry& entry : entries) {
        const fs::path target = staging / entry.name;
        std::error_code ec;
        if (entry.directory) {
            fs::create_directories(target, ec);
            if (ec) {
                why = "cannot stage " + entry.name;
                return false;
            }
            continue;
        }
        // The archive need not list a folder before the files in it, so parents are made here as
        // well.
        fs::create_directories(target.parent_path(), ec);
        std::unique_ptr<zip_file_t, ZipFileClose> in(zip_fopen_index(archive, entry.index, 0));
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (ec || !in || !out) {
            why = "cannot stage " + entry.name;
            return false;
        }
        std::uint64_t written = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(in.get(), buffer.data(), buffer.size());
            if (got < 0) {
                why = "entry \"" + entry.name + "\" is damaged";
                return false;
            }
            if (got == 0)
                break;
            written += static_cast<std::uint64_t>(got);
            total += static_cast<std::uint64_t>(got);
            // A header may say less than the data gives: the bytes written count, not the claim.
            if (written > entry.declared || total > kMaxUnpackedBytes) {
                why = "entry \"" + entry.name + "\" unpacks to more than it declares";
                return false;
            }
            out.write(buffer.data(), got);
        }
        // Closing flushes what is still buffered, so a full disk shows in the stream state only
        // after this. The size comparison then catches entries that came out short.
        out.close();
        if (!out || written != entry.declared) {
            why = "entry \"" + entry.name + "\" could not be staged whole";
            return false;
        }
    }
    return true;
}

// Phase 3a: every place a staged file goes must take it: no folder of the tree on the way is a
// link (the file would land outside the tree) or a file, and no target is a folder.
bool checkTargets(const std::vector<Entry>& entries, const fs::path& tree, std::string& why)
{
    for (const Entry& entry : entries) {
        fs::path at = tree;
        const fs::path relative(entry.directory ? entry.name.substr(0, entry.name.size() - 1) : entry.name);
        // Counts the parts still to come: for "data/maps/a.map" it starts at 3 and is 0 at
        // "a.map", the only part that may be a file.
        std::size_t left = static_cast<std::size_t>(std::distance(relative.begin(), relative.end()));
        for (const fs::path& part : relative) {
            at /= part;
            --left;
            std::error_code ec;
            // Does not follow links, so a link to a folder is not taken for a folder and is
            // refused on the way to a target.
            const fs::file_status status = fs::symlink_status(at, ec);
            // Nothing can exist below a missing part, so the rest of the path is free.
            if (ec || !fs::exists(status))
                break;
            // In a folder entry no part counts as last, so its final part must be a folder too if
            // it exists. A link at a file's own place passes, since renaming replaces the link and
            // not what it points to.
            const bool last = left == 0 && !entry.directory;
            if (last ? fs::is_directory(status) : !fs::is_directory(status)) {
                why = "\"" + entry.name + "\" cannot replace what the game tree holds at " + at.string();
                return false;
            }
        }
    }
    return true;
}

// Phase 3b: the staged files moved over the tree.
bool moveOver(const std::vector<Entry>& entries, const fs::path& staging, const fs::path& tree, std::string& why)
{
    for (const Entry& entry : entries) {
        std::error_code ec;
        const fs::path target = tree / entry.name;
        if (entry.directory) {
            fs::create_directories(target, ec);
            continue;
        }
        fs::create_directories(target.parent_path(), ec);
        // Renaming replaces an existing file in one step but works only within one file system,
        // which is why the staging folder lies inside the tree.
        if (std::rename((staging / entry.name).c_str(), target.c_str()) != 0) {
            why = "cannot move " + entry.name + " into the game tree: " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

} // namespace

bool parseArguments(const std::vector<std::string>& arguments, Options& options, std::string& why)
{
    for (const std::string& argument : arguments) {
        // The numbers 10 and 11 are the lengths of the prefixes and must change with them. A
        // repeated option overwrites the earlier one; the value of --nogui is ignored.
        if (startsWith(argument, "--archive="))
            options.archive = argument.substr(10);
        else if (startsWith(argument, "--post_run="))
            options.postRun = argument.substr(11);
        else if (!startsWith(argument, "--nogui=")) {
            why = "unknown argument \"" + argument + "\"";
            return false;
        }
    }
    if (options.archive.empty() || options.postRun.empty()) {
        why = "usage: QuelbyUpdater --nogui=1 --archive=<archive> --post_run=<absolute path of the game>";
        return false;
    }
    // Reading the first character relies on the test for empty options above.
    if (options.postRun.front() != '/') {
        why = "the game to start must be an absolute path";
        return false;
    }
    return true;
}

bool isSafeEntryName(const std::string& name)
{
    if (name.empty() || name.size() > 1024 || name.front() == '/')
        return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\' || c == ':')
            return false;
    std::size_t start = 0;
    // The bound includes name.size() so that a trailing slash yields one more, empty segment: "a/"
    // gives "a", then start is 2, equal to the size, and the name is refused.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string segment = name.substr(start, end - start);
        // Two dots are refused anywhere in a segment, so "a..b" fails as well.
        if (segment.empty() || segment == "." || segment == ".." || segment.find("..") != std::string::npos)
            return false;
        start = end + 1;
    }
    return true;
}

std::string settingValue(const std::string& settingsFile, const std::string& key)
{
    // A file that cannot be opened yields no lines, which gives the same empty result as a missing
    // key.
    std::ifstream in(settingsFile);
    std::string line;
    while (std::getline(in, line)) {
        // Only the first equals sign splits the line, so the value may contain more of them.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || trim(line.substr(0, equals)) != key)
            continue;
        std::string value = trim(line.substr(equals + 1));
        // The length test keeps a lone quote from counting as both the opening and the closing
        // one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return "";
}

bool install(const std::string& archivePath, const std::string& publicKey, std::uint64_t maxArchiveBytes,
             std::string& why)
{
    // Comes first so that the zip library does not parse an archive whose signature was refused.
    if (!updatesig::verifyFile(archivePath, archivePath + ".sig", publicKey, maxArchiveBytes, why))
        return false;
    std::error_code ec;
    // Links are resolved, so the tree is the folder of the real archive file, not of a link to it.
    const fs::path archive = fs::canonical(archivePath, ec);
    const fs::path userdata = (fs::current_path(ec) / "userdata").lexically_normal();
    if (ec) {
        why = "cannot find " + archivePath;
        return false;
    }
    const fs::path tree = archive.parent_path();

    int error = 0;
    std::unique_ptr<zip_t, ZipClose> zip(zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip) {
        why = archivePath + " is not a readable zip archive";
        return false;
    }
    std::vector<Entry> entries;
    // Both checks only read, so a refusal here leaves no staging folder to clean up.
    if (!listEntries(zip.get(), tree, userdata, entries, why) || !checkTargets(entries, tree, why))
        return false;

    // mkdtemp() overwrites the six X characters in place with a unique ending, so it needs a
    // writable buffer, and the name is read only afterwards.
    std::string stagingText = (tree / kStagingPrefix).string() + "XXXXXX";
    if (!::mkdtemp(&stagingText[0])) {
        why = "cannot make a staging folder in " + tree.string();
        return false;
    }
    const fs::path staging(stagingText);
    const bool ok = unpack(zip.get(), entries, staging, why) && moveOver(entries, staging, tree, why);
    // Runs after failure and success alike: even a complete move leaves the emptied folders
    // behind. The result is already held in ok, so a failed cleanup does not change it.
    fs::remove_all(staging, ec);
    return ok;
}

} // namespace updater
