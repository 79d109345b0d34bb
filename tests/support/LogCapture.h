#pragma once
// The game's log written to a file of the test's own while the capture lives; afterwards it goes
// to another file of that folder (never back to the working directory's log).

#include "utils/Log.h"

#include "TestSupport.h"

#include <string>
#include <vector>

namespace qbtest {

class LogCapture {
  public:
    LogCapture() : path_(dir_.file("log.txt")) { Logger::instance().reopen(path_); }
    ~LogCapture() { Logger::instance().reopen(dir_.file("after.txt")); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::string text() const { return readFile(path_); }

  private:
    TempDir dir_;
    std::string path_;
};

// These levels written besides the others while it lives (the trace, off by default, for a case
// that looks at the every-tick lines).
class LogLevels {
  public:
    explicit LogLevels(int levels) : mask_(Logger::instance().mask()) { Logger::instance().setMask(mask_ | levels); }
    ~LogLevels() { Logger::instance().setMask(mask_); }
    LogLevels(const LogLevels&) = delete;
    LogLevels& operator=(const LogLevels&) = delete;

  private:
    int mask_;
};

// The trace lines (LOG_TRACE: the every-tick lines that are off by default) written while it
// lives, and nothing else of the log.
class TraceLines {
  public:
    TraceLines() : mask_(Logger::instance().mask()) { Logger::instance().setMask(LOG_TRACE); }
    ~TraceLines() { Logger::instance().setMask(mask_); }
    TraceLines(const TraceLines&) = delete;
    TraceLines& operator=(const TraceLines&) = delete;
    std::string text() const { return capture_.text(); }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        std::string line;
        for (char c : capture_.text()) {
            if (c == '\n') {
                out.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        return out;
    }

  private:
    int mask_;
    LogCapture capture_;
};

} // namespace qbtest
