// The rider's time played counts every attempt: F1 while riding books the attempt it leaves (the
// restart sets the run's time back to 0), and F1 after the end of run, which booked the run's
// time already, books nothing twice.
#include "game/FreeRideEndOfRun.h"

#include "RidingRun.h"

#include <SDL.h>

#include <string>

using interrupts::count;
using interrupts::hub;
using interrupts::riding;
using qbtest::GameFlow;
using ridingtest::RidingRules;

namespace {

const char* const kRunEntered = "GameStateManager: entering state: FreeRide_Run";

} // namespace

class RestartBooking : public RidingRules {
  protected:
    int timePlayed() { return riderFile()->GetTotalTimePlayed(); }
    int runTime() { return rider->getGameInfo()->runTime_; }

    // F1 pressed; updates until the riding state is entered again. The run's time before the
    // update that took the key.
    int restartWithF1()
    {
        GameFlow& f = GameFlow::get();
        const size_t mark = f.mark();
        f.press(SDLK_F1);
        int before = runTime();
        for (int i = 0; i < 200 && count(f.since(mark), kRunEntered) == 0; ++i) {
            before = runTime();
            f.update();
        }
        EXPECT_EQ(count(f.since(mark), kRunEntered), 1) << f.since(mark);
        return before;
    }
};

TEST_F(RestartBooking, FOneWhileRidingBooksTheAttemptItLeaves)
{
    rideOffPastTheFlyingStart();
    ASSERT_TRUE(rideUntil([&] { return runTime() >= 5000; }, 8000)) << "the ride went on for 5 s";
    const int played = timePlayed();
    const int dt = static_cast<int>(hub().getUpdateInterval());
    const int attempt = restartWithF1();
    EXPECT_LE(runTime(), dt) << "the restart counts its own time";
    // The attempt's time up to the update that took F1, which counts its own interval.
    EXPECT_GE(timePlayed(), played + attempt);
    EXPECT_LE(timePlayed(), played + attempt + dt);
}

TEST_F(RestartBooking, FOneAfterTheEndOfRunBooksTheRunOnce)
{
    // Across gentle snow, where the rider stalls and the run ends out of speed.
    dropAt(Point3D(-2600.0f, 0.0f, -2370.0f));
    info->dropHeading_ = 1.5708f;
    const int played = timePlayed();
    rideOffPastTheFlyingStart();
    GameFlow& f = GameFlow::get();
    int ridden = 0;
    for (int i = 0; i < 2000 && f.top() != FreeRide_EndOfRun::kName; ++i) {
        ridden = runTime();
        f.update();
    }
    ASSERT_EQ(f.top(), FreeRide_EndOfRun::kName) << "the rider did not stall";
    const int afterEnd = timePlayed();
    EXPECT_GE(afterEnd, played + ridden);
    restartWithF1();
    EXPECT_EQ(timePlayed(), afterEnd) << "the end of run's time was booked again";
}
