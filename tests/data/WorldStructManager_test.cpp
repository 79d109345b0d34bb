/*
 * Runs the world manager from new records through naming and placing assets to saving, listing,
 * loading and deleting .qbw files. The fixture creates a WorldManager within a fake world and a
 * temporary data folder. TearDown deletes it while the scope member is still alive, then restores
 * the saved folder.
 */
#include "data/WorldStructManager.h"
#include "services/DataDirectory.h"

#include "support/TestSupport.h"
#include "support/WorldEntityFakes.h"

#include <gtest/gtest.h>

#include <filesystem>

using fakeworld::FakeWorldScope;

namespace {
struct WorldRecordsTest : ::testing::Test {
    qbtest::TempDir dir;
    std::string saved = DataDirectory::getDirectory();
    FakeWorldScope scope;
    WorldManager* world = new WorldManager;
    void SetUp() override { DataDirectory::setDirectory(dir.path()); }
    void TearDown() override
    {
        delete world;
        DataDirectory::setDirectory(saved);
    }
};
} // namespace

TEST_F(WorldRecordsTest, NewWorldNamesItsAssets)
{
    WorldStructManager m;
    EXPECT_EQ(WorldStructManager::instance(), &m);
    m.addCurrentAssets(); // nothing current: nothing happens
    EXPECT_EQ(m.newWorld("RidgeWorld"), 0);
    WorldStruct* w = m.getCurrentWorld();
    ASSERT_NE(w, nullptr);
    w->assets.addAsset(6);
    w->assets.addAsset(7);
    // Assets keep the name "NAN" until a world manager is set. Adding them then builds the name
    // from world, type and a number from 1, so row 6 at index 0 becomes RidgeWorld_Totem_1.
    m.addCurrentAssets(); // no running world yet
    EXPECT_EQ(w->assets.getAsset(0).getEntityName(), "NAN");
    m.setWorldManager(world);
    m.addCurrentAssets();
    EXPECT_EQ(w->assets.getAsset(0).getEntityName(), "RidgeWorld_Totem_1");
    EXPECT_EQ(w->assets.getAsset(1).getEntityName(), "RidgeWorld_TreeLog_2");
    EXPECT_NE(FakeWorldScope::find("RidgeWorld_TreeLog_2"), nullptr);
    m.removeEntityFromWorld("RidgeWorld_TreeLog_2");
    EXPECT_EQ(FakeWorldScope::find("RidgeWorld_TreeLog_2"), nullptr);
    m.removeEntityFromWorld("NoSuchEntity");
}

TEST_F(WorldRecordsTest, LoadListSaveDelete)
{
    WorldStructManager m;
    EXPECT_EQ(m.loadWorld("Missing.qbw"), -1);
    EXPECT_EQ(m.getCurrentWorld(), nullptr);
    m.newWorld("First");
    m.newWorld("Second");
    EXPECT_EQ(WorldStructManager::currentIndex(), 1);
    EXPECT_TRUE(m.saveCurrent());
    EXPECT_TRUE(m.saveCurrentAs("Third"));
    EXPECT_EQ(m.getCurrentWorld()->getName(), "Third");
    m.listWorldFiles(dir.path());
    EXPECT_EQ(m.getNumFiles(), 2);
    EXPECT_EQ(m.getNumWorlds(), 2); // records stay
    // saveCurrentAs() renamed the second record to "Third"; listing keeps both records but makes
    // the first one current again.
    EXPECT_EQ(m.getCurrentWorld()->getName(), "First");
    EXPECT_EQ(m.loadWorld("Second.qbw"), 0);
    EXPECT_EQ(m.loadWorld("Third.qbw"), 0);
    // A load replaces the records instead of appending, so both loads return 0 and one world
    // remains.
    EXPECT_EQ(m.getNumWorlds(), 1);
    EXPECT_EQ(m.getCurrentWorld()->getName(), "Third");
    EXPECT_TRUE(m.deleteWorldFile("Third.qbw"));
    EXPECT_FALSE(m.deleteWorldFile("Third.qbw"));
    EXPECT_FALSE(m.deleteWorldFile("../x.qbw"));
}
