/*
 * Handles the motion side of an actor: mass, damping, velocities, loads, sleeping and continuous
 * collision. Mass and inertia are stored in the core first and reach the Bullet body only while
 * the actor is not kinematic; applyKinematicState hands them over on the switch back. Velocities
 * go straight to the body, while forces and torques gather in core accumulators, kept apart by
 * kind. The local and positional variants convert to world space and end in addForce and
 * addTorque.
 */
#include "RuntimeCore.h"

#include <algorithm>

namespace nx {

// ---- mass --------------------------------------------------------------------------------------

void NxActor::setMass(NxReal mass)
{
    Core& a = *core_;
    // Zero is refused because Bullet reads a zero mass as a static body; NaN fails the test too.
    if (!a.dynamic || !(mass > 0))
        return;
    a.mass = mass;
    if (!a.kinematic()) {
        a.body->setMassProps(mass, toBt(a.inertia));
        // setMassProps changes only the local inverse inertia, so the world-space tensor is
        // refreshed right after it.
        a.body->updateInertiaTensor();
    }
}

NxReal NxActor::getMass() const
{
    return core_->dynamic ? core_->mass : 0;
}

// Takes the principal moments, meaning the diagonal in the frame of massLocal. A component of 0 is
// allowed, and Bullet then gives the body no angular response about that axis.
void NxActor::setMassSpaceInertiaTensor(const NxVec3& inertia)
{
    Core& a = *core_;
    if (!a.dynamic || inertia.x < 0 || inertia.y < 0 || inertia.z < 0)
        return;
    a.inertia = inertia;
    if (!a.kinematic()) {
        a.body->setMassProps(a.mass, toBt(inertia));
        a.body->updateInertiaTensor();
    }
}

NxVec3 NxActor::getMassSpaceInertiaTensor() const
{
    return core_->dynamic ? core_->inertia : NxVec3();
}

NxMat33 NxActor::getGlobalInertiaTensor() const
{
    if (!core_->dynamic)
        return NxMat33::diagonal(NxVec3());
    NxMat33 r = core_->comPose().M;
    // Rotates the diagonal tensor into world axes. With moments (1, 2, 3) and a quarter turn about
    // z, the world diagonal becomes (2, 1, 3).
    return r * NxMat33::diagonal(core_->inertia) * r.getTransposed();
}

// Moves the centre of mass while the actor and its shapes stay where they are in the world. The
// body's frame shifts, so all that is stored relative to it has to be redone: child transforms,
// bounds, contacts and joints.
void NxActor::setCMassOffsetLocalPose(const NxMat34& pose)
{
    Core& a = *core_;
    if (!a.dynamic)
        return;
    // Has to be read before massLocal changes, because globalPose computes the pose from it.
    NxMat34 actorPose = a.globalPose();
    a.massLocal = pose;
    a.body->setCenterOfMassTransform(toBt(actorPose * pose));
    a.body->setInterpolationWorldTransform(a.body->getWorldTransform());
    // The false argument puts off the compound's bounds update, which is then done once after the
    // loop instead of once per child.
    for (NxShape::Core* s : a.children)
        a.compound->updateChildTransform(s->childIndex, toBt(pose.inverseRT() * s->localPose * s->btOffset), false);
    a.compound->recalculateLocalAabb();
    a.scene->world->updateSingleAabb(a.body.get());
    // Cached contact points are kept in the body's frame and would now lie in the wrong place.
    a.scene->dropContacts(a.body.get(), -1);
    // Joint frames are kept in the centre-of-mass frame.
    for (NxJoint::Core* j : a.joints)
        j->build();
}

void NxActor::setCMassOffsetLocalPosition(const NxVec3& pos)
{
    NxMat34 p = core_->massLocal;
    p.t = pos;
    setCMassOffsetLocalPose(p);
}

void NxActor::setCMassOffsetGlobalPosition(const NxVec3& pos)
{
    // The inverse pose brings the world point into the actor's frame, where the offset is stored.
    setCMassOffsetLocalPosition(core_->globalPose().multiplyByInverseRT(pos));
}

NxMat34 NxActor::getCMassLocalPose() const
{
    return core_->massLocal;
}
NxVec3 NxActor::getCMassLocalPosition() const
{
    return core_->massLocal.t;
}
NxVec3 NxActor::getCMassGlobalPosition() const
{
    return core_->comPose().t;
}
NxMat34 NxActor::getCMassGlobalPose() const
{
    return core_->comPose();
}

// Derives mass, centre and inertia from the shapes. Triggers are left out at first and counted
// only if the other shapes yield no mass. On false nothing has been changed.
bool NxActor::updateMassFromShapes(NxReal density, NxReal totalMass)
{
    Core& a = *core_;
    if (!a.dynamic)
        return false;
    std::vector<NxShape::Core*> shapes;
    for (auto& s : a.shapes)
        if (!s->core().isTrigger())
            shapes.push_back(&s->core());
    MassProperties mp;
    if (!computeMassProperties(shapes, density, totalMass, mp)) {
        shapes.clear();
        for (auto& s : a.shapes)
            shapes.push_back(&s->core());
        if (!computeMassProperties(shapes, density, totalMass, mp))
            return false;
    }
    setCMassOffsetLocalPose(mp.frame);
    // Stored directly instead of through setMass, so that the inertia call below passes the new
    // mass and the new inertia to Bullet together.
    a.mass = mp.mass;
    setMassSpaceInertiaTensor(mp.inertia);
    return true;
}

// ---- damping and limits ------------------------------------------------------------------------

void NxActor::setLinearDamping(NxReal damping)
{
    // A negative or NaN damping is ignored and the old value stays.
    if (damping >= 0)
        core_->linearDamping = damping;
}
NxReal NxActor::getLinearDamping() const
{
    return core_->linearDamping;
}
void NxActor::setAngularDamping(NxReal damping)
{
    if (damping >= 0)
        core_->angularDamping = damping;
}
NxReal NxActor::getAngularDamping() const
{
    return core_->angularDamping;
}
// A negative value goes back to the scene's limit, which getMaxAngularVelocity then reports.
void NxActor::setMaxAngularVelocity(NxReal maxAngVel)
{
    core_->maxAngularVelocity = maxAngVel;
}
NxReal NxActor::getMaxAngularVelocity() const
{
    return core_->effectiveMaxAngularVelocity();
}

// ---- velocities --------------------------------------------------------------------------------

void NxActor::setLinearVelocity(const NxVec3& v)
{
    Core& a = *core_;
    if (!a.dynamic || !v.isFinite())
        return;
    // The factor is 0 on frozen axes, so setting a velocity cannot get round a freeze.
    a.body->setLinearVelocity(toBt(v) * a.body->getLinearFactor());
    // Setting zero does not wake a sleeping body, so code that stops resting actors repeatedly
    // leaves them asleep.
    if (a.simulated() && !v.isZero())
        a.body->activate();
}

NxVec3 NxActor::getLinearVelocity() const
{
    return core_->dynamic ? toNx(core_->body->getLinearVelocity()) : NxVec3();
}

void NxActor::setAngularVelocity(const NxVec3& w)
{
    Core& a = *core_;
    if (!a.dynamic || !w.isFinite())
        return;
    a.body->setAngularVelocity(toBt(w) * a.body->getAngularFactor());
    if (a.simulated() && !w.isZero())
        a.body->activate();
}

NxVec3 NxActor::getAngularVelocity() const
{
    return core_->dynamic ? toNx(core_->body->getAngularVelocity()) : NxVec3();
}

void NxActor::setLinearMomentum(const NxVec3& p)
{
    if (core_->dynamic && core_->mass > 0)
        setLinearVelocity(p / core_->mass);
}

NxVec3 NxActor::getLinearMomentum() const
{
    return getLinearVelocity() * getMass();
}

void NxActor::setAngularMomentum(const NxVec3& l)
{
    if (!core_->dynamic)
        return;
    NxMat33 inv;
    // With a singular tensor, such as one with a zero principal moment, the momentum does not
    // determine a velocity and the current one is kept.
    if (getGlobalInertiaTensor().getInverse(inv))
        setAngularVelocity(inv * l);
}

NxVec3 NxActor::getAngularMomentum() const
{
    return getGlobalInertiaTensor() * getAngularVelocity();
}

NxVec3 NxActor::getPointVelocity(const NxVec3& worldPoint) const
{
    if (!core_->dynamic)
        return NxVec3();
    // Adds the part due to spin about the mass centre: turning at (0, 0, 2), a point 1 along x
    // from the centre gains (0, 2, 0).
    return getLinearVelocity() + getAngularVelocity().cross(worldPoint - core_->comPose().t);
}

NxVec3 NxActor::getLocalPointVelocity(const NxVec3& localPoint) const
{
    return getPointVelocity(core_->globalPose() * localPoint);
}

// ---- forces ------------------------------------------------------------------------------------

void NxActor::addForce(const NxVec3& force, NxForceMode mode)
{
    Core& a = *core_;
    if (!a.simulated() || !force.isFinite())
        return;
    switch (mode) {
    case NX_FORCE:
        a.force += force;
        break;
    case NX_ACCELERATION:
        a.force += force * a.mass;
        break;
    case NX_IMPULSE:
        a.dv += force / a.mass;
        break;
    case NX_VELOCITY_CHANGE:
        a.dv += force;
        break;
    case NX_SMOOTH_IMPULSE:
        a.dvSmooth += force / a.mass;
        break;
    case NX_SMOOTH_VELOCITY_CHANGE:
        a.dvSmooth += force;
        break;
    }
    a.body->activate();
}

void NxActor::addTorque(const NxVec3& torque, NxForceMode mode)
{
    Core& a = *core_;
    if (!a.simulated() || !torque.isFinite())
        return;
    // The world tensor takes the place that mass has in addForce: it multiplies accelerations, and
    // its inverse multiplies impulses.
    NxMat33 inertia = getGlobalInertiaTensor();
    NxMat33 inverse;
    // Without an inverse, torque impulses have no effect, but the other modes still work.
    if (!inertia.getInverse(inverse))
        inverse.zero();
    switch (mode) {
    case NX_FORCE:
        a.torque += torque;
        break;
    case NX_ACCELERATION:
        a.torque += inertia * torque;
        break;
    case NX_IMPULSE:
        a.dw += inverse * torque;
        break;
    case NX_VELOCITY_CHANGE:
        a.dw += torque;
        break;
    case NX_SMOOTH_IMPULSE:
        a.dwSmooth += inverse * torque;
        break;
    case NX_SMOOTH_VELOCITY_CHANGE:
        a.dwSmooth += torque;
        break;
    }
    a.body->activate();
}

void NxActor::addLocalForce(const NxVec3& force, NxForceMode mode)
{
    // Only the rotation is applied, since a force is a direction and must not pick up the actor's
    // position.
    addForce(core_->globalPose().M * force, mode);
}

void NxActor::addLocalTorque(const NxVec3& torque, NxForceMode mode)
{
    addTorque(core_->globalPose().M * torque, mode);
}

void NxActor::addForceAtPos(const NxVec3& force, const NxVec3& pos, NxForceMode mode)
{
    if (!core_->simulated())
        return;
    addForce(force, mode);
    // The matching torque; for the velocity-change modes the lever acts like one on a unit mass.
    addTorque((pos - core_->comPose().t).cross(force), mode);
}

void NxActor::addForceAtLocalPos(const NxVec3& force, const NxVec3& pos, NxForceMode mode)
{
    addForceAtPos(force, core_->globalPose() * pos, mode);
}

void NxActor::addLocalForceAtPos(const NxVec3& force, const NxVec3& pos, NxForceMode mode)
{
    addForceAtPos(core_->globalPose().M * force, pos, mode);
}

void NxActor::addLocalForceAtLocalPos(const NxVec3& force, const NxVec3& pos, NxForceMode mode)
{
    NxMat34 p = core_->globalPose();
    addForceAtPos(p.M * force, p * pos, mode);
}

// ---- sleeping ----------------------------------------------------------------------------------

void NxActor::setSleepLinearVelocity(NxReal threshold)
{
    // Negative values are kept as they are; they select the scene default both in
    // applySleepThresholds and in the getter.
    core_->sleepLinear = threshold;
    core_->applySleepThresholds();
}

NxReal NxActor::getSleepLinearVelocity() const
{
    return core_->sleepLinear < 0 ? std::sqrt(core_->scene->parameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED))
                                  : core_->sleepLinear;
}

