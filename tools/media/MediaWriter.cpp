/*
 * Puts the bytes that generators produce into files under one root, rewriting a file only when its
 * content differs. Generators enter a shared name table during static initialisation and receive a
 * writer when called. The byte-vector overload and copy both end in the string form of write,
 * which counts the outcome and notes each good file. writeManifest belongs after the generators,
 * since it merges only what has been noted by then.
 */
#include "MediaWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace mediagen {

std::map<std::string, GeneratorFn>& generators();

GeneratorRegistration::GeneratorRegistration(const char* name, GeneratorFn fn)
{
    generators()[name] = std::move(fn);
}

std::map<std::string, GeneratorFn>& generators()
{
    // Built on the first call, so registrations from other source files work in whatever order
    // their static objects are initialised.
    static std::map<std::string, GeneratorFn> table;
    return table;
}

static bool safeRelative(const std::string& rel)
{
    if (rel.empty() || rel[0] == '/')
        return false;
    // Compares whole path components: "a/../b" is refused, while "a..b/c" passes.
    for (const auto& part : fs::path(rel))
        if (part == "..")
            return false;
    return true;
}

std::string MediaWriter::absolute(const std::string& relativePath) const
{
    return root_ + "/" + relativePath;
}

bool MediaWriter::exists(const std::string& relativePath) const
{
    return fs::exists(absolute(relativePath));
}

void MediaWriter::write(const std::string& relativePath, const std::string& bytes)
{
    if (!safeRelative(relativePath)) {
        std::fprintf(stderr, "mediagen: refusing path outside the media tree: %s\n", relativePath.c_str());
        ++failed_;
        return;
    }
    const std::string path = absolute(relativePath);
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream s;
            s << in.rdbuf();
            if (s.str() == bytes) {
                made_[relativePath] = media::entryFor(bytes);
                ++unchanged_;
                return;
            }
        }
    }
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    // Written beside the target and renamed at the end, so a failed write leaves the previous file
    // as it was.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "mediagen: cannot write %s\n", path.c_str());
            ++failed_;
            return;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        std::fprintf(stderr, "mediagen: cannot rename %s: %s\n", tmp.c_str(), ec.message().c_str());
        ++failed_;
        return;
    }
    made_[relativePath] = media::entryFor(bytes);
    ++written_;
}

void MediaWriter::writeManifest()
{
    media::Manifest manifest;
    {
        std::ifstream in(absolute(media::kManifestName), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        // A damaged manifest is made again from this run's files alone.
        if (in && !media::parseManifest(s.str(), manifest))
            manifest.clear();
    }
    // A file that failed in this run is not in made_, so an older line for it stays.
    for (const auto& [path, entry] : made_)
        manifest[path] = entry;
    // Going through write means the manifest is counted like other files and also noted in made_;
    // the erase below keeps a later merge from listing the manifest in itself.
    write(media::kManifestName, media::formatManifest(manifest));
    made_.erase(media::kManifestName);
}

void MediaWriter::write(const std::string& relativePath, const std::vector<uint8_t>& bytes)
{
    write(relativePath, std::string(bytes.begin(), bytes.end()));
}

void MediaWriter::copy(const std::string& sourcePath, const std::string& relativePath)
{
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mediagen: missing source %s\n", sourcePath.c_str());
        ++failed_;
        return;
    }
    std::ostringstream s;
    s << in.rdbuf();
    write(relativePath, s.str());
}

} // namespace mediagen
