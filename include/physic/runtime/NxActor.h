#pragma once
// Actors: a static actor (no body) or a dynamic rigid body, made of one or more shapes. The actor
// frame (global pose) is separate from the centre-of-mass frame (mass local pose, in the actor
// frame), as a body's mass distribution need not sit at its origin.

#include "physic/runtime/NxFoundation.h"
#include "physic/runtime/NxShape.h"

#include <memory>
#include <vector>

namespace nx {

using NxActorGroup = NxU16;

enum NxBodyFlag {
    NX_BF_DISABLE_GRAVITY = 1 << 0,
    NX_BF_FROZEN_POS_X = 1 << 1,
    NX_BF_FROZEN_POS_Y = 1 << 2,
    NX_BF_FROZEN_POS_Z = 1 << 3,
    NX_BF_FROZEN_ROT_X = 1 << 4,
    NX_BF_FROZEN_ROT_Y = 1 << 5,
    NX_BF_FROZEN_ROT_Z = 1 << 6,
    NX_BF_FROZEN_POS = NX_BF_FROZEN_POS_X | NX_BF_FROZEN_POS_Y | NX_BF_FROZEN_POS_Z,
    NX_BF_FROZEN_ROT = NX_BF_FROZEN_ROT_X | NX_BF_FROZEN_ROT_Y | NX_BF_FROZEN_ROT_Z,
    NX_BF_FROZEN = NX_BF_FROZEN_POS | NX_BF_FROZEN_ROT, // 126
    NX_BF_KINEMATIC = 1 << 7,
    NX_BF_VISUALIZATION = 1 << 8,
};

enum NxActorFlag {
    NX_AF_DISABLE_COLLISION = 1 << 0, // no shape of the actor collides (ray casts still hit them)
    NX_AF_DISABLE_RESPONSE = 1 << 1,  // contacts are found and reported but push nothing
};

enum NxForceMode {
    NX_FORCE,                  // newtons, acting over the whole next step
    NX_IMPULSE,                // newton-seconds, applied at the start of the next step
    NX_VELOCITY_CHANGE,        // like an impulse, ignoring the mass
    NX_SMOOTH_IMPULSE,         // an impulse spread evenly over the sub-steps of the next step
    NX_SMOOTH_VELOCITY_CHANGE, // a velocity change spread over the sub-steps
    NX_ACCELERATION,           // like a force, ignoring the mass
};

// A body's state. Mass: when massSpaceInertia is zero the mass frame and the inertia come from the
// shapes (each shape's mass, or density x volume, times the actor description's density when the
// body's mass is 0), scaled to mass when mass is positive.
struct NxBodyDesc {
    NxMat34 massLocalPose;
    NxVec3 massSpaceInertia;
    NxReal mass = 0;
    NxVec3 linearVelocity;
    NxVec3 angularVelocity;
    NxReal wakeUpCounter = 0.4f;
    NxReal linearDamping = 0;
    NxReal angularDamping = 0.05f;
    NxReal maxAngularVelocity = -1; // negative: the SDK default (7 rad/s)
    NxReal CCDMotionThreshold = 0;
    NxU32 flags = NX_BF_VISUALIZATION;
    NxReal sleepLinearVelocity = -1;  // negative: the SDK default; 0: never sleeps
    NxReal sleepAngularVelocity = -1; // negative: the SDK default; 0: never sleeps
    NxU32 solverIterationCount = 4;

    void setToDefault() { *this = NxBodyDesc(); }
    bool isValid() const;
};

struct NxActorDesc {
    NxMat34 globalPose;
    const NxBodyDesc* body = nullptr; // null: a static actor
    NxReal density = 0;
    NxU32 flags = 0; // NxActorFlag
    NxActorGroup group = 0;
    void* userData = nullptr;
    const char* name = nullptr;       // copied by the runtime
    std::vector<NxShapeDesc*> shapes; // not owned; read during createActor only

    void setToDefault() { *this = NxActorDesc(); }
    // At least one shape, every shape valid; a dynamic actor has a valid body with a positive mass
    // or a positive density, and only shapes that have a volume (no plane, triangle mesh or height
    // field). Failures are reported through the output stream by createActor.
    bool isValid() const;
};

class NxScene;

class NxActor {
  public:
    void* userData = nullptr;

    NxScene& getScene() const;
    void setName(const char* name);
    const char* getName() const;
    void setGroup(NxActorGroup group);
    NxActorGroup getGroup() const;

    NxU32 getNbShapes() const;
    NxShape* const* getShapes() const;
    // Adds a shape (null and a report when the description is refused); releasing a shape removes it.
    NxShape* createShape(const NxShapeDesc& desc);
    void releaseShape(NxShape& shape);

    // Teleport: the actor is placed at once, velocities kept.
    void setGlobalPose(const NxMat34& pose);
    void setGlobalPosition(const NxVec3& pos);
    void setGlobalOrientation(const NxMat33& orientation);
    void setGlobalOrientationQuat(const NxQuat& orientation);
    NxMat34 getGlobalPose() const;
    NxVec3 getGlobalPosition() const;
    NxMat33 getGlobalOrientation() const;
    NxQuat getGlobalOrientationQuat() const;

