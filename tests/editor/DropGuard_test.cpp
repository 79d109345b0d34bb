// The drop guard's global instance from construction to destruction, and the multi-shape tool's
// hold.
#include "editor/DropGuard.h"

#include "editor/DropTools.h"

#include <gtest/gtest.h>

TEST(DropGuard, TheInstanceLivesWithTheGuardAndStartsSwitchedOff)
{
    // Holds only while no other guard is alive in the process, so a guard leaked by an earlier
    // test would fail here.
    EXPECT_EQ(DropGuard::instance(), nullptr);
    EXPECT_FALSE(DropGuard::isDropAllowed());
    {
        // A null world is enough because init() is not called and no tool gets created.
        DropGuard guard(nullptr);
        EXPECT_EQ(DropGuard::instance(), &guard);
        EXPECT_FALSE(guard.isEnabled());
        // An existing guard does not allow drops by itself; it must also be enabled.
        EXPECT_FALSE(DropGuard::isDropAllowed());
        guard.setEnabled(true);
        EXPECT_TRUE(DropGuard::isDropAllowed());
        // Nothing created yet: every forwarder is a no-op.
        guard.setBoxScale(1, 2, 3);
        guard.setMultiShapeMode(0);
        EXPECT_FALSE(guard.isBuoyOpenRaceMode());
    }
    EXPECT_EQ(DropGuard::instance(), nullptr) << "no stale pointer after the guard is gone";
    EXPECT_FALSE(DropGuard::isDropAllowed());
}

TEST(DropTools, SuspendHoldsTheMultiShapeAndResumeRestoresIt)
{
    RefPtr<EntityDropMultiShape> shape(new EntityDropMultiShape);
    EXPECT_EQ(shape->getMode(), EntityDropMultiShape::kModeOff);
    shape->setMode(1);
    shape->suspend();
    // Mode 1 is replaced by the hold mode but remembered, so resume() brings back 1 and not the
    // initial off mode.
    EXPECT_EQ(shape->getMode(), EntityDropMultiShape::kModeHold);
    shape->resume();
    EXPECT_EQ(shape->getMode(), 1);
    RefPtr<AbstractEntity> copy(shape->clone());
    EXPECT_STREQ(copy->getTypeName(), "DropMultiShape");
}
