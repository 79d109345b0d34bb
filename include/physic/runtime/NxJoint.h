#pragma once
// Joints between two actors (or an actor and the world). The D6 joint locks, limits or frees each of
// its six motions in the joint frame: x is the joint axis (twist), y the normal (swing 1), z their
// cross product (swing 2); linear motions run along the same axes. Anchors and axes are given per
// actor in its frame (setGlobalAnchor / setGlobalAxis fill both from world values).

#include "physic/runtime/NxFoundation.h"

#include <memory>

namespace nx {

class NxActor;
class NxScene;
class NxD6Joint;

enum NxJointType { NX_JOINT_D6 = 9 };

enum NxJointFlag {
    NX_JF_COLLISION_ENABLED = 1 << 0, // the two actors still collide with each other
    NX_JF_VISUALIZATION = 1 << 1,
};

// Projection: after each sub-step a joint whose anchors have drifted farther apart than the
// projection distance (or whose locked rotation is off by more than the projection angle) is put
// right by moving the lighter of its moving bodies.
enum NxJointProjectionMode { NX_JPM_NONE = 0, NX_JPM_POINT_MINDIST = 1, NX_JPM_LINEAR_MINDIST = 2 };

enum NxJointState { NX_JS_UNBOUND, NX_JS_SIMULATING, NX_JS_BROKEN };

struct NxJointDesc {
    NxActor* actor[2] = {nullptr, nullptr}; // null: the world
    NxVec3 localNormal[2] = {NxVec3(1, 0, 0), NxVec3(1, 0, 0)};
    NxVec3 localAxis[2] = {NxVec3(0, 0, 1), NxVec3(0, 0, 1)};
    NxVec3 localAnchor[2];
    // Breaking force and torque; the largest value never breaks.
    NxReal maxForce = NX_MAX_REAL;
    NxReal maxTorque = NX_MAX_REAL;
    const char* name = nullptr; // copied
    void* userData = nullptr;
    NxU32 jointFlags = NX_JF_VISUALIZATION;

    virtual ~NxJointDesc() = default;
    NxJointType getType() const { return type_; }
    virtual void setToDefault();
    virtual bool isValid() const;
    // From the actors' current poses: the anchor of both sides at a world point, and the axis of both
    // sides along a world direction (with a normal chosen perpendicular to it).
    void setGlobalAnchor(const NxVec3& anchor);
    void setGlobalAxis(const NxVec3& axis);

  protected:
    explicit NxJointDesc(NxJointType type) : type_(type) {}
    NxJointDesc(const NxJointDesc&) = default;
    NxJointDesc& operator=(const NxJointDesc&) = default;

  private:
    NxJointType type_;
};

enum NxD6JointMotion { NX_D6JOINT_MOTION_LOCKED = 0, NX_D6JOINT_MOTION_LIMITED = 1, NX_D6JOINT_MOTION_FREE = 2 };
enum NxD6JointDriveType { NX_D6JOINT_DRIVE_POSITION = 1 << 0, NX_D6JOINT_DRIVE_VELOCITY = 1 << 1 };
enum NxD6JointFlag { NX_D6JOINT_SLERP_DRIVE = 1 << 0, NX_D6JOINT_GEAR_ENABLED = 1 << 1 };

// A limit; with a positive spring the limit is soft (a spring with that damping pulls back to it),
// else hard, bouncing with the restitution.
struct NxJointLimitSoftDesc {
    NxReal value = 0, restitution = 0, spring = 0, damping = 0;
};

struct NxJointLimitSoftPairDesc {
    NxJointLimitSoftDesc low, high;
};

struct NxJointDriveDesc {
    NxU32 driveType = 0; // NxD6JointDriveType bits
    NxReal spring = 0, damping = 0;
    NxReal forceLimit = NX_MAX_REAL;
};

struct NxD6JointDesc : NxJointDesc {
    NxD6JointMotion xMotion = NX_D6JOINT_MOTION_FREE, yMotion = NX_D6JOINT_MOTION_FREE,
                    zMotion = NX_D6JOINT_MOTION_FREE;
    NxD6JointMotion swing1Motion = NX_D6JOINT_MOTION_FREE, swing2Motion = NX_D6JOINT_MOTION_FREE,
                    twistMotion = NX_D6JOINT_MOTION_FREE;
    NxJointLimitSoftDesc linearLimit;    // distance from the anchor along limited linear axes
    NxJointLimitSoftDesc swing1Limit;    // +- value (radians) about y
    NxJointLimitSoftDesc swing2Limit;    // +- value (radians) about z
    NxJointLimitSoftPairDesc twistLimit; // low .. high (radians) about x
    NxJointDriveDesc xDrive, yDrive, zDrive, swingDrive, twistDrive, slerpDrive;
    NxVec3 drivePosition;
    NxQuat driveOrientation;
    NxVec3 driveLinearVelocity, driveAngularVelocity;
    NxJointProjectionMode projectionMode = NX_JPM_NONE;
    NxReal projectionDistance = 0.1f;
    NxReal projectionAngle = 0.0872f;
    NxReal gearRatio = 1;
    NxU32 flags = 0;

    NxD6JointDesc() : NxJointDesc(NX_JOINT_D6) {}
    void setToDefault() override { *this = NxD6JointDesc(); }
    // Besides the common checks: limits within [0, pi] (swings) and [-pi, pi] with low <= high (twist),
    // projection values not negative.
    bool isValid() const override;
};

class NxJoint {
  public:
    void* userData = nullptr;

    NxJointType getType() const;
    NxD6Joint* isD6Joint();
    NxScene& getScene() const;
    // The actors (null for the world or after an actor was released).
    void getActors(NxActor** actor0, NxActor** actor1) const;
    void setName(const char* name);
    const char* getName() const;
    // World anchor: where actor 0's anchor is now.
    NxVec3 getGlobalAnchor() const;
    NxVec3 getGlobalAxis() const;
    void setGlobalAnchor(const NxVec3& anchor);
    void setGlobalAxis(const NxVec3& axis);
    // Broken when an actor was released or the breaking force was exceeded.
    NxJointState getState() const;
    void setBreakable(NxReal maxForce, NxReal maxTorque);

    struct Core;
    Core& core() const { return *core_; }
    explicit NxJoint(std::unique_ptr<Core> core);
    ~NxJoint();
    NxJoint(const NxJoint&) = delete;
    NxJoint& operator=(const NxJoint&) = delete;

  private:
    std::unique_ptr<Core> core_;
};

class NxD6Joint : public NxJoint {
  public:
    using NxJoint::NxJoint;
    void loadFromDesc(const NxD6JointDesc& desc);
    void saveToDesc(NxD6JointDesc& desc) const;
    void setDrivePosition(const NxVec3& position);
    void setDriveOrientation(const NxQuat& orientation);
    void setDriveLinearVelocity(const NxVec3& velocity);
    void setDriveAngularVelocity(const NxVec3& velocity);
};

} // namespace nx
