#pragma once
// The one polling primitive of the test support. What a test waits for from another process (a
// line in a file, a child's end, a window drawn) reaches it through nothing it can block on, so
// it is looked at again and again; every such wait goes through here, and so does its pause.
// Header only and free of the drivers, so that the lowest support files can use it.
//
// A wait's seconds are the running game's own time while a game runs (GameProcess::start names
// it): the processor time its main thread has had since the wait began. A loaded machine
// stretches wall time, and a game that gets a fifth of a core does a fifth of its work in each
// wall second: a wait measured on the wall clock then failed on what the game had not yet had
// the time to do. The main thread runs the loop (updates, frames, loading); the renderer's and
// the music's threads are left out, so that the measure never runs ahead of the wall clock. A game
// that stops running (stopped, blocked, hung) would make such a wait endless: the wall clock
// counts too, kMaxStretch times slower.

#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace qbtest {

// How many wall seconds a second of a wait may stretch to at most (when the game gets no
// processor time at all): a machine five times over-loaded still shows the game's work in time,
// and a game that hung fails its wait within five times the wait's length.
constexpr double kMaxStretch = 5.0;

// The process whose main thread's processor time measures waits (0: the wall clock alone).
inline int& waitClockProcess()
{
    static int pid = 0;
    return pid;
}

// Processor seconds (user and system) the process's main thread has had; negative when it is
// not running (ended, reaped, or no such process).
inline double mainThreadSeconds(int pid)
{
    if (pid <= 0)
        return -1.0;
    const std::string path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat";
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return -1.0;
    char buf[1024];
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    // The command name (field 2) may hold spaces: the fields are counted after its closing ')'.
    const std::string stat(buf);
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1.0;
    char state = 0;
    unsigned long long utime = 0, stime = 0;
    // Fields 3 (state) .. 15 (stime): utime and stime are the 14th and 15th.
    if (std::sscanf(stat.c_str() + close + 1, " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &state, &utime,
                    &stime) != 3 ||
        state == 'Z' || state == 'X')
        return -1.0;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The time a wait has taken, from its start (see the top of the file).
class WaitTime {
  public:
    WaitTime()
        : pid_(waitClockProcess()), wallStart_(std::chrono::steady_clock::now()), runStart_(mainThreadSeconds(pid_))
    {
    }
    // Wall seconds since the start.
    double wall() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count(); }
    // The game's seconds since the start (the wall's when no game runs).
    double seconds() const
    {
        if (runStart_ < 0)
            return wall();
        const double run = mainThreadSeconds(pid_);
        const double game = run < 0 ? 0.0 : run - runStart_;
        // The wall clock's share also covers the game's end within the wait.
        return game > wall() / kMaxStretch ? game : wall() / kMaxStretch;
    }
    // Whether the game's time measures this wait (else the wall clock does).
    bool gameTime() const { return runStart_ >= 0; }
    // The processor seconds the game's main thread had during the wait (0 once it ended).
    double gameRan() const
    {
        const double run = mainThreadSeconds(pid_);
        return run < 0 || runStart_ < 0 ? 0.0 : run - runStart_;
    }
    int pid() const { return pid_; }

  private:
    int pid_;
    std::chrono::steady_clock::time_point wallStart_;
    double runStart_;
};

// Asks done() every periodMs until it says yes or the seconds are up (then once more); true when
// it said yes. A done() that acts as well as looks (a key pressed, then its answer awaited) is
// asked as often as the answer may take.
template <class Done> bool pollUntil(Done&& done, double seconds, int periodMs = 100)
{
    const WaitTime waited;
    while (waited.seconds() < seconds) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(periodMs)); // the polling period
    }
    return done();
}

// What the game's threads were doing, for a wait that ran out while the game barely ran: each
// thread's state and kernel wait, and each one's stack where the debugger is installed. Such a
// game stopped (blocked on a lock, a pipe, the display, or idle in a screen that waits for input)
// rather than ran slowly, and the cause of a failure that does not come again is read only here.
inline std::string stalledGameReport(int pid)
{
    std::string report;
    const auto readSmall = [](const std::string& path) {
        std::string text;
        if (std::FILE* f = std::fopen(path.c_str(), "r")) {
            char buf[512];
            const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
            std::fclose(f);
            text.assign(buf, n);
        }
        while (!text.empty() && (text.back() == '\n' || text.back() == '\0'))
            text.pop_back();
        return text;
    };
    const std::string task = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(task.c_str())) {
        while (const dirent* e = readdir(dir)) {
            if (e->d_name[0] == '.')
                continue;
            const std::string t = task + "/" + e->d_name;
            const std::string stat = readSmall(t + "/stat");
            const std::size_t close = stat.rfind(')');
            report += std::string("  thread ") + e->d_name + " " + readSmall(t + "/comm") + ": state " +
                      (close != std::string::npos && close + 2 < stat.size() ? stat.substr(close + 2, 1) : "?") +
                      ", waits in " + readSmall(t + "/wchan") + "\n";
        }
        closedir(dir);
    }
    const std::string command =
        "timeout 60 gdb -p " + std::to_string(pid) + " -batch -nx -ex 'thread apply all bt 25' 2>/dev/null";
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char line[1024];
        std::string stacks;
        while (std::fgets(line, sizeof line, p))
            if (line[0] == '#' || std::strncmp(line, "Thread ", 7) == 0)
                stacks += line;
        pclose(p);
        report += stacks.empty() ? "  (no stacks: the debugger is not installed or could not attach)\n" : stacks;
    }
    return report;
}

// Appends the stalled game's report to a failed wait's message (and prints it) when the game's
// main thread had less than half the wait's seconds: the wall clock's share, not the game's work,
// ended it.
inline void addStallReport(::testing::AssertionResult& failure, const WaitTime& waited, double seconds)
{
    if (!waited.gameTime())
        return;
    const double ran = waited.gameRan();
    if (ran >= 0.5 * seconds || mainThreadSeconds(waited.pid()) < 0)
        return;
    const std::string report = stalledGameReport(waited.pid());
    failure << "; the game's main thread ran only " << ran << " s of processor time in " << waited.wall()
            << " s: the game stalled (blocked, or idle while nothing came), its threads:\n"
            << report;
    // Also on the case's output: a caller may put its own words in the failure's place.
    std::printf("the game stalled during a wait that ran out; its threads:\n%s", report.c_str());
    std::fflush(stdout);
}

// The same wait, for a case: a wait that runs out says what it waited for and how long, in the
// game's seconds and the wall's, so that a failure's log names the wait that ended it (a bare
// false left only the caller's line to go by, and a caller that passed the result on named
// nothing). `what` reads as the object of "waited for": "the log line \"...\"", "the fly-to
// question to show".
template <class Done>
::testing::AssertionResult pollFor(const std::string& what, Done&& done, double seconds, int periodMs = 100)
{
    const WaitTime waited;
    if (pollUntil(done, seconds, periodMs))
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "waited for " << what << " in vain: ";
    if (waited.gameTime())
        failure << seconds << " s of the game's time (" << waited.wall() << " s of wall time)";
    else
        failure << waited.wall() << " s";
    addStallReport(failure, waited, seconds);
    return failure;
}

// A time-out longer than any test runs, for a poll that ends only on its condition.
constexpr double kPollForever = 1e7;

} // namespace qbtest
