#include "support/TimedLines.h"

namespace qbtest {

TimedLines::TimedLines(std::function<std::string()> source) : source_(std::move(source))
{
    thread_ = std::thread([this] {
        while (!stop_.load()) {
            poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
}

TimedLines::~TimedLines()
{
    stop_.store(true);
    thread_.join();
}

void TimedLines::poll()
{
    const std::string text = source_();
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> lock(mutex_);
    // Only whole lines: the last one may still be being written.
    for (std::size_t end; read_ < text.size() && (end = text.find('\n', read_)) != std::string::npos; read_ = end + 1)
        lines_.push_back({text.substr(read_, end - read_), now});
}

std::vector<TimedLines::Line> TimedLines::lines() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

bool TimedLines::seen(const std::string& text, Clock::time_point& at, std::size_t after) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t i = after; i < lines_.size(); ++i)
        if (lines_[i].text.find(text) != std::string::npos) {
            at = lines_[i].seen;
            return true;
        }
    return false;
}

bool TimedLines::waitFor(const std::string& text, double seconds, Clock::time_point& at, std::size_t after) const
{
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (!seen(text, at, after)) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

double TimedLines::msBetween(const std::string& begins, const std::vector<std::string>& ends) const
{
    const std::vector<Line> all = lines();
    double ms = 0;
    bool open = false;
    Clock::time_point from;
    const auto span = [&from](Clock::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    for (const Line& line : all) {
        if (open) {
            for (const std::string& end : ends)
                if (line.text.find(end) != std::string::npos) {
                    ms += span(line.seen);
                    open = false;
                    break;
                }
        }
        if (!open && line.text.find(begins) != std::string::npos) {
            open = true;
            from = line.seen;
        }
    }
    if (open)
        ms += span(Clock::now());
    return ms;
}

} // namespace qbtest
