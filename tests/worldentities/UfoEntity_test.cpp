// The UFO's states over a flat ground, with a scripted millisecond clock and stand-ins for the
// helicopter and the alien (the model is left out: no Init).

#include "worldentities/UfoEntity.h"

#include "EntityViewFakes.h"

#include <gtest/gtest.h>

#include <cmath>

using entitytest::samePoint;
using entitytest::ViewScope;

namespace {

// Overriding Init and Render with empty bodies makes the entity concrete, so a test can create one
// on the stack and use it for nothing but a name and a position.
struct Marker : AbstractEntity {
    explicit Marker(const char* name) : AbstractEntity(name) {}
    QB_ENTITY_TYPE(Marker, "Marker")
    Marker() = default;
    void Init(const char*, float, float, float) override {}
    void Render() override {}
};

struct UfoTest : ::testing::Test {
    ViewScope scope;
    // GoogleTest builds a new fixture for each test, so no state, position or target carries over.
    // scope is declared first, which means it is set up before the UFO and outlives it.
    RefPtr<UfoEntity> ufo = new UfoEntity;

    // Call this only after setState has chosen a UfoEntityState, as the cast's result is
    // dereferenced unchecked. It asks the UFO again on each call, so it follows a change of state.
    const UfoEntityState& state() const { return *dynamic_cast<UfoEntityState*>(ufo->getCurrentState()); }
    void place(const char* name, Marker* m, const Point3D& p)
    {
        m->setPosition(p);
        // The key is the name argument, not the marker's own name, so callers pass the same text
        // to both.
        entitytest::namedEntities()[name] = m;
    }
};

TEST_F(UfoTest, RegistersItsFiveStates)
{
    for (const char* name : {"idle", "UfoEntityTriggeredFromTotemState", "UfoEntityTriggeredFromInsertionState",
                             "UfoEntityTriggeredFromAlienDropState", "UfoEntityBringAlienHomeState"})
        EXPECT_NE(ufo->findState(name), nullptr) << name;
    EXPECT_STREQ(ufo->getTypeName(), "Ufo");
}

TEST_F(UfoTest, IdleUfoDriftsTowardsPlusXPlusZ)
{
    scope.ground.planeHeight = -60.0f; // 60 above the ground, at its (zero) target
    ufo->setState("idle");
    Point3D previousTarget = state().getTarget();
    for (int tick = 0; tick < 2000; ++tick) {
        const Point3D before = ufo->getPosition();
        ufo->FrameMove();
        const Point3D target = state().getTarget();
        // dist2 is a squared distance, hence the root. A move of more than 0.001 means this tick
        // chose a new target, which is then measured from the position held before the tick.
        if (std::sqrt(target.dist2(previousTarget)) > 1e-3f) {
            EXPECT_GE(target.x - before.x, 100.0f);
            EXPECT_GE(target.z - before.z, 100.0f);
            EXPECT_FLOAT_EQ(target.y, before.y);
        }
        previousTarget = target;
    }
    // The checks in the loop run only when the target changes. These two also fail a UFO that
    // never got going.
    EXPECT_GT(ufo->getPosition().x, 100.0f);
    EXPECT_GT(ufo->getPosition().z, 100.0f);
    // 0.2 x the 8 ms interval x 0.1 per tick.
    EXPECT_NEAR(ufo->getPosition().y, 0.0f, 1e-3f);
}

TEST_F(UfoTest, TotemStateStepsItsTargetBackByAHundredInXAndZ)
{
    ufo->setPosition(Point3D(40.0f, 500.0f, 40.0f));
    ufo->setState("UfoEntityTriggeredFromTotemState");
    // The start height of 500 is dropped: entering the state keeps x and z but puts the UFO at 50,
    // with its first target 30 lower, at 20.
    EXPECT_TRUE(samePoint(ufo->getPosition(), Point3D(40.0f, 50.0f, 40.0f)));
    EXPECT_TRUE(samePoint(state().getTarget(), Point3D(40.0f, 20.0f, 40.0f)));
    int arrivals = 0;
    Point3D target = state().getTarget();
    // The tick limit ends the loop for a UFO that never arrives, and the count after it then fails
    // the test.
    for (int tick = 0; tick < 3000 && arrivals < 2; ++tick) {
        const Point3D before = ufo->getPosition();
        ufo->FrameMove();
        if (std::sqrt(state().getTarget().dist2(target)) > 1e-3f) {
            // Each new target is the position before the tick less 100 in x and z, at the same
            // height: from (40, 20, 40) it would be (-60, 20, -60).
            EXPECT_TRUE(samePoint(state().getTarget(), before - Point3D(100.0f, 0.0f, 100.0f)));
            target = state().getTarget();
            ++arrivals;
        }
    }
    EXPECT_EQ(arrivals, 2);
}

TEST_F(UfoTest, ShiesFromTheHelicopterOnlyWhenCloserThanTen)
{
    Marker heli("heli0");
    ufo->setPosition(Point3D(0.0f, 100.0f, 0.0f));
    ufo->setState("UfoEntityTriggeredFromTotemState");
    // Read after setState, because entering the state changes the height and the helicopter has to
    // be placed level with the UFO.
    const Point3D p = ufo->getPosition();
    place("heli0", &heli, p + Point3D(10.0f, 0.0f, 0.0f));
    ufo->FrameMove();
    // At exactly 10 away the helicopter has no effect, and the target is still the first one, 30
    // below p.
    EXPECT_TRUE(samePoint(state().getTarget(), p - Point3D(0.0f, 30.0f, 0.0f)));

    // The tick above may have moved the UFO, so 9.9 is measured from where it is now.
    const Point3D q = ufo->getPosition();
    heli.setPosition(q + Point3D(9.9f, 0.0f, 0.0f));
    ufo->FrameMove();
    EXPECT_NEAR(state().getTarget().x, q.x + 20.0f, 0.5f);
    EXPECT_NEAR(state().getTarget().y, q.y, 1e-3f);
}

TEST_F(UfoTest, BringingTheAlienHomeWaitsSpinningWhileFarFromIt)
{
    Marker alien("alien0");
    place("alien0", &alien, Point3D(100.0f, 0.0f, 100.0f));
    ufo->setPosition(Point3D(0.0f, 80.0f, 0.0f));
    ufo->setState("UfoEntityBringAlienHomeState");
    EXPECT_TRUE(samePoint(state().getTarget(), Point3D(100.0f, 100.0f, 100.0f)));
    for (int tick = 0; tick < 10; ++tick) {
        // Spin follows the clock: ten ticks of 100 ms make one second, hence 5 radians.
        scope.clock += 100;
        ufo->FrameMove();
    }
    EXPECT_TRUE(samePoint(ufo->getPosition(), Point3D(0.0f, 80.0f, 0.0f)));
    EXPECT_NEAR(state().getSpin(), 5.0f, 1e-4f); // 5 radians a second

    alien.setPosition(Point3D(1.0f, 80.0f, 1.0f)); // within 2: it climbs to 100 above the alien
    ufo->FrameMove();
    // The alien is now about 1.41 away (1 in x and 1 in z), and 100 above it is 180, so the UFO
    // has to rise from 80.
    EXPECT_GT(ufo->getPosition().y, 80.0f);
}

} // namespace
