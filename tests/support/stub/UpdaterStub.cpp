// Stand-in of the updater and of the game it restarts: records how it was started. See
// UpdatePackage.h.
#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0)
        return 1;
    const std::string record = std::string(self, static_cast<std::size_t>(length)) + ".argv";
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd))
        return 1;
    // Written under another name and renamed, so a reader never sees half of it.
    const std::string temporary = record + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out)
        return 1;
    std::fprintf(out, "%s\n", cwd);
    for (int i = 1; i < argc; ++i)
        std::fprintf(out, "%s\n", argv[i]);
    std::fclose(out);
    return std::rename(temporary.c_str(), record.c_str()) == 0 ? 0 : 1;
}
