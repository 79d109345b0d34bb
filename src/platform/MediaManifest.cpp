/*
 * Checks media files against a per-folder manifest of sizes and SHA-256 sums. readMediaFileOrStop
 * calls readCheckedFile, which reads the file, fetches the folder's manifest through manifestOf
 * and compares the two. Manifests are parsed on first use and cached behind one mutex until
 * forgetManifests clears them. parseManifest and formatManifest convert between the text and the
 * table, and entryFor makes an entry from a file's bytes.
 */
#include "platform/MediaManifest.h"

#include "utils/Assert.h"
#include "utils/FileKind.h"
#include "utils/Log.h"

#include <openssl/evp.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>

namespace media {

namespace {

// The generator's manifest lists a few hundred files in a few dozen kilobytes.
constexpr std::size_t kMaxManifestBytes = 4u << 20;

// The mutex guards both maps; a damaged folder has an entry in each.
struct Manifests {
    std::mutex mutex;
    // Per media folder: the manifest, or none when the folder has no manifest file.
    std::map<std::string, std::unique_ptr<Manifest>> byFolder;
    std::map<std::string, std::string> damaged; // folders whose manifest does not parse
};

Manifests& manifests()
{
    static Manifests m;
    return m;
}

// The folder's manifest (null when it has none); damaged set when it cannot be used.
const Manifest* manifestOf(const std::string& mediaDir, std::string& damaged)
{
    // The caller must hold the mutex: this function changes both maps without locking, and the
    // pointer it returns lives only until the maps are cleared.
    Manifests& m = manifests();
    auto it = m.byFolder.find(mediaDir);
    if (it == m.byFolder.end()) {
        std::unique_ptr<Manifest> manifest;
        const std::string path = mediaDir + (!mediaDir.empty() && mediaDir.back() != '/' ? "/" : "") + kManifestName;
        if (fileKind(path) == FileKind::Missing) {
            logMessage(LOG_WARNING, "The media folder %s has no %s; its model files are not checked", mediaDir.c_str(),
                       kManifestName);
        } else {
            std::string text;
            const bool read = readRegularFile(path, kMaxManifestBytes, text, "Media manifest");
            // Created even if reading or parsing fails, possibly half filled. The text in damaged
            // is what tells callers not to use it.
            manifest = std::make_unique<Manifest>();
            if (!read || !parseManifest(text, *manifest))
                m.damaged[mediaDir] = "the media manifest " + path + " is damaged";
        }
        // A null manifest is stored as well, so a folder without one is looked up and warned about
        // once, not for each file.
        it = m.byFolder.emplace(mediaDir, std::move(manifest)).first;
    }
    auto d = m.damaged.find(mediaDir);
    damaged = d == m.damaged.end() ? std::string() : d->second;
    return it->second.get();
}

} // namespace

std::string sha256Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // High four bits first, so byte 0xAF becomes "af"; a SHA-256 sum gives 64 characters.
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 15]);
    }
    return hex;
}

ManifestEntry entryFor(const std::string& bytes)
{
    return {sha256Hex(bytes), bytes.size()};
}

// Lines are added to out as they are read, so after a false result it may hold the lines before
// the bad one and must not be used.
bool parseManifest(const std::string& text, Manifest& out)
{
    // The generator ends every line with a line feed and sorts the lines by path: a manifest cut
    // short, with a line repeated, moved or merged with another, or with a path that leaves the
    // folder is damaged, even where each line alone still reads.
    if (!text.empty() && text.back() != '\n')
        return false;
    std::istringstream in(text);
    std::string line;
    std::string previous;
    while (std::getline(in, line)) {
        const std::size_t a = line.find(' ');
        const std::size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
        // A line is a sum, a space, a size, a space and a path. The first space must sit at index
        // 64, right after the sum, and neither size nor path may be empty. The path may itself
        // contain spaces.
        if (a != 64 || b == std::string::npos || b == a + 1 || b + 1 >= line.size())
            return false;
        ManifestEntry e;
        e.sha256 = line.substr(0, a);
        if (e.sha256.find_first_not_of("0123456789abcdef") != std::string::npos)
            return false;
        const std::string size = line.substr(a + 1, b - a - 1);
        // At most 12 digits always fit an unsigned long long, so stoull below cannot throw.
        if (size.size() > 12 || size.find_first_not_of("0123456789") != std::string::npos)
            return false;
        e.size = std::stoull(size);
        std::string path = line.substr(b + 1);
        // Strictly ascending order rejects repeated and misplaced paths with a single comparison.
        if (!out.empty() && path <= previous)
            return false;
        if (!staysInside(path) || path.find_first_of("\r\\") != std::string::npos || path.back() == '/')
            return false;
        previous = path;
        out[std::move(path)] = e;
    }
    return true;
}

