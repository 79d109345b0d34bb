// Stand-in of the updater and of the game it restarts: records how it was started (arguments,
// working directory, open descriptors). See UpdatePackage.h.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0)
        return 1;
    const std::string base(self, static_cast<std::size_t>(length));
    // The descriptors it was started with, one a line (the listing's own left out).
    if (std::FILE* fds = std::fopen((base + ".fds").c_str(), "w")) {
        if (DIR* listing = ::opendir("/proc/self/fd")) {
            while (dirent* entry = ::readdir(listing)) {
                const int fd = std::atoi(entry->d_name);
                if (entry->d_name[0] != '.' && fd != ::dirfd(listing) && fd != ::fileno(fds))
                    std::fprintf(fds, "%d\n", fd);
            }
            ::closedir(listing);
        }
        std::fclose(fds);
    }
    const std::string record = base + ".argv";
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
