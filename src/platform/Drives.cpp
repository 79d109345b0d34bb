/*
 * Offers the root and, when HOME names an existing folder, that folder as starting points, and
 * reports the working directory, or an empty string on failure.
 */
#include "platform/Drives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

std::vector<std::string> fileSystemDrives()
{
    std::vector<std::string> drives{"/"};
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return drives;
    std::string path(home);
    // "/home/u//" becomes "/home/u", and "//" becomes "/", which is not listed twice.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    struct stat info {};
    if (path != "/" && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        drives.push_back(path);
    return drives;
}

std::string currentDirectory()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof(buffer)) ? std::string(buffer) : std::string();
}
