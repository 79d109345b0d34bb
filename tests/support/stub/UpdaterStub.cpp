// Stand-in of the updater and of the game it restarts: records how it was started (arguments,
// working directory, open descriptors). As the game that starts the updater, it starts a
// program and ends a while later. See UpdatePackage.h.
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// --start-then-end <ms> <fd> <program> [arguments]: starts the program (without the descriptor fd),
// writes its pid into fd, and ends ms later; with a negative ms, once the program has ended (its
// status is left for whoever takes the orphan over).
int startThenEnd(char** argv)
{
    const int lifeMs = std::atoi(argv[2]);
    const int pidFd = std::atoi(argv[3]);
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0 || ::posix_spawn_file_actions_addclose(&actions, pidFd) != 0)
        return 1;
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, argv[4], &actions, nullptr, argv + 4, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return 1;
    const int written = static_cast<int>(pid);
    if (::write(pidFd, &written, sizeof written) != sizeof written)
        return 1;
    ::close(pidFd);
    if (lifeMs >= 0) {
        // The stand-in ends when the test asked it to (before or after the program it started).
        std::this_thread::sleep_for(std::chrono::milliseconds(lifeMs)); // the life the test gave it
        return 0;
    }
    siginfo_t info;
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "--start-then-end") == 0)
        return startThenEnd(argv);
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
