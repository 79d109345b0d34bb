#pragma once
// Sends standard output to /dev/null for its lifetime, so the progress lines of generation and
// loading do not drown the benchmark table.

#include <cstdio>
#include <unistd.h>

namespace qbbench {

class QuietStdout {
  public:
    QuietStdout()
    {
        std::fflush(stdout);
        saved_ = dup(1);
        if (std::FILE* null = std::fopen("/dev/null", "w")) {
            dup2(fileno(null), 1);
            std::fclose(null);
        }
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, 1);
            close(saved_);
        }
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

  private:
    int saved_ = -1;
};

} // namespace qbbench
