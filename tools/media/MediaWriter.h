#pragma once
// The media generator's output side. Generators produce bytes in memory and hand them to the
// writer, which writes a file only when its content changed: re-running is cheap and never
// touches anything outside the media tree (run/bin/userdata is never written or deleted).

#include "platform/MediaManifest.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mediagen {

class MediaWriter {
  public:
    explicit MediaWriter(std::string root) : root_(std::move(root)) {}

    // Writes root/relativePath (creating folders) unless it already holds exactly these bytes.
    // relativePath uses '/' and never leaves the media tree.
    void write(const std::string& relativePath, const std::string& bytes);
    void write(const std::string& relativePath, const std::vector<uint8_t>& bytes);
    // Copies an existing file into the tree (same rule: only when changed).
    void copy(const std::string& sourcePath, const std::string& relativePath);
    // Whether root/relativePath exists (generators of costly content may skip work).
    bool exists(const std::string& relativePath) const;
    std::string absolute(const std::string& relativePath) const;

    // Adds what this run wrote or found unchanged to the tree's manifest (its other lines stay:
    // a run of one generator keeps the rest) and writes it when it changed.
    void writeManifest();

    int written() const { return written_; }
    int unchanged() const { return unchanged_; }
    int failed() const { return failed_; }

  private:
    std::string root_;
    media::Manifest made_;
    int written_ = 0;
    int unchanged_ = 0;
    int failed_ = 0;
};

using GeneratorFn = std::function<void(MediaWriter&)>;

// Generators register themselves at static initialisation; they run in name order.
struct GeneratorRegistration {
    GeneratorRegistration(const char* name, GeneratorFn fn);
};

} // namespace mediagen

// Usage in a gen_*.cpp file: QB_MEDIA_GENERATOR(fonts) { w.write(...); }
#define QB_MEDIA_GENERATOR(name)                                                                                       \
    static void mediagen_##name(::mediagen::MediaWriter& w);                                                           \
    static ::mediagen::GeneratorRegistration mediagen_reg_##name(#name, mediagen_##name);                              \
    static void mediagen_##name(::mediagen::MediaWriter& w)
