// The ragdoll each tick: pulling bodies, reaching, and handing the pose to the model.
#include "physic/RiderRagdoll.h"

#include "physic/PhysicMath.h"
#include "support/RagdollFixture.h"

#include <cmath>
#include <cstdio>

using namespace ptest;

TEST_F(RagdollTest, PullBodyForceTable)
{
    RecordingRider* r = rider();
    RiderRagdoll* doll = new RiderRagdoll(r, "jorry");
    doll->setWorld(world());
    engine->AddModel(doll);
    const float mass = 10.0f;
    const float dt = static_cast<float>(GameEngine::instance()->getUpdateInterval()) / 1000.0f;
    struct Case {
        const char* what;
        Point3D offset; // target - body
        Point3D velocity;
        bool applied;
        Point3D force;
    } cases[] = {
        {"at rest on its target", {0, 0, 0}, {0, 0, 0}, false, {0, 0, 0}},
        {"0.1 away", {0.1f, 0, 0}, {0, 0, 0}, true, {10, 0, 0}},
        {"2 away: clamped to the gain", {0, -2, 0}, {0, 0, 0}, true, {0, -1000, 0}},
        {"moving through its target: braked", {0, 0, 0}, {3, 0, -4}, true, {-3, 0, 4}},
    };
    for (const Case& c : cases) {
        ProbeModel* p = probe("box", [mass](ProbeModel& m) {
            return dynamicBox(m, PHYSIC_OBJECT_RAGDOLL, 2, nx::NxVec3(0, 50, 0), nx::NxVec3(0.1f, 0.1f, 0.1f), mass);
        });
        nx::NxActor* body = p->actor;
        body->raiseBodyFlag(nx::NX_BF_DISABLE_GRAVITY);
        body->setLinearVelocity(toNx(c.velocity));
        EXPECT_EQ(doll->PullBody(body, Point3D(0, 50, 0) + c.offset, RiderRagdoll::kPullGain), c.applied) << c.what;
        step();
        const Point3D force = (toPoint3D(body->getLinearVelocity()) - c.velocity) * (mass / dt);
        expectNear(force, c.force, 0.02f * std::sqrt(c.force.magsquared()) + 1e-3f, c.what);
        engine->RemoveModel(p);
    }
    EXPECT_FALSE(doll->PullBody(nullptr, Point3D(), 1000));
    ProbeModel* k = probe("kinematic", [](ProbeModel& m) {
        return dynamicBox(m, PHYSIC_OBJECT_RAGDOLL, 2, nx::NxVec3(0, 50, 0), nx::NxVec3(0.1f, 0.1f, 0.1f));
    });
    k->actor->raiseBodyFlag(nx::NX_BF_KINEMATIC);
    EXPECT_FALSE(doll->PullBody(k->actor, Point3D(0, 51, 0), 1000));
}

TEST_F(RagdollTest, ReachPullsTheHandOnTheTargetsSide)
{
    RecordingRider* r = rider(Point3D(0, 30, 0));
    RiderRagdoll* doll = buildRagdoll(r, "jorry");
    nx::NxActor* left = doll->getBody(kSlotLeftHand);
    nx::NxActor* right = doll->getBody(kSlotRightHand);
    // Asleep before each reach: a pull wakes the body it acts on.
    auto reach = [&](const Point3D& point, bool relative, bool expectLeft, bool expectRight, const char* what) {
        left->putToSleep();
        right->putToSleep();
        EXPECT_TRUE(doll->ReachTo(point, relative)) << what;
        EXPECT_EQ(!left->isSleeping(), expectLeft) << what;
        EXPECT_EQ(!right->isSleeping(), expectRight) << what;
    };
    // The rider's left is toward -z (its z axis points to its right).
    reach(Point3D(1, 29, -1), false, true, false, "world point on the left");
    reach(Point3D(1, 29, 1), false, false, true, "world point on the right");
    reach(Point3D(1, 29, 0.05f), false, true, true, "straight ahead: both");
    // Far from the origin the side still comes from where the rider stands.
    placeRider(r, Point3D(500, 30, 500));
    reach(Point3D(501, 29, 499), false, true, false, "left, far from the origin");
    // Turned a quarter about y: its left is where its own -z axis points now.
    placeRider(r, Point3D(0, 30, 0), 1.5707964f);
    const Matrix4& turn = r->getRotation();
    const Point3D leftSide(-turn.m[8], -turn.m[9], -turn.m[10]);
    EXPECT_NEAR(std::fabs(leftSide.x), 1.0f, 1e-5f);
    reach(Point3D(0, -1, -1), true, true, false, "relative point on its left");
    reach(Point3D(0, 29, 0) + leftSide, false, true, false, "world point on its left");
    reach(Point3D(0, 29, 0) - leftSide, false, false, true, "world point on its right");
}

