/*
 * Checks body and actor descriptions and keeps an actor's Bullet objects in step with its shapes,
 * pose and flags. A dynamic actor owns one rigid body whose compound holds its Body-role shapes;
 * the remaining shapes, and those of a static actor, get collision objects of their own. Changes
 * to the shape list or actor flags go through removeFromWorld and then addToWorld, which build the
 * compound and the objects afresh. The body's transform is the centre-of-mass frame, so poses are
 * converted through massLocal on the way in and out. Body flags are applied in place, without a
 * rebuild.
 */
#include "RuntimeCore.h"

#include <algorithm>

namespace nx {

// ---- descriptions ------------------------------------------------------------------------------

bool NxBodyDesc::isValid() const
{
    // The negated comparison also rejects NaN, which fails every ordering test; infinity would
    // pass it, so mass needs the isfinite check as well.
    if (!(mass >= 0) || !std::isfinite(mass))
        return false;
    if (massSpaceInertia.x < 0 || massSpaceInertia.y < 0 || massSpaceInertia.z < 0)
        return false;
    if (!(linearDamping >= 0) || !(angularDamping >= 0))
        return false;
    if (!(wakeUpCounter >= 0))
        return false;
    if (solverIterationCount < 1)
        return false;
    return linearVelocity.isFinite() && angularVelocity.isFinite() && massLocalPose.t.isFinite();
}

// Walks from cheap checks to nested ones: the actor's own values, then each shape, then the body.
// An actor without shapes is refused, and so is a null entry in the list.
bool NxActorDesc::isValid() const
{
    if (!globalPose.t.isFinite() || !(density >= 0))
        return false;
    if (shapes.empty())
        return false;
    for (const NxShapeDesc* s : shapes)
        if (!s || !s->isValid())
            return false;
    if (body) {
        if (!body->isValid())
            return false;
        // A mass of 0 asks for the mass to come from the shapes, which needs a density: mass 0
        // with density 0 fails, mass 0 with density 10 passes.
        if (!(body->mass > 0) && !(density > 0))
            return false;
        // Shapes without volume are accepted on static actors only; createShape applies the same
        // rule to shapes added later.
        for (const NxShapeDesc* s : shapes)
            if (!shapeHasVolume(s->getType()))
                return false;
    }
    return true;
}

// ---- core --------------------------------------------------------------------------------------

NxMat34 NxActor::Core::globalPose() const
{
    if (!dynamic)
        return pose;
    // The body sits at pose * massLocal, so multiplying by the inverse gives the actor pose back.
    // With a centre of mass 0.5 above the actor origin and no rotation, a body at height 2 means
    // an actor at height 1.5.
    return toNx(body->getWorldTransform()) * massLocal.inverseRT();
}

// Gathers the groups of the compound's shapes and everything those groups may collide with. Shapes
// in groups 1 and 3 give groupBits 2 | 8 = 10. Group numbers must stay below 32 for the shift to
// be defined, and only shapes in children count, so addToWorld calls this after filling that list.
void NxActor::Core::recomputeMasks()
{
    groupBits = collideMask = 0;
    for (NxShape::Core* s : children) {
        groupBits |= 1u << s->group;
        collideMask |= scene->collideRow[s->group];
    }
}

// A negative value means the actor has no limit of its own and follows the scene parameter, looked
// up on each call so that a later change of the parameter takes effect.
NxReal NxActor::Core::effectiveMaxAngularVelocity() const
{
    return maxAngularVelocity < 0 ? scene->parameter(NX_MAX_ANGULAR_VELOCITY) : maxAngularVelocity;
}

void NxActor::Core::applySleepThresholds()
{
    if (!body)
        return;
    // The scene parameters hold squared speeds while Bullet wants plain ones, hence the root: a
    // parameter of 0.04 becomes a threshold of 0.2. A negative actor value selects the parameter.
    NxReal lin = sleepLinear < 0 ? std::sqrt(scene->parameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED)) : sleepLinear;
    NxReal ang = sleepAngular < 0 ? std::sqrt(scene->parameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED)) : sleepAngular;
    body->setSleepingThresholds(lin, ang);
}

void NxActor::Core::applyFreezeFactors()
{
    if (!body)
        return;
    // Yields 0 for a frozen axis and 1 for a free one, ready to be used as Bullet's per-axis
    // factor.
    auto free = [this](NxU32 flag) { return (bodyFlags & flag) ? btScalar(0) : btScalar(1); };
    btVector3 lin(free(NX_BF_FROZEN_POS_X), free(NX_BF_FROZEN_POS_Y), free(NX_BF_FROZEN_POS_Z));
    btVector3 ang(free(NX_BF_FROZEN_ROT_X), free(NX_BF_FROZEN_ROT_Y), free(NX_BF_FROZEN_ROT_Z));
    body->setLinearFactor(lin);
    body->setAngularFactor(ang);
    // The factors only scale later changes of velocity, so speed already present along a newly
    // frozen axis has to be removed here or the body would go on drifting.
    body->setLinearVelocity(body->getLinearVelocity() * lin);
    body->setAngularVelocity(body->getAngularVelocity() * ang);
}

