/*
 * Builds the terrain's forest through a registered maker; without one the result is
 * default-constructed.
 */
#include "terrain/TerrainForest.h"

namespace {
TerrainForestMaker g_maker = nullptr;
} // namespace

void setTerrainForestMaker(TerrainForestMaker maker)
{
    g_maker = maker;
}

MadeTerrainForest makeTerrainForest()
{
    return g_maker ? g_maker() : MadeTerrainForest();
}