TEST_F(RagdollTest, ReachForGroundNeedsGroundWithinReach)
{
    RecordingRider* r = rider(Point3D(0, 30, 0));
    RiderRagdoll* doll = buildRagdoll(r, "jorry");
    nx::NxActor* left = doll->getBody(kSlotLeftHand);
    nx::NxActor* right = doll->getBody(kSlotRightHand);
    left->putToSleep();
    right->putToSleep();
    // No ground under the rider: the override is used up, no hand moves.
    doll->reachTargetOverride = Point3D(1, 29, -1);
    doll->reachTargetOverrideSet = true;
    doll->ReachForGround();
    EXPECT_FALSE(doll->reachTargetOverrideSet);
    EXPECT_TRUE(left->isSleeping());
    EXPECT_TRUE(right->isSleeping());

    // Ground half a metre below the feet, about 4 m along the ray from the head: the hand reaches
    // for the override target on the left.
    makeGround(65, 29.5f, 0.0f);
    doll->reachTargetOverride = Point3D(1, 29, -1);
    doll->reachTargetOverrideSet = true;
    doll->ReachForGround();
    EXPECT_FALSE(doll->reachTargetOverrideSet);
    EXPECT_FALSE(left->isSleeping());
    EXPECT_TRUE(right->isSleeping());

    // Ground farther than 5 along the ray: nothing.
    left->putToSleep();
    engine->RemoveModel(ground);
    makeGround(65, 24.0f, 0.0f);
    doll->ReachForGround();
    EXPECT_TRUE(left->isSleeping());
    EXPECT_TRUE(right->isSleeping());
}

