#include "utils/Log.h"

#include "utils/Assert.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

const int LOG_PROGRESS = 1;
const int LOG_WARNING = 2;
const int LOG_ERROR = 4;
const int LOG_PATH = 8;
const int LOG_TRACE = 16;

namespace {

constexpr size_t kLogBuffer = 4000;

void fatalToLog(const char* text)
{
    Logger::instance().write(LOG_ERROR, text);
}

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
    mask_ = kDefaultMask | (trace && std::strcmp(trace, "1") == 0 ? LOG_TRACE : 0);
    // An earlier run's log is replaced. Without a writable working directory the log goes to
    // stderr only.
    file_ = std::fopen("quelbyrider.log", "w");
    qb::setFatalHook(fatalToLog);
}

Logger::~Logger()
{
    qb::setFatalHook(nullptr);
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

bool Logger::reopen(const std::string& path)
{
    if (file_)
        std::fclose(file_);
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
        std::fflush(file_);
    }
}

void logMessage(const int* level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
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
