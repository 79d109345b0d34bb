#pragma once
// The file system's starting points offered to the player when choosing a file: the root "/"
// and the home folder, in that order (the home folder left out when $HOME is unset, empty,
// not absolute or not a folder). Neither changes the working directory.

#include <string>
#include <vector>

std::vector<std::string> fileSystemDrives();
// The working directory as an absolute path; "" when it cannot be read.
std::string currentDirectory();
