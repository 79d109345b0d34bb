/*
 * Tests how the world manager puts entities into the engine's scene, takes them out again and
 * loads a terrain. Each test opens a FakeWorldScope before it creates the world, so the world is
 * destroyed first and its destructor still finds the engine. Several tests put the world in an
 * inner block and look at the scene after it, to see what the destructor removed. Some messages
 * printed to standard output are part of the checked behaviour. The loading tests also change the
 * working directory, because world files are found by relative path.
 */
#include "world/WorldManager.h"

#include "core/GameEngine.h"
#include "data/TerrainStruct.h"
#include "services/DataDirectory.h"
#include "services/MessageQueue.h"

#include "support/TestSupport.h"
#include "support/WorldEntityFakes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

using fakeworld::FakeTerrain;
using fakeworld::FakeWorldScope;
using fakeworld::RecordingEntity;

namespace {

// Returns a bare pointer, so the caller should put it into a RefPtr at once; the tests then hold a
// reference of their own beside those of the world and the scene.
RecordingEntity* entity(const std::string& name)
{
    RecordingEntity* e = new RecordingEntity("Thing");
    e->setName(name);
    return e;
}

// Counts join messages and copies the rider's name, so the test can compare it after the message
// is gone. as<>() yields null for other message types, which are ignored.
struct JoinListener : MessageSubscriber {
    int joined = 0;
    std::string who;
    void receive(GSMessage* m) override
    {
        if (MsgWorld_RiderJoinedGame* j = m->as<MsgWorld_RiderJoinedGame>()) {
            ++joined;
            who = j->rider ? j->rider->getName() : "";
        }
    }
};

// Runs in <temp>/bin so that "../Media/worlddata" is a folder the test controls.
struct WorldLoadTest : ::testing::Test {
    qbtest::TempDir dir;
    // Both old values are read when the fixture is constructed, before SetUp changes the directory
    // and before loadWorld changes the data directory.
    std::string oldCwd = std::filesystem::current_path().string();
    std::string savedDir = DataDirectory::getDirectory();
    void SetUp() override
    {
        std::filesystem::create_directories(dir.file("bin"));
        std::filesystem::create_directories(dir.file("Media/worlddata"));
        // The hub opens the GUI's default font from the media folder.
        std::filesystem::create_directory_symlink(qbtest::mediaDir() + "skin", dir.file("Media/skin"));
        // Comes after the folders exist; from here on "../Media" means the one inside the
        // temporary folder.
        ASSERT_EQ(::chdir(dir.file("bin").c_str()), 0);
    }
    // Leaves the temporary folder before the dir member is destroyed, and puts back the
    // process-wide data directory so that later tests do not inherit it.
    void TearDown() override
    {
        ASSERT_EQ(::chdir(oldCwd.c_str()), 0);
        DataDirectory::setDirectory(savedDir);
    }
};

} // namespace

// Empty slots differ in how they react: removing the ufo or the helicopter prints nothing, while
// removing rider0 reports that there was nothing to delete.
TEST(WorldManager, FreshSlotsRemoveQuietly)
{
    FakeWorldScope scope;
    WorldManager w;
    ::testing::internal::CaptureStdout();
    w.removeUfo();
    w.removeHeli0();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(w.getUfo(), nullptr);
    EXPECT_EQ(w.getHeli0(), nullptr);
    EXPECT_EQ(w.getTerrain(), nullptr);
    ::testing::internal::CaptureStdout();
    w.removeRider0();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "trying to remove rider0 from gameengine, nothing to delete....\n");
}

