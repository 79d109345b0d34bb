/*
 * Formats the runtime's error messages and passes them to the user's output stream, or to the log
 * as a warning when no stream is set.
 */
#include "RuntimeCore.h"

#include "utils/Log.h"

#include <cstdarg>
#include <cstdio>

namespace nx {
namespace detail {

namespace {
NxUserOutputStream* gOutput = nullptr;
}

void setOutputStream(NxUserOutputStream* stream)
{
    gOutput = stream;
}
NxUserOutputStream* outputStream()
{
    return gOutput;
}

void report(NxErrorCode code, const char* file, int line, const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 1023 characters plus the terminator.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (gOutput)
        gOutput->reportError(code, text, file, line);
    else
        logMessage(LOG_WARNING, "physics runtime: %s", text);
}

} // namespace detail
} // namespace nx
