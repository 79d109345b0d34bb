// The ragdoll's joints: one routine makes every joint from a kind (preset + world axis); the joint
// set of a build, the backpack weld and the weld to the board.
#include "physic/RiderRagdoll.h"

#include "utils/Log.h"

#include "RagdollGeometry.h"
#include "physic/PhysicMath.h"
#include "physic/runtime/NxPhysics.h"

#include <cstdio>

using namespace nx;

namespace {

// A preset fixes which of a joint's motions are free and how far. kWeld and kBoardWeld both lock
// everything; they differ only in the flags and the projection tolerance that CreateJoint picks.
enum Preset { kWeld, kBoardWeld, kShoulder, kElbow, kSpine, kLowerSpine };

// A row's position in the table is its kind, so inserting or moving a row changes the joint that a
// kind stands for.
struct KindEntry {
    Preset preset;
    NxVec3 axis;
};

// Per kind: preset and world axis. Kinds 13 and 14 take their axis from the leg bones. The
// shoulder axes are used as they stand (not of unit length), mirrored left and right.
const KindEntry kKinds[kRagdollJointKindCount] = {
    {kWeld, {0, 1, 0}},
    {kShoulder, {-0.126788f, 0.0587438f, 0.799276f}},
    {kShoulder, {0.126788f, -0.0587438f, -0.799276f}},
    {kSpine, {0, 1, 0}},
    {kLowerSpine, {0, 0, 1}},
    {kBoardWeld, {0, 1, 0}},
    {kWeld, {0, 1, 0}},
    {kElbow, {0, -1, 0}},
    {kElbow, {0, 1, 0}},
    {kWeld, {0, 1, 0}},
    {kWeld, {0, 1, 0}},
    {kWeld, {-1, 0, 0}},
    {kWeld, {1, 0, 0}},
    {kWeld, {0, 1, 0}},
    {kWeld, {0, 1, 0}},
    {kWeld, {0, 0, 1}},
    {kWeld, {0, 0, 1}},
    {kWeld, {0, 0, 1}},
    {kWeld, {0, 0, 1}},
};

// Used both as a distance and as an angle in radians. The board weld gets ten times this tolerance
// before its bodies are projected back.
constexpr float kProjection = 0.01f;
constexpr float kBoardProjection = 0.1f;

NxJointLimitSoftDesc limit(float value, float restitution, float spring, float damping)
{
    NxJointLimitSoftDesc l;
    l.value = value;
    l.restitution = restitution;
    l.spring = spring;
    l.damping = damping;
    return l;
}

// A twist limited between low and high (restitution 1, damping 1, the limits' spring), with a
// position drive of that spring (0: no drive) and damping 1.
void limitTwist(NxD6JointDesc& d, float low, float high, float limitSpring, float driveSpring)
{
    d.twistMotion = NX_D6JOINT_MOTION_LIMITED;
    d.twistLimit.low = limit(low, 1, limitSpring, 1);
    d.twistLimit.high = limit(high, 1, limitSpring, 1);
    // With a drive spring of 0 the descriptor's twist drive is left as constructed. The elbow
    // passes 0 and is only limited, while the spine passes 50 and is also driven.
    if (driveSpring > 0) {
        d.twistDrive.driveType = NX_D6JOINT_DRIVE_POSITION;
        d.twistDrive.spring = driveSpring;
        d.twistDrive.damping = 1;
    }
}

void applyPreset(NxD6JointDesc& d, Preset preset)
{
    // Everything starts locked, so a preset names only the motions it frees. The welds need
    // nothing more, and the shoulder's twist stays locked because its case does not touch it.
    d.swing1Motion = d.swing2Motion = d.twistMotion = NX_D6JOINT_MOTION_LOCKED;
    switch (preset) {
    case kWeld:
    case kBoardWeld:
        break;
    case kShoulder:
        d.swing1Motion = d.swing2Motion = NX_D6JOINT_MOTION_LIMITED;
        // The first swing reaches 90 degrees (1.5707964 rad) and the second 50 degrees (0.87266463
        // rad). A limit spring of 0 makes both hard stops.
        d.swing1Limit = limit(1.5707964f, 1, 0, 10);
        d.swing2Limit = limit(0.87266463f, 1, 0, 10);
        break;
    case kElbow:
        // The elbow twists from -90 to +15 degrees about its axis. The left and right rows have
        // opposite axes, so one range serves both arms.
        limitTwist(d, -1.5707964f, 0.2617994f, 0, 0);
        break;
    case kSpine:
        // 30 degrees either way, with soft limits (spring 10) and a drive of spring 50 working
        // against the bend.
        limitTwist(d, -0.5235988f, 0.5235988f, 10, 50);
        break;
    case kLowerSpine:
        // An uneven range, from -10 to +80 degrees, so the sign of the axis in the table decides
        // which way the body may fold.
        limitTwist(d, -0.17453292f, 1.3962634f, 0, 15);
        break;
    }
}

} // namespace

