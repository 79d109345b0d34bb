/*
 * Keeps one program-wide terrain maker, which is null until one is set.
 */
#include "terrain/WorldTerrain.h"

namespace {
TerrainMaker g_terrainMaker = nullptr;
} // namespace

void setTerrainMaker(TerrainMaker maker)
{
    g_terrainMaker = maker;
}

TerrainMaker terrainMaker()
{
    return g_terrainMaker;
}
