// The ragdoll under simulation: hanging from the fake body along a ride, and falling limp onto the
// ground.
#include "physic/RiderRagdoll.h"

#include "physic/PhysicMath.h"
#include "support/RagdollFixture.h"

#include <algorithm>
#include <cmath>

using namespace ptest;

namespace {

constexpr float kTickSeconds = 0.008f;

std::vector<nx::NxActor*> bodies(const RiderRagdoll& doll)
{
    std::vector<nx::NxActor*> out;
    for (int s = 0; s < kRagdollSlotCount; ++s)
        if (doll.getBody(s))
            out.push_back(doll.getBody(s));
    out.push_back(doll.getFakeBody());
    out.push_back(doll.getBackpack());
    return out;
}

std::vector<nx::NxJoint*> joints(const RiderRagdoll& doll)
{
    std::vector<nx::NxJoint*> out;
    for (int j = 0; j < RiderRagdoll::kJointCount; ++j)
        if (doll.getJoint(j))
            out.push_back(doll.getJoint(j));
    out.push_back(doll.getBackpackWeld());
    return out;
}

// The largest distance between the two anchors of any joint.
float worstJointGap(const RiderRagdoll& doll)
{
    float worst = 0.0f;
    for (nx::NxJoint* joint : joints(doll)) {
        Point3D a, b;
        jointAnchors(joint, a, b);
        worst = std::max(worst, std::sqrt((a - b).magsquared()));
    }
    return worst;
}

} // namespace

TEST_F(RagdollTest, HangsTogetherAlongARide)
{
    RecordingRider* r = rider(Point3D(0, 100, 0));
    RiderRagdoll* doll = buildRagdoll(r, "jorry");
    ASSERT_EQ(joints(*doll).size(), 12u);
    ASSERT_EQ(bodies(*doll).size(), 13u);
    Point3D position(0, 100, 0);
    float yaw = 0.0f, worst = 0.0f;
    const int ticks = static_cast<int>(60.0f / kTickSeconds);
    for (int i = 0; i < ticks; ++i) {
        const float t = float(i) * kTickSeconds;
        if (t > 10.0f) {
            // 20 m/s downhill, weaving from one turn into the next.
            yaw = 0.8f * std::sin(0.6f * (t - 10.0f));
            const Point3D forward(std::cos(yaw), -0.3f, -std::sin(yaw));
            position += forward * (20.0f * kTickSeconds / std::sqrt(forward.magsquared()));
        }
        placeRider(r, position, yaw);
        doll->UpdateSkeleton(&skeleton, r->getWorldMatrix(), false, true);
        step();
        worst = std::max(worst, worstJointGap(*doll));
        if (i % 50 == 0) {
            for (nx::NxActor* body : bodies(*doll)) {
                ASSERT_FALSE(hasNaN(body)) << "tick " << i << " " << body->getName();
            }
        }
    }
    EXPECT_LT(worst, 0.01f);
    // Still riding with the rider: the head above the root, near it.
    const Point3D head = RiderRagdoll::GetBodyPosition(doll->getBody(kSlotHead));
    EXPECT_LT(std::sqrt((head - position).magsquared()), 2.5f);
    EXPECT_GT(head.y, position.y);
}

namespace {

class LimpRagdollTest : public RagdollTest {
  protected:
    // Built without the first tick, so that every body is dynamic and nothing holds it up.
    RiderRagdoll* dropLimp(float& worstGap, float& startY, float seconds = 5.0f)
    {
        makeGround(65, 0.0f, 0.05f);
        RecordingRider* r = rider();
        const float x = 6.3f, z = -3.1f;
        placeRider(r, Point3D(x, groundHeight(x, z) + 0.8f, z));
        RiderRagdoll* doll = new RiderRagdoll(r, "jorry");
        doll->setWorld(world());
        engine->AddModel(doll);
        doll->ownerOffset = r->getPosition();
        doll->legsEnabled = false;
        doll->LinkSkeleton(&skeleton);
        doll->CreateBodies(&skeleton, r->getWorldMatrix());
        doll->CreateJoints();
        startY = RiderRagdoll::GetBodyPosition(doll->getBody(kSlotHead)).y;
        worstGap = 0.0f;
        for (int i = 0, ticks = static_cast<int>(seconds / kTickSeconds); i < ticks; ++i) {
            step();
            worstGap = std::max(worstGap, worstJointGap(*doll));
        }
        return doll;
    }
    // How far the capsule's lowest point lies below the ground under its centre.
    float depthBelowGround(nx::NxActor* body) const
    {
        const nx::NxCapsuleShape* capsule = body->getShapes()[0]->isCapsule();
        const Matrix4 frame = RiderRagdoll::GetBodyOrientationMatrix(body);
        const float reach = std::fabs(frame.m[5]) * capsule->getHeight() * 0.5f + capsule->getRadius();
        const Point3D centre = RiderRagdoll::GetBodyPosition(body);
        return groundHeight(centre.x, centre.z) - (centre.y - reach);
    }
};

} // namespace

TEST_F(LimpRagdollTest, FallsOntoTheGroundInOnePiece)
{
    float worst = 0.0f, startY = 0.0f;
    RiderRagdoll* doll = dropLimp(worst, startY);
    EXPECT_LT(RiderRagdoll::GetBodyPosition(doll->getBody(kSlotHead)).y, startY - 0.5f) << "it fell";
    EXPECT_LT(worst, 0.02f);
    for (nx::NxActor* body : bodies(*doll)) {
        ASSERT_FALSE(hasNaN(body)) << body->getName();
        EXPECT_LT(depthBelowGround(body), 0.3f) << body->getName() << " fell through";
    }
}

// Some seconds after the drop the figure lies still: what a player would see move is drift, so each
// body's travel over a further second is measured, not its speed (a body may keep a sub-millimetre
// quiver), and no body sinks into the ground.
TEST_F(LimpRagdollTest, ComesToRestOnTheSurface)
{
    float worst = 0.0f, startY = 0.0f;
    RiderRagdoll* doll = dropLimp(worst, startY, 15.0f);
    std::vector<Point3D> before;
    for (nx::NxActor* body : bodies(*doll))
        before.push_back(RiderRagdoll::GetBodyPosition(body));
    for (int i = 0, ticks = static_cast<int>(1.0f / kTickSeconds); i < ticks; ++i)
        step();
    size_t k = 0;
    for (nx::NxActor* body : bodies(*doll)) {
        const Point3D now = RiderRagdoll::GetBodyPosition(body);
        EXPECT_LT(now.dist(before[k++]), 0.01f) << body->getName() << " at rest";
        EXPECT_LT(depthBelowGround(body), 0.02f) << body->getName();
    }
}