// Returns the new joint, null when either body is missing, or current unchanged when the kind is
// out of range. The joint passed as current is not released here, so ReleaseJoints has to run
// before a set is built again.
NxJoint* RiderRagdoll::CreateJoint(NxJoint* current, NxActor* a, NxActor* b, int kind, const Point3D& anchor)
{
    if (!a || !b)
        return nullptr;
    if (kind < 0 || kind >= kRagdollJointKindCount)
        return current;
    const KindEntry& entry = kKinds[kind];
    NxD6JointDesc d;
    d.actor[0] = a;
    d.actor[1] = b;
    // Neither value contains the collision flag, so two bodies held by one joint do not collide
    // with each other.
    d.jointFlags = entry.preset == kBoardWeld ? NxU32(NX_JF_VISUALIZATION) : 0u;
    d.xMotion = d.yMotion = d.zMotion = NX_D6JOINT_MOTION_LOCKED;
    applyPreset(d, entry.preset);
    // The solver can let locked axes drift. Once the error passes the distance or angle below,
    // projection moves the bodies back together.
    d.projectionMode = NX_JPM_POINT_MINDIST;
    d.projectionDistance = d.projectionAngle = entry.preset == kBoardWeld ? kBoardProjection : kProjection;
    NxVec3 axis = entry.axis;
    // The hip axis runs from thigh to calf, so the slots must already hold sampled bone positions.
    // With the thigh at (0, 1, 0) and the calf at (0, 0.5, 0) it is (0, -1, 0).
    if (kind == kJointLeftHip)
        axis = toNx(ragdoll::unit(slots_[kSlotLeftCalf].bonePosition - slots_[kSlotLeftThigh].bonePosition));
    else if (kind == kJointRightHip)
        axis = toNx(ragdoll::unit(slots_[kSlotRightCalf].bonePosition - slots_[kSlotRightThigh].bonePosition));
    // The anchor and axis are given in world space and turned into both actors' own frames from
    // their present poses. The actors must therefore be set in the descriptor and stand in their
    // joint pose first. The board weld ignores the anchor argument and uses its first body's
    // position.
    d.setGlobalAnchor(kind == kJointBoardWeld ? a->getGlobalPosition() : toNx(anchor));
    d.setGlobalAxis(axis);
    return PhysicModel::CreateJoint(d);
}

