#pragma once
// The height-field cache a game writes for a terrain set in its runtime tree
// (Media/cache/<set>.hf), read back with the terrain's own reader: the editor's cases compare the
// mountain a game loads before and after a rebuild.

#include "support/GameProcess.h"

#include "terrain/HeightField.h"

#include <memory>
#include <string>

namespace qbtest {

// The cache file of the terrain set ("test7") in the game's tree.
std::string terrainCacheFile(const GameProcess& game, const std::string& terrainSet);
// The field the cache holds; null, with a test failure naming the file, when it does not load.
std::unique_ptr<HeightField> readTerrainCache(const GameProcess& game, const std::string& terrainSet);

} // namespace qbtest
