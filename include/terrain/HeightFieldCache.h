#pragma once
// The height-field cache <media dir>cache/<name>.hf: heights (float32), surface kinds (one byte
// each) and horizon bytes (two per vertex), 7 x w x h bytes, little-endian, no header. It lets a
// terrain set load without regenerating; a file of the wrong length or with impossible values is
// refused so that the caller regenerates it.

#include <string>

class HeightField;

namespace qb::terrain {

// mediaDir + "cache/" + name + ".hf"; empty when the terrain-set name is not a safe data name
// (isSafeDataName), so that no name can reach outside the cache folder.
std::string heightFieldCachePath(const std::string& mediaDir, const std::string& name);

enum class CacheRead {
    Loaded,     // the field holds the cache and has been updated (normals, bounds)
    Missing,    // no such file
    WrongSize,  // its length is not field.byteSize()
    Damaged,    // a height the generator cannot make (HeightField::read) or a surface kind above 2
    Unreadable, // the right length, but it could not be mapped
};

// Fills the field from the cache file at path. Logs "Loading <path> (<bytes> byte)" when the file
// exists, "Invalid file size: <path> is <n>, but should be <m>!" on a wrong length and
// "Damaged terrain cache <path>: <what was found>; it is not used" when its content is refused.
// The field changes only when Loaded is returned.
CacheRead readHeightFieldCache(HeightField& field, const std::string& path);

// Writes the field to path: into a temporary file next to it, then renamed over the old one, so a
// failed write never leaves a truncated cache. Creates the cache folder when it is missing.
// False (logged) on any failure.
bool writeHeightFieldCache(const HeightField& field, const std::string& path);

} // namespace qb::terrain
