#pragma once
// The media generator's list of the files it made: "manifest.sha256" in the media folder, one
// line per file, "<SHA-256 in hex> <size in bytes> <path below the media folder>", sorted by path.
// Libraries that trust what they read (Cal3D, and the physics assets behind it) get a file only
// after it matched its line, so a damaged installation stops with a message naming the file
// instead of crashing inside the library.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace media {

constexpr const char* kManifestName = "manifest.sha256";
// What a player does about a file that does not match.
constexpr const char* kRegenerateHint = "regenerate the media: scripts/play, or cmake --build build --target media";

struct ManifestEntry {
    std::string sha256; // 64 lower-case hex digits
    std::uint64_t size = 0;
};
using Manifest = std::map<std::string, ManifestEntry>;

std::string sha256Hex(const std::string& bytes);
ManifestEntry entryFor(const std::string& bytes);
// False (out partly filled) on a line that is not "<hex> <size> <path>" with a path inside the
// folder, on lines out of path order (a repeated path among them) and on a text that does not end
// with a line feed.
bool parseManifest(const std::string& text, Manifest& out);
std::string formatManifest(const Manifest& manifest);

// The path below mediaDir that path names, written with '/' and without "." or ".." parts;
// false when it does not lie inside mediaDir. Decided on the names alone: nothing is opened.
bool relativeMediaPath(const std::string& mediaDir, const std::string& path, std::string& relative);
// Whether a name taken from a media file (a model configuration's value) stays inside the folder
// it is joined to: relative, not empty, no ".." part.
bool staysInside(const std::string& name);

enum class FileCheck {
    Matches,  // the file matches its line, or the folder has no manifest (a hand-made folder)
    Missing,  // nothing readable there
    Mismatch, // outside the folder, not a regular file, not listed, or other bytes
};

// The largest media file read whole by default (the biggest generated model file is far below).
constexpr std::size_t kMaxMediaFileBytes = 16u << 20;

// Reads path (a regular file of at most maxBytes only, never blocking, refused before a byte is
// read when larger) into bytes and checks it against the manifest of mediaDir (read once per
// folder). why tells what is wrong for Missing and Mismatch.
FileCheck readCheckedFile(const std::string& mediaDir, const std::string& path, std::string& bytes, std::string& why,
                          std::size_t maxBytes = kMaxMediaFileBytes);
// The same, but a Mismatch stops the program through the fatal assertion with "Media file <path>
// <why>; <kRegenerateHint>". False for Missing.
bool readMediaFileOrStop(const std::string& mediaDir, const std::string& path, std::string& bytes, std::string& why,
                         std::size_t maxBytes = kMaxMediaFileBytes);

// Forgets the manifests read so far (tests that write one after a first read).
void forgetManifests();

} // namespace media