    // Kinematic moves: the actor reaches the pose by the end of the next step, moving evenly over its
    // sub-steps and pushing what it meets. Only for kinematic actors (reported otherwise).
    void moveGlobalPose(const NxMat34& pose);
    void moveGlobalPosition(const NxVec3& pos);
    void moveGlobalOrientation(const NxMat33& orientation);
    void moveGlobalOrientationQuat(const NxQuat& orientation);

    bool isDynamic() const;

    // NxBodyFlag: gravity, the six freezes (world axes), kinematic. Switching the kinematic flag keeps
    // mass and inertia and is cheap.
    void raiseBodyFlag(NxBodyFlag flag);
    void clearBodyFlag(NxBodyFlag flag);
    bool readBodyFlag(NxBodyFlag flag) const;
    void raiseActorFlag(NxActorFlag flag);
    void clearActorFlag(NxActorFlag flag);
    bool readActorFlag(NxActorFlag flag) const;

    // Mass properties (dynamic actors; static actors answer 0 and ignore the setters).
    void setMass(NxReal mass);
    NxReal getMass() const;
    void setMassSpaceInertiaTensor(const NxVec3& inertia);
    NxVec3 getMassSpaceInertiaTensor() const;
    NxMat33 getGlobalInertiaTensor() const;
    void setCMassOffsetLocalPose(const NxMat34& pose);
    void setCMassOffsetLocalPosition(const NxVec3& pos);
    void setCMassOffsetGlobalPosition(const NxVec3& pos);
    NxMat34 getCMassLocalPose() const;
    NxVec3 getCMassLocalPosition() const;
    NxVec3 getCMassGlobalPosition() const;
    NxMat34 getCMassGlobalPose() const;
    // Recomputes mass frame and inertia from the shapes, scaled to totalMass when positive, else
    // with the given density.
    bool updateMassFromShapes(NxReal density, NxReal totalMass);

    // Damping per second, any value 0 or above (velocity scaled by max(0, 1 - damping x dt) each
    // sub-step).
    void setLinearDamping(NxReal damping);
    NxReal getLinearDamping() const;
    void setAngularDamping(NxReal damping);
    NxReal getAngularDamping() const;
    void setMaxAngularVelocity(NxReal maxAngVel);
    NxReal getMaxAngularVelocity() const;

    // Velocities of the centre of mass (zero for static actors).
    void setLinearVelocity(const NxVec3& v);
    NxVec3 getLinearVelocity() const;
    void setAngularVelocity(const NxVec3& w);
    NxVec3 getAngularVelocity() const;
    void setLinearMomentum(const NxVec3& p);
    NxVec3 getLinearMomentum() const;
    void setAngularMomentum(const NxVec3& l);
    NxVec3 getAngularMomentum() const;
    NxVec3 getPointVelocity(const NxVec3& worldPoint) const;
    NxVec3 getLocalPointVelocity(const NxVec3& localPoint) const;

    // Forces act in the next step; forces of mode NX_FORCE / NX_ACCELERATION accumulate until its last
    // sub-step. Ignored by static and kinematic actors. Each wakes the actor.
    void addForce(const NxVec3& force, NxForceMode mode = NX_FORCE);
    void addLocalForce(const NxVec3& force, NxForceMode mode = NX_FORCE);
    void addForceAtPos(const NxVec3& force, const NxVec3& pos, NxForceMode mode = NX_FORCE);
    void addForceAtLocalPos(const NxVec3& force, const NxVec3& pos, NxForceMode mode = NX_FORCE);
    void addLocalForceAtPos(const NxVec3& force, const NxVec3& pos, NxForceMode mode = NX_FORCE);
    void addLocalForceAtLocalPos(const NxVec3& force, const NxVec3& pos, NxForceMode mode = NX_FORCE);
    void addTorque(const NxVec3& torque, NxForceMode mode = NX_FORCE);
    void addLocalTorque(const NxVec3& torque, NxForceMode mode = NX_FORCE);

    // Sleeping: a body whose speeds stay below both thresholds for its wake-up counter falls asleep;
    // 0 thresholds keep it awake for good, negative ones restore the SDK defaults.
    void setSleepLinearVelocity(NxReal threshold);
    NxReal getSleepLinearVelocity() const;
    void setSleepAngularVelocity(NxReal threshold);
    NxReal getSleepAngularVelocity() const;
    void wakeUp(NxReal wakeCounterValue = 0.4f);
    void putToSleep();
    bool isSleeping() const;

    void setSolverIterationCount(NxU32 iterations);
    NxU32 getSolverIterationCount() const;
    // Continuous collision against fast motion: a sweep each sub-step in which the centre of mass
    // moves farther than the threshold (0 switches it off).
    void setCCDMotionThreshold(NxReal threshold);
    NxReal getCCDMotionThreshold() const;

    // The runtime's own state of the actor.
    struct Core;
    Core& core() const { return *core_; }
    explicit NxActor(std::unique_ptr<Core> core);
    ~NxActor();
    NxActor(const NxActor&) = delete;
    NxActor& operator=(const NxActor&) = delete;

  private:
    std::unique_ptr<Core> core_;
};

} // namespace nx
