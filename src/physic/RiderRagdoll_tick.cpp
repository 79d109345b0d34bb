// The ragdoll's coupling to the animated skeleton each tick: the fake body follows the skeleton
// root, hands and head are pulled toward their bones, the simulated pose goes back to the model;
// and the hands reaching for the ground or a point.
#include "physic/RiderRagdoll.h"

#include "utils/Log.h"

#include "RagdollGeometry.h"
#include "entity/AbstractEntity.h"
#include "physic/PhysicMath.h"
#include "physic/runtime/NxPhysics.h"

#include <cmath>
#include <cstdio>

using namespace nx;
using ragdoll::unit;

namespace {

// The time handed to wakeUp before a resting body may fall asleep again. UpdateSkeleton renews it
// on each tick that simulates the upper body.
constexpr float kRagdollWakeCounter = 0.4f;
constexpr float kReachSideBand = 0.1f; // |side value| below this: both hands reach
// Forward share of the ground ray against 1 downward. With a level owner the ray drops 1 for every
// 1.5 ahead, about 34 degrees below the horizon.
constexpr float kReachForward = 1.5f;

} // namespace

// Frees and wakes the simulated bodies, and the calves and thighs too while legs are enabled. The
// kinematic flag has to go first, since PullBody refuses a kinematic body.
void RiderRagdoll::wakeUpperBody()
{
    auto wake = [this](int s) {
        NxActor* actor = slots_[s].actor;
        if (!actor)
            return;
        clearKinematic(actor);
        actor->wakeUp(kRagdollWakeCounter);
    };
    for (int s : {kSlotLeftForearm, kSlotLeftUpperArm, kSlotLeftHand, kSlotHead, kSlotSpine1, kSlotSpine2,
                  kSlotRightForearm, kSlotRightUpperArm, kSlotRightHand, kSlotRightClavicle, kSlotLeftClavicle})
        wake(s);
    if (legsEnabled)
        for (int s : {kSlotLeftCalf, kSlotRightCalf, kSlotLeftThigh, kSlotRightThigh})
            wake(s);
}

// Drives the whole doll from the animation: bones are sampled, copied as the body poses, passed
// through placeBodies and then applied as kinematic moves. No pose goes back to the model on this
// path.
void RiderRagdoll::FollowAnimation(RagdollSkeleton* model, const Matrix4& ownerPose)
{
    (void)ownerPose;
    if (!model)
        return;
    const std::string owner = getEntity() ? getEntity()->getName() : std::string();
    sampleBones(model, world_.isInScene(owner) ? Point3D() : ownerOffset);
    // The copy is made afresh on each call, so body poses start from the current bones and not
    // from the last tick's result.
    for (RagdollSlotData& s : slots_) {
        s.bodyOrientation = s.boneMatrix;
        s.bodyPosition = s.bonePosition;
    }
    placeBodies();
    for (const RagdollSlotData& s : slots_)
        if (s.actor)
            MoveBodyKinematic(s.actor, s.bodyPosition, s.bodyOrientation);
    MoveBodyKinematic(fakeBody_, slots_[kSlotRoot].bodyPosition, slots_[kSlotRoot].bodyOrientation);
}

