/*
 * Locates a terrain set's height-field cache and loads it into a field of the terrain's own fixed
 * size.
 */
#include "support/TerrainCache.h"

#include "terrain/HeightFieldCache.h"
#include "terrain/Terrain.h"

#include <gtest/gtest.h>

namespace qbtest {

std::string terrainCacheFile(const GameProcess& game, const std::string& terrainSet)
{
    return game.binDir() + "/../Media/cache/" + terrainSet + ".hf";
}

std::unique_ptr<HeightField> readTerrainCache(const GameProcess& game, const std::string& terrainSet)
{
    const std::string file = terrainCacheFile(game, terrainSet);
    auto field = std::make_unique<HeightField>(Terrain::kFieldSize, Terrain::kFieldSize);
    const auto read = qb::terrain::readHeightFieldCache(*field, file);
    // EXPECT lets the function go on and return a value, which ASSERT cannot do here, so callers
    // still have to check for null.
    EXPECT_EQ(read, qb::terrain::CacheRead::Loaded) << file;
    return read == qb::terrain::CacheRead::Loaded ? std::move(field) : nullptr;
}

} // namespace qbtest
