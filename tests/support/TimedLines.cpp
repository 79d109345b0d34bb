/*
 * A background thread polls the source, cuts the new text into whole lines and stamps them with
 * the time of the read. The line list is shared with the querying threads under one mutex, and
 * queries either scan it under the lock or work on a copy. On top of that list lie waits for a
 * text, sums of time spans, and differences between the running totals that the game's clock
 * reports.
 */
#include "support/TimedLines.h"

#include "support/PollUntil.h"

#include <cstdlib>

namespace qbtest {

TimedLines::TimedLines(std::function<std::string()> source) : source_(std::move(source))
{
    thread_ = std::thread([this] {
        pollUntil(
            [this] {
                if (stop_.load())
                    return true;
                poll();
                return false;
            },
            kPollForever, 20);
    });
}

TimedLines::~TimedLines()
{
    // The flag has to be set before the join, because the polling has no time limit of its own and
    // ends only when it sees it.
    stop_.store(true);
    thread_.join();
}

void TimedLines::poll()
{
    // The source is read before the lock is taken, so a slow read does not hold up queries. The
    // clock is read afterwards, so a stamp is never earlier than the line's appearance.
    const std::string text = source_();
    const Clock::time_point now = Clock::now();
    // read_ is the offset just past the last newline taken. With "ab\ncd" the line "ab" is stored,
    // read_ becomes 3 and "cd" waits for its newline. This needs a source whose text only grows.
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

// after is an index into the stored lines, so an earlier lines().size() skips all that had been
// seen by then. When nothing matches, at keeps its old value.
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
    // The lock is taken anew for each try, which lets the polling thread add lines in between.
    return pollUntil([&] { return seen(text, at, after); }, seconds, 20);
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
        // A further begin inside an open span is ignored: begins at 0 and 100 ms with an end at
        // 250 ms give 250. As the end is tested first, one line can close a span and open the
        // next.
        if (!open && line.text.find(begins) != std::string::npos) {
            open = true;
            from = line.seen;
        }
    }
    if (open)
        ms += span(Clock::now());
    return ms;
}

namespace {

constexpr const char* kDropped = "GameClock: ";
constexpr const char* kDroppedTail = " ms of wall time dropped so far";

// The figure of a clock report line; -1 for any other line.
double droppedFigure(const std::string& text)
{
    const std::size_t at = text.find(kDropped);
    if (at == std::string::npos || text.find(kDroppedTail, at) == std::string::npos)
        return -1.0;
    // atof stops at the blank after the number, so "GameClock: 120 ms of wall time dropped so far"
    // gives 120.
    return std::atof(text.c_str() + at + std::string(kDropped).size());
}

// The index of the first line from `from` on holding text; lines.size() when none does.
std::size_t firstHolding(const std::vector<TimedLines::Line>& lines, const std::string& text, std::size_t from)
{
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].text.find(text) != std::string::npos)
            return i;
    return lines.size();
}

// The figure of the first report after line i; -1 when none follows.
double reportAfter(const std::vector<TimedLines::Line>& lines, std::size_t i)
{
    for (std::size_t j = i + 1; j < lines.size(); ++j)
        if (droppedFigure(lines[j].text) >= 0.0)
            return droppedFigure(lines[j].text);
    return -1.0;
}

} // namespace

double TimedLines::droppedBetween(const std::string& after, const std::string& until, std::size_t from) const
{
    const std::vector<Line> all = lines();
    const std::size_t a = firstHolding(all, after, from), b = firstHolding(all, until, from);
    if (a >= all.size() || b >= all.size())
        return -1.0;
    // The reports are running totals, so 100 after the first line and 340 after the second give
    // 240. With no report between the two lines both find the same one, and the result is 0.
    const double first = reportAfter(all, a), last = reportAfter(all, b);
    return first < 0.0 || last < 0.0 ? -1.0 : last - first;
}

double TimedLines::droppedSince(const std::string& before, const std::string& until, std::size_t from) const
{
    const std::vector<Line> all = lines();
    const std::size_t a = firstHolding(all, before, from), b = firstHolding(all, until, from);
    if (a >= all.size() || b >= all.size())
        return -1.0;
    double first = -1.0;
    for (std::size_t j = 0; j < a; ++j)
        if (droppedFigure(all[j].text) >= 0.0)
            first = droppedFigure(all[j].text);
    const double last = reportAfter(all, b);
    return first < 0.0 || last < 0.0 ? -1.0 : last - first;
}

} // namespace qbtest