TEST(WorldManager, RemovedHelicopterIsNotRemovedTwice)
{
    FakeWorldScope scope;
    {
        WorldManager w;
        RefPtr<AbstractEntity> heli = entity("Heli0");
        RefPtr<AbstractEntity> ufo = entity("Ufo0");
        ::testing::internal::CaptureStdout();
        // The setter adds the entity to the scene when its name is not there yet and prints one
        // line for it, hence two lines for two entities.
        w.setHeli0(heli.get());
        w.setUfo(ufo.get());
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "entity does not exists in scene - adding now to\n"
                                                            "entity does not exists in scene - adding now to\n");
        EXPECT_EQ(FakeWorldScope::find("heli0"), heli.get()); // names ignore case
        ::testing::internal::CaptureStdout();
        w.removeHeli0();
        w.removeUfo();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "removing heli0 from gameengine\nremoving ufo0obj_ from gameengine\n");
        EXPECT_EQ(FakeWorldScope::find("Heli0"), nullptr);
        // Removal empties the slot but not the entity list, which still counts 2. The destructor
        // therefore meets both entities again and must not remove them by name a second time.
        EXPECT_EQ(w.getHeli0(), nullptr);
        EXPECT_EQ(w.getEntities().size(), 2u); // still listed
        // Another entity now holds the name: the world must not take it out.
        RefPtr<AbstractEntity> other = entity("Heli0");
        GameEngine::instance()->RegisterObject(other);
    } // the destructor skips both
    // The newcomer survived the world, although it bears the name of an entity the world once
    // owned. Its RefPtr ended with the block, so the test takes it out of the scene by hand.
    EXPECT_NE(FakeWorldScope::find("Heli0"), nullptr);
    GameEngine::instance()->removeObject("Heli0");
}

TEST(WorldManager, SingletonSlotsAndLists)
{
    FakeWorldScope scope;
    RefPtr<AbstractEntity> rider = entity("Rider0");
    RefPtr<AbstractEntity> alien = entity("Alien0");
    RefPtr<AbstractEntity> ghost = entity("Ghost0");
    RefPtr<AbstractEntity> hut = entity("Hut1");
    {
        WorldManager w;
        w.setRider0(rider.get());
        w.setAlien0(alien.get());
        w.setReplayGhostRider0(ghost.get());
        w.addEntity(hut.get());
        EXPECT_EQ(w.getRider0(), rider.get());
        ::testing::internal::CaptureStdout();
        w.removeRider0();
        const std::string out = ::testing::internal::GetCapturedStdout();
        // Only parts of the output are compared, as the printed count depends on how many
        // references are held at that moment.
        EXPECT_NE(out.find("RefCount before remove: "), std::string::npos);
        EXPECT_NE(out.find("removing rider0 from gameengine\n"), std::string::npos);
        EXPECT_EQ(FakeWorldScope::find("Rider0"), nullptr);
        w.removeAlien0();
        w.removeReplayGhost();
        // The hut has not been removed by hand, so it is still in the scene here and only the
        // world's destructor takes it out.
        EXPECT_NE(FakeWorldScope::find("Hut1"), nullptr);
    }
    EXPECT_EQ(FakeWorldScope::find("Hut1"), nullptr);
    // A count of 1 shows that neither the world nor the scene kept a reference; a higher one would
    // mean a leak.
    EXPECT_EQ(hut->getRefCount(), 1); // only this test holds it now
}

// addRider puts the rider into the scene at once but only queues the join message. Removing the
// rider before the flush does not withdraw it, so listeners can hear of a rider who has already
// left.
TEST(WorldManager, RiderJoinsAndLeaves)
{
    FakeWorldScope scope;
    RefPtr<JoinListener> listener = new JoinListener;
    MessageQueue* queue = GameEngine::instance()->getMessageQueue();
    queue->addSubscriber(listener.get());
    {
        WorldManager w;
        RefPtr<AbstractEntity> rider = entity("Rider7");
        w.addRider(rider.get());
        EXPECT_EQ(listener->joined, 0); // delivered at the next flush, not at once
        EXPECT_NE(FakeWorldScope::find("Rider7"), nullptr);
        w.removeRider(rider.get());
        EXPECT_TRUE(w.getRiders().empty());
        EXPECT_EQ(FakeWorldScope::find("Rider7"), nullptr);
        // Flushed inside the block, while the local reference still keeps the rider alive for the
        // listener to read its name.
        queue->flush();
        EXPECT_EQ(listener->joined, 1);
        EXPECT_EQ(listener->who, "Rider7");
    }
    // Unsubscribes while the listener still exists; the pointer handed to the queue is a bare one.
    queue->removeSubscriber(listener.get());
}

// Entities that were never added are ignored by both removal calls, without a crash or a change to
// the list.
TEST(WorldManager, RemovingAnUnknownEntityChangesNothing)
{
    FakeWorldScope scope;
    WorldManager w;
    RefPtr<AbstractEntity> stray = entity("Stray");
    w.removeEntity(stray.get());
    w.removeRider(stray.get());
    EXPECT_TRUE(w.getEntities().empty());
}

