/*
 * Finds the running program's folder through /proc, with a trailing slash, or "./" on failure.
 */
#include "platform/Platform.h"

#include <climits>
#include <unistd.h>

std::string executableDirectory()
{
    char path[PATH_MAX];
    // readlink adds no terminator, so the returned length bounds the string.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return "./";
    const std::string exe(path, static_cast<std::size_t>(length));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}
