#include "platform/Process.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

bool startProcess(const std::string& program, const std::vector<std::string>& arguments)
{
    if (program.empty())
        return false;
    std::vector<std::string> copies;
    copies.reserve(arguments.size() + 1);
    copies.push_back(program);
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : copies)
        argv.push_back(&text[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        return false;
    // Sockets, the log file and transfer files of the caller stay the caller's: a program that
    // outlives the caller must not keep them open (or write into them).
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    // posix_spawn (not posix_spawnp): the path is taken as given, never looked up in PATH.
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(error));
        return false;
    }
    // Collected when it ends while the caller still runs, so it leaves no zombie.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

namespace {

std::string linkedProgram(const std::string& process)
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink(("/proc/" + process + "/exe").c_str(), path, sizeof(path) - 1);
    if (length <= 0)
        return "";
    return std::string(path, static_cast<std::size_t>(length));
}

} // namespace

std::string executablePath()
{
    return linkedProgram("self");
}

std::string executablePathOf(int pid)
{
    return linkedProgram(std::to_string(pid));
}

bool standardInputIsTerminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}