TEST(WorldManagerDeathTest, TakenNameStopsTheProgram)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // "Ufo0" and "UFO0" are one name to the scene, so the second entity cannot be added and the
    // program ends. Scope and world are built inside the statement, which runs in a child process.
    EXPECT_DEATH(
        {
            FakeWorldScope scope;
            WorldManager w;
            RefPtr<AbstractEntity> a = entity("Ufo0");
            RefPtr<AbstractEntity> b = entity("UFO0");
            w.addEntity(a.get());
            w.setUfo(b.get());
        },
        "");
}

// With no set file for "Nowhere", loadWorld does not fail: it falls back to built-in values,
// prints them and still creates a terrain with one detail noise. The world name reaches the
// terrain unchanged.
TEST_F(WorldLoadTest, MissingTerrainSetUsesFixedValues)
{
    FakeWorldScope scope;
    {
        WorldManager w;
        ::testing::internal::CaptureStdout();
        w.loadWorld("Nowhere");
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("TerrainStruct Dump Start"), std::string::npos);
        // The fallback set: the record's fractal defaults with ridge offset 1 and gain 2.
        for (const char* line : {"octaves 3.2\n", "offset 1\n", "threshold 0.8\n", "gain 2\n", "terrain scale 1\n",
                                 "heightfield_fade_start 0.1\n", "heightfield_fade_end 4\n",
                                 "heightfield_raise_start 2\n", "heightfield_raise_end 4\n"})
            EXPECT_NE(out.find(line), std::string::npos) << line;
        FakeTerrain* t = dynamic_cast<FakeTerrain*>(w.getTerrain());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getName(), "terrain");
        EXPECT_EQ(t->initName, "terrain");
        EXPECT_EQ(t->loadedWorld, "Nowhere");
        EXPECT_EQ(t->loadWidth, 4097);
        EXPECT_EQ(t->loadHeight, 4097);
        EXPECT_EQ(t->noiseCount, 1);
        EXPECT_DOUBLE_EQ(t->fractalOffset, 1.0);
        EXPECT_EQ(t->getRenderOrder(), 4);
        EXPECT_EQ(FakeWorldScope::find("Terrain"), t); // what the hub's terrain look-up finds
        // loadWorld also points the global data directory at the world folder, which is why the
        // fixture restores it.
        EXPECT_EQ(DataDirectory::makePath("x"), "../Media/worlddata/x");
    }
    EXPECT_EQ(FakeWorldScope::find("terrain"), nullptr);
}

TEST_F(WorldLoadTest, TerrainSetFileIsLoadedAndSecondLoadReplacesTerrain)
{
    FakeWorldScope scope;
    TerrainStruct set;
    set.terrain_name = "Glacier";
    set.erosion.enabled = false;
    // Two noises tell this set apart from the fallback, which has one: a noiseCount of 2 below
    // means the file was really read.
    set.addDefaultDetailNoise();
    set.addDefaultDetailNoise();
    // The path is relative to the temporary bin folder, the same place loadWorld searches.
    ASSERT_TRUE(writeTerrainFile("../Media/worlddata/Glacier.qbt", set));
    WorldManager w;
    w.loadWorld("Glacier");
    AbstractEntity* first = w.getTerrain();
    FakeTerrain* t = dynamic_cast<FakeTerrain*>(first);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->terrainSetName, "Glacier");
    EXPECT_EQ(t->noiseCount, 2);
    EXPECT_TRUE(t->erosionEnabled); // forced on whatever the file says
    // Measured after the first load, so an old terrain left behind by the second would show as one
    // entity more.
    const std::size_t size = FakeWorldScope::sceneSize();
    // The checks after this ask the world and the scene again. The pointers t and first hold no
    // reference, so they must not be used once the terrain has been replaced.
    w.loadWorld("Glacier");
    EXPECT_NE(w.getTerrain(), nullptr);
    EXPECT_EQ(FakeWorldScope::sceneSize(), size); // one terrain, not two
    EXPECT_EQ(FakeWorldScope::find("terrain"), w.getTerrain());
}
