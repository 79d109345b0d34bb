/*
 * Runs a terrain manager against a temporary folder: sets are created, saved, listed, loaded and
 * deleted as .qbt files. The fixture points the process-wide DataDirectory at that folder before
 * the body and restores the saved one afterwards. The current index is static and outlives a
 * manager, so the first test calls clear() before it counts from 0.
 */
#include "data/TerrainStructManager.h"
#include "services/DataDirectory.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
struct TerrainManagerTest : ::testing::Test {
    qbtest::TempDir dir;
    std::string saved = DataDirectory::getDirectory();
    void SetUp() override { DataDirectory::setDirectory(dir.path()); }
    void TearDown() override { DataDirectory::setDirectory(saved); }
};
} // namespace

TEST_F(TerrainManagerTest, CreateSaveListLoadDelete)
{
    TerrainStructManager m;
    EXPECT_EQ(TerrainStructManager::instance(), &m);
    m.clear();
    EXPECT_EQ(m.getCurrentTerrain(), nullptr);
    EXPECT_EQ(m.newTerrain("First"), 0);
    EXPECT_EQ(m.newTerrain("Second"), 1);
    ASSERT_NE(m.getCurrentTerrain(), nullptr);
    EXPECT_EQ(m.getCurrentTerrain()->getName(), "Second");
    EXPECT_TRUE(m.saveCurrent());
    EXPECT_TRUE(m.saveCurrentAs("Third"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("Second.qbt")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("Third.qbt")));

    // Listing also drops the current set, so it stays null until a load succeeds. "First" was not
    // saved, hence 2 files.
    m.listTerrainFiles(dir.path());
    EXPECT_EQ(m.getNumFiles(), 2);
    EXPECT_EQ(m.getCurrentTerrain(), nullptr);
    EXPECT_THROW(m.getFileName(2), std::out_of_range);

    EXPECT_EQ(m.loadTerrain("Third.qbt"), 0);
    EXPECT_EQ(m.getCurrentTerrain()->getName(), "Third");
    EXPECT_EQ(m.loadTerrain("Missing.qbt"), -1);
    EXPECT_EQ(m.getCurrentTerrain(), nullptr);
    EXPECT_FALSE(m.saveCurrent());

    EXPECT_TRUE(m.deleteTerrainFile("Third.qbt"));
    EXPECT_FALSE(m.deleteTerrainFile("Third.qbt"));
    EXPECT_FALSE(m.deleteTerrainFile("../Second.qbt"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("Second.qbt")));
}

TEST_F(TerrainManagerTest, LaterManagerKeepsIndexOverEmptyList)
{
    {
        TerrainStructManager first;
        first.newTerrain("A");
        first.newTerrain("B");
    }
    TerrainStructManager second;
    // The second newTerrain() left index 1 behind; over an empty list it must give null instead of
    // an element.
    EXPECT_EQ(TerrainStructManager::currentIndex(), 1);
    EXPECT_EQ(second.getCurrentTerrain(), nullptr);
}
