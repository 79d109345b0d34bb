// The character models' clock while the hub runs is the game's time: it moves by exactly the
// length of each update and stands still while the wall clock runs on without one, so that the
// rider's animated pose (and the hands and ragdoll that follow it) depends on the ticks alone.
#include "support/GameFlow.h"

#include "core/GameEngine.h"
#include "mesh/MeshServices.h"
#include "services/GameClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

constexpr double kMsPerSecond = 1000.0;
// Longer than the longest update, so that the clock's next reading finds one due.
constexpr auto kWallPause = std::chrono::milliseconds(40);

TEST(ModelClock, FollowsTheGameTimeAndNotTheWallClock)
{
    GameEngine& hub = qbtest::GameFlow::get().hub();
    GameClock& clock = hub.getClock();
    const double before = meshServices().now();
    EXPECT_DOUBLE_EQ(before, static_cast<double>(clock.gameTimeMs()) / kMsPerSecond);

    std::this_thread::sleep_for(kWallPause);
    EXPECT_EQ(meshServices().now(), before) << "no update, no model time";

    hub.advanceClock();
    ASSERT_TRUE(clock.updateDue());
    EXPECT_DOUBLE_EQ(meshServices().now() - before, static_cast<double>(clock.interval()) / kMsPerSecond)
        << "one update's length, whatever the wall time since the last one";
}

} // namespace