// Runs one of two modes. Following the animation hands over to FollowAnimation and stops;
// otherwise the fake body and feet are placed, hands and head are pulled by forces, and the
// resulting positions are written to the model.
void RiderRagdoll::UpdateSkeleton(RagdollSkeleton* model, const Matrix4& ownerPose, bool followNow, bool worldPoints)
{
    if (!model || !model_)
        return; // never linked to a model: no body to couple
    if (followNow || followAnimation) {
        FollowAnimation(model, ownerPose);
        return;
    }
    const std::string owner = getEntity() ? getEntity()->getName() : std::string();
    const bool inScene = world_.isInScene(owner);
    // The check reports only changes of state, so a rider missing for 100 ticks gives one warning,
    // and one progress line on its return.
    switch (riderMissing_.check(!inScene)) {
    case LastingFault::kBegan:
        logOutput(LOG_WARNING, "::WARNING:: missing rider: %s in UpdateSkeleton!\n", owner.c_str());
        break;
    case LastingFault::kEnded:
        logOutput(LOG_PROGRESS, "UpdateSkeleton: rider %s is in the scene again\n", owner.c_str());
        break;
    case LastingFault::kSame:
        break;
    }
    sampleBones(model, inScene ? Point3D() : ownerOffset);
    auto P = [this](int s) { return slots_[s].bonePosition; };

    // The fake body follows the root, turned as the hips are: up the spine, across to the right hip.
    // The hip direction is taken square to the spine: with the root below the pelvis (as in our
    // skeletons) both directions point up and their plain frame is no rotation at all. Where they
    // are square already this is the same frame.
    const Point3D u = unit(P(kSlotSpine) - P(kSlotRoot));
    // With u = (0, 1, 0) and a hip direction of (0, 0.6, 0.8), the cross product is (0.8, 0, 0)
    // and n becomes (1, 0, 0). Then w = (0, 0, 1), the hip direction without its upward part. The
    // two directions must not be parallel, or no side axis exists.
    const Point3D n = unit(u.cross(unit(P(kSlotRightThigh) - P(kSlotRoot))));
    const Point3D w = n.cross(u);
    Matrix4 rootFrame;
    ragdoll::setColumn(rootFrame, 0, n);
    ragdoll::setColumn(rootFrame, 1, u);
    ragdoll::setColumn(rootFrame, 2, w);
    MoveBodyKinematic(fakeBody_, P(kSlotRoot), rootFrame);

    if (legsEnabled) {
        Matrix4 rotation = inScene ? ownerRotation() : Matrix4();
        const Point3D base = inScene ? ownerPosition() : Point3D();
        // The feet keep their stored start offsets, turned and carried along with the owner. Out
        // of the scene those offsets are used as they are, around the origin.
        for (int s : {kSlotLeftFoot, kSlotRightFoot}) {
            if (!slots_[s].actor)
                continue;
            Point3D turned;
            Matrix4::rotateVector(turned, s == kSlotLeftFoot ? leftFootStart_ : rightFootStart_, rotation);
            MoveBodyKinematic(slots_[s].actor, turned + base, rotation);
        }
    }
    // Must come before the pulls below, which do nothing to a body that is still kinematic.
    wakeUpperBody();

    // The head is pulled to a point beyond its bone, kHeadLead further along the line from neck to
    // head.
    const Point3D headTarget = P(kSlotHead) + unit(P(kSlotHead) - P(kSlotNeck)) * kHeadLead;
    PullBody(slots_[kSlotLeftHand].actor, P(kSlotLeftHand), kPullGain);
    PullBody(slots_[kSlotRightHand].actor, P(kSlotRightHand), kPullGain);
    PullBody(slots_[kSlotHead].actor, headTarget, kPullGain);
    headPosition_ = GetBodyPosition(slots_[kSlotHead].actor);
    headTargetOffset_ = headTarget - ownerPosition();

    // The model receives these points by index, so their order is part of the contract with
    // applyRagdollPose. A joint that was not built contributes the origin.
    Point3D upper[RagdollSkeleton::kUpperPointCount] = {
        GetBodyPosition(slots_[kSlotLeftHand].actor), GetBodyPosition(slots_[kSlotRightHand].actor),
        GetJointAnchor(joints_[kLeftElbowJoint]),     GetJointAnchor(joints_[kRightElbowJoint]),
        GetJointAnchor(joints_[kLeftShoulderJoint]),  GetJointAnchor(joints_[kRightShoulderJoint]),
        GetJointAnchor(joints_[kLeftCollarJoint]),    GetJointAnchor(joints_[kRightCollarJoint]),
        GetJointAnchor(joints_[kNeckJoint]),          GetBodyPosition(slots_[kSlotHead].actor),
        GetBodyPosition(slots_[kSlotSpine2].actor),   GetBodyPosition(slots_[kSlotSpine1].actor),
    };
    Point3D legs[RagdollSkeleton::kLegPointCount] = {
        GetJointAnchor(joints_[kLeftKneeJoint]), GetJointAnchor(joints_[kRightKneeJoint]),
        GetBodyPosition(slots_[kSlotLeftFoot].actor), GetBodyPosition(slots_[kSlotRightFoot].actor)};
    Matrix4 rootPose = GetBodyOrientationMatrix(fakeBody_);
    const Point3D fakePosition = GetBodyPosition(fakeBody_);
    rootPose.m[12] = fakePosition.x;
    rootPose.m[13] = fakePosition.y;
    rootPose.m[14] = fakePosition.z;

    // The torso: Spine2's turn against Spine1, both taken out of the owner's rotation.
    const NxActor* spine1 = slots_[kSlotSpine1].actor;
    const NxActor* spine2 = slots_[kSlotSpine2].actor;
    Matrix4 inverseOwner = ownerRotation();
    inverseOwner.invert();
    Matrix4 s1, s2, t;
    // A missing spine body counts as unrotated. If both spines have the same orientation, t is the
    // identity and the torso gets no turn of its own.
    Matrix4::multiply(s1, spine1 ? GetBodyOrientationMatrix(spine1) : Matrix4(), inverseOwner);
    Matrix4::multiply(s2, spine2 ? GetBodyOrientationMatrix(spine2) : Matrix4(), inverseOwner);
    s1.invert();
    Matrix4::multiply(t, s1, s2);
    Quaternion q;
    Quaternion::fromMatrix(q, t);
    // Exchanging x and y mirrors the axis, and a mirror also reverses the sense of the turn, hence
    // the negated w. The identity (0, 0, 0, 1) becomes (0, 0, 0, -1), which is still no rotation.
    Quaternion torsoQuat(q.y, q.x, q.z, -q.w);
    Matrix4 torso;
    Quaternion::toMatrix(torsoQuat, torso);

    if (!inScene)
        return; // the model is not where the points are: the head-contact flag waits as well
    // Moves the points by the gap between the owner's world position and its local translation. An
    // owner at (10, 2, 5) with local translation (4, 0, 1) shifts them by (6, 2, 4). The root pose
    // is not shifted.
    if (!worldPoints) {
        Point3D shift = ownerPosition();
        const Matrix4& local = getEntity()->getLocalMatrix();
        shift -= Point3D(local.m[12], local.m[13], local.m[14]);
        for (Point3D& p : upper)
            p += shift;
        for (Point3D& p : legs)
            p += shift;
    }
    // The model is therefore told that the legs are off, and later ticks skip the feet and the leg
    // wake-up until the flag is set again. Leg joints already built stay until ReleaseJoints.
    legsEnabled = false;
    model->applyRagdollPose(upper, torso, P(kSlotRoot), legsEnabled, rootPose, legs);
    headContact_ = false;
}

