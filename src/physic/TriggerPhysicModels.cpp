/*
 * Builds trigger actors from spheres and a capsule and turns their events into posted messages or
 * a call on the owner's state. A derived Init fills its shape descriptors and hands them to
 * buildActor, which creates the actor and places its shapes from placement_. SetPose stores that
 * placement whether or not an actor exists, so it can come before or after Init. When an event
 * arrives, the alien and base camp models post a message, while the bonus passes it to the current
 * state of its entity.
 */
#include "physic/TriggerPhysicModels.h"

#include "entity/AbstractEntity.h"
#include "physic/PhysicGroups.h"
#include "physic/PhysicMath.h"
#include "physic/PhysicMessages.h"
#include "physic/runtime/NxPhysics.h"

using namespace nx;

namespace {

// NX_TRIGGER_ENABLE joins the enter, stay and leave flags, so an object inside such a shape is
// still reported after its entry.
constexpr NxU32 kEnterStayLeave = NX_TRIGGER_ENABLE | NX_SF_VISUALIZATION;

void prepareSphere(NxSphereShapeDesc& desc, const char* name, NxU32 flags, float radius)
{
    // The reset comes first because it would wipe the fields set below.
    desc.setToDefault();
    desc.userData = nullptr;
    desc.name = name;
    desc.shapeFlags = flags;
    desc.radius = radius;
}

} // namespace

// ---- shared volume ----

void TriggerVolumeModel::buildActor(const char* name, std::initializer_list<NxShapeDesc*> shapes, int type)
{
    // The order of the list becomes the shape index that placeShapes relies on.
    NxActorDesc desc;
    for (NxShapeDesc* shape : shapes)
        desc.shapes.push_back(shape);
    actor_ = CreateActor(desc, 0, type);
    if (!actor_)
        return;
    actor_->setName(name);
    // Picks up a placement that SetPose stored before the actor existed.
    placeShapes();
    actor_->setGroup(ACTOR_GROUP_TRIGGER);
}

void TriggerVolumeModel::placeShapes()
{
    actor_->getShapes()[0]->setLocalPose(glMatrixToNxMat34(placement_));
}

void TriggerVolumeModel::SetPose(const Matrix4& placement)
{
    placement_ = placement;
    // The placement lives in the shapes' local poses (the actor stays at the identity), so a move
    // replaces them; moving the actor instead would add the old placement to the new one.
    if (actor_)
        placeShapes();
}

void TriggerVolumeModel::Destroy()
{
    // placement_ survives, so a later Init puts the new actor in the same place. With actor_ null,
    // SetPose goes back to storing alone.
    ReleaseActor(actor_);
    actor_ = nullptr;
}

// ---- alien ----

AlienTriggerPhysicModel::AlienTriggerPhysicModel(AbstractEntity* owner, float value)
    : TriggerVolumeModel(owner, "bump"), value_(value)
{
    // A unit sphere without trigger flags; Init replaces it before the actor is built.
    prepareSphere(sphere_, nullptr, NX_SF_VISUALIZATION, 1.0f);
}

void AlienTriggerPhysicModel::Init()
{
    prepareSphere(sphere_, "alientrigger", kEnterStayLeave, 10.0f);
    buildActor("alientrigger", {&sphere_}, PHYSIC_OBJECT_TRIGGER);
}

void AlienTriggerPhysicModel::OnTrigger(const PhysicTriggerInfo&)
{
    // Without an entity the message carries a default point.
    const Point3D position = getEntity() ? getEntity()->getPosition() : Point3D();
    postPhysicMessage(new MsgFR_AlienTriggered(position));
}

// ---- base camp ----

float BasisTriggerPhysicModel::radiusOf(int variant)
{
    // Variants outside 1 to 3 share the default, so 0 and 7 both get 20.
    switch (variant) {
    case 1:
        return 30.0f;
    case 2:
        return 40.0f;
    case 3:
        return 50.0f;
    default:
        return 20.0f;
    }
}

