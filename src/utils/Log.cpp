/*
 * Filters messages by level bits and writes them to stderr and a log file. logMessage formats into
 * a buffer and goes through the one Logger; logOutput and the two stream functions use the same
 * mask but print straight to the standard streams, not to the file. The Logger is created on first
 * use and from then on also receives failed assertions through the fatal hook.
 */
#include "utils/Log.h"

#include "utils/Assert.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <ostream>
#include <streambuf>

const int LOG_PROGRESS = 1;
const int LOG_WARNING = 2;
const int LOG_ERROR = 4;
const int LOG_PATH = 8;
const int LOG_TRACE = 16;
const int LOG_DEBUG = 32;

namespace {

// Longer messages are cut by vsnprintf to 3999 characters and the terminating zero.
constexpr size_t kLogBuffer = 4000;

void fatalToLog(const char* text)
{
    Logger::instance().write(LOG_ERROR, text);
}

// The bits 1, 2, 4 and 8: progress, warning, error and path. Trace and debug are off.
constexpr int kDefaultMask = 15;

void vlog(int level, const char* format, va_list args)
{
    // A trace line that is off costs a test of the mask, not a formatting.
    if (!(level & Logger::instance().mask()))
        return;
    char buffer[kLogBuffer];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    Logger::instance().write(level, buffer);
}

} // namespace

Logger& Logger::instance()
{
    static Logger logger;
    return logger;
}

Logger::Logger()
{
    const char* trace = std::getenv("QB_LOG_TRACE");
    const char* debug = std::getenv("QB_LOG_DEBUG");
    mask_ = kDefaultMask;
    if (trace && std::strcmp(trace, "1") == 0)
        mask_ |= LOG_TRACE | LOG_DEBUG;
    if (debug && std::strcmp(debug, "1") == 0)
        mask_ |= LOG_DEBUG;
    // An earlier run's log is replaced. Without a writable working directory the log goes to
    // stderr only.
    file_ = std::fopen("quelbyrider.log", "w");
    qb::setFatalHook(fatalToLog);
}

Logger::~Logger()
{
    // Removed first, so that a later assertion does not reach a closed log.
    qb::setFatalHook(nullptr);
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

bool Logger::reopen(const std::string& path)
{
    if (file_)
        std::fclose(file_);
    // On failure file_ is null and messages go on to stderr alone.
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void Logger::write(int level, const char* text)
{
    if (!(level & mask_))
        return;
    std::fprintf(stderr, "(log) %s\n", text);
    if (file_) {
        std::fprintf(file_, "%s\n", text);
        // Flushed line by line, so the last messages are in the file when the process ends
        // abruptly.
        std::fflush(file_);
    }
}

void logMessage(const int* level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // A null level pointer means progress.
    vlog(level ? *level : LOG_PROGRESS, format, args);
    va_end(args);
}

void logMessage(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vlog(level, format, args);
    va_end(args);
}

void logOutput(int level, const char* format, ...)
{
    if (!(level & Logger::instance().mask()))
        return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

bool logEnabled(int level)
{
    return (level & Logger::instance().mask()) != 0;
}

namespace {
// Takes every character and keeps none.
class DroppingBuffer : public std::streambuf {
  protected:
    // Any result but end-of-file counts as success, so the stream does not enter a failed state.
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

std::ostream& droppingStream()
{
    static DroppingBuffer buffer;
    static std::ostream stream(&buffer);
    return stream;
}
} // namespace

std::ostream& logStream(int level)
{
    return logEnabled(level) ? std::cout : droppingStream();
}

std::ostream& logErrorStream(int level)
{
    return logEnabled(level) ? std::cerr : droppingStream();
}
