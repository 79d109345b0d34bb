#pragma once
// Where terrain-set, world and rider-configuration files live, and the small name builders of
// file and entity names. One global directory for the whole run; it starts as "./".

#include <cstddef>
#include <string>

class DataDirectory {
  public:
    // A copy of the directory (always ends in "/").
    static std::string getDirectory();
    // Stores dir, appending "/" when it does not end in one. An empty dir is refused (logged)
    // and the directory stays as it was.
    static void setDirectory(const std::string& dir);
    // directory + name
    static std::string makePath(const std::string& name);
    // directory + name + ".qbt"
    static std::string makeTerrainFileName(const std::string& name);
    // directory + name + ".qbw"
    static std::string makeWorldFileName(const std::string& name);
    // directory + name + ".cfg"
    static std::string makeConfigFileName(const std::string& name);
};

// Longest name that may become part of a file name.
constexpr std::size_t kMaxDataNameLength = 64;

// True when name may become part of a path: 1..kMaxDataNameLength characters of
// [A-Za-z0-9_.@ -], not starting with '.', without "..". Names of courses, tracks, replays,
// worlds and terrain sets can come from files and the online service; they are checked
// before they are joined to a folder.
bool isSafeDataName(const std::string& name);

// text followed by index in decimal ("Ridge", 3 -> "Ridge3").
std::string makeIndexedName(int index, const std::string& text);
// "buoy" + text
std::string makeBuoyName(const std::string& text);
// "bonus" + text
std::string makeBonusName(const std::string& text);
