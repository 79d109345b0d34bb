/*
 * Checks joints between two bodies, or between one body and the world, by loading them for many
 * steps and measuring how far they give. A test sets the actors in a joint description first and
 * the world anchor and axis afterwards, because these are converted into the frames of the actors
 * as they stand. Once the joint exists, torques, gravity, a starting spin or a moving kinematic
 * body act on it while the error is measured. Angles are in radians, written as degrees times
 * kDeg.
 */
#include "RuntimeFixture.h"

#include <cmath>

using namespace rtest;

namespace {

constexpr NxReal kDeg = NxPi / 180;

// The rotation angle of a body about a world axis, for a body that turns about that axis only.
NxReal angleAbout(NxActor* a, const NxVec3& axis)
{
    // The quaternion holds axis x sin(angle / 2) and cos(angle / 2), so twice the arc tangent
    // gives the signed angle: at 90 degrees both are 0.7071 and atan2 gives 45. The axis must have
    // length 1, and the body must start unrotated for the angle to count from its rest pose.
    NxQuat q = a->getGlobalOrientationQuat();
    NxReal s = NxVec3(q.x, q.y, q.z).dot(axis);
    return 2 * std::atan2(s, q.w);
}

NxD6JointDesc weldDesc(NxActor* a, NxActor* b, const NxVec3& anchor)
{
    NxD6JointDesc d;
    d.actor[0] = a;
    d.actor[1] = b;
    d.xMotion = d.yMotion = d.zMotion = NX_D6JOINT_MOTION_LOCKED;
    d.swing1Motion = d.swing2Motion = d.twistMotion = NX_D6JOINT_MOTION_LOCKED;
    d.setGlobalAnchor(anchor);
    d.setGlobalAxis(NxVec3(0, 1, 0));
    return d;
}

} // namespace

TEST_F(RuntimeTest, AnchorsAndAxesRoundTrip)
{
    NxActor* a = box(NxVec3(1, 2, 3), NxVec3(0.5f), 5, 0, 0, NxMat33(NxQuat::fromAngleAxisRad(0.7f, NxVec3(1, 1, 0))));
    NxActor* b = box(NxVec3(2, 2, 3), NxVec3(0.5f), 1);
    NxD6JointDesc d = weldDesc(a, b, NxVec3(1.5f, 2.2f, 3.1f));
    d.setGlobalAxis(NxVec3(0.2f, 0.9f, -0.1f));
    d.name = "wrist";
    NxJoint* joint = scene->createJoint(d);
    ASSERT_NE(joint, nullptr);
    EXPECT_NEAR(joint->getGlobalAnchor().distance(NxVec3(1.5f, 2.2f, 3.1f)), 0, 1e-5f);
    NxVec3 axis(0.2f, 0.9f, -0.1f);
    axis.normalize();
    EXPECT_NEAR(joint->getGlobalAxis().dot(axis), 1, 1e-5f);
    EXPECT_STREQ(joint->getName(), "wrist");
    NxActor *x, *y;
    joint->getActors(&x, &y);
    EXPECT_EQ(x, a);
    EXPECT_EQ(y, b);
    EXPECT_EQ(scene->getNbJoints(), 1u);

    // Releasing an actor breaks the joint; the joint object stays until released.
    scene->releaseActor(*b);
    EXPECT_EQ(joint->getState(), NX_JS_BROKEN);
    joint->getActors(&x, &y);
    EXPECT_EQ(y, nullptr);
    step();
    scene->releaseJoint(*joint);
    EXPECT_EQ(scene->getNbJoints(), 0u);

    // Invalid: the same actor twice, or no moving actor.
    NxD6JointDesc same = weldDesc(a, a, NxVec3());
    EXPECT_EQ(scene->createJoint(same), nullptr);
    // Neither side can move here: a null actor stands for the world and the ground is static.
    NxD6JointDesc none = weldDesc(nullptr, ground(), NxVec3());
    EXPECT_EQ(scene->createJoint(none), nullptr);
}

