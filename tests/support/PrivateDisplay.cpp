/*
 * Runs an Xvfb server as a child process and learns its display number through a pipe. Starting
 * forks the child, which keeps the pipe's write end and sends its messages to a temporary file,
 * while the parent polls the read end until a whole line, the end of file or the time limit. A
 * failure after the fork puts the file's text into the error and then goes through the same stop
 * as a normal end, which reaps the child and removes the file.
 */
#include "PrivateDisplay.h"

#include "PollUntil.h"
#include "TestSupport.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qbtest {

namespace {
// waitpid with a time limit; true once the child has been reaped.
bool reap(int pid, double seconds)
{
    // Polls every 20 ms without blocking. ECHILD counts as reaped too, because then there is no
    // such child left to wait for.
    return pollUntil(
        [pid] {
            int status = 0;
            const pid_t r = waitpid(pid, &status, WNOHANG);
            return r == pid || (r < 0 && errno == ECHILD);
        },
        seconds, 20);
}
} // namespace

PrivateDisplay::~PrivateDisplay()
{
    stop();
}

bool PrivateDisplay::start(double timeoutSeconds)
{
    // A second call while the server runs keeps the same display and its name.
    if (pid_ > 0)
        return true;
    error_.clear();
    char errorTemplate[] = "/tmp/qbtest-xvfb-XXXXXX";
    const int errorFd = mkstemp(errorTemplate);
    if (errorFd < 0) {
        error_ = "cannot make a file for the server's messages";
        return false;
    }
    // Remembered at once, so that stop() removes the file even when a later step of the start
    // fails.
    errorFile_ = errorTemplate;
    int ready[2];
    if (pipe(ready) != 0) {
        close(errorFd);
        error_ = "cannot make a pipe for the display number";
        return false;
    }
    // Only the server holds the write end: the read end sees the end of file if it dies.
    fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    // Taken before the fork, so that the child can compare it with its own parent.
    const pid_t parent = getpid();
    const std::string displayFd = std::to_string(ready[1]);
    pid_ = fork();
    if (pid_ < 0) {
        close(ready[0]);
        close(ready[1]);
        close(errorFd);
        error_ = "cannot fork";
        return false;
    }
    if (pid_ == 0) {
        // The server must not outlive the test process, whatever ends it (a time-out's kill).
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that dies after prctl. If the parent ended before
        // that, the child already has another parent and must leave by itself.
        if (getppid() != parent)
            _exit(1);
        const int none = open("/dev/null", O_RDWR);
        if (none >= 0) {
            dup2(none, 0);
            dup2(none, 1);
            close(none);
        }
        dup2(errorFd, 2);
        close(errorFd);
        execlp("Xvfb", "Xvfb", "-displayfd", displayFd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "+extension", "GLX", "+render", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent's copy of the write end has to go, or read() would never report the end of file
    // when the server dies.
    close(ready[1]);
    close(errorFd);

    // The server writes its display number and a line end once it accepts clients.
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    bool ended = false;
    while (number.find('\n') == std::string::npos && !ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{ready[0], POLLIN, 0};
        const int n = poll(&p, 1, static_cast<int>(left.count()));
        // An interrupted poll goes round again with the time left worked out anew, so signals do
        // not lengthen the wait.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        char buf[32];
        const ssize_t got = read(ready[0], buf, sizeof buf);
        // The number may arrive in pieces, so they are collected until the line end shows that it
        // is complete.
        if (got > 0)
            number.append(buf, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR)
            ended = true;
    }
    close(ready[0]);
    const auto newline = number.find('\n');
    if (newline == std::string::npos || newline == 0) {
        // The messages are read before stop(), which deletes their file.
        error_ = std::string(ended ? "Xvfb ended before it accepted clients" : "Xvfb gave no display number in time") +
                 "; its messages: " + readFile(errorFile_);
        stop();
        return false;
    }
    // A line "99" gives the name ":99".
    name_ = ":" + number.substr(0, newline);
    return true;
}

void PrivateDisplay::stop()
{
    // Asks politely first and kills only after 5 seconds without an end. Calling it again, or
    // without a start, does nothing more than reset the fields.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        if (!reap(pid_, 5.0)) {
            ::kill(pid_, SIGKILL);
            reap(pid_, 5.0);
        }
    }
    pid_ = -1;
    name_.clear();
    if (!errorFile_.empty())
        std::remove(errorFile_.c_str());
    errorFile_.clear();
}

} // namespace qbtest
