// One step of a scene: fixed sub-steps of Bullet's world, with the runtime's own gravity, forces,
// damping, kinematic moves and velocity limits around each.
#include "RuntimeCore.h"

#include <algorithm>
#include <cmath>

namespace nx {

namespace {

// Interpolates along the shorter arc: q and -q are the same rotation, so a negative dot product
// flips b. Near-equal rotations use plain linear weights, because the sine of a tiny angle would
// make the division unreliable.
NxQuat slerp(NxQuat a, NxQuat b, NxReal t)
{
    NxReal d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0)
        b = NxQuat(-b.x, -b.y, -b.z, -b.w), d = -d;
    NxReal wa = 1 - t, wb = t;
    if (d < 0.9995f) {
        NxReal angle = std::acos(d), s = std::sin(angle);
        wa = std::sin((1 - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    NxQuat q(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb);
    q.normalize();
    return q;
}

// Velocity scale of our damping law over one sub-step (any damping >= 0 stays stable).
NxReal dampingFactor(NxReal damping, NxReal h)
{
    // Damping 2 over 0.01 s keeps 0.98 of the velocity. Damping 200 would give -1 and turn the
    // motion round, so the factor stops at 0.
    return std::max(NxReal(0), 1 - damping * h);
}

} // namespace

// Splits dt into sub-steps and runs them between a reset of the contact pairs and finishStep. With
// dt at zero or below there are no sub-steps, but finishStep still clears the forces.
void NxScene::Core::step(NxReal dt)
{
    NxU32 n = 0;
    NxReal h = maxTimestep;
    if (dt > 0) {
        if (method == NX_TIMESTEP_FIXED) {
            // With dt 0.045 and maxTimestep 0.02, the fixed method rounds 2.25 to 2 steps of 0.02,
            // while the variable one takes 3 steps of 0.015. The small subtraction below stops
            // rounding error from adding a step to an exact multiple.
            n = NxU32(std::lround(dt / maxTimestep));
        } else {
            n = NxU32(std::ceil(dt / maxTimestep - 1e-4f));
        }
        // Beyond maxIter, fixed steps cover less than dt, while variable steps grow longer than
        // maxTimestep. maxIter must be at least 1, as std::clamp needs ordered bounds.
        n = std::clamp<NxU32>(n, 1, maxIter);
        if (method == NX_TIMESTEP_VARIABLE)
            h = dt / NxReal(n);
    }
    lastSubsteps = n;
    substepCount = n;
    substepTime = h;
    // Cleared once per step, not per sub-step. wasTouching is left alone, since reportContacts
    // compares it with the new state.
    for (auto& [key, pair] : contactPairs) {
        pair.touching = false;
        pair.normalImpulse.zero();
        pair.frictionImpulse.zero();
        pair.points.clear();
    }
    for (auto& actor : actors) {
        NxActor::Core& a = actor->core();
        // The starting pose is kept for the whole step, as each sub-step interpolates from it
        // rather than from the pose reached so far.
        if (a.dynamic && a.kinematic() && a.hasTarget)
            a.moveFrom = a.globalPose();
    }
    for (NxU32 k = 0; k < n; ++k) {
        substepIndex = k;
        ++substepSerial;
        beforeSubstep();
        world->substep(h);
        afterSubstep();
    }
    finishStep();
}

void NxScene::Core::beforeSubstep()
{
    const NxReal h = substepTime;
    const NxU32 n = substepCount;
    const bool first = substepIndex == 0;
    for (auto& actor : actors) {
        NxActor::Core& a = actor->core();
        if (!a.dynamic)
            continue;
        btRigidBody& body = *a.body;
        if (a.kinematic()) {
            // Without a target the velocities left from an earlier move are zeroed, or contacts
            // would go on seeing a moving body.
            if (!a.hasTarget) {
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
                continue;
            }
            // With 4 sub-steps f is 0.25, 0.5, 0.75 and 1, so the last one lands on the target.
            NxReal f = NxReal(substepIndex + 1) / NxReal(n);
            NxQuat q = slerp(a.moveFrom.M.toQuat(), a.target.M.toQuat(), f);
            NxMat34 pose(NxMat33(q), a.moveFrom.t + (a.target.t - a.moveFrom.t) * f);
            btTransform next = toBt(pose * a.massLocal);
            const btTransform& prev = body.getWorldTransform();
            btVector3 w(0, 0, 0);
            btQuaternion dq = next.getRotation() * prev.getRotation().inverse();
            dq.normalize();
            btScalar angle = dq.getAngle();
            // Takes the shorter way round: a turn of 350 degrees becomes -10 about the same axis.
            // Below the tiny limit the axis is not well defined and the angular velocity stays
            // zero.
            if (angle > SIMD_PI)
                angle -= SIMD_2_PI;
            if (std::abs(angle) > 1e-7f)
                w = dq.getAxis() * (angle / h);
            // prev refers to the body's live transform, so the velocity must be worked out before
            // setWorldTransform overwrites it.
            body.setLinearVelocity((next.getOrigin() - prev.getOrigin()) / h);
            body.setAngularVelocity(w);
            body.setWorldTransform(next);
            body.setInterpolationWorldTransform(next);
            if (substepIndex + 1 == n)
                a.hasTarget = false;
            continue;
        }
        // The one-off changes dv and dw count only in the first sub-step, where they are applied.
        // A sleeping body with nothing pending is skipped and gets no gravity either.
        bool pending = !a.force.isZero() || !a.torque.isZero() || !a.dvSmooth.isZero() || !a.dwSmooth.isZero() ||
                       (first && (!a.dv.isZero() || !a.dw.isZero()));
        if (!body.isActive()) {
            if (!pending)
                continue;
            body.activate(true);
        }
        btVector3 v = body.getLinearVelocity(), w = body.getAngularVelocity();
        if (first) {
            v += toBt(a.dv);
            w += toBt(a.dw);
        }
        // The smooth change is shared out equally: 6 over 3 sub-steps adds 2 each time, before
        // damping.
        v += toBt(a.dvSmooth) / btScalar(n);
        w += toBt(a.dwSmooth) / btScalar(n);
        v *= dampingFactor(a.linearDamping, h);
        w *= dampingFactor(a.angularDamping, h);
        body.setLinearVelocity(v * body.getLinearFactor());
        body.setAngularVelocity(w * body.getAngularFactor());
        // Bullet's force total is rebuilt for each sub-step. The actor's own force and torque are
        // kept until finishStep, so they act through the whole step.
        body.clearForces();
        if (!(a.bodyFlags & NX_BF_DISABLE_GRAVITY))
            body.applyCentralForce(toBt(gravity * a.mass));
        body.applyCentralForce(toBt(a.force));
        body.applyTorque(toBt(a.torque));
    }
    world->getSolverInfo().m_restitutionVelocityThreshold = std::abs(parameter(NX_BOUNCE_THRESHOLD));
    if (fullRecollide)
        broadphase->m_deferedcollide = true;
}

// Caps the spin of awake simulated bodies and applies the axis factors again. A negative limit
// means no cap, and the division is reached only when the length is above a limit of at least
// zero.
void NxScene::Core::limitVelocities()
{
    for (auto& actor : actors) {
        NxActor::Core& a = actor->core();
        if (!a.simulated() || !a.body->isActive())
            continue;
        btRigidBody& body = *a.body;
        NxReal maxW = a.effectiveMaxAngularVelocity();
        btVector3 w = body.getAngularVelocity() * body.getAngularFactor();
        btScalar len = w.length();
        if (maxW >= 0 && len > maxW)
            w *= maxW / len;
        body.setAngularVelocity(w);
        body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    }
}

void NxScene::Core::afterSubstep()
{
    // The full recollide lasts for one sub-step: beforeSubstep switched it on, and both flags are
    // reset here.
    if (fullRecollide) {
        broadphase->m_deferedcollide = false;
        fullRecollide = false;
    }
    if (!heightFields.empty())
        keepAboveHeightFields();
    if (!joints.empty())
        projectJoints();
    // Shape objects are synced after the height field and joint corrections above, so that they
    // follow the corrected poses. Actors whose shapes are all children of the body have nothing to
    // sync.
    for (auto& actor : actors) {
        NxActor::Core& a = actor->core();
        if (!a.dynamic || a.children.size() == a.shapes.size())
            continue;
        if (a.body->isActive() || a.kinematic())
            a.syncShapeObjects();
    }
}

void NxScene::Core::finishStep()
{
    for (auto& actor : actors) {
        NxActor::Core& a = actor->core();
        a.force.zero(), a.torque.zero(), a.dv.zero(), a.dw.zero(), a.dvSmooth.zero(), a.dwSmooth.zero();
        if (a.dynamic)
            a.body->clearForces();
    }
    // Without a sub-step there are no new contacts, and reportContacts would divide by a zero step
    // time. The contact pairs, trigger sets and debug view are then not updated here.
    if (substepCount == 0)
        return;
    reportContacts();
    std::vector<std::tuple<NxShape::Core*, NxShape::Core*, NxTriggerFlag>> events;
    collectTriggers(events);
    if (triggerReport)
        for (auto& [trigger, other, status] : events)
            triggerReport->onTrigger(*trigger->self, *other->self, status);
    recordDebugView();
}

} // namespace nx