TEST_F(RuntimeTest, WeldedPairDoesNotDrift)
{
    // A 5 kg block on the ground holding a 1 kg block out sideways.
    ground();
    NxActor* heavy = box(NxVec3(0, 0.25f, 0), NxVec3(0.25f), 5);
    NxActor* light = box(NxVec3(0.5f, 0.6f, 0), NxVec3(0.25f, 0.1f, 0.1f), 1);
    heavy->setSolverIterationCount(30); // as the ragdoll's bodies
    light->setSolverIterationCount(30);
    NxD6JointDesc d = weldDesc(heavy, light, NxVec3(0.25f, 0.5f, 0));
    NxJoint* joint = scene->createJoint(d);
    ASSERT_NE(joint, nullptr);
    // The light block's pose seen from the heavy one. Comparing this before and after leaves out
    // any movement of the pair as a whole.
    NxMat34 relative = heavy->getGlobalPose().inverseRT() * light->getGlobalPose();
    step(0.008f, 1000);
    NxMat34 now = heavy->getGlobalPose().inverseRT() * light->getGlobalPose();
    EXPECT_LT(now.t.distance(relative.t), 1e-3f);
    NxQuat q = (now.M * relative.M.getTransposed()).toQuat();
    // w is the cosine of half the remaining angle. Its sign is dropped because q and -q are the
    // same rotation, and min keeps rounding from pushing acos out of range. Near 1 the last float
    // step alone reads as 7e-4 rad, so the limit can hardly be tighter.
    EXPECT_LT(2 * std::acos(std::min(1.0f, std::abs(q.w))), 1e-3f);
}

TEST_F(RuntimeTest, JointToTheWorldWhenAnActorIsMissing)
{
    NxActor* bob = sphere(NxVec3(2, 5, 0), 0.2f, 1);
    NxD6JointDesc d;
    d.actor[0] = bob;
    d.actor[1] = nullptr;
    d.xMotion = d.yMotion = d.zMotion = NX_D6JOINT_MOTION_LOCKED; // a ball joint to the world
    d.setGlobalAnchor(NxVec3(0, 5, 0));
    ASSERT_NE(scene->createJoint(d), nullptr);
    NxReal lowest = 5;
    for (int i = 0; i < 250; ++i) {
        step();
        // The bob starts level with the anchor and 2 m away, so the distance must stay 2 and the
        // lowest point is 5 - 2 = 3.
        ASSERT_NEAR(bob->getGlobalPosition().distance(NxVec3(0, 5, 0)), 2, 0.01f);
        lowest = std::min(lowest, bob->getGlobalPosition().y);
    }
    EXPECT_NEAR(lowest, 3, 0.05f); // it swung down through the bottom
}

TEST_F(RuntimeTest, TwistLimitHoldsItsRange)
{
    // The elbow's limit: -90 to 15 degrees about the joint axis, hard and bouncy.
    scene->setGravity(NxVec3());
    NxActor* arm = box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.05f, 0.05f), 1);
    NxD6JointDesc d;
    d.actor[0] = arm;
    d.xMotion = d.yMotion = d.zMotion = NX_D6JOINT_MOTION_LOCKED;
    d.swing1Motion = d.swing2Motion = NX_D6JOINT_MOTION_LOCKED;
    d.twistMotion = NX_D6JOINT_MOTION_LIMITED;
    // Angle, restitution, spring, damping: spring 0 makes the stop hard and restitution 1 lets the
    // arm bounce off it.
    d.twistLimit.low = {-90 * kDeg, 1, 0, 1};
    d.twistLimit.high = {15 * kDeg, 1, 0, 1};
    d.setGlobalAnchor(NxVec3(0, 0, 0));
    d.setGlobalAxis(NxVec3(1, 0, 0));
    ASSERT_NE(scene->createJoint(d), nullptr);
    NxReal lo = 0, hi = 0;
    for (int i = 0; i < 500; ++i) {
        arm->addTorque(NxVec3(i < 250 ? 2.0f : -2.0f, 0.3f, 0.2f)); // off-axis torques must not leak in
        step();
        NxReal a = angleAbout(arm, NxVec3(1, 0, 0));
        lo = std::min(lo, a), hi = std::max(hi, a);
    }
    // Limits are checked from both sides: the arm may pass them by up to 2 degrees, but it also
    // has to come close to them, or a joint that did not turn at all would pass.
    EXPECT_GT(lo, -92 * kDeg);
    EXPECT_LT(lo, -80 * kDeg);
    EXPECT_LT(hi, 17 * kDeg);
    EXPECT_GT(hi, 10 * kDeg);
}