// Kinematic bodies are Bullet kinematic objects of infinite mass; the real mass and inertia stay in
// the core, so switching back and forth (the board and the ragdoll do it every tick) is a few stores.
void NxActor::Core::applyKinematicState()
{
    if (!body)
        return;
    int flags = body->getCollisionFlags();
    if (kinematic()) {
        body->setMassProps(0, btVector3(0, 0, 0));
        // The flags are written after setMassProps because a zero mass makes Bullet mark the body
        // static, and that bit has to be cleared again for a kinematic body.
        body->setCollisionFlags((flags & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        // Forced, since the plain setter refuses to leave DISABLE_DEACTIVATION; the other branch
        // depends on this to make the body able to sleep again.
        body->forceActivationState(DISABLE_DEACTIVATION);
        // Loads still pending from the simulated phase are dropped, so they cannot act in one
        // burst when the body is switched back.
        force.zero(), torque.zero(), dv.zero(), dw.zero(), dvSmooth.zero(), dwSmooth.zero();
    } else {
        body->setCollisionFlags(flags &
                                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        // Restores the mass and inertia kept in the core, including values set while the body was
        // kinematic.
        body->setMassProps(mass, toBt(inertia));
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0);
        // A pending move belongs to the kinematic phase and must not be picked up after a later
        // switch back.
        hasTarget = false;
    }
    // Both branches changed the local inverse inertia; the world-space one is derived from it and
    // would otherwise be stale.
    body->updateInertiaTensor();
}

// Gives a shape a collision object of its own and adds it to the world. The object holds raw
// pointers to the shape's btShape and tag, so the shape core must neither move nor die while the
// object is in the world; removeFromWorld ends that period.
static void makeOwnObject(NxShape::Core& s, ObjectRole role)
{
    NxActor::Core& a = *s.actor;
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(s.btShape.get());
    obj->setWorldTransform(toBt(s.globalPose() * s.btOffset));
    s.tag = ObjectTag{role, &a, &s};
    obj->setUserPointer(&s.tag);
    int flags = 0;
    // Roles other than StaticShape still produce overlaps but do not push anything.
    if (role != ObjectRole::StaticShape)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (a.dynamic) {
        // Follows a moving actor: kept awake so its pairs are always checked.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        obj->setCollisionFlags(flags);
        obj->setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        obj->setCollisionFlags(flags);
        obj->setActivationState(ISLAND_SLEEPING);
    }
    if (role == ObjectRole::StaticShape && (a.actorFlags & NX_AF_DISABLE_RESPONSE))
        obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    a.scene->world->addCollisionObject(obj.get(), -1, -1);
    s.object = std::move(obj);
    if (role == ObjectRole::StaticShape && s.type == NX_SHAPE_HEIGHTFIELD)
        a.scene->heightFields.push_back(&s);
}

// Expects an actor that is out of the world, as removeFromWorld leaves it. Each shape is sorted by
// its role into the compound or into an object of its own, and childIndex records the position in
// the compound, or -1 outside it.
void NxActor::Core::addToWorld()
{
    children.clear();
    if (dynamic)
        compound = std::make_unique<btCompoundShape>(true, int(shapes.size()));
    for (auto& shape : shapes) {
        NxShape::Core& s = shape->core();
        s.childIndex = -1;
        ObjectRole role = s.role();
        if (role == ObjectRole::Body) {
            s.tag = ObjectTag{role, this, &s};
            s.childIndex = int(children.size());
            children.push_back(&s);
            // Children are placed relative to the centre of mass, because that is the body's
            // frame: a shape at local height 1 with the mass centre at 0.25 becomes a child at
            // 0.75.
            compound->addChildShape(toBt(massLocal.inverseRT() * s.localPose * s.btOffset), s.btShape.get());
        } else {
            makeOwnObject(s, role);
        }
    }
    recomputeMasks();
    if (dynamic) {
        body->setCollisionShape(compound.get());
        int flags = body->getCollisionFlags();
        if (actorFlags & NX_AF_DISABLE_RESPONSE)
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        else
            flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
        body->setCollisionFlags(flags);
        scene->world->addRigidBody(body.get(), -1, -1);
        // Bullet's addRigidBody hands a non-static body the world's gravity, so it is zeroed after
        // the add; done earlier, it would be overwritten.
        body->setGravity(btVector3(0, 0, 0));
        // Adding puts a massless body to sleep and resets nothing else we rely on.
        applyKinematicState();
    }
}

// Takes the actor's objects out of the world and frees them, leaving shapes and body alive. Safe
// to repeat, since missing objects are skipped.
void NxActor::Core::removeFromWorld()
{
    for (auto& shape : shapes) {
        NxShape::Core& s = shape->core();
        if (s.object) {
            scene->world->removeCollisionObject(s.object.get());
            s.object.reset();
            auto& fields = scene->heightFields;
            fields.erase(std::remove(fields.begin(), fields.end(), &s), fields.end());
        }
        s.childIndex = -1;
    }
    // The order matters: the body leaves the world while its shape still exists, then lets go of
    // the compound, and only then is the compound destroyed.
    if (body && body->isInWorld())
        scene->world->removeRigidBody(body.get());
    if (body)
        body->setCollisionShape(nullptr);
    compound.reset();
    children.clear();
}

// Recreates the collision setup after a flag change, carrying the velocities over. A simulated
// body comes out awake, because addToWorld ends in applyKinematicState.
void NxActor::Core::rebuild()
{
    btVector3 v(0, 0, 0), w(0, 0, 0);
    if (body)
        v = body->getLinearVelocity(), w = body->getAngularVelocity();
    removeFromWorld();
    addToWorld();
    if (body && simulated()) {
        body->setLinearVelocity(v);
        body->setAngularVelocity(w);
    }
}

// Moves the separate shape objects to the actor's current pose; compound children need nothing, as
// they follow the body. The bounding boxes are refreshed at once so that queries find the new
// place.
void NxActor::Core::syncShapeObjects()
{
    btCollisionWorld* world = scene->world.get();
    NxMat34 p = globalPose();
    for (auto& shape : shapes) {
        NxShape::Core& s = shape->core();
        if (!s.object)
            continue;
        s.object->setWorldTransform(toBt(p * s.localPose * s.btOffset));
        world->updateSingleAabb(s.object.get());
    }
}

// ---- NxActor: identity, shapes, pose, flags ----------------------------------------------------

NxActor::NxActor(std::unique_ptr<Core> core) : core_(std::move(core)) {}
NxActor::~NxActor() = default;

NxScene& NxActor::getScene() const
{
    return *core_->scene->self;
}
void NxActor::setName(const char* name)
{
    core_->name = name ? name : "";
}
const char* NxActor::getName() const
{
    return core_->name.empty() ? nullptr : core_->name.c_str();
}
void NxActor::setGroup(NxActorGroup group)
{
    core_->group = group;
}
NxActorGroup NxActor::getGroup() const
{
    return core_->group;
}
NxU32 NxActor::getNbShapes() const
{
    return NxU32(core_->shapeList.size());
}
// The array belongs to the actor and is only good until the next createShape or releaseShape,
// which may reallocate or shift it.
NxShape* const* NxActor::getShapes() const
{
    return core_->shapeList.data();
}

// Everything that can fail happens before the actor leaves the world, so a null result leaves it
// unchanged. The actor's mass, inertia and mass centre are not recomputed; call
// updateMassFromShapes for that.
NxShape* NxActor::createShape(const NxShapeDesc& desc)
{
    Core& a = *core_;
    if (!desc.isValid() || (a.dynamic && !shapeHasVolume(desc.getType()))) {
        NX_REPORT(NXE_INVALID_PARAMETER, "createShape: invalid shape description for actor <%s>", a.name.c_str());
        return nullptr;
    }
    std::unique_ptr<NxShape> shape = makeShape(&a, desc);
    if (!shape) {
        NX_REPORT(NXE_INVALID_PARAMETER, "createShape: the shape's geometry cannot be used");
        return nullptr;
    }
    shape->core().id = a.scene->nextShapeId++;
    NxShape* result = shape.get();
    a.removeFromWorld();
    a.shapes.push_back(std::move(shape));
    a.shapeList.push_back(result);
    a.addToWorld();
    return result;
}

// Ignores a shape of another actor. The scene forgets the shape while it is still alive, and
// shapes.erase comes last of the removals because it destroys the object that the reference names.
void NxActor::releaseShape(NxShape& shape)
{
    Core& a = *core_;
    auto it = std::find_if(a.shapes.begin(), a.shapes.end(), [&](const auto& s) { return s.get() == &shape; });
    if (it == a.shapes.end())
        return;
    a.scene->forgetShape(&shape.core());
    a.removeFromWorld();
    a.shapeList.erase(std::find(a.shapeList.begin(), a.shapeList.end(), &shape));
    a.shapes.erase(it);
    a.addToWorld();
}

// Teleports the actor. For a dynamic actor the pose is turned into a centre-of-mass transform and
// any pending kinematic target is discarded.
void NxActor::setGlobalPose(const NxMat34& pose)
{
    Core& a = *core_;
    if (!a.dynamic) {
        a.pose = pose;
    } else {
        a.body->setCenterOfMassTransform(toBt(pose * a.massLocal));
        // Bullet derives a kinematic body's velocity from the gap between these two transforms;
        // making them equal keeps a teleport from counting as a very fast move.
        a.body->setInterpolationWorldTransform(a.body->getWorldTransform());
        a.hasTarget = false;
        if (a.simulated())
            a.body->activate();
        a.scene->world->updateSingleAabb(a.body.get());
    }
    a.syncShapeObjects();
}

void NxActor::setGlobalPosition(const NxVec3& pos)
{
    NxMat34 p = getGlobalPose();
    p.t = pos;
    setGlobalPose(p);
}

void NxActor::setGlobalOrientation(const NxMat33& orientation)
{
    NxMat34 p = getGlobalPose();
    p.M = orientation;
    setGlobalPose(p);
}

void NxActor::setGlobalOrientationQuat(const NxQuat& orientation)
{
    NxQuat q = orientation;
    q.normalize();
    setGlobalOrientation(NxMat33(q));
}

NxMat34 NxActor::getGlobalPose() const
{
    return core_->globalPose();
}
NxVec3 NxActor::getGlobalPosition() const
{
    return core_->globalPose().t;
}
NxMat33 NxActor::getGlobalOrientation() const
{
    return core_->globalPose().M;
}
NxQuat NxActor::getGlobalOrientationQuat() const
{
    return core_->globalPose().M.toQuat();
}

// Only records the target, so getGlobalPose still returns the old pose right after the call. A
// second call replaces the first.
void NxActor::moveGlobalPose(const NxMat34& pose)
{
    Core& a = *core_;
    if (!a.dynamic || !a.kinematic()) {
        NX_REPORT(NXE_INVALID_OPERATION, "moveGlobalPose: actor <%s> is not kinematic", a.name.c_str());
        return;
    }
    a.target = pose;
    a.hasTarget = true;
}

void NxActor::moveGlobalPosition(const NxVec3& pos)
{
    // Starts from a pending target if there is one, so a position and an orientation set one after
    // the other combine instead of the second undoing the first.
    NxMat34 p = core_->hasTarget ? core_->target : getGlobalPose();
    p.t = pos;
    moveGlobalPose(p);
}

void NxActor::moveGlobalOrientation(const NxMat33& orientation)
{
    NxMat34 p = core_->hasTarget ? core_->target : getGlobalPose();
    p.M = orientation;
    moveGlobalPose(p);
}

void NxActor::moveGlobalOrientationQuat(const NxQuat& orientation)
{
    NxQuat q = orientation;
    q.normalize();
    moveGlobalOrientation(NxMat33(q));
}

bool NxActor::isDynamic() const
{
    return core_->dynamic;
}

// Returns early only if all the given bits are already set, so a combined value with some bits
// missing still takes effect.
void NxActor::raiseBodyFlag(NxBodyFlag flag)
{
    Core& a = *core_;
    if (!a.dynamic || (a.bodyFlags & flag) == NxU32(flag))
        return;
    a.bodyFlags |= flag;
    if (flag & NX_BF_KINEMATIC)
        a.applyKinematicState();
    if (flag & NX_BF_FROZEN)
        a.applyFreezeFactors();
}

void NxActor::clearBodyFlag(NxBodyFlag flag)
{
    Core& a = *core_;
    if (!a.dynamic || (a.bodyFlags & flag) == 0)
        return;
    a.bodyFlags &= ~NxU32(flag);
    if (flag & NX_BF_KINEMATIC)
        a.applyKinematicState();
    if (flag & NX_BF_FROZEN) {
        a.applyFreezeFactors();
        // A body that fell asleep while frozen would otherwise hang where it is after being
        // released.
        if (a.simulated())
            a.body->activate(true);
    }
}

bool NxActor::readBodyFlag(NxBodyFlag flag) const
{
    return (core_->bodyFlags & flag) != 0;
}

// Needs a rebuild because actor flags are read while the collision objects are set up; an
// unchanged flag returns early to spare that cost.
void NxActor::raiseActorFlag(NxActorFlag flag)
{
    if (core_->actorFlags & flag)
        return;
    core_->actorFlags |= flag;
    core_->rebuild();
}

void NxActor::clearActorFlag(NxActorFlag flag)
{
    if (!(core_->actorFlags & flag))
        return;
    core_->actorFlags &= ~NxU32(flag);
    core_->rebuild();
}

bool NxActor::readActorFlag(NxActorFlag flag) const
{
    return (core_->actorFlags & flag) != 0;
}

} // namespace nx
