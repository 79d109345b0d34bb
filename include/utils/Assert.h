#pragma once
// The project's one fatal-assertion macro. It stays on in release builds: a broken invariant
// (or a required object that does not exist) logs the file, the line and the condition, then
// ends the program with a non-zero status.

namespace qb {

// Called with the full assertion text before the program exits; the logger installs one so the
// text reaches the log file as well as stderr. Null restores the default (stderr only).
using FatalHook = void (*)(const char* text);
void setFatalHook(FatalHook hook);

// Exit status of a fatal assertion.
constexpr int kFatalExitCode = 3;

[[noreturn]] void fatalAssertion(const char* file, int line, const char* condition);

} // namespace qb

#define QB_ASSERT(cond)                                                                                                \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            ::qb::fatalAssertion(__FILE__, __LINE__, #cond);                                                           \
    } while (0)

// A fatal stop with a fixed reason, e.g. QB_FATAL("unknown game state").
#define QB_FATAL(reason) ::qb::fatalAssertion(__FILE__, __LINE__, reason)