void NxActor::setSleepAngularVelocity(NxReal threshold)
{
    core_->sleepAngular = threshold;
    core_->applySleepThresholds();
}

NxReal NxActor::getSleepAngularVelocity() const
{
    return core_->sleepAngular < 0 ? std::sqrt(core_->scene->parameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED))
                                   : core_->sleepAngular;
}

// Bullet lets a body sleep once its "deactivation time" (time spent below the thresholds) passes
// gDeactivationTime, which the SDK sets to the default wake-up counter; a counter c is that much time
// left before sleeping.
void NxActor::wakeUp(NxReal wakeCounterValue)
{
    Core& a = *core_;
    if (!a.simulated())
        return;
    a.body->activate(true);
    // Set after activate, which resets the timer to 0. With gDeactivationTime at 0.4, a counter of
    // 0.1 starts the timer at 0.3, leaving 0.1 to go; counters above 0.4 are cut off at a timer of
    // 0.
    a.body->setDeactivationTime(std::max(NxReal(0), gDeactivationTime - wakeCounterValue));
}

void NxActor::putToSleep()
{
    Core& a = *core_;
    if (!a.simulated())
        return;
    // Stops the body first, so that no old speed is left to resume when something wakes it.
    a.body->setLinearVelocity(btVector3(0, 0, 0));
    a.body->setAngularVelocity(btVector3(0, 0, 0));
    a.body->setActivationState(ISLAND_SLEEPING);
}

