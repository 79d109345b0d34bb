// A ride recorded and played back: the whole rider on a sloped ground, steered by the player's
// control handler from scripted keys (steer and lean, drift, jump and brake) for 1500 ticks; a fresh world
// then plays the file back from its start block. After the last applied entry the rider's
// transform, board velocities and score are the same bit for bit.
#include "ReplayRideFixture.h"

#include <algorithm>
#include <cmath>

using namespace ridertest;

TEST_F(ReplayRideTest, APlayedBackRideEndsWhereTheRecordedOneDid)
{
    mapper.setKeyboardDefaults();
    const std::string path = dir.file("ride.rpl");
    // Of 1500 entries the first 1498 are applied: ticks 0 to 1497.
    const int last = kTicks - 3;
    const std::string recorded = ride(true, path, last);
    ASSERT_EQ(qbtest::readFile(path).size(), 132u + 44u * kTicks);
    ReplayRecord record;
    ASSERT_TRUE(readReplayFile(path, record));
    float steer = 0;
    for (const ReplayEntry& e : record.entries)
        steer = std::max(steer, std::fabs(e.axes[2]));
    EXPECT_GT(steer, 0.3f) << "the keys steered";
    int buttonEvents = 0;
    for (const ReplayEntry& e : record.entries)
        for (uint32_t word : e.buttons)
            buttonEvents += static_cast<int>(word & ReplayEntry::kCountMask);
    EXPECT_EQ(buttonEvents, 6) << "drift, jump and brake pressed and released";

    // A fresh world: the physics and the ground made again.
    TearDown();
    SetUp();
    const std::string played = ride(false, path, last);
    EXPECT_FALSE(forcedStop);
    ASSERT_EQ(recorded.size(), played.size());
    EXPECT_TRUE(recorded == played) << "the rider's state after the last applied entry differs";
}