TEST_F(RagdollTest, UpdateSkeletonHandsThePoseOverOnlyWithTheOwnerInTheScene)
{
    RecordingRider* r = rider(Point3D(10, 30, 5));
    RiderRagdoll* doll = buildRagdoll(r, "jorry");
    ASSERT_EQ(skeleton.poses.size(), 1u); // the build's own update
    // Static ground around the head only: one step of contact raises the head flag.
    const Point3D head = RiderRagdoll::GetBodyPosition(doll->getBody(kSlotHead));
    probe("ground", [head](ProbeModel& m) {
        return staticBox(m, PHYSIC_OBJECT_GROUND, 1, toNx(head + Point3D(0, 0.1f, 0)), nx::NxVec3(0.05f, 0.05f, 0.05f));
    });
    step();
    EXPECT_TRUE(doll->hasHeadContact());
    ASSERT_FALSE(r->boardBases.empty());
    for (const auto& b : r->boardBases)
        EXPECT_EQ(b.kind, RiderPhysicOwner::kOtherOnGround);

    // Not in the scene: a warning, bones shifted by the owner offset, no pose, the flag kept.
    skeleton.ownerInScene = false;
    doll->ownerOffset = Point3D(10, 30, 5);
    testing::internal::CaptureStdout();
    doll->UpdateSkeleton(&skeleton, r->getWorldMatrix(), false, true);
    EXPECT_EQ(capturedStdout(), "::WARNING:: missing rider: rider0 in UpdateSkeleton!\n");
    EXPECT_EQ(skeleton.poses.size(), 1u);
    EXPECT_TRUE(doll->hasHeadContact());
    expectNear(doll->slot(kSlotRoot).bonePosition, Point3D(10, 30, 5), 1e-5f, "offset root");

    // Still not in the scene: the fault goes on, no second warning.
    testing::internal::CaptureStdout();
    doll->UpdateSkeleton(&skeleton, r->getWorldMatrix(), false, true);
    EXPECT_EQ(capturedStdout(), "");
    EXPECT_EQ(skeleton.poses.size(), 1u);

    // In the scene: the pose in its order, then the flag is clear; the fault's end is said once.
    skeleton.ownerInScene = true;
    testing::internal::CaptureStdout();
    doll->UpdateSkeleton(&skeleton, r->getWorldMatrix(), false, true);
    EXPECT_EQ(capturedStdout(), "UpdateSkeleton: rider rider0 is in the scene again\n");
    ASSERT_EQ(skeleton.poses.size(), 2u);
    EXPECT_FALSE(doll->hasHeadContact());
    const FakeSkeleton::Pose& pose = skeleton.poses.back();
    using S = RagdollSkeleton;
    const auto body = [doll](int s) { return RiderRagdoll::GetBodyPosition(doll->getBody(s)); };
    const auto anchor = [doll](int j) { return RiderRagdoll::GetJointAnchor(doll->getJoint(j)); };
    expectNear(pose.upper[S::kLeftHand], body(kSlotLeftHand), 1e-6f, "left hand");
    expectNear(pose.upper[S::kRightHand], body(kSlotRightHand), 1e-6f, "right hand");
    expectNear(pose.upper[S::kLeftForearm], anchor(RiderRagdoll::kLeftElbowJoint), 1e-6f, "left elbow");
    expectNear(pose.upper[S::kRightForearm], anchor(RiderRagdoll::kRightElbowJoint), 1e-6f, "right elbow");
    expectNear(pose.upper[S::kLeftUpperArm], anchor(RiderRagdoll::kLeftShoulderJoint), 1e-6f, "left shoulder");
    expectNear(pose.upper[S::kRightUpperArm], anchor(RiderRagdoll::kRightShoulderJoint), 1e-6f, "right shoulder");
    expectNear(pose.upper[S::kLeftClavicle], anchor(RiderRagdoll::kLeftCollarJoint), 1e-6f, "left collar");
    expectNear(pose.upper[S::kRightClavicle], anchor(RiderRagdoll::kRightCollarJoint), 1e-6f, "right collar");
    expectNear(pose.upper[S::kNeck], anchor(RiderRagdoll::kNeckJoint), 1e-6f, "neck");
    expectNear(pose.upper[S::kHead], body(kSlotHead), 1e-6f, "head");
    expectNear(pose.upper[S::kSpine2], body(kSlotSpine2), 1e-6f, "spine2");
    expectNear(pose.upper[S::kSpine1], body(kSlotSpine1), 1e-6f, "spine1");
    expectNear(pose.root, skeleton.boneWorld("Bip01"), 1e-5f, "root bone");
    EXPECT_FALSE(pose.legs);
    const Point3D fake = RiderRagdoll::GetBodyPosition(doll->getFakeBody());
    expectNear(Point3D(pose.rootBodyPose.m[12], pose.rootBodyPose.m[13], pose.rootBodyPose.m[14]), fake, 1e-6f);
    for (const Point3D& p : pose.legPoints)
        expectNear(p, Point3D(), 0.0f, "no legs");
    // Head outputs for the rider.
    expectNear(doll->getHeadPosition(), body(kSlotHead), 1e-6f, "head position");
    const Point3D headBone = skeleton.boneWorld("Bip01 Head"), neckBone = skeleton.boneWorld("Bip01 Neck");
    const Point3D lead = (headBone - neckBone) / std::sqrt((headBone - neckBone).magsquared());
    expectNear(doll->getHeadTargetOffset(), headBone + lead * 0.08f - r->getPosition(), 1e-5f, "head target");
    // An upright figure reports an up vector about (0, 1, 0).
    EXPECT_GT(doll->GetUpVector().y, 0.9f);
}