// Pulls with a force of squared distance times gain, less the body's velocity as damping, capped
// at gain. With gain 100 and a body at rest, 0.5 away gives 25, while 2 away would give 400 and is
// cut to 100. Returns whether a force was applied.
bool RiderRagdoll::PullBody(NxActor* body, const Point3D& target, float gain)
{
    if (!body || body->readBodyFlag(NX_BF_KINEMATIC))
        return false;
    const NxVec3 p = body->getGlobalPosition();
    const Point3D d = target - toPoint3D(p);
    const float dist = ragdoll::length(d);
    // On the target itself the zero offset is kept, which avoids dividing by zero and leaves only
    // the damping term.
    const Point3D u = dist != 0.0f ? d / dist : d;
    const Point3D v = toPoint3D(body->getPointVelocity(p));
    Point3D force = u * (dist * dist * gain) - v;
    // A NaN must not reach the solver, where it would spread into the body's pose.
    const float magnitude2 = force.magsquared();
    if (magnitude2 == 0.0f || std::isnan(magnitude2))
        return false;
    if (magnitude2 > gain * gain)
        force *= gain / std::sqrt(magnitude2);
    body->addForceAtPos(toNx(force), p, NX_FORCE);
    return true;
}

// Casts a ray ahead and down from the head and sends the hands to the hit. A hit further than
// kReachDistance is ignored.
void RiderRagdoll::ReachForGround()
{
    const Point3D origin = GetBodyPosition(slots_[kSlotHead].actor);
    if (getEntity())
        getEntity()->updateAxes();
    const Point3D direction = unit(ragdoll::column(ownerRotation(), 0)) * kReachForward + Point3D(0, -1, 0);
    Point3D hit;
    float distance = 0.0f;
    const bool found = world_.castGroundRay(origin, direction, hit, distance);
    Point3D target = hit;
    // An override replaces the target once and is used up even when the ray finds nothing. The ray
    // still decides whether the hands reach at all.
    if (reachTargetOverrideSet) {
        target = reachTargetOverride;
        reachTargetOverrideSet = false;
    }
    if (found && distance <= kReachDistance)
        ReachTo(target, false);
}

// Pulls the hand on the target's side. A relative point is first turned and moved from the owner's
// frame into world space.
bool RiderRagdoll::ReachTo(const Point3D& point, bool relative)
{
    Matrix4 rotation = ownerRotation();
    const Point3D position = ownerPosition();
    Point3D t = point;
    if (relative) {
        Matrix4::rotateXYZ(t, point.x, point.y, point.z, rotation);
        t += position;
    }
    if (getEntity())
        getEntity()->updateAxes();
    // The owner's z axis points to its right: the side value is the target's offset along it.
    const float side = ragdoll::column(rotation, 2).dot(t - position);
    NxActor* left = slots_[kSlotLeftHand].actor;
    NxActor* right = slots_[kSlotRightHand].actor;
    // A side value of -0.3 moves the left hand, 0.3 the right and 0.05 both. When both reach, the
    // result tells only about the left.
    if (side < -kReachSideBand)
        return PullBody(left, t, kReachGain);
    if (side > kReachSideBand)
        return PullBody(right, t, kReachGain);
    PullBody(right, t, kReachGain);
    return PullBody(left, t, kReachGain);
}

// The origin stands for a missing joint, so callers can read joints that were not built.
Point3D RiderRagdoll::GetJointAnchor(const NxJoint* joint)
{
    return joint ? toPoint3D(joint->getGlobalAnchor()) : Point3D();
}
