// qb_mediagen: writes the game's stand-in media into the media tree.
//   qb_mediagen --out DIR [--files DIR] [--userdata DIR] [--settings FILE] [--only NAME]
// Committed files under --files are copied as they are; then every registered generator runs.
#include "MediaWriter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace mediagen {
std::map<std::string, GeneratorFn>& generators();
bool writeDefaultSettings(const std::string& path);
} // namespace mediagen

int main(int argc, char** argv)
{
    std::string out, files, userdata, settings, only;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--out"))
            out = argv[i + 1];
        else if (!std::strcmp(argv[i], "--files"))
            files = argv[i + 1];
        else if (!std::strcmp(argv[i], "--userdata"))
            userdata = argv[i + 1];
        else if (!std::strcmp(argv[i], "--settings"))
            settings = argv[i + 1];
        else if (!std::strcmp(argv[i], "--only"))
            only = argv[i + 1];
    }
    if (out.empty()) {
        std::fprintf(stderr,
                     "usage: qb_mediagen --out DIR [--files DIR] [--userdata DIR] [--settings FILE] [--only NAME]\n");
        return 2;
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    // The player's folder beside the media: created when missing, never emptied or replaced.
    if (!userdata.empty())
        fs::create_directories(userdata, ec);
    // The player's settings file: written with the defaults when missing, never replaced.
    if (!settings.empty() && !mediagen::writeDefaultSettings(settings))
        return 1;

    mediagen::MediaWriter writer(out);
    if (!files.empty() && fs::is_directory(files) && only.empty()) {
        for (const auto& e : fs::recursive_directory_iterator(files)) {
            if (!e.is_regular_file())
                continue;
            writer.copy(e.path().string(), fs::relative(e.path(), files).generic_string());
        }
    }
    for (auto& [name, fn] : mediagen::generators()) {
        if (!only.empty() && only != name)
            continue;
        fn(writer);
    }
    writer.writeManifest();
    std::printf("mediagen: %d written, %d unchanged, %d failed\n", writer.written(), writer.unchanged(),
                writer.failed());
    return writer.failed() ? 1 : 0;
}
