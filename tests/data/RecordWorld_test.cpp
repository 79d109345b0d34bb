#include "data/AssetObjectManager.h"
#include "data/BonusManager.h"
#include "data/BuoyManager.h"
#include "data/RecordWorld.h"

#include "support/WorldEntityFakes.h"

#include <gtest/gtest.h>

using fakeworld::FakeWorldScope;

namespace {

// Takes the installed world's side out for one test and puts it back after.
struct NoWorldSide : ::testing::Test {
    FakeWorldScope scope;
    WorldManager* world = new WorldManager;
    RecordWorld* installed = &recordWorld();
    void SetUp() override { setRecordWorld(nullptr); }
    void TearDown() override
    {
        setRecordWorld(installed);
        delete world;
    }
};

} // namespace

// Without the world's side, records placed into a world make no entity and find none: the asset
// keeps no entity name, the buoy's matrix is its stored position, and nothing fails.
TEST_F(NoWorldSide, RecordsStayRecordsAndNothingEntersTheScene)
{
    const std::size_t size = FakeWorldScope::sceneSize();
    ::testing::internal::CaptureStdout();

    AssetObjectManager assets;
    assets.setWorldManager(world);
    assets.setNamePrefix("Alone");
    assets.addAsset(6); // Totem
    assets.addAllToWorld();
    EXPECT_EQ(assets.getAsset(0).getEntityName(), "NAN");
    assets.removeAllFromWorld();

    BonusManager bonuses;
    bonuses.setWorldManager(world);
    ASSERT_TRUE(bonuses.addBonusAt(1.0f, 2.0f, 3.0f));
    bonuses.addToWorld(0);
    bonuses.removeFromWorld(0);

    BuoyManager buoys;
    buoys.setWorldManager(world);
    buoys.setCourseName("Alone");
    buoys.addBuoyAt(4.0f, 5.0f, 6.0f, 10.0f);
    buoys.addBuoyAt(7.0f, 8.0f, 9.0f, 20.0f);
    buoys.addToWorld(0);
    buoys.addToWorld(1);
    buoys.switchBeam(1, true, 1.0f, 0.0f, 0.0f, 1.0f);
    buoys.buildTrack(1);
    buoys.enableHud(true);
    buoys.readBuoyFromEntity(1);
    const Matrix4 m = buoys.getBuoyMatrix(1);
    EXPECT_EQ(m[12], 7.0f);
    EXPECT_EQ(m[13], 8.0f);
    EXPECT_EQ(m[14], 9.0f);
    EXPECT_EQ(buoys.getBuoy(1).heading, 20.0f);
    buoys.removeFromWorld(1);
    buoys.removeFromWorld(0);

    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(FakeWorldScope::sceneSize(), size);
    EXPECT_TRUE(fakeworld::log().empty());
}
