/*
 * Turns shape descriptions into runtime shapes backed by Bullet, and keeps both sides in step when
 * a shape is changed later. makeShape copies the description into a Core, builds the Bullet shape
 * from it and wraps the Core in the class of its kind. Setters that move or resize a shape write
 * the Core first, then go through refreshShape or replaceBtShape, so Bullet's transforms, bounds
 * and contacts follow. A flag change that alters the shape's role makes the actor rebuild its
 * Bullet objects instead.
 */
#include "RuntimeCore.h"

#include <algorithm>

namespace nx {

// ---- descriptions ------------------------------------------------------------------------------

void NxShapeDesc::setToDefault()
{
    localPose.id();
    shapeFlags = NX_SF_VISUALIZATION;
    group = 0;
    materialIndex = 0;
    density = 1;
    mass = -1;
    skinWidth = -1;
    userData = nullptr;
    name = nullptr;
}

bool NxShapeDesc::isValid() const
{
    // The group indexes the scene's 32-entry collision table and names one bit of a 32-bit mask,
    // so 31 is the highest. A NaN density fails the comparison too.
    return group < 32 && density >= 0 && localPose.t.isFinite();
}

bool NxSphereShapeDesc::isValid() const
{
    return NxShapeDesc::isValid() && radius > 0 && std::isfinite(radius);
}

bool NxBoxShapeDesc::isValid() const
{
    // A zero half extent is accepted, giving a flat box; boxMargin then yields a margin of 0.
    return NxShapeDesc::isValid() && dimensions.x >= 0 && dimensions.y >= 0 && dimensions.z >= 0 &&
           dimensions.isFinite();
}

bool NxCapsuleShapeDesc::isValid() const
{
    // Height 0 is allowed: Bullet measures it between the centres of the two end caps, so the
    // capsule becomes a sphere.
    return NxShapeDesc::isValid() && radius > 0 && height >= 0 && std::isfinite(radius) && std::isfinite(height);
}

bool NxPlaneShapeDesc::isValid() const
{
    // The normal need not have unit length, only a direction, because makeBtShape normalises a
    // copy of it.
    return NxShapeDesc::isValid() && normal.isFinite() && normal.magnitudeSquared() > 0 && std::isfinite(d);
}

bool NxConvexShapeDesc::isValid() const
{
    return NxShapeDesc::isValid() && meshData != nullptr;
}
bool NxTriangleMeshShapeDesc::isValid() const
{
    return NxShapeDesc::isValid() && meshData != nullptr;
}

bool NxHeightFieldShapeDesc::isValid() const
{
    // The height scale need only be finite, while the grid spacings must be positive.
    return NxShapeDesc::isValid() && heightField != nullptr && rowScale > 0 && columnScale > 0 &&
           std::isfinite(heightScale);
}

bool shapeHasVolume(NxShapeType type)
{
    return type == NX_SHAPE_SPHERE || type == NX_SHAPE_BOX || type == NX_SHAPE_CAPSULE || type == NX_SHAPE_CONVEX;
}

// ---- Bullet shapes -----------------------------------------------------------------------------

namespace {

// Bullet keeps boxes exact by rounding their corners with the margin, which must stay well below the
// smallest half extent (the board's box is 1 cm, in some layouts 1 mm, thick).
btScalar boxMargin(const NxVec3& half)
{
    btScalar smallest = std::min(half.x, std::min(half.y, half.z));
    // For half extents (0.5, 0.5, 0.005) a quarter of the smallest is 0.00125, which is used; from
    // a smallest half extent of 0.04 upwards the cap of 0.01 applies.
    return std::min(btScalar(0.01), btScalar(0.25) * smallest);
}

btBoxShape* makeBox(const NxVec3& half)
{
    auto* box = new btBoxShape(toBt(half));
    // Bullet's setMargin adjusts the inner box to the new margin, so the outer size stays at the
    // given half extents.
    box->setMargin(boxMargin(half));
    return box;
}

} // namespace

// Defined with the meshes and height fields; null when the geometry cannot be used.
btCollisionShape* makeConvexBtShape(NxShape::Core& shape);
btCollisionShape* makeMeshBtShape(NxShape::Core& shape);
btCollisionShape* makeHeightFieldBtShape(NxShape::Core& shape);

// Reads only the geometry fields of the Core, which must be filled in before. The caller owns the
// result; null means no shape could be built.
static btCollisionShape* makeBtShape(NxShape::Core& s)
{
    switch (s.type) {
    case NX_SHAPE_SPHERE:
        return new btSphereShape(s.radius);
    case NX_SHAPE_BOX:
        return makeBox(s.dims);
    case NX_SHAPE_CAPSULE:
        return new btCapsuleShape(s.radius, s.height);
    case NX_SHAPE_PLANE: {
        NxVec3 n = s.planeNormal;
        // Only this copy is normalised and the distance is passed on unscaled: normal (0, 2, 0)
        // with d = 3 gives Bullet the plane y = 3.
        n.normalize();
        return new btStaticPlaneShape(toBt(n), s.planeD);
    }
    case NX_SHAPE_CONVEX:
        return makeConvexBtShape(s);
    case NX_SHAPE_MESH:
        return makeMeshBtShape(s);
    case NX_SHAPE_HEIGHTFIELD:
        return makeHeightFieldBtShape(s);
    }
    return nullptr;
}

// The casts below trust getType(), so a description must really be of the class it reports.
// Validity is not checked here, and neither an id nor a place in the actor's lists is assigned;
// both are up to the caller. Returns null when no Bullet shape can be made.
std::unique_ptr<NxShape> makeShape(NxActor::Core* actor, const NxShapeDesc& desc)
{
    auto core = std::make_unique<NxShape::Core>();
    NxShape::Core& s = *core;
    s.actor = actor;
    s.type = desc.getType();
    s.localPose = desc.localPose;
    s.flags = desc.shapeFlags;
    s.group = desc.group;
    s.material = desc.materialIndex;
    s.density = desc.density;
    s.mass = desc.mass;
    if (desc.name)
        s.name = desc.name;
    switch (s.type) {
    case NX_SHAPE_SPHERE:
        s.radius = static_cast<const NxSphereShapeDesc&>(desc).radius;
        break;
    case NX_SHAPE_BOX:
        s.dims = static_cast<const NxBoxShapeDesc&>(desc).dimensions;
        break;
    case NX_SHAPE_CAPSULE: {
        const auto& d = static_cast<const NxCapsuleShapeDesc&>(desc);
        s.radius = d.radius;
        s.height = d.height;
        break;
    }
    case NX_SHAPE_PLANE: {
        const auto& d = static_cast<const NxPlaneShapeDesc&>(desc);
        s.planeNormal = d.normal;
        s.planeD = d.d;
        break;
    }
    case NX_SHAPE_CONVEX:
        s.convex = static_cast<const NxConvexShapeDesc&>(desc).meshData;
        break;
    case NX_SHAPE_MESH:
        s.mesh = static_cast<const NxTriangleMeshShapeDesc&>(desc).meshData;
        break;
    case NX_SHAPE_HEIGHTFIELD: {
        const auto& d = static_cast<const NxHeightFieldShapeDesc&>(desc);
        s.heightField = d.heightField;
        s.heightScale = d.heightScale;
        s.rowScale = d.rowScale;
        s.columnScale = d.columnScale;
        s.holeMaterial = d.holeMaterial;
        s.materialHighBits = d.materialIndexHighBits;
        break;
    }
    }
    // Must follow the switch above, which fills in the geometry. On failure the Core dies without
    // a btShape, and its destructor then leaves the reference counts alone, since none were taken
    // yet.
    s.btShape.reset(makeBtShape(s));
    if (!s.btShape)
        return nullptr;
    // The Core lives on the heap and only its owning pointer is moved below, so this address stays
    // valid for the shape's whole life.
    s.btShape->setUserPointer(&s);
    if (s.convex)
        ++s.convex->core().references;
    if (s.mesh)
        ++s.mesh->core().references;
    if (s.heightField)
        ++s.heightField->core().references;

    // The wrapper class must match the type, because isSphere() and its siblings downcast on the
    // type alone.
    std::unique_ptr<NxShape> shape;
    switch (s.type) {
    case NX_SHAPE_SPHERE:
        shape = std::make_unique<NxSphereShape>(std::move(core));
        break;
    case NX_SHAPE_BOX:
        shape = std::make_unique<NxBoxShape>(std::move(core));
        break;
    case NX_SHAPE_CAPSULE:
        shape = std::make_unique<NxCapsuleShape>(std::move(core));
        break;
    case NX_SHAPE_PLANE:
        shape = std::make_unique<NxPlaneShape>(std::move(core));
        break;
    case NX_SHAPE_CONVEX:
        shape = std::make_unique<NxConvexShape>(std::move(core));
        break;
    case NX_SHAPE_MESH:
        shape = std::make_unique<NxTriangleMeshShape>(std::move(core));
        break;
    case NX_SHAPE_HEIGHTFIELD:
        shape = std::make_unique<NxHeightFieldShape>(std::move(core));
        break;
    }
    shape->core().self = shape.get();
    shape->userData = desc.userData;
    return shape;
}

// Gives back exactly what makeShape took: counts are raised only once btShape exists, so a Core
// without one has nothing to return. releaseShared refuses to free a mesh while its count is above
// zero.
NxShape::Core::~Core()
{
    if (!btShape)
        return;
    if (convex)
        --convex->core().references;
    if (mesh)
        --mesh->core().references;
    if (heightField)
        --heightField->core().references;
}

ObjectRole NxShape::Core::role() const
{
    // The order decides: a shape that has both a trigger flag and collision disabled is a Trigger,
    // not Aux. Disabling collision on the actor likewise turns its other shapes into Aux.
    if (isTrigger())
        return ObjectRole::Trigger;
    if ((flags & NX_SF_DISABLE_COLLISION) || (actor->actorFlags & NX_AF_DISABLE_COLLISION))
        return ObjectRole::Aux;
    return actor->dynamic ? ObjectRole::Body : ObjectRole::StaticShape;
}

NxMat34 NxShape::Core::globalPose() const
{
    return actor->globalPose() * localPose;
}

// Moves the Bullet representation of a shape after its pose or size changed.
static void refreshShape(NxShape::Core& s)
{
    // The actor must already be in a scene. A shape with neither a compound slot nor an object of
    // its own is left alone.
    NxActor::Core& a = *s.actor;
    btDiscreteDynamicsWorld* world = a.scene->world.get();
    if (s.childIndex >= 0 && a.compound) {
        // Children are placed relative to the centre-of-mass frame: with that centre at (0, 1, 0),
        // unrotated, a shape at local (0, 3, 0) goes to (0, 2, 0). The mass frame is used as it
        // stands, not recomputed. The final true refreshes the compound's own bounds, which the
        // next call needs.
        a.compound->updateChildTransform(s.childIndex, toBt(a.massLocal.inverseRT() * s.localPose * s.btOffset), true);
        world->updateSingleAabb(a.body.get());
        a.scene->dropContacts(a.body.get(), s.childIndex);
        // A sleeping body must notice its new shape.
        if (a.simulated())
            a.body->activate(true);
    } else if (s.object) {
        s.object->setWorldTransform(toBt(s.globalPose() * s.btOffset));
        world->updateSingleAabb(s.object.get());
        a.scene->dropContacts(s.object.get(), -1);
    }
}

// Puts a new Bullet shape in place of the old one (the kind stays the same).
static void replaceBtShape(NxShape::Core& s, btCollisionShape* fresh)
{
    // Takes ownership of the fresh shape. Writing the child entry directly keeps childIndex valid,
    // whereas removing and re-adding a child would reorder Bullet's list.
    fresh->setUserPointer(&s);
    NxActor::Core& a = *s.actor;
    if (s.childIndex >= 0 && a.compound)
        a.compound->getChildList()[s.childIndex].m_childShape = fresh;
    else if (s.object)
        s.object->setCollisionShape(fresh);
    // Deletes the old shape, so it must come after the compound or object points to the new one.
    // refreshShape then brings the bounds up to date and drops the old contacts.
    s.btShape.reset(fresh);
    refreshShape(s);
}

// ---- NxShape -----------------------------------------------------------------------------------

NxShape::NxShape(std::unique_ptr<Core> core) : core_(std::move(core)) {}
// Defined here because destroying core_ needs the complete Core type.
NxShape::~NxShape() = default;

NxShapeType NxShape::getType() const
{
    return core_->type;
}
NxActor& NxShape::getActor() const
{
    return *core_->actor->self;
}

void NxShape::setGroup(NxCollisionGroup group)
{
    // Groups above 31 are ignored without a report, and an unchanged group skips the costly
    // refiltering.
    if (group >= 32 || group == core_->group)
        return;
    core_->group = group;
    NxActor::Core& a = *core_->actor;
    // The masks must be renewed before refilter, so that pairs found again are tested against the
    // new groups. Compound children have no object of their own and refilter the whole body.
    a.recomputeMasks();
    a.scene->refilter(core_->object ? core_->object.get() : a.body.get());
}

NxCollisionGroup NxShape::getGroup() const
{
    return core_->group;
}

void NxShape::setLocalPose(const NxMat34& pose)
{
    core_->localPose = pose;
    refreshShape(*core_);
}

void NxShape::setLocalPosition(const NxVec3& pos)
{
    core_->localPose.t = pos;
    refreshShape(*core_);
}

void NxShape::setLocalOrientation(const NxMat33& orientation)
{
    core_->localPose.M = orientation;
    refreshShape(*core_);
}

NxMat34 NxShape::getLocalPose() const
{
    return core_->localPose;
}
NxVec3 NxShape::getLocalPosition() const
{
    return core_->localPose.t;
}
NxMat33 NxShape::getLocalOrientation() const
{
    return core_->localPose.M;
}
NxMat34 NxShape::getGlobalPose() const
{
    return core_->globalPose();
}
NxVec3 NxShape::getGlobalPosition() const
{
    return core_->globalPose().t;
}
NxMat33 NxShape::getGlobalOrientation() const
{
    return core_->globalPose().M;
}

void NxShape::setFlag(NxShapeFlag flag, bool value)
{
    // The role decides which Bullet object holds the shape, so only a change of role needs a
    // rebuild. Disabling collision on a shape that is already a trigger, for example, changes just
    // the flag.
    ObjectRole before = core_->role();
    if (value)
        core_->flags |= flag;
    else
        core_->flags &= ~NxU32(flag);
    if (core_->role() != before) {
        // A shape that stops being a trigger forgets what was inside it, so no stale entries
        // remain if it becomes one again.
        if (before == ObjectRole::Trigger)
            core_->inside.clear();
        core_->actor->rebuild();
    }
}

bool NxShape::getFlag(NxShapeFlag flag) const
{
    return (core_->flags & flag) != 0;
}
NxU32 NxShape::getFlags() const
{
    return core_->flags;
}
void NxShape::setMaterial(NxMaterialIndex index)
{
    // Bullet's shape needs no update, as friction and restitution are set per contact from the
    // materials before each solve.
    core_->material = index;
}
NxMaterialIndex NxShape::getMaterial() const
{
    return core_->material;
}
void NxShape::setName(const char* name)
{
    core_->name = name ? name : "";
}
const char* NxShape::getName() const
{
    // Null and empty names are stored alike and both come back as null. The pointer refers to the
    // stored string, so it lasts only until the next setName or the shape's end.
    return core_->name.empty() ? nullptr : core_->name.c_str();
}
NxReal NxShape::getDensity() const
{
    return core_->density;
}
NxReal NxShape::getMass() const
{
    return core_->mass;
}

NxBounds3 NxShape::getWorldBounds() const
{
    btVector3 lo, hi;
    // Computed from the current pose rather than read from the broadphase. A plane is unbounded,
    // so Bullet reports very large limits for it.
    core_->btShape->getAabb(toBt(core_->globalPose() * core_->btOffset), lo, hi);
    NxBounds3 b;
    b.include(toNx(lo));
    b.include(toNx(hi));
    return b;
}

NxSphereShape* NxShape::isSphere()
{
    return core_->type == NX_SHAPE_SPHERE ? static_cast<NxSphereShape*>(this) : nullptr;
}
NxBoxShape* NxShape::isBox()
{
    return core_->type == NX_SHAPE_BOX ? static_cast<NxBoxShape*>(this) : nullptr;
}
NxCapsuleShape* NxShape::isCapsule()
{
    return core_->type == NX_SHAPE_CAPSULE ? static_cast<NxCapsuleShape*>(this) : nullptr;
}
NxPlaneShape* NxShape::isPlane()
{
    return core_->type == NX_SHAPE_PLANE ? static_cast<NxPlaneShape*>(this) : nullptr;
}
NxConvexShape* NxShape::isConvexMesh()
{
    return core_->type == NX_SHAPE_CONVEX ? static_cast<NxConvexShape*>(this) : nullptr;
}
NxTriangleMeshShape* NxShape::isTriangleMesh()
{
    return core_->type == NX_SHAPE_MESH ? static_cast<NxTriangleMeshShape*>(this) : nullptr;
}
NxHeightFieldShape* NxShape::isHeightField()
{
    return core_->type == NX_SHAPE_HEIGHTFIELD ? static_cast<NxHeightFieldShape*>(this) : nullptr;
}

// ---- kinds -------------------------------------------------------------------------------------

void NxSphereShape::setRadius(NxReal radius)
{
    // Written as a negated comparison so that NaN is rejected as well.
    if (!(radius > 0) || radius == core().radius)
        return;
    core().radius = radius;
    // A sphere can be resized in place, so the Bullet shape and everything pointing to it stay;
    // boxes and capsules are replaced instead.
    static_cast<btSphereShape*>(core().btShape.get())->setUnscaledRadius(radius);
    refreshShape(core());
}

NxReal NxSphereShape::getRadius() const
{
    return core().radius;
}

void NxBoxShape::setDimensions(const NxVec3& halfExtents)
{
    if (halfExtents.x < 0 || halfExtents.y < 0 || halfExtents.z < 0 || !halfExtents.isFinite())
        return;
    // Setting the same size again returns early and so neither drops contacts nor wakes a sleeping
    // body.
    if (halfExtents == core().dims)
        return;
    core().dims = halfExtents;
    // A new box also gets a fresh margin: shrinking the smallest half extent from 1 to 0.02 takes
    // it from 0.01 to 0.005.
    replaceBtShape(core(), makeBox(halfExtents));
}

NxVec3 NxBoxShape::getDimensions() const
{
    return core().dims;
}

void NxCapsuleShape::setDimensions(NxReal radius, NxReal height)
{
    // Rejects both values together, NaN included, so the stored radius and height never disagree
    // with the Bullet shape.
    if (!(radius > 0) || !(height >= 0))
        return;
    core().radius = radius;
    core().height = height;
    replaceBtShape(core(), new btCapsuleShape(radius, height));
}

void NxCapsuleShape::setRadius(NxReal radius)
{
    // Goes through setDimensions with the stored height, sharing its check and replacement.
    setDimensions(radius, core().height);
}
void NxCapsuleShape::setHeight(NxReal height)
{
    setDimensions(core().radius, height);
}
NxReal NxCapsuleShape::getRadius() const
{
    return core().radius;
}
NxReal NxCapsuleShape::getHeight() const
{
    return core().height;
}

NxVec3 NxPlaneShape::getNormal() const
{
    // The normal as it was described, not the unit-length copy given to Bullet.
    return core().planeNormal;
}
NxReal NxPlaneShape::getD() const
{
    return core().planeD;
}

NxConvexMesh& NxConvexShape::getConvexMesh() const
{
    // Not null for a convex shape that makeShape built from a valid description; the count taken
    // there keeps the mesh from being released.
    return *core().convex;
}
NxTriangleMesh& NxTriangleMeshShape::getTriangleMesh() const
{
    return *core().mesh;
}
NxHeightField& NxHeightFieldShape::getHeightField() const
{
    return *core().heightField;
}
NxReal NxHeightFieldShape::getHeightScale() const
{
    return core().heightScale;
}
NxReal NxHeightFieldShape::getRowScale() const
{
    return core().rowScale;
}
NxReal NxHeightFieldShape::getColumnScale() const
{
    return core().columnScale;
}

} // namespace nx
