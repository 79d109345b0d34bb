/*
 * Turns a printf-style message into plain text of at most 1023 characters, drops one closing line
 * feed and hands it to the log.
 */
#include "ReaderLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace nxml {

void readerLog(int level, const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    size_t n = std::strlen(text);
    if (n > 0 && text[n - 1] == '\n')
        text[n - 1] = 0;
    // Passed as an argument, so a percent sign in the finished text is not read as a format again.
    logMessage(level, "%s", text);
}

} // namespace nxml
