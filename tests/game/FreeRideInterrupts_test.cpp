// The rules of the ride's interruptions: which base camp can be entered and what the rider's file
// keeps, and at which speed class the base and the freeze stop braking.
#include "game/FreeRideInterrupts.h"

#include <gtest/gtest.h>

TEST(FreeRideInterrupts, ABaseCanBeEnteredUpToOneBeyondTheUnlockedCamps)
{
    struct Case {
        int marker, unlocked;
        int base, highest;
        bool enterable;
        int stored;
    } const cases[] = {
        {1, 0, 1, 1, true, 0}, {2, 0, 2, 1, false, 1}, {3, 0, 3, 1, false, 2}, {4, 0, 3, 1, false, 2},
        {2, 1, 2, 2, true, 1}, {3, 1, 3, 2, false, 2}, {3, 2, 3, 3, true, 2},  {4, 2, 3, 3, true, 2},
        {1, 2, 1, 3, true, 0}, {7, 5, 3, 6, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "marker " << c.marker << ", unlocked " << c.unlocked);
        const BaseArrival a = FreeRide_HeliBaseEntered::arrive(c.marker, c.unlocked);
        EXPECT_EQ(a.base, c.base);
        EXPECT_EQ(a.highest, c.highest);
        EXPECT_EQ(a.enterable, c.enterable);
        EXPECT_EQ(a.stored, c.stored);
    }
}

TEST(FreeRideInterrupts, TheBaseWaitsForAStandstillAndTheFreezeForLowSpeed)
{
    struct Case {
        int speedRange;
        bool baseStops, freezeHolds;
    } const cases[] = {{0, true, true}, {1, false, true}, {2, false, false}, {6, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speedRange);
        EXPECT_EQ(FreeRide_HeliBaseEntered::isStopped(c.speedRange), c.baseStops);
        EXPECT_EQ(FreeRide_FreezeEvent::isSlowEnough(c.speedRange), c.freezeHolds);
    }
}