// Builds the chain from hand through forearm, upper arm and clavicle to Spine2, then over Spine1
// to the fake body, from which the legs hang. The joints are made first and the kinematic flags
// cleared afterwards, so the bodies are already held when they become free to move. The slots must
// be filled and the bodies placed beforehand.
void RiderRagdoll::CreateJoints()
{
    auto body = [this](int s) { return slots_[s].actor; };
    auto P = [this](int s) { return slots_[s].bonePosition; };
    auto make = [this](int index, NxActor* a, NxActor* b, int kind, const Point3D& anchor) {
        joints_[index] = CreateJoint(joints_[index], a, b, kind, anchor);
    };
    make(kLeftShoulderJoint, body(kSlotLeftUpperArm), body(kSlotLeftClavicle), kJointLeftShoulder,
         P(kSlotLeftUpperArm));
    make(kRightShoulderJoint, body(kSlotRightUpperArm), body(kSlotRightClavicle), kJointRightShoulder,
         P(kSlotRightUpperArm));
    make(kLeftElbowJoint, body(kSlotLeftForearm), body(kSlotLeftUpperArm), kJointLeftElbow, P(kSlotLeftForearm));
    make(kRightElbowJoint, body(kSlotRightForearm), body(kSlotRightUpperArm), kJointRightElbow, P(kSlotRightForearm));
    make(kLeftWristJoint, body(kSlotLeftHand), body(kSlotLeftForearm), kJointLeftWrist,
         slots_[kSlotLeftHand].bodyPosition);
    make(kRightWristJoint, body(kSlotRightHand), body(kSlotRightForearm), kJointRightWrist,
         slots_[kSlotRightHand].bodyPosition);
    make(kLeftCollarJoint, body(kSlotSpine2), body(kSlotLeftClavicle), kJointLeftCollar, P(kSlotLeftClavicle));
    make(kRightCollarJoint, body(kSlotSpine2), body(kSlotRightClavicle), kJointRightCollar, P(kSlotRightClavicle));
    // The neck slot lends only its position here; the head is joined straight to Spine2.
    make(kNeckJoint, body(kSlotHead), body(kSlotSpine2), kJointNeck, slots_[kSlotNeck].bodyPosition);
    make(kSpineJoint, body(kSlotSpine2), body(kSlotSpine1), kJointSpine, slots_[kSlotSpine1].bodyPosition);
    make(kLowerSpineJoint, body(kSlotSpine1), fakeBody_, kJointLowerSpine, slots_[kSlotSpine].bodyPosition);
    if (legsEnabled) {
        make(kLeftHipJoint, fakeBody_, body(kSlotLeftThigh), kJointLeftHip, P(kSlotLeftThigh));
        make(kRightHipJoint, fakeBody_, body(kSlotRightThigh), kJointRightHip, P(kSlotRightThigh));
        make(kLeftKneeJoint, body(kSlotLeftThigh), body(kSlotLeftCalf), kJointLeftKnee, P(kSlotLeftCalf));
        make(kRightKneeJoint, body(kSlotRightThigh), body(kSlotRightCalf), kJointRightKnee, P(kSlotRightCalf));
        make(kLeftAnkleJoint, body(kSlotLeftCalf), body(kSlotLeftFoot), kJointLeftAnkle, P(kSlotLeftFoot));
        make(kRightAnkleJoint, body(kSlotRightCalf), body(kSlotRightFoot), kJointRightAnkle, P(kSlotRightFoot));
    }
    for (int s : {kSlotLeftForearm, kSlotLeftUpperArm, kSlotLeftHand, kSlotHead, kSlotSpine1, kSlotSpine2,
                  kSlotRightForearm, kSlotRightUpperArm, kSlotRightHand, kSlotRightClavicle, kSlotLeftClavicle})
        clearKinematic(body(s));
    // The feet are not freed with the other leg bodies, because UpdateSkeleton places them itself
    // from the owner's pose.
    if (legsEnabled)
        for (int s : {kSlotRightCalf, kSlotLeftCalf, kSlotRightThigh, kSlotLeftThigh})
            clearKinematic(body(s));
    clearKinematic(fakeBody_);
    clearKinematic(backpack_);
}

// Accepts null, so callers can pass slots that have no body.
void RiderRagdoll::clearKinematic(NxActor* actor)
{
    if (actor && actor->readBodyFlag(NX_BF_KINEMATIC))
        actor->clearBodyFlag(NX_BF_KINEMATIC);
}

void RiderRagdoll::ReleaseJoints()
{
    // Every joint that exists goes, leg joints included whatever the legs flag says now: the
    // per-tick update clears that flag, and a joint left behind would outlive its model.
    for (NxJoint*& joint : joints_) {
        ReleaseJoint(joint);
        joint = nullptr;
    }
    ReleaseJoint(boardWeld_);
    boardWeld_ = nullptr;
}

void RiderRagdoll::LinkBoard()
{
    // An existing weld makes a second call do nothing, so the fake body is not moved again while
    // it is attached.
    if (boardWeld_)
        return;
    logOutput(LOG_DEBUG, "// /////////////////////////  //\n");
    logOutput(LOG_DEBUG, "// LINK DOLL-BODY WITH BOARD  //\n");
    logOutput(LOG_DEBUG, "// /////////////////////////  //\n");
    if (!boardActor) {
        logOutput(LOG_ERROR, "// LINK DOLL-BODY WITH BOARD: FAILED - NO ANCHOR ACTOR SET//\n");
        boardLinked_ = false;
        return;
    }
    if (!fakeBody_) {
        boardLinked_ = false;
        return; // no body to weld (a ragdoll that was never built)
    }
    clearKinematic(fakeBody_);
    // The weld fixes the two bodies as they stand when it is made. Moving the fake body onto the
    // board first makes the anchor, taken from the fake body, coincide with the board's position.
    fakeBody_->setGlobalPosition(boardActor->getGlobalPosition());
    boardWeld_ = CreateJoint(boardWeld_, fakeBody_, boardActor, kJointBoardWeld, Point3D());
    boardLinked_ = true;
}

// Can be called without a weld: the linked flag is cleared either way.
void RiderRagdoll::UnlinkBoard()
{
    if (boardWeld_) {
        logOutput(LOG_DEBUG, "// //////////////////////////////////  //\n");
        logOutput(LOG_DEBUG, "// DOLL-BODY LINK WITH BOARD DESTROYED //\n");
        logOutput(LOG_DEBUG, "// //////////////////////////////////  //\n");
        ReleaseJoint(boardWeld_);
        boardWeld_ = nullptr;
    }
    boardLinked_ = false;
}