bool NxActor::isSleeping() const
{
    const Core& a = *core_;
    return a.simulated() && a.body->getActivationState() == ISLAND_SLEEPING;
}

void NxActor::setSolverIterationCount(NxU32 iterations)
{
    // Zero is ignored and large values are capped, so 300 is stored as 255.
    if (iterations >= 1)
        core_->iterations = std::min<NxU32>(iterations, 255);
}

NxU32 NxActor::getSolverIterationCount() const
{
    return core_->iterations;
}

void NxActor::setCCDMotionThreshold(NxReal threshold)
{
    Core& a = *core_;
    a.ccdThreshold = std::max(NxReal(0), threshold);
    if (!a.body)
        return;
    // Bullet treats a threshold of 0 as continuous collision switched off.
    a.body->setCcdMotionThreshold(a.ccdThreshold);
    NxReal radius = a.ccdThreshold;
    for (NxShape::Core* s : a.children)
        if (s->type == NX_SHAPE_SPHERE || s->type == NX_SHAPE_CAPSULE)
            radius = std::min(radius, s->radius);
    // The swept sphere should fit inside the body, so it is limited by the smallest sphere or
    // capsule radius and then shrunk: a threshold of 0.5 with a capsule of radius 0.3 gives 0.24.
    a.body->setCcdSweptSphereRadius(radius * 0.8f);
}

NxReal NxActor::getCCDMotionThreshold() const
{
    return core_->ccdThreshold;
}

} // namespace nx
