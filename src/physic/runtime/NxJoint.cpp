// D6 joints over Bullet constraints: welds become fixed constraints, two limited swings a cone-twist
// constraint, everything else (single limited angles, springs and drives) a 6-DOF spring
// constraint. Projection is a correction of poses after each sub-step.
#include "RuntimeCore.h"

#include <algorithm>
#include <cmath>

namespace nx {

namespace {

// Expects a unit vector. The axis chosen is never close to parallel: if x and y are both at least
// 0.57 in size, z is at most about 0.59. What is left after removing the part along a is therefore
// at least 0.8 long and can be normalised.
NxVec3 perpendicular(const NxVec3& a)
{
    NxVec3 e = std::abs(a.x) < 0.57f ? NxVec3(1, 0, 0) : (std::abs(a.y) < 0.57f ? NxVec3(0, 1, 0) : NxVec3(0, 0, 1));
    NxVec3 n = e - a * a.dot(e);
    n.normalize();
    return n;
}

bool finiteVec(const NxVec3& v)
{
    return v.isFinite();
}

} // namespace

// ---- descriptions ------------------------------------------------------------------------------

void NxJointDesc::setToDefault()
{
    actor[0] = actor[1] = nullptr;
    localNormal[0] = localNormal[1] = NxVec3(1, 0, 0);
    localAxis[0] = localAxis[1] = NxVec3(0, 0, 1);
    localAnchor[0].zero();
    localAnchor[1].zero();
    maxForce = maxTorque = NX_MAX_REAL;
    name = nullptr;
    userData = nullptr;
    jointFlags = NX_JF_VISUALIZATION;
}

bool NxJointDesc::isValid() const
{
    // Also refuses two null actors, which would join the world to itself.
    if (actor[0] == actor[1])
        return false;
    // A null actor stands for the world, so at least one side must be a dynamic actor.
    if (!(actor[0] && actor[0]->isDynamic()) && !(actor[1] && actor[1]->isDynamic()))
        return false;
    for (int i = 0; i < 2; ++i) {
        if (!finiteVec(localAnchor[i]) || !finiteVec(localAxis[i]) || !finiteVec(localNormal[i]))
            return false;
        // Only the axis needs a length: localFrame() normalises it, but replaces a normal that is
        // zero or parallel to the axis.
        if (localAxis[i].magnitudeSquared() < 1e-12f)
            return false;
    }
    return maxForce > 0 && maxTorque > 0;
}

void NxJointDesc::setGlobalAnchor(const NxVec3& anchor)
{
    // The actors must be set first, because the point is stored relative to their present poses. A
    // side without an actor keeps world coordinates, which is how globalFrame() reads it.
    for (int i = 0; i < 2; ++i)
        localAnchor[i] = actor[i] ? actor[i]->getGlobalPose().multiplyByInverseRT(anchor) : anchor;
}

void NxJointDesc::setGlobalAxis(const NxVec3& axis)
{
    NxVec3 a = axis;
    // A zero axis leaves both sides as they were.
    if (a.normalize() == 0)
        return;
    // Both sides get the same world normal, so the two joint frames are aligned in the actors'
    // present poses and all joint angles are measured from there.
    NxVec3 n = perpendicular(a);
    for (int i = 0; i < 2; ++i) {
        NxMat33 r = actor[i] ? actor[i]->getGlobalOrientation() : NxMat33();
        localAxis[i] = r.multiplyByTranspose(a);
        localNormal[i] = r.multiplyByTranspose(n);
    }
}

bool NxD6JointDesc::isValid() const
{
    if (!NxJointDesc::isValid())
        return false;
    // Written as a negated range so that a NaN, which fails every comparison, is refused too.
    for (const NxJointLimitSoftDesc* l : {&swing1Limit, &swing2Limit})
        if (!(l->value >= 0 && l->value <= NxPi))
            return false;
    if (!(twistLimit.low.value >= -NxPi && twistLimit.high.value <= NxPi &&
          twistLimit.low.value <= twistLimit.high.value))
        return false;
    return linearLimit.value >= 0 && projectionDistance >= 0 && projectionAngle >= 0;
}

// ---- the joint's Bullet constraint ---------------------------------------------------------------

NxMat34 NxJoint::Core::localFrame(int side) const
{
    // The frame's x is the joint axis (twist), y is the normal with its part along x removed, and
    // z completes a right-handed set. The default axis (0,0,1) and normal (1,0,0) give z =
    // (0,1,0).
    NxVec3 x = desc.localAxis[side];
    x.normalize();
    NxVec3 y = desc.localNormal[side] - x * x.dot(desc.localNormal[side]);
    // The normal was zero or parallel to the axis, so any perpendicular direction will do.
    if (y.normalize() < 1e-6f)
        y = perpendicular(x);
    return NxMat34(NxMat33::fromColumns(x, y, x.cross(y)), desc.localAnchor[side]);
}

NxMat34 NxJoint::Core::globalFrame(int side) const
{
    const NxActor::Core* a = actors[side];
    return a ? a->globalPose() * localFrame(side) : localFrame(side);
}

void NxJoint::Core::detach()
{
    // The world holds a plain pointer to the constraint, so it has to be removed there before it
    // is destroyed.
    if (constraint)
        scene->world->removeConstraint(constraint.get());
    constraint.reset();
}

namespace {

// Locked axes pull their error back this far per step: Bullet's default (0.2) lets a limb
// hang centimetres off its joint under gravity, which the projection then fights every step.
constexpr btScalar kLockedErp = 0.8f;

// The motion of axis 0..5 in Bullet's order: x, y, z, then twist, swing 1, swing 2.
NxD6JointMotion axisMotion(const NxD6JointDesc& d, int axis)
{
    // The order has to match the axis numbers that build() passes to setAxis(), setSoftness() and
    // setDrive().
    const NxD6JointMotion motions[6] = {d.xMotion, d.yMotion, d.zMotion, d.twistMotion, d.swing1Motion, d.swing2Motion};
    return motions[axis];
}

void setAxis(btGeneric6DofSpring2Constraint& g, int axis, NxD6JointMotion motion, NxReal lo, NxReal hi)
{
    // Bullet holds an axis whose two limits are equal, so a limited axis with a range of zero
    // behaves as a locked one.
    if (motion == NX_D6JOINT_MOTION_LOCKED)
        g.setLimit(axis, 0, 0);
    else if (motion == NX_D6JOINT_MOTION_LIMITED)
        g.setLimit(axis, lo, hi);
    else
        g.setLimit(axis, 1, -1); // lower above upper: free
}

void setSoftness(btGeneric6DofSpring2Constraint& g, int axis, const NxJointLimitSoftDesc& l, NxReal h)
{
    g.setBounce(axis, std::clamp(l.restitution, NxReal(0), NxReal(1)));
    // Without a spring the limit keeps the error reduction it already has.
    if (l.spring > 0) {
        // A spring-damper at the limit, as error reduction and mixing over one sub-step.
        NxReal k = l.spring * h, d = std::max(l.damping, NxReal(0));
        // With spring 1000, damping 10 and h = 0.01, k is 10 and d is 10: half of the error is
        // corrected per step (ERP 0.5) with a mixing of 0.05. More damping lowers both values. The
        // small term keeps the divisor above zero.
        g.setParam(BT_CONSTRAINT_STOP_ERP, k / (k + d + 1e-6f), axis);
        g.setParam(BT_CONSTRAINT_STOP_CFM, 1 / (k + d + 1e-6f), axis);
    }
}

void setDrive(btGeneric6DofSpring2Constraint& g, int axis, const NxJointDriveDesc& d, NxReal target, NxReal velocity)
{
    // The drive type is a set of bits: an axis may have the spring, the motor, both or neither.
    if (d.driveType & NX_D6JOINT_DRIVE_POSITION) {
        g.enableSpring(axis, true);
        g.setStiffness(axis, d.spring);
        g.setDamping(axis, d.damping);
        g.setEquilibriumPoint(axis, target);
    }
    if (d.driveType & NX_D6JOINT_DRIVE_VELOCITY) {
        g.enableMotor(axis, true);
        g.setTargetVelocity(axis, velocity);
        // A force limit above 1e12 is passed on as 1e12.
        g.setMaxMotorForce(axis, std::min(d.forceLimit, NxReal(1e12f)));
    }
}

// Rotation angle of q about one axis of the joint frame (its twist about that axis).
NxReal angleAbout(const NxQuat& q, int axis)
{
    NxReal c = axis == 0 ? q.x : (axis == 1 ? q.y : q.z);
    // q and -q are the same rotation, so the doubled arctangent can lie anywhere from -2 pi to 2
    // pi and is folded back into -pi to pi. A turn of 270 degrees about x comes out as -90.
    NxReal a = 2 * std::atan2(c, q.w);
    return a > NxPi ? a - 2 * NxPi : (a < -NxPi ? a + 2 * NxPi : a);
}

} // namespace

// Makes the Bullet constraint anew from desc; the setters change desc and then call this. The new
// constraint starts enabled even if Bullet had disabled the previous one, but a joint whose broken
// flag is set stays without any.
void NxJoint::Core::build()
{
    detach();
    if (broken)
        return;
    btRigidBody* bodies[2];
    btTransform frames[2];
    for (int i = 0; i < 2; ++i) {
        NxActor::Core* a = actors[i];
        if (a && a->dynamic) {
            bodies[i] = a->body.get();
            // Bullet measures a body's frame from its centre of mass, the joint's frame is
            // relative to the actor; the inverse of massLocal converts between them.
            frames[i] = toBt(a->massLocal.inverseRT() * localFrame(i));
        } else {
            // Static actors and the world share Bullet's fixed body, whose frame is the world's.
            // The static actor's pose goes into the joint frame here, so it is only read again at
            // the next build.
            bodies[i] = &btTypedConstraint::getFixedBody();
            frames[i] = toBt((a ? a->pose : NxMat34()) * localFrame(i));
        }
    }
    const NxD6JointDesc& d = desc;
    auto locked = [](NxD6JointMotion m) { return m == NX_D6JOINT_MOTION_LOCKED; };
    auto limited = [](NxD6JointMotion m) { return m == NX_D6JOINT_MOTION_LIMITED; };
    const bool linearLocked = locked(d.xMotion) && locked(d.yMotion) && locked(d.zMotion);
    const bool angularLocked = locked(d.swing1Motion) && locked(d.swing2Motion) && locked(d.twistMotion);
    const bool driven = d.xDrive.driveType || d.yDrive.driveType || d.zDrive.driveType || d.swingDrive.driveType ||
                        d.twistDrive.driveType || (d.flags & NX_D6JOINT_SLERP_DRIVE);
    // The cone-twist constraint takes a single twist span for both directions: limits of -0.5 and
    // 0.5 fit it, -0.2 and 0.5 need the 6-DOF constraint.
    const bool symmetricTwist =
        locked(d.twistMotion) ||
        (limited(d.twistMotion) && std::abs(d.twistLimit.low.value + d.twistLimit.high.value) < 1e-4f);

    btTypedConstraint* c;
    // Tested first and without regard to drives, as a joint with no free or limited axis has
    // nothing to drive.
    if (linearLocked && angularLocked) {
        c = new btFixedConstraint(*bodies[0], *bodies[1], frames[0], frames[1]);
    } else if (linearLocked && limited(d.swing1Motion) && limited(d.swing2Motion) && symmetricTwist && !driven) {
        // Bullet's cone: its first span is about z (our swing 2), its second about y (our swing 1).
        auto* cone = new btConeTwistConstraint(*bodies[0], *bodies[1], frames[0], frames[1]);
        NxReal twist = locked(d.twistMotion) ? 0 : d.twistLimit.high.value;
        cone->setLimit(d.swing2Limit.value, d.swing1Limit.value, twist, 1.0f, 0.3f, 1.0f);
        for (int axis = 0; axis < 3; ++axis)
            cone->setParam(BT_CONSTRAINT_ERP, kLockedErp, axis);
        c = cone;
    } else {
        auto* g = new btGeneric6DofSpring2Constraint(*bodies[0], *bodies[1], frames[0], frames[1], RO_XYZ);
        // The one linear limit is applied to each limited axis separately, which bounds a box and
        // not a sphere: with 0.1 on x and y, the corner about 0.14 away can still be reached.
        const NxReal lin = d.linearLimit.value, h = scene->maxTimestep;
        setAxis(*g, 0, d.xMotion, -lin, lin);
        setAxis(*g, 1, d.yMotion, -lin, lin);
        setAxis(*g, 2, d.zMotion, -lin, lin);
        setAxis(*g, 3, d.twistMotion, d.twistLimit.low.value, d.twistLimit.high.value);
        setAxis(*g, 4, d.swing1Motion, -d.swing1Limit.value, d.swing1Limit.value);
        setAxis(*g, 5, d.swing2Motion, -d.swing2Limit.value, d.swing2Limit.value);
        // This has to come before setSoftness(), which replaces the value on an axis whose limit
        // has a spring.
        for (int axis = 0; axis < 6; ++axis)
            if (locked(axisMotion(d, axis)))
                g->setParam(BT_CONSTRAINT_STOP_ERP, kLockedErp, axis);
        for (int axis = 0; axis < 3; ++axis)
            setSoftness(*g, axis, d.linearLimit, h);
        // Bullet keeps one softness per axis for both ends, so the low limit's is used if it has a
        // spring, otherwise the high limit's.
        setSoftness(*g, 3, d.twistLimit.low.spring > 0 ? d.twistLimit.low : d.twistLimit.high, h);
        setSoftness(*g, 4, d.swing1Limit, h);
        setSoftness(*g, 5, d.swing2Limit, h);
        setDrive(*g, 0, d.xDrive, d.drivePosition.x, d.driveLinearVelocity.x);
        setDrive(*g, 1, d.yDrive, d.drivePosition.y, d.driveLinearVelocity.y);
        setDrive(*g, 2, d.zDrive, d.drivePosition.z, d.driveLinearVelocity.z);
        // With this flag the slerp drive takes the place of the twist and swing drives on all
        // three angular axes. The target orientation is split into one angle per axis.
        const bool slerp = d.flags & NX_D6JOINT_SLERP_DRIVE;
        setDrive(*g, 3, slerp ? d.slerpDrive : d.twistDrive, angleAbout(d.driveOrientation, 0),
                 d.driveAngularVelocity.x);
        setDrive(*g, 4, slerp ? d.slerpDrive : d.swingDrive, angleAbout(d.driveOrientation, 1),
                 d.driveAngularVelocity.y);
        setDrive(*g, 5, slerp ? d.slerpDrive : d.swingDrive, angleAbout(d.driveOrientation, 2),
                 d.driveAngularVelocity.z);
        c = g;
    }
    // Bullet compares the impulse of a step with one threshold, so the smaller of force and torque
    // decides and is multiplied by the step. A force of 500 and a torque of 200 with steps of 0.01
    // give a threshold of 2.
    if (d.maxForce < NX_MAX_REAL || d.maxTorque < NX_MAX_REAL)
        c->setBreakingImpulseThreshold(std::min(d.maxForce, d.maxTorque) * scene->maxTimestep);
    // The second argument switches off collision between the two linked bodies.
    scene->world->addConstraint(c, !(d.jointFlags & NX_JF_COLLISION_ENABLED));
    // From here the joint owns the constraint; the world only refers to it until detach().
    constraint.reset(c);
}

// Bullet keeps jointed bodies apart itself, but a joint to a static actor is made to Bullet's fixed
// body, so the static actor's own shapes are excluded here.
bool jointedWithoutCollision(const NxActor::Core* a, const NxActor::Core* b)
{
    // A joint between two actors is entered in the lists of both, so searching the shorter one is
    // enough.
    const NxActor::Core* fewer = a->joints.size() <= b->joints.size() ? a : b;
    const NxActor::Core* other = fewer == a ? b : a;
    for (const NxJoint::Core* j : fewer->joints)
        if ((j->actors[0] == other || j->actors[1] == other) && !j->broken &&
            !(j->desc.jointFlags & NX_JF_COLLISION_ENABLED))
            return true;
    return false;
}

// ---- projection --------------------------------------------------------------------------------

// Which body a projection moves: the one farther (in joints) from something that does not move
// (a static or kinematic actor, the world; for a free group, its heaviest body), so that chains and
// ragdolls are straightened from their root outwards in one pass.
static std::unordered_map<const NxActor::Core*, int> jointDepths(const std::vector<NxJoint::Core*>& joints)
{
    // Far above any real depth, yet adding 1 to it does not overflow an int.
    constexpr int kUnset = 1 << 30;
    std::unordered_map<const NxActor::Core*, int> depth;
    // Bodies that do not move are roots of depth 0; the simulated ones wait for relax().
    for (NxJoint::Core* j : joints)
        for (NxActor::Core* a : j->actors)
            if (a)
                depth[a] = a->simulated() ? kUnset : 0;
    auto of = [&](const NxActor::Core* a) { return a ? depth[a] : 0; };
    // Lowers each depth to one more than its neighbour's until nothing changes. For world - A - B,
    // A gets 1 and B gets 2. A body next to unset ones only stays unset, and the loop ends because
    // depths only fall.
    auto relax = [&]() {
        for (bool changed = true; changed;) {
            changed = false;
            for (NxJoint::Core* j : joints)
                for (int side = 0; side < 2; ++side) {
                    const NxActor::Core* a = j->actors[side];
                    if (a && a->simulated() && of(j->actors[1 - side]) + 1 < depth[a]) {
                        depth[a] = of(j->actors[1 - side]) + 1;
                        changed = true;
                    }
                }
        }
    };
    relax();
    // Bodies still unset belong to groups with no fixed root. Each round roots one group at its
    // heaviest body and spreads from it, so the loop ends. Equal masses are decided by the lower
    // id, which keeps the choice independent of the map's order.
    for (;;) {
        const NxActor::Core* heaviest = nullptr;
        for (auto& [a, d] : depth)
            if (d == kUnset &&
                (!heaviest || a->mass > heaviest->mass || (a->mass == heaviest->mass && a->id < heaviest->id)))
                heaviest = a;
        if (!heaviest)
            break;
        depth[heaviest] = 0;
        relax();
    }
    return depth;
}

void NxScene::Core::projectJoints()
{
    std::vector<NxJoint::Core*> active;
    for (auto& joint : joints) {
        NxJoint::Core& j = joint->core();
        // Joints that Bullet has disabled are left out, as are those without a constraint.
        if (!j.broken && j.constraint && j.constraint->isEnabled() && j.desc.projectionMode != NX_JPM_NONE)
            active.push_back(&j);
    }
    if (active.empty())
        return;
    auto depth = jointDepths(active);
    auto of = [&](const NxActor::Core* a) { return a ? depth[a] : 0; };
    // Joints nearest a root come first, so a body is put right before the joints further out are
    // measured against it. The stable sort keeps the scene's order among equals.
    std::stable_sort(active.begin(), active.end(), [&](NxJoint::Core* x, NxJoint::Core* y) {
        return std::min(of(x->actors[0]), of(x->actors[1])) < std::min(of(y->actors[0]), of(y->actors[1]));
    });
    for (NxJoint::Core* jp : active) {
        NxJoint::Core& j = *jp;
        const NxD6JointDesc& d = j.desc;
        NxActor::Core* a0 = j.actors[0];
        NxActor::Core* a1 = j.actors[1];
        const bool move0 = a0 && a0->simulated(), move1 = a1 && a1->simulated();
        if (!move0 && !move1)
            continue;
        int side;
        // If only one side is simulated, that one moves. Otherwise the deeper body does, and at
        // equal depth the lighter one, with side 1 taking a tie.
        if (move0 != move1)
            side = move1 ? 1 : 0;
        else if (of(a0) != of(a1))
            side = of(a1) > of(a0) ? 1 : 0;
        else
            side = a1->mass <= a0->mass ? 1 : 0;
        NxActor::Core* moving = side ? a1 : a0;
        const NxMat34 fixed = j.globalFrame(1 - side), own = j.globalFrame(side);
        // A position is only corrected if all three linear axes are locked; with a free or limited
        // one, a gap may be legitimate.
        const bool linear = d.xMotion == NX_D6JOINT_MOTION_LOCKED && d.yMotion == NX_D6JOINT_MOTION_LOCKED &&
                            d.zMotion == NX_D6JOINT_MOTION_LOCKED;
        // Turning needs the mode that covers angles as well as all three angular axes locked.
        const bool angular = d.projectionMode == NX_JPM_POINT_MINDIST && d.swing1Motion == NX_D6JOINT_MOTION_LOCKED &&
                             d.swing2Motion == NX_D6JOINT_MOTION_LOCKED && d.twistMotion == NX_D6JOINT_MOTION_LOCKED;
        NxMat34 target = own;
        bool change = false, turned = false;
        const NxReal gap = fixed.t.distance(own.t);
        // Beyond the tolerance the gap is closed completely: with a tolerance of 0.1, a gap of
        // 0.15 becomes 0, while one of 0.09 is left alone.
        if (linear && gap > d.projectionDistance) {
            target.t = fixed.t;
            change = true;
        }
        if (angular) {
            const btQuaternion from = toBt(own).getRotation(), to = toBt(fixed).getRotation();
            const NxReal angle = from.angleShortestPath(to);
            // With an angle of 0.5 and a tolerance of 0.1, the slerp fraction is 0.8: the body
            // turns by 0.4 and 0.1 remains. The angle exceeds a tolerance that is not negative, so
            // the division is by more than zero.
            if (angle > d.projectionAngle) {
                // Turned back to the tolerance only: turned fully, a body lying on the ground
                // is turned into it every step and its contacts push it out again.
                target.M = toNx(btMatrix3x3(from.slerp(to, 1 - d.projectionAngle / angle)));
                change = true;
                turned = true;
            }
        }
        if (!change)
            continue;
        // The joint frame is the actor's pose times the local frame, so the inverse of the local
        // frame leads back to the pose. Bullet then wants the centre of mass, hence massLocal
        // below.
        NxMat34 pose = target * j.localFrame(side).inverseRT();
        moving->body->setCenterOfMassTransform(toBt(pose * moving->massLocal));
        moving->body->setInterpolationWorldTransform(moving->body->getWorldTransform());
        if (linear && gap > d.projectionDistance) {
            // The velocity that opened the joint goes too; kept, it opens it again next step and
            // a figure lying on the ground never comes to rest.
            const NxActor::Core* anchor = side ? a0 : a1;
            const btVector3 anchorVelocity =
                anchor && anchor->body
                    ? anchor->body->getVelocityInLocalPoint(toBt(fixed.t) - anchor->body->getCenterOfMassPosition())
                    : btVector3(0, 0, 0);
            // Unit direction from the moving body's anchor to the fixed one. The gap is not zero
            // here, as it exceeds the tolerance.
            const btVector3 n = toBt((fixed.t - own.t) * (1 / gap));
            const btVector3 v = moving->body->getLinearVelocity();
            const btScalar apart = (v - anchorVelocity).dot(n);
            // Only separating motion is removed. With n = (1,0,0), a resting anchor and v =
            // (-2,1,0), apart is -2 and the velocity becomes (0,1,0); sideways and closing motion
            // stay.
            if (apart < 0)
                moving->body->setLinearVelocity(v - n * apart);
        }
        if (turned) {
            // Every turn is locked here: the two bodies turn alike.
            const NxActor::Core* anchor = side ? a0 : a1;
            moving->body->setAngularVelocity(anchor && anchor->body ? anchor->body->getAngularVelocity()
                                                                    : btVector3(0, 0, 0));
        }
    }
}

// ---- NxJoint -----------------------------------------------------------------------------------

NxJoint::NxJoint(std::unique_ptr<Core> core) : core_(std::move(core)) {}
NxJoint::~NxJoint() = default;
NxJointType NxJoint::getType() const
{
    return NX_JOINT_D6;
}
NxD6Joint* NxJoint::isD6Joint()
{
    // createJoint() makes nothing but NxD6Joint objects, which is what this cast relies on.
    return static_cast<NxD6Joint*>(this);
}
NxScene& NxJoint::getScene() const
{
    return *core_->scene->self;
}

void NxJoint::getActors(NxActor** actor0, NxActor** actor1) const
{
    // Either pointer may be null if the caller does not want that actor. A null result means the
    // world, or an actor that has left.
    if (actor0)
        *actor0 = core_->actors[0] ? core_->actors[0]->self : nullptr;
    if (actor1)
        *actor1 = core_->actors[1] ? core_->actors[1]->self : nullptr;
}

void NxJoint::setName(const char* name)
{
    core_->name = name ? name : "";
}
const char* NxJoint::getName() const
{
    // An unnamed joint returns null and not an empty string. The pointer holds only until the name
    // changes.
    return core_->name.empty() ? nullptr : core_->name.c_str();
}
NxVec3 NxJoint::getGlobalAnchor() const
{
    // Seen from side 0; when the joint is pulled apart, side 1's anchor lies elsewhere.
    return core_->globalFrame(0).t;
}
NxVec3 NxJoint::getGlobalAxis() const
{
    return core_->globalFrame(0).M.getColumn(0);
}

void NxJoint::setGlobalAnchor(const NxVec3& anchor)
{
    // Both anchors are recomputed from the actors' present poses, so an existing gap between them
    // is taken as the new rest position.
    core_->desc.setGlobalAnchor(anchor);
    core_->build();
}

void NxJoint::setGlobalAxis(const NxVec3& axis)
{
    core_->desc.setGlobalAxis(axis);
    core_->build();
}

NxJointState NxJoint::getState() const
{
    // Broken either because an actor left (detachJoints) or because Bullet disabled the constraint
    // when its impulse passed the threshold.
    if (core_->broken || (core_->constraint && !core_->constraint->isEnabled()))
        return NX_JS_BROKEN;
    return NX_JS_SIMULATING;
}

void NxJoint::setBreakable(NxReal maxForce, NxReal maxTorque)
{
    core_->desc.maxForce = maxForce;
    core_->desc.maxTorque = maxTorque;
    core_->build();
}

void NxD6Joint::loadFromDesc(const NxD6JointDesc& desc)
{
    // The actors' joint lists and core().actors are tied to the original pair, so the actors in
    // the caller's description are ignored.
    NxActor* actors[2] = {core().desc.actor[0], core().desc.actor[1]};
    core().desc = desc;
    // The actors stay those the joint was made with.
    core().desc.actor[0] = actors[0];
    core().desc.actor[1] = actors[1];
    core().build();
}

void NxD6Joint::saveToDesc(NxD6JointDesc& desc) const
{
    desc = core().desc;
}

void NxD6Joint::setDrivePosition(const NxVec3& position)
{
    // Drive targets are only read in build(), so each change replaces the whole constraint,
    // including the impulses Bullet had accumulated in it.
    core().desc.drivePosition = position;
    core().build();
}

void NxD6Joint::setDriveOrientation(const NxQuat& orientation)
{
    core().desc.driveOrientation = orientation;
    core().build();
}

void NxD6Joint::setDriveLinearVelocity(const NxVec3& velocity)
{
    core().desc.driveLinearVelocity = velocity;
    core().build();
}

void NxD6Joint::setDriveAngularVelocity(const NxVec3& velocity)
{
    core().desc.driveAngularVelocity = velocity;
    core().build();
}

// ---- scene -------------------------------------------------------------------------------------

NxJoint* NxScene::createJoint(const NxJointDesc& desc)
{
    Core& c = *core_;
    // The type is checked before the cast to the D6 description below.
    if (desc.getType() != NX_JOINT_D6 || !desc.isValid()) {
        NX_REPORT(NXE_INVALID_PARAMETER, "createJoint: joint <%s> refused: invalid description",
                  desc.name ? desc.name : "");
        return nullptr;
    }
    const auto& d6 = static_cast<const NxD6JointDesc&>(desc);
    for (NxActor* a : d6.actor)
        if (a && &a->getScene() != this) {
            NX_REPORT(NXE_INVALID_PARAMETER, "createJoint: an actor of another scene");
            return nullptr;
        }
    auto core = std::make_unique<NxJoint::Core>();
    // The core stays at the same address when its owner is moved, so this reference and the
    // pointers in the actors' lists remain valid.
    NxJoint::Core& j = *core;
    j.scene = &c;
    j.desc = d6;
    if (desc.name)
        j.name = desc.name;
    for (int i = 0; i < 2; ++i)
        j.actors[i] = d6.actor[i] ? &d6.actor[i]->core() : nullptr;
    auto joint = std::make_unique<NxD6Joint>(std::move(core));
    j.self = joint.get();
    joint->userData = desc.userData;
    for (NxActor::Core* a : j.actors)
        if (a)
            a->joints.push_back(&j);
    j.build();
    NxJoint* result = joint.get();
    // joints owns the object; jointList holds the same joints as plain pointers for getJoints().
    // The two must change together.
    c.joints.push_back(std::move(joint));
    c.jointList.push_back(result);
    return result;
}

void NxScene::releaseJoint(NxJoint& joint)
{
    Core& c = *core_;
    // A joint that does not belong to this scene is ignored.
    auto it = std::find_if(c.joints.begin(), c.joints.end(), [&](const auto& j) { return j.get() == &joint; });
    if (it == c.joints.end())
        return;
    NxJoint::Core& j = joint.core();
    // The constraint and the actors' pointers to this core must go before the last erase, which
    // destroys the joint and leaves the caller's reference dangling.
    j.detach();
    for (NxActor::Core* a : j.actors)
        if (a)
            a->joints.erase(std::remove(a->joints.begin(), a->joints.end(), &j), a->joints.end());
    c.jointList.erase(std::find(c.jointList.begin(), c.jointList.end(), &joint));
    c.joints.erase(it);
}

NxU32 NxScene::getNbJoints() const
{
    return NxU32(core_->jointList.size());
}
NxJoint** NxScene::getJoints()
{
    // The array is the scene's own and is valid until a joint is created or released.
    return core_->jointList.data();
}

// An actor leaves: its joints stop acting and forget it (the joint objects stay until released).
void detachJoints(NxActor::Core& actor)
{
    for (NxJoint::Core* j : actor.joints) {
        j->detach();
        // Without this flag a later build() would take the missing actor for the world and pin the
        // other body to it.
        j->broken = true;
        for (int i = 0; i < 2; ++i) {
            if (j->actors[i] == &actor) {
                j->actors[i] = nullptr;
                // The description must forget the actor as well, since setGlobalAnchor() and
                // setGlobalAxis() read poses through it.
                j->desc.actor[i] = nullptr;
            } else if (NxActor::Core* other = j->actors[i]) {
                other->joints.erase(std::remove(other->joints.begin(), other->joints.end(), j), other->joints.end());
            }
        }
    }
    actor.joints.clear();
}

} // namespace nx
