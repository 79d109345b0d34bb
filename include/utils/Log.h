#pragma once
// The log: printf-style lines to quelbyrider.log (in the working directory) and, prefixed with
// "(log) ", to standard error. Each line carries a level bit; a line is written only when its
// level passes the logger's mask (15 = everything but the trace and the debug lines).
// The progress lines a player's terminal shows (start-up, loading, the data managers) go to
// standard output through logOutput, under the same mask: no line is written outside a level.

#include <cstdio>
#include <iosfwd>
#include <string>

// Level bits. logMessage takes a pointer to one of these (or to any int mask).
extern const int LOG_PROGRESS; // 1
extern const int LOG_WARNING;  // 2
extern const int LOG_ERROR;    // 4
extern const int LOG_PATH;     // 8
// Lines written on every tick or frame (an action taken, a step of the ride's screens): off
// unless the environment sets QB_LOG_TRACE=1, since at 60 lines a second they cost frame time
// and bury the lines a bug report needs.
extern const int LOG_TRACE; // 16
// A developer's lines (a button's set-up, a check the code makes of itself, a value dumped while
// a feature was built): off unless the environment sets QB_LOG_DEBUG=1 or QB_LOG_TRACE=1 (the
// trace asks for everything).
extern const int LOG_DEBUG; // 32

// Formats into a 4000-byte buffer (longer text is cut to 3999 characters) and writes it.
// Text that comes from users, files or the network must be an argument, never the format.
void logMessage(const int* level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logMessage(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The same for standard output, written as formatted (the format carries its own newlines, so a
// line may be built in parts), without the log file and without the "(log) " prefix.
void logOutput(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The stream form of logOutput: standard output (or standard error) when the level passes the
// mask, else a stream that drops what it is given.
std::ostream& logStream(int level);
std::ostream& logErrorStream(int level);

// Whether a line of this level would be written now (to skip building a costly line).
bool logEnabled(int level);

// A fault that lasts while a check made on every tick or frame keeps failing (a missing entity,
// a missing scene): its line is written when it begins and when it ends, not on every check.
class LastingFault {
  public:
    enum Change { kSame, kBegan, kEnded };
    // The outcome of this check against the last one.
    Change check(bool failing)
    {
        if (failing == active_)
            return kSame;
        active_ = failing;
        return failing ? kBegan : kEnded;
    }
    bool active() const { return active_; }

  private:
    bool active_ = false;
};

class Logger {
  public:
    static Logger& instance();

    // Writes text when level & mask is not 0: "(log) text\n" to stderr and "text\n" to the log
    // file (flushed at once, so a crash loses nothing).
    void write(int level, const char* text);

    int mask() const { return mask_; }
    void setMask(int mask) { mask_ = mask; }
    // Reopens the log at another path (mode "w"); tests use it. False when it cannot be opened
    // (the log then goes to stderr only).
    bool reopen(const std::string& path);

  private:
    Logger();
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    int mask_;
    std::FILE* file_ = nullptr;
};
