// The character models' clock while the hub runs: it moves by exactly the length of each update
// that moves the world, not in paused updates, and stands still while the wall clock runs on
// without an update, so that the rider's animated pose (and the hands and ragdoll that follow it)
// depends on the ticks alone.
#include "support/GameFlow.h"

#include "core/GameEngine.h"
#include "mesh/MeshServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

constexpr double kMsPerSecond = 1000.0;
// Longer than the longest update.
constexpr auto kWallPause = std::chrono::milliseconds(40);

TEST(ModelClock, MovesWithEachUpdateOfTheWorldAndNotWithTheWallClock)
{
    qbtest::GameFlow& flow = qbtest::GameFlow::get();
    GameEngine& hub = flow.hub();
    const double start = meshServices().now();
    std::this_thread::sleep_for(kWallPause);
    EXPECT_EQ(meshServices().now(), start) << "no update, no model time";

    flow.update();
    const double step = static_cast<double>(hub.getUpdateInterval()) / kMsPerSecond;
    EXPECT_DOUBLE_EQ(meshServices().now() - start, step) << "one update's length, whatever the wall time";

    hub.pause();
    flow.update();
    hub.resume();
    EXPECT_DOUBLE_EQ(meshServices().now() - start, step) << "a paused update moves no model";
}

} // namespace
