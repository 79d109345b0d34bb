#pragma once
// The wall time at which each line of a running game's log (or standard output) appeared: a
// thread reads the text every 20 ms while the object lives, so a time is at most that late.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qbtest {

class TimedLines {
  public:
    using Clock = std::chrono::steady_clock;
    struct Line {
        std::string text;
        Clock::time_point seen;
    };

    // source: the whole text so far (GameProcess::log or GameProcess::output).
    explicit TimedLines(std::function<std::string()> source);
    ~TimedLines();
    TimedLines(const TimedLines&) = delete;
    TimedLines& operator=(const TimedLines&) = delete;

    std::vector<Line> lines() const;
    // When the first line holding text after the first `after` lines appeared; false when none has.
    bool seen(const std::string& text, Clock::time_point& at, std::size_t after = 0) const;
    // Waits up to seconds for such a line.
    bool waitFor(const std::string& text, double seconds, Clock::time_point& at, std::size_t after = 0) const;
    // Wall milliseconds spent between lines: from each line holding begins to the next line holding
    // any of ends (an open span counts up to now).
    double msBetween(const std::string& begins, const std::vector<std::string>& ends) const;

    // The wall milliseconds the game's clock dropped (frames over its cap) between the clock's
    // report after the first line holding after and its report after the first line holding
    // until, both found from the first `from` lines on: the report that follows a line is the
    // first "GameClock: N ms of wall time dropped so far" line after it. -1 without both reports.
    double droppedBetween(const std::string& after, const std::string& until, std::size_t from = 0) const;
    // The same, with the first report the last one before the line holding after.
    double droppedSince(const std::string& before, const std::string& until, std::size_t from = 0) const;

  private:
    void poll();

    std::function<std::string()> source_;
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    std::size_t read_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace qbtest
