#include "utils/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace qb {
namespace {
std::atomic<FatalHook> g_fatalHook{nullptr};
}

void setFatalHook(FatalHook hook)
{
    g_fatalHook.store(hook);
}

void fatalAssertion(const char* file, int line, const char* condition)
{
    char text[1024];
    std::snprintf(text, sizeof(text), "Assertion <%s> failed, file: %s, line: %d", condition, file, line);
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    if (FatalHook hook = g_fatalHook.load())
        hook(text);
    // _Exit, not exit: static destructors of a half-built engine are not safe to run here.
    std::fflush(nullptr);
    std::_Exit(kFatalExitCode);
}

} // namespace qb
