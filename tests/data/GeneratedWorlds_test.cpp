/*
 * Loads generated terrain and world files with the readers the game uses and checks names, a few
 * known values and that no listed package is empty. It needs the media to be built, and skips
 * itself otherwise.
 */
#include "data/TerrainStruct.h"
#include "data/WorldStruct.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

// The world data the media generator writes loads with the game's readers.
TEST(GeneratedWorlds, TerrainSetAndWorldPackagesLoad)
{
    const std::string dir = qbtest::mediaDir() + "worlddata/";
    // One file stands for the whole set: if it exists, the others must too, and a missing one
    // fails the test.
    if (!std::filesystem::exists(dir + "test7.qbt"))
        GTEST_SKIP() << "media not generated (build the media target)";
    TerrainStruct t;
    ASSERT_TRUE(readTerrainFile(dir + "test7.qbt", t));
    EXPECT_EQ(t.terrain_name, "test7");
    EXPECT_EQ(t.getNumDetailNoises(), 1);

    WorldStruct standard;
    ASSERT_TRUE(readWorldFile(dir + "StandardWorld.qbw", standard));
    EXPECT_EQ(standard.world_name, "StandardWorld");
    EXPECT_EQ(standard.weather.hour, 8);
    EXPECT_EQ(standard.weather.minute, 30);

    for (const char* name : {"Baseworld", "scienceworld", "militaryworld", "alienworld", "assetswrld", "stuffwrld",
                             "slidewrld", "s11tree1b", "s11clouds1", "s11clouds4"}) {
        WorldStruct w;
        ASSERT_TRUE(readWorldFile(dir + name + ".qbw", w)) << name;
        EXPECT_EQ(w.world_name, name);
        // The two counts are added because a package may hold only assets or only clouds.
        EXPECT_GT(w.assets.getNumAssets() + w.clouds.getNumClouds(), 0) << name;
    }
}