TEST_F(RuntimeTest, SwingConeHolds)
{
    // The shoulder's cone: 90 degrees about the normal (y), 50 about the binormal (z), no twist.
    NxActor* fixed = box(NxVec3(0, 5, 0), NxVec3(0.2f), 0);
    NxActor* arm = box(NxVec3(0.5f, 5, 0), NxVec3(0.3f, 0.05f, 0.05f), 1);
    NxD6JointDesc d;
    d.actor[0] = fixed;
    d.actor[1] = arm;
    d.xMotion = d.yMotion = d.zMotion = NX_D6JOINT_MOTION_LOCKED;
    d.twistMotion = NX_D6JOINT_MOTION_LOCKED;
    d.swing1Motion = d.swing2Motion = NX_D6JOINT_MOTION_LIMITED;
    d.swing1Limit = {90 * kDeg, 1, 0, 10};
    d.swing2Limit = {50 * kDeg, 1, 0, 10};
    d.setGlobalAnchor(NxVec3(0.2f, 5, 0));
    d.setGlobalAxis(NxVec3(1, 0, 0)); // the normal then is y
    NxJoint* joint = scene->createJoint(d);
    ASSERT_NE(joint, nullptr);
    scene->setGravity(NxVec3());
    struct Push {
        NxVec3 torque, axis;
        NxReal limit;
    } pushes[] = {{NxVec3(0, 3, 0), NxVec3(0, 1, 0), 90},
                  {NxVec3(0, -3, 0), NxVec3(0, 1, 0), 90},
                  {NxVec3(0, 0, 3), NxVec3(0, 0, 1), 50},
                  {NxVec3(0, 0, -3), NxVec3(0, 0, 1), 50}};
    for (const Push& p : pushes) {
        // A push starts from the straight pose at rest; otherwise the swing left by the last one
        // would count towards the next.
        arm->setGlobalPose(NxMat34(NxMat33(), NxVec3(0.5f, 5, 0)));
        arm->setAngularVelocity(NxVec3());
        arm->setLinearVelocity(NxVec3());
        // The swing: how far the arm's axis has turned away from the joint axis. Pushed on, the arm
        // swings into the limit (overshooting by at most a sub-step's travel) and is held there.
        NxReal most = 0, held = 0;
        for (int i = 0; i < 250; ++i) {
            arm->addTorque(p.torque);
            step();
            NxVec3 along = arm->getGlobalOrientation().getColumn(0);
            NxReal swing = std::acos(std::min(1.0f, along.x));
            most = std::max(most, swing);
            // The first 150 steps, 1.2 s, are for swinging out and settling. After that the
            // largest distance from the limit counts, on either side of it.
            if (i >= 150)
                held = std::max(held, std::abs(swing - p.limit * kDeg));
        }
        EXPECT_LT(most, (p.limit + 4) * kDeg) << p.limit;
        EXPECT_LT(held, 2 * kDeg) << p.limit;
    }
}

TEST_F(RuntimeTest, TwistDriveReturnsToRest)
{
    // The spine: twist limited to +-30 degrees with soft limits, a position drive (spring 50, damping 1).
    scene->setGravity(NxVec3());
    NxActor* lower = box(NxVec3(0, 0, 0), NxVec3(0.2f), 0);
    NxActor* upper = box(NxVec3(0, 0.3f, 0), NxVec3(0.17f, 0.05f, 0.1f), 1);
    NxD6JointDesc d;
    d.actor[0] = upper;
    d.actor[1] = lower;
    d.xMotion = d.yMotion = d.zMotion = NX_D6JOINT_MOTION_LOCKED;
    d.swing1Motion = d.swing2Motion = NX_D6JOINT_MOTION_LOCKED;
    d.twistMotion = NX_D6JOINT_MOTION_LIMITED;
    d.twistLimit.low = {-30 * kDeg, 1, 10, 1};
    d.twistLimit.high = {30 * kDeg, 1, 10, 1};
    d.twistDrive.driveType = NX_D6JOINT_DRIVE_POSITION;
    d.twistDrive.spring = 50;
    d.twistDrive.damping = 1;
    d.setGlobalAnchor(NxVec3(0, 0.25f, 0));
    d.setGlobalAxis(NxVec3(0, 1, 0));
    ASSERT_NE(scene->createJoint(d), nullptr);
    upper->setAngularVelocity(NxVec3(0, 4, 0)); // kick it round
    NxReal most = 0;
    for (int i = 0; i < 50; ++i) {
        step();
        most = std::max(most, std::abs(angleAbout(upper, NxVec3(0, 1, 0))));
    }
    // Without this check a joint that did not let the kick through would also end near 0 and pass.
    EXPECT_GT(most, 1 * kDeg);
    step(0.008f, 400);
    EXPECT_LT(std::abs(angleAbout(upper, NxVec3(0, 1, 0))), 1 * kDeg);
}

