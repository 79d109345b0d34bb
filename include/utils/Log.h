#pragma once
// The log: printf-style lines to quelbyrider.log (in the working directory) and, prefixed with
// "(log) ", to standard error. Each line carries a level bit; a line is written only when its
// level passes the logger's mask (15 = everything but the trace).

#include <cstdio>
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

// Formats into a 4000-byte buffer (longer text is cut to 3999 characters) and writes it.
// Text that comes from users, files or the network must be an argument, never the format.
void logMessage(const int* level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logMessage(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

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
