#pragma once
// Runs the real game executable for end-to-end tests: in a fresh runtime tree
// (<tmp>/bin as working directory, <tmp>/Media a tree of links to the generated media's files,
// so that what the game writes there stays in the tree), on the test
// Xvfb, with its output captured. The test then reads the log and screenshots.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace qbtest {

class GameProcess {
  public:
    GameProcess();
    ~GameProcess(); // kills the game if it still runs

    // The working directory (<tmp>/bin); put a settings file or userdata here before start().
    std::string binDir() const { return root_.path() + "/bin"; }

    // Starts the game with the command-line arguments (after the program name) and the extra
    // environment entries ("NAME=value"). Without a setup record in bin/userdata a windowed one
    // (the defaults otherwise) is written first. From then on until it ends, the seconds of every
    // wait are this game's own (support/PollUntil.h), those below included.
    bool start(const std::vector<std::string>& extraEnv = {}, const std::vector<std::string>& arguments = {});
    // Waits up to timeoutSeconds for the process to end; returns its exit status, or -1 on time-out
    // (the process is then left running) and -2 when it died from a signal.
    int wait(double timeoutSeconds);
    // Waits until the log file contains text; a failure (on time-out, or when the process ended
    // first without writing it) names the text and the time waited.
    ::testing::AssertionResult waitForLog(const std::string& text, double timeoutSeconds);

    // Where a line is waited for: the log file or the captured standard output and error.
    enum class Lines { Log, Output };
    // Waits until a whole line of the log (or the output) matches the regular expression
    // (ECMAScript, matching anywhere in the line), looking only at what stands after the first
    // `from` characters. The matching line goes to *matched when given. Fails naming the pattern,
    // the time waited and the last lines seen when no line matched in time or the game ended
    // first.
    ::testing::AssertionResult waitForLine(const std::string& pattern, double timeoutSeconds, Lines lines = Lines::Log,
                                           std::size_t from = 0, std::string* matched = nullptr);
    // Sends SIGTERM, then SIGKILL after a grace period; the game's log and output are then kept in
    // the output folder as game<n>.log and game<n>_output.txt.
    void kill();

    std::string log() const;    // bin/quelbyrider.log
    std::string output() const; // captured stdout + stderr
    // What stands in the output after its first `from` characters, and the output's length: a
    // wait that looks many times a second reads only what is new.
    std::string output(std::size_t from) const;
    std::size_t outputSize() const;
    int pid() const { return pid_; }

  private:
    TempDir root_;
    int pid_ = -1;
    int status_ = -1;
    bool ended_ = false;
    // The log and output of the last start are kept in the output folder (once, by kill()).
    bool keptFiles_ = false;
};

// The standard output of a shell command line (test tools such as xdotool).
std::string runCommand(const std::string& command);
// Runs a shell command and gives its exit status (0 when it succeeded; -1 when it could not run).
int runCommandStatus(const std::string& command);
// How often what occurs in text (occurrences do not overlap).
int countOf(const std::string& text, const std::string& what);

// Opens the running game's profiler panel (F12) until its report, written when the panel opens,
// names the zone; returns the report text ("" when it never did).
std::string profilerReport(const GameProcess& game, const std::string& zone);
// The count column of a zone's row in a profiler report (name, self, hier, count).
bool profilerZoneCount(const std::string& report, const std::string& zone, double& count);

} // namespace qbtest
