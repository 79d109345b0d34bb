#pragma once
// The game's log written to a file of the test's own while the capture lives; afterwards it goes
// to another file of that folder (never back to the working directory's log).

#include "utils/Log.h"

#include "TestSupport.h"

#include <string>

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

} // namespace qbtest
