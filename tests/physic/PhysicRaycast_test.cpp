#include "support/PhysicFixture.h"

using namespace ptest;

namespace {

void expectNear(const Point3D& p, float x, float y, float z)
{
    EXPECT_NEAR(p.x, x, 1e-3f);
    EXPECT_NEAR(p.y, y, 1e-3f);
    EXPECT_NEAR(p.z, z, 1e-3f);
}

} // namespace

TEST_F(PhysicsTest, RayHitsAreFoundByObjectType)
{
    ground();
    probe("sphere", [](ProbeModel& m) {
        return triggerSphere(m, PHYSIC_OBJECT_TRIGGER, 3, NxVec3(0, 5, 0), 1.0f, NX_TRIGGER_ON_ENTER, 4);
    });

    // Through the trigger sphere, then the ground: two entries, nearest first.
    EXPECT_EQ(engine->Raycast(0, 10, 0, 0, -2, 0), 2);
    ASSERT_EQ(engine->getHits().size(), 2u);
    EXPECT_EQ(engine->getHits()[0].type, PHYSIC_OBJECT_TRIGGER);
    EXPECT_EQ(engine->getHits()[0].shape, 4);

    Point3D point;
    float distance = -1;
    ASSERT_TRUE(engine->GetRaycastHit(PHYSIC_OBJECT_GROUND, point, distance));
    expectNear(point, 0, 0, 0);
    EXPECT_NEAR(distance, 10.0f, 1e-3f);
    NxActor* actor = nullptr;
    ASSERT_TRUE(engine->GetRaycastHitActor(PHYSIC_OBJECT_TRIGGER, point, distance, actor));
    expectNear(point, 0, 6, 0);
    EXPECT_NEAR(distance, 4.0f, 1e-3f);
    EXPECT_EQ(static_cast<PhysicActorUserData*>(actor->userData)->type, PHYSIC_OBJECT_TRIGGER);

    // No entry of a type: false, the outputs as they were.
    point.set(7, 7, 7);
    distance = 7;
    EXPECT_FALSE(engine->GetRaycastHit(PHYSIC_OBJECT_BOARD, point, distance));
    expectNear(point, 7, 7, 7);
    EXPECT_EQ(distance, 7.0f);

    // A ray that meets nothing empties the list; a zero direction meets nothing either.
    EXPECT_EQ(engine->Raycast(0, 10, 0, 0, 1, 0), 0);
    EXPECT_TRUE(engine->getHits().empty());
    EXPECT_FALSE(engine->GetRaycastHit(PHYSIC_OBJECT_GROUND, point, distance));
    EXPECT_EQ(engine->Raycast(0, 10, 0, 0, 0, 0), 0);
}

TEST_F(PhysicsTest, RaycastTerrainKeepsThePointClearOfTheGround)
{
    ground();
    struct Case {
        Point3D start, direction;
        float distance;
        bool result;
        Point3D end;
    };
    const Case cases[] = {
        // Ground 10 ahead, wanted clearance 5: nothing to do.
        {{0, 10, 0}, {0, -1, 0}, 5, false, {0, 10, 0}},
        // Clearance 20: 22 before the hit, along the ray.
        {{0, 10, 0}, {0, -1, 0}, 20, true, {0, 22, 0}},
        // A direction of any length is a direction.
        {{0, 10, 0}, {0, -4, 0}, 20, true, {0, 22, 0}},
        {{3, 10, -2}, {0, -1, 1}, 20, true, {3, 15.556f, -7.556f}},
    };
    for (const Case& c : cases) {
        Point3D p = c.start;
        EXPECT_EQ(engine->RaycastTerrain(p, c.direction, c.distance), c.result);
        expectNear(p, c.end.x, c.end.y, c.end.z);
    }

    // No ground on the ray (pointing up): the ground height + 1.1 x distance.
    Point3D p(5, 10, 6);
    EXPECT_TRUE(engine->RaycastTerrain(p, Point3D(0, 1, 0), 10));
    expectNear(p, 5, 11, 6);
    engine->setTerrainHeightQuery([](float x, float z, float& h) {
        h = x + z;
        return true;
    });
    p.set(5, 10, 6);
    EXPECT_TRUE(engine->RaycastTerrain(p, Point3D(0, 1, 0), 10));
    expectNear(p, 5, 22, 6);
    // Off the terrain the height is 0.
    engine->setTerrainHeightQuery([](float, float, float& h) {
        h = 123;
        return false;
    });
    p.set(5, 10, 6);
    EXPECT_TRUE(engine->RaycastTerrain(p, Point3D(0, 1, 0), 10));
    expectNear(p, 5, 11, 6);
}

TEST_F(PhysicsTest, BuoyPickingTakesTheFirstBuoyOnTheRay)
{
    TestEntity* buoy = entity("buoy3");
    // Nearest: a picking sphere (shape code 12) without an entity; behind it a cone of buoy3.
    probe("flag", [](ProbeModel& m) {
        return triggerSphere(m, PHYSIC_OBJECT_PLAIN_BUOY, 3, NxVec3(0, 0, 10), 1.0f, NX_TRIGGER_ON_ENTER, 12);
    });
    probe(
        "cone",
        [](ProbeModel& m) { return staticBox(m, PHYSIC_OBJECT_CONE_BUOY, 3, NxVec3(0, 0, 20), NxVec3(1, 1, 1)); },
        buoy);
    Point3D point(1, 2, 3);
    float distance = 4;
    engine->Raycast(0, 0, 0, 0, 0, 1);
    EXPECT_EQ(engine->GetBuoyHit(point, distance), nullptr);
    expectNear(point, 1, 2, 3);

    // From the other side the cone comes first.
    engine->Raycast(0, 0, 30, 0, 0, -1);
    EXPECT_EQ(engine->GetBuoyHit(point, distance), buoy);
    expectNear(point, 0, 0, 21);
    EXPECT_NEAR(distance, 9.0f, 1e-3f);

    // Other objects are no buoys.
    probe("mesh",
          [](ProbeModel& m) { return staticBox(m, PHYSIC_OBJECT_TRIGGER, 3, NxVec3(0, 0, 40), NxVec3(1, 1, 1)); });
    engine->Raycast(0, 0, 35, 0, 0, 1);
    EXPECT_EQ(engine->GetBuoyHit(point, distance), nullptr);
}