TEST_F(RagdollTest, TheFakeBodyFollowsTheRootTurnedAsTheHips)
{
    RecordingRider* r = rider(Point3D(0, 30, 0));
    RiderRagdoll* doll = buildRagdoll(r, "jorry");
    placeRider(r, Point3D(2, 29, 1), 0.7f);
    doll->UpdateSkeleton(&skeleton, r->getWorldMatrix(), false, true);
    step();
    nx::NxActor* fake = doll->getFakeBody();
    EXPECT_TRUE(fake->readBodyFlag(nx::NX_BF_KINEMATIC));
    expectNear(RiderRagdoll::GetBodyPosition(fake), Point3D(2, 29, 1), 1e-4f);
    // Its y axis runs up the spine, its z axis toward the right hip (square to the spine): the
    // skeleton's root stands on the ground below the pelvis, so both run upward from it.
    const Matrix4 m = RiderRagdoll::GetBodyOrientationMatrix(fake);
    const Point3D up(m.m[4], m.m[5], m.m[6]);
    EXPECT_GT(up.y, 0.999f);
    Point3D towardHip = skeleton.boneWorld("Bip01 R Thigh") - skeleton.boneWorld("Bip01");
    towardHip.y = 0;
    const Point3D z(m.m[8], m.m[9], m.m[10]);
    EXPECT_NEAR(z.dot(towardHip) / std::sqrt(towardHip.magsquared()), 1.0f, 1e-4f);
    // A rotation: the frame keeps its lengths.
    EXPECT_NEAR(z.magsquared(), 1.0f, 1e-4f);
    EXPECT_NEAR(up.dot(z), 0.0f, 1e-4f);
}

TEST_F(RagdollTest, FollowingTheAnimationMovesEveryBodyOntoItsPlace)
{
    RecordingRider* r = rider(Point3D(0, 30, 0));
    RiderRagdoll* doll = buildRagdoll(r, "jorry");
    const size_t poses = skeleton.poses.size();
    placeRider(r, Point3D(1, 29.5f, -2), 0.4f);
    doll->followAnimation = true;
    doll->UpdateSkeleton(&skeleton, r->getWorldMatrix(), false, true);
    step();
    EXPECT_EQ(skeleton.poses.size(), poses) << "no pose handed over while following";
    const Point3D wrist = skeleton.boneWorld("Bip01 L Hand"), elbow = skeleton.boneWorld("Bip01 L Forearm");
    const Point3D head = skeleton.boneWorld("Bip01 Head"), neck = skeleton.boneWorld("Bip01 Neck");
    const Point3D lead = (head - neck) / std::sqrt((head - neck).magsquared());
    expectNear(RiderRagdoll::GetBodyPosition(doll->getBody(kSlotLeftForearm)), (wrist + elbow) * 0.5f, 1e-4f,
               "forearm");
    expectNear(RiderRagdoll::GetBodyPosition(doll->getBody(kSlotHead)), head + lead * 0.08f, 1e-4f, "head");
    expectNear(RiderRagdoll::GetBodyPosition(doll->getFakeBody()), Point3D(1, 29.5f, -2), 1e-4f, "fake body");
    for (int s : {kSlotLeftHand, kSlotHead, kSlotSpine1})
        EXPECT_TRUE(doll->getBody(s)->readBodyFlag(nx::NX_BF_KINEMATIC)) << s;
    // Back to the simulation: the next tick makes the upper body dynamic again.
    doll->followAnimation = false;
    doll->UpdateSkeleton(&skeleton, r->getWorldMatrix(), false, true);
    EXPECT_FALSE(doll->getBody(kSlotHead)->readBodyFlag(nx::NX_BF_KINEMATIC));
}