TEST_F(RuntimeTest, HeavyLightChainHangingFromKinematicBodyStaysTogether)
{
    // 20 bodies with the ragdoll's mass ratios 5 : 1 : 0.01, ball-jointed with projection, hanging from a
    // kinematic body that swings them about for a minute.
    NxActor* top = box(NxVec3(0, 30, 0), NxVec3(0.2f), 1);
    top->raiseBodyFlag(NX_BF_KINEMATIC);
    // Where the order starts again, a 5 kg body hangs from a 0.01 kg one, a ratio of 500 to 1,
    // which is hard for an iterative solver.
    const NxReal masses[3] = {5, 1, 0.01f};
    std::vector<NxJoint*> joints;
    NxActor* parent = top;
    for (int i = 0; i < 20; ++i) {
        NxCapsuleShapeDesc link;
        link.radius = 0.08f;
        link.height = 0.4f;
        NxBodyDesc body;
        body.mass = masses[i % 3];
        body.solverIterationCount = 30;
        body.linearDamping = 2;
        body.angularDamping = 3;
        NxActorDesc desc;
        desc.body = &body;
        desc.shapes.push_back(&link);
        desc.globalPose.t = NxVec3(0, 29.5f - 0.6f * NxReal(i), 0);
        NxActor* child = scene->createActor(desc);
        ASSERT_NE(child, nullptr);
        NxD6JointDesc d;
        d.actor[0] = parent;
        d.actor[1] = child;
        d.xMotion = d.yMotion = d.zMotion = NX_D6JOINT_MOTION_LOCKED;
        // Projection pulls the joint together once it parts by more than 0.01, the same bound the
        // test sets at the end.
        d.projectionMode = NX_JPM_POINT_MINDIST;
        d.projectionDistance = 0.01f;
        d.projectionAngle = 0.01f;
        // The anchor is 0.3 above the child's centre. A link is 0.4 + 2 x 0.08 = 0.56 long, so a
        // spacing of 0.6 leaves 0.04 between neighbouring links.
        d.setGlobalAnchor(NxVec3(0, 29.8f - 0.6f * NxReal(i), 0));
        d.setGlobalAxis(NxVec3(0, 1, 0));
        joints.push_back(scene->createJoint(d));
        ASSERT_NE(joints.back(), nullptr);
        parent = child;
    }
    NxReal worst = 0;
    for (int i = 1; i <= 7500; ++i) { // 60 s
        NxReal t = NxReal(i) * 0.008f;
        // The first target is already about 2 m along z from where the body stands, since the
        // cosine starts at 1, so the chain begins with a hard jerk.
        top->moveGlobalPosition(NxVec3(3 * std::sin(t * 2), 30 + std::sin(t * 5), 2 * std::cos(t * 3)));
        step();
        for (NxJoint* j : joints) {
            NxActor *a, *b;
            j->getActors(&a, &b);
            NxD6JointDesc d;
            // The saved description gives the anchors in the frames of the two actors. Carried
            // into the world by the current poses they should be one point, and their distance is
            // how far the joint has come apart.
            j->isD6Joint()->saveToDesc(d);
            NxVec3 pa = a->getGlobalPose() * d.localAnchor[0], pb = b->getGlobalPose() * d.localAnchor[1];
            worst = std::max(worst, pa.distance(pb));
        }
    }
    EXPECT_LT(worst, 0.01f);
}