BasisTriggerPhysicModel::BasisTriggerPhysicModel(AbstractEntity* owner, int variant)
    : TriggerVolumeModel(owner, "basis"), variant_(variant)
{
    prepareSphere(sphere_, nullptr, NX_SF_VISUALIZATION, 1.0f);
}

void BasisTriggerPhysicModel::Init()
{
    // With the enter flag alone, a board that stays inside or leaves raises no further event.
    prepareSphere(sphere_, "basistrigger", NX_TRIGGER_ON_ENTER, radiusOf(variant_));
    buildActor("basistrigger", {&sphere_}, PHYSIC_OBJECT_TRIGGER);
    if (actor_)
        actor_->getShapes()[0]->setFlag(NX_TRIGGER_ON_ENTER, true);
}

void BasisTriggerPhysicModel::OnTrigger(const PhysicTriggerInfo& info)
{
    if (!info.other || info.other->type != PHYSIC_OBJECT_BOARD)
        return;
    const Point3D position = getEntity() ? getEntity()->getPosition() : Point3D();
    postPhysicMessage(new MsgFR_BasisTriggered(position, variant_));
}

// ---- bonus ----

BonusPhysicModel::BonusPhysicModel(AbstractEntity* owner, int value) : TriggerVolumeModel(owner, "bump"), value_(value)
{
    prepareSphere(sphere_, nullptr, NX_SF_VISUALIZATION, 1.0f);
}

void BonusPhysicModel::Init()
{
    prepareSphere(sphere_, "bonusbump", kEnterStayLeave, 1.0f);
    buildActor("bonus", {&sphere_}, PHYSIC_OBJECT_TRIGGER);
}

void BonusPhysicModel::OnTrigger(const PhysicTriggerInfo& info)
{
    // The state needs the other entity as an argument and this one to be found at all, so an event
    // lacking either is dropped.
    if (!info.other || !info.other->entity || !getEntity())
        return;
    if (EntityState* state = getEntity()->getCurrentState())
        state->trigger(info.other->entity, &info, triggerTag_);
}

// ---- drop-point target ----

SDPTargetTriggerPhysicModel::SDPTargetTriggerPhysicModel(AbstractEntity* owner, int value)
    : TriggerVolumeModel(owner, "bump"), value_(value)
{
    prepareSphere(sphere_, nullptr, NX_SF_VISUALIZATION, 1.0f);
    prepareSphere(top_, nullptr, NX_SF_VISUALIZATION, 1.0f);
    capsule_.setToDefault();
}

void SDPTargetTriggerPhysicModel::Init()
{
    prepareSphere(sphere_, "sdptrigger", kEnterStayLeave, 10.0f);
    capsule_.setToDefault();
    capsule_.userData = nullptr;
    capsule_.name = "sdptrigger";
    capsule_.shapeFlags = kEnterStayLeave;
    capsule_.radius = 5.0f;
    capsule_.height = 30.0f;
    prepareSphere(top_, "sdptrigger", kEnterStayLeave, 10.0f);
    // placeShapes addresses these by position: 0 is the lower sphere, 1 the capsule, 2 the top
    // sphere.
    buildActor("sdptrigger", {&sphere_, &capsule_, &top_}, PHYSIC_OBJECT_DROP_TARGET);
}

void SDPTargetTriggerPhysicModel::placeShapes()
{
    TriggerVolumeModel::placeShapes();
    // Elements 12 to 14 are the translation of a column-major matrix. For a translation of (5, 2,
    // 0) the capsule is centred at (5, 17, 0) and the top sphere at (5, 32, 0); the capsule's
    // height of 30 puts its end centres on the two sphere centres. The offsets are added without
    // the placement's rotation.
    const NxVec3 base(placement_.m[12], placement_.m[13], placement_.m[14]);
    actor_->getShapes()[1]->setLocalPose(NxMat34(base + NxVec3(0, 15, 0)));
    actor_->getShapes()[2]->setLocalPose(NxMat34(base + NxVec3(0, 30, 0)));
}