// Lines follow the table's own iteration order; parseManifest takes the text back only if that
// order ascends by path.
std::string formatManifest(const Manifest& manifest)
{
    std::string text;
    for (const auto& [path, e] : manifest)
        text += e.sha256 + " " + std::to_string(e.size) + " " + path + "\n";
    return text;
}

// Works on the path text alone, without touching the disk. With folder "media", "media/a/../b.bin"
// gives "b.bin", while "media" itself and "other/b.bin" are refused.
bool relativeMediaPath(const std::string& mediaDir, const std::string& path, std::string& relative)
{
    namespace fs = std::filesystem;
    std::string dir = mediaDir;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    const fs::path folder = fs::path(dir).lexically_normal();
    const fs::path file = fs::path(path).lexically_normal();
    const fs::path rel = file.lexically_relative(folder);
    // The empty test comes first because reading the first element needs one to exist.
    if (rel.empty() || rel.is_absolute() || *rel.begin() == ".." || *rel.begin() == ".")
        return false;
    relative = rel.generic_string();
    return true;
}

bool staysInside(const std::string& name)
{
    namespace fs = std::filesystem;
    if (name.empty())
        return false;
    const fs::path p(name);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory())
        return false;
    // Any ".." is refused, even in "a/../b", which would end up inside again.
    for (const fs::path& part : p)
        if (part == "..")
            return false;
    return true;
}

FileCheck readCheckedFile(const std::string& mediaDir, const std::string& path, std::string& bytes, std::string& why,
                          std::size_t maxBytes)
{
    std::string relative;
    if (!relativeMediaPath(mediaDir, path, relative)) {
        why = "lies outside the media folder " + mediaDir;
        return FileCheck::Mismatch;
    }
    std::string reason;
    if (!readRegularFile(path, maxBytes, bytes, "Media file", &reason)) {
        // An empty reason from the reader counts as a missing file; any stated reason is a
        // mismatch, which readMediaFileOrStop treats as fatal.
        why = reason.empty() ? "is missing" : "is " + reason;
        return reason.empty() ? FileCheck::Missing : FileCheck::Mismatch;
    }
    // Held until the return, because forgetManifests on another thread would otherwise free the
    // manifest during the comparison.
    std::lock_guard<std::mutex> lock(manifests().mutex);
    std::string damaged;
    const Manifest* manifest = manifestOf(mediaDir, damaged);
    if (!damaged.empty()) {
        why = "cannot be checked: " + damaged;
        return FileCheck::Mismatch;
    }
    // A folder without a manifest passes its files unchecked.
    if (!manifest)
        return FileCheck::Matches;
    const auto it = manifest->find(relative);
    if (it == manifest->end()) {
        why = "is not in the media manifest";
        return FileCheck::Mismatch;
    }
    // Comparing sizes first spares hashing a file of the wrong length and gives a more telling
    // message.
    if (it->second.size != bytes.size()) {
        why = "has " + std::to_string(bytes.size()) + " bytes where the media manifest says " +
              std::to_string(it->second.size);
        return FileCheck::Mismatch;
    }
    if (sha256Hex(bytes) != it->second.sha256) {
        why = "differs from the media manifest (SHA-256)";
        return FileCheck::Mismatch;
    }
    return FileCheck::Matches;
}

// A missing file is left to the caller, with false and the reason in why. A mismatch is logged and
// handed to the fatal assertion.
bool readMediaFileOrStop(const std::string& mediaDir, const std::string& path, std::string& bytes, std::string& why,
                         std::size_t maxBytes)
{
    const FileCheck check = readCheckedFile(mediaDir, path, bytes, why, maxBytes);
    if (check == FileCheck::Mismatch) {
        const std::string text = "Media file " + path + " " + why + "; " + kRegenerateHint;
        logMessage(LOG_ERROR, "%s", text.c_str());
        qb::fatalAssertion(__FILE__, __LINE__, text.c_str());
    }
    return check == FileCheck::Matches;
}

void forgetManifests()
{
    // The next check of a folder reads its manifest from disk again.
    std::lock_guard<std::mutex> lock(manifests().mutex);
    manifests().byFolder.clear();
    manifests().damaged.clear();
}

} // namespace media
