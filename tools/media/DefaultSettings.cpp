// The settings file the game reads from its working directory ("quelbyrider.cfg"), written once
// with the defaults so that a player sees what can be set. The game's own defaults are the same:
// without the file it behaves alike. Comments carry no equals sign (the reader would take the
// line as a setting).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace mediagen {

namespace {

const char* const kDefaults = "# Quelby Rider settings, one key and value per line.\n"
                              "# The online service: without a host there is none, and every online call\n"
                              "# fails at once with one log line. The CA file is looked for beside the\n"
                              "# program unless its path is absolute.\n"
                              "online_host=\n"
                              "online_https_port=443\n"
                              "online_ftp_port=21\n"
                              "online_ca_file=\"morrowik.pem\"\n"
                              "# Seconds.\n"
                              "online_connect_timeout=10\n"
                              "online_call_timeout=60\n"
                              "# Bytes: the largest answer of one call, the largest file moved.\n"
                              "online_max_answer=16777216\n"
                              "online_max_file=8388608\n"
                              "# The key text the launcher's course window sends with each call.\n"
                              "course_transfer_key=\"qb\"\n";

} // namespace

bool writeDefaultSettings(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        return true;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    out << kDefaults;
    out.close();
    if (!out) {
        std::fprintf(stderr, "mediagen: cannot write the settings file %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace mediagen
