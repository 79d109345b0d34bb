/*
 * Builds a rider's board as one physics actor, wraps the runtime calls that move it, and passes
 * its contacts on to the rider. Init creates the material first, because the shapes carry its
 * index, then the actor with a centre ball, a box and eight board balls, and leaves the body
 * kinematic. Shape order matters: the codes used in contact reports are also the indices used to
 * reach the shapes. Methods that touch the actor do nothing without one, and several also refuse
 * while the body is kinematic.
 */
#include "physic/BoardPhysicModel.h"

#include "debug/Tweaker.h"
#include "entity/AbstractEntity.h"
#include "physic/PhysicGroups.h"
#include "physic/PhysicMath.h"
#include "physic/RiderPhysicOwner.h"
#include "physic/SnowSpray.h"
#include "physic/runtime/NxPhysics.h"
#include "utils/Log.h"

#include <algorithm>

using namespace nx;

namespace {

constexpr NxU32 kBoardSolverIterations = 30;
constexpr float kCentreBallRadius = 0.1f;
constexpr float kBoardBallRadius = 0.05f;
constexpr float kMaxAngularVelocity = 6.0f;
constexpr float kWakeCounter = 0.4f;

// Shape layout right after Init: (x in W, z in L) of board balls 0..7.
constexpr float kInitLayout[8][2] = {{0.55f, -0.85f}, {-0.55f, -0.85f}, {0.0f, 1.0f},   {1.0f, 0.0f},
                                     {-1.0f, 0.0f},   {0.0f, -1.0f},    {0.55f, 0.85f}, {-0.55f, 0.85f}};

// The tuning values shared by every board. They live in static storage and are registered once
// (again only after the registry was emptied), so boards coming and going neither add duplicates
// nor leave the panel pointing at freed memory.
struct BoardTuning {
    float forceScale = 2.0f;
    float boardStatic = 0.0f;
    float boardDynamic = 0.0f;
};

BoardTuning& tuning()
{
    static BoardTuning values;
    return values;
}

// "forcescale" serves as the marker for all three values: if it is found in "General", none is
// added again. The name in the search and in the registration must therefore stay the same.
void registerTuning()
{
    Tweaker* tweaker = Tweaker::instance();
    const auto& groups = tweaker->groups();
    auto general = groups.find("General");
    if (general != groups.end())
        for (const auto& t : general->second)
            if (t->getName() == "forcescale")
                return;
    BoardTuning& v = tuning();
    tweaker->addTweakable("forcescale", &v.forceScale, 0.0f, 80.0f, 0.1f, "General");
    tweaker->addTweakable("boardStatic", &v.boardStatic, 0.0f, 1000.0f, 10.0f, "General");
    tweaker->addTweakable("boardDynamic", &v.boardDynamic, 0.0f, 1.0f, 0.1f, "General");
}

// Normalised because rounding in the matrix can leave a quaternion that is not of unit length,
// which would distort the rotation.
NxQuat rotationOf(const Matrix4& m)
{
    NxQuat q = glMatrixToNxMat34(m).M.toQuat();
    q.normalize();
    return q;
}

} // namespace

// Returns a reference to the shared value, so writing through it changes the steering of every
// board.
float& BoardPhysicModel::forceScale()
{
    return tuning().forceScale;
}

BoardControlInput::BoardControlInput()
{
    // All inputs start at rest except the up axis, whose y is 1. Steer needs a direction to turn
    // about even before any input has arrived.
    std::fill(std::begin(slots), std::end(slots), 0.0f);
    slots[kUpAxisY] = 1.0f;
}

BoardPhysicModel::BoardPhysicModel(AbstractEntity* owner, const BoardPhysicParams& params, bool ghost)
    : PhysicModel(owner, "Board"), params_(params), ghost_(ghost)
{
    registerTuning();
}

void BoardPhysicModel::Init()
{
    const float W = params_.halfWidth, L = params_.halfLength;

    // 1. The board material: only its friction changes later (UpdateMaterial).
    NxMaterialDesc material;
    material.dirOfAnisotropy = NxVec3(1, 0, 0);
    material.flags = NX_MF_ANISOTROPIC;
    material.frictionCombineMode = NX_CM_AVERAGE;
    material.restitutionCombineMode = NX_CM_AVERAGE;
    // If the material is refused, Init goes on with whatever index materialIndex_ already held.
    if (NxMaterial* m = getScene() ? getScene()->createMaterial(material) : nullptr)
        materialIndex_ = m->getMaterialIndex();
    else
        logMessage(&LOG_ERROR, "BoardPhysicModel: the board material was refused");

    // 2. Body and the ten shapes in their order (index = shape code).
    NxBodyDesc body;
    body.mass = params_.mass;
    // Equal inertia about the three axes is set by hand instead of being derived from the shapes,
    // so the board turns equally readily in any direction.
    body.massSpaceInertia = NxVec3(params_.mass, params_.mass, params_.mass);
    body.linearDamping = params_.linearDampingBase;
    body.solverIterationCount = kBoardSolverIterations;

    NxSphereShapeDesc centre;
    centre.radius = kCentreBallRadius;
    centre.localPose.t = toNx(params_.centreBallOffset);
    centre.materialIndex = materialIndex_;
    setShapeCode(centre, kCentreBall);

    NxBoxShapeDesc box;
    box.dimensions = NxVec3(W - kBoxWidthInset, kBoxHalfHeight, L - kBoxLengthInset);
    // The box keeps the scene's default material, index 0, so friction changes made by
    // UpdateMaterial reach only the balls.
    box.materialIndex = 0;
    setShapeCode(box, kBoardBox);

    NxSphereShapeDesc balls[8];
    for (int i = 0; i < 8; ++i) {
        balls[i].radius = kBoardBallRadius;
        // The layout factors scale with the board: for W = 0.15 and L = 0.8, ball 0 sits at x =
        // 0.0825, z = -0.68. Balls 2 and 5 mark the two ends, 3 and 4 the two sides.
        balls[i].localPose.t = NxVec3(kInitLayout[i][0] * W, 0, kInitLayout[i][1] * L);
        balls[i].materialIndex = materialIndex_;
        setShapeCode(balls[i], kFirstBoardBall + i);
    }

    // The description holds only pointers to the body and shape descriptions above, so these
    // locals must live until CreateActor has returned. That is also why the balls are added by
    // reference: a loop copy would leave dangling pointers.
    NxActorDesc desc;
    desc.globalPose.t = toNx(params_.startPosition);
    desc.body = &body;
    desc.shapes.push_back(&centre);
    desc.shapes.push_back(&box);
    for (NxSphereShapeDesc& ball : balls)
        desc.shapes.push_back(&ball);

    // 3. A refused description is a programming error; report it and let the runtime decide.
    if (!desc.isValid())
        logMessage(&LOG_ERROR, "BoardPhysicModel: assertion \"valid\" failed");

    // 4.
    actor_ = CreateActor(desc, 0, PHYSIC_OBJECT_BOARD);
    if (!actor_) {
        logMessage(&LOG_ERROR, "BoardPhysicModel: the board actor was refused");
        return;
    }

    // 5. The board never sleeps: the rider steers it every tick.
    actor_->setGlobalOrientationQuat(rotationOf(params_.startOrientation));
    actor_->setGroup(ACTOR_GROUP_RIDER);
    actor_->setSleepLinearVelocity(0);
    actor_->setSleepAngularVelocity(0);
    actor_->setMaxAngularVelocity(kMaxAngularVelocity);

    // 6.-8.
    const NxCollisionGroup group = ghost_ ? COLLISION_GROUP_GHOST_BOARD : COLLISION_GROUP_BOARD;
    NxShape* const* shapes = actor_->getShapes();
    for (NxU32 i = 0; i < actor_->getNbShapes(); ++i)
        shapes[i]->setGroup(group);
    shapes[kCentreBall]->setLocalPosition(toNx(params_.centreBallOffset));
    actor_->setSleepAngularVelocity(0);
    actor_->setSleepLinearVelocity(0);

    // 9., 10.
    UpdateMaterial(0.0f, true, 1.0f);
    // The board is held in place until someone calls SetKinematic(false). Until then
    // GetLinearVelocity gives zero and pushes such as AddUpwardForce are ignored.
    SetKinematic(true);
}

void BoardPhysicModel::Destroy()
{
    ReleaseActor(actor_);
    actor_ = nullptr;
}

// Contacts of the board with anything reported for its actor group (the ground and bumps): per
// shape pair of the stream, once per step whatever its number of points, the centre ball on static
// ground gives the rider its board base and throws spray at the rider; a board ball gives a contact
// point, and on anything but static ground tells the rider that no board base is known. The box
// and the centre ball on other things report nothing.
void BoardPhysicModel::OnContact(const PhysicContactInfo& info)
{
    if (info.kind != 0 || !info.pair || !info.pair->stream)
        return;
    RiderPhysicOwner* rider = RiderPhysicOwner::of(getEntity());
    if (!rider)
        return;
    const bool onGround = info.otherType == PHYSIC_OBJECT_GROUND;
    // These sums belong to the whole pair of actors, not to one shape. Two balls touching in the
    // same step therefore each report the full force, and adding them up would count it twice.
    const Point3D normalForce = toPoint3D(info.pair->sumNormalForce);
    const Point3D frictionForce = toPoint3D(info.pair->sumFrictionForce);
    NxContactStreamIterator it(info.pair->stream);
    while (it.goNextPair()) {
        // info.side tells which of the two shapes in the pair belongs to the board.
        const NxShape* own = it.getShape(static_cast<NxU32>(info.side));
        if (!own)
            continue;
        const int code = getShapeCode(*own);
        if (code == kCentreBall && onGround) {
            rider->updateBoardBase(RiderPhysicOwner::kCentreBallOnGround, toPoint3D(own->getGlobalPosition()),
                                   normalForce);
            emitSnowSpray({10, 0.1f, 2.0f, rider->getRiderPosition(), rider->getStoredBoardVelocity(), Point3D(0, 1, 0),
                           true, 0});
        } else if (code >= kFirstBoardBall) {
            // The rider receives the ball number 0 to 7, not the shape code.
            rider->addContactPoint(code - kFirstBoardBall, toPoint3D(own->getGlobalPosition()), normalForce,
                                   frictionForce);
            if (!onGround)
                rider->updateBoardBase(RiderPhysicOwner::kNoBoardBase, Point3D(), Point3D());
        }
    }
}

// ---- body state ----

bool BoardPhysicModel::IsKinematic() const
{
    return actor_ && actor_->readBodyFlag(NX_BF_KINEMATIC);
}

// Not the opposite of IsKinematic: without an actor both return false.
bool BoardPhysicModel::isDynamicNow() const
{
    return actor_ && !actor_->readBodyFlag(NX_BF_KINEMATIC);
}

void BoardPhysicModel::SetKinematic(bool kinematic)
{
    // Leaves the actor untouched when the flag already has the wanted value; SetKinematicFlag
    // writes it regardless.
    if (!actor_ || actor_->readBodyFlag(NX_BF_KINEMATIC) == kinematic)
        return;
    SetKinematicFlag(kinematic);
}

void BoardPhysicModel::SetKinematicFlag(bool kinematic)
{
    if (!actor_)
        return;
    if (kinematic)
        actor_->raiseBodyFlag(NX_BF_KINEMATIC);
    else
        actor_->clearBodyFlag(NX_BF_KINEMATIC);
}

bool BoardPhysicModel::IsSleeping() const
{
    return actor_ && actor_->isSleeping();
}

void BoardPhysicModel::ResetMomentum()
{
    if (!isDynamicNow())
        return;
    actor_->setLinearVelocity(NxVec3());
    actor_->setAngularVelocity(NxVec3());
    actor_->setLinearMomentum(NxVec3());
    actor_->setAngularMomentum(NxVec3());
}

void BoardPhysicModel::SetPose(const Matrix4& matrix, bool teleport)
{
    if (!actor_)
        return;
    // Elements 12 to 14 hold the translation of a column-major GL matrix.
    const NxVec3 position(matrix.m[12], matrix.m[13], matrix.m[14]);
    const NxMat34 pose(NxMat33(rotationOf(matrix)), position);
    // A teleport jumps there at once. Otherwise the pose becomes a target that a kinematic body
    // reaches during the next step, so it can push what lies in its way.
    if (teleport) {
        actor_->setGlobalPose(pose);
        actor_->setGlobalPosition(position);
    } else {
        actor_->moveGlobalPose(pose);
        actor_->moveGlobalPosition(position);
    }
}

Matrix4 BoardPhysicModel::GetWorldMatrix() const
{
    if (!actor_)
        return Matrix4();
    return nxMat34ToGlMatrix(NxMat34(NxMat33(actor_->getGlobalOrientationQuat()), actor_->getGlobalPosition()));
}

// Zero while kinematic, unlike GetAngularVelocity, which asks the actor in either state.
Point3D BoardPhysicModel::GetLinearVelocity() const
{
    return isDynamicNow() ? toPoint3D(actor_->getLinearVelocity()) : Point3D();
}

Point3D BoardPhysicModel::GetAngularVelocity() const
{
    return actor_ ? toPoint3D(actor_->getAngularVelocity()) : Point3D();
}

void BoardPhysicModel::SetForwardVelocity(float v)
{
    if (!actor_)
        return;
    NxVec3 forward = actor_->getGlobalOrientationQuat().rot(NxVec3(0, 0, -1));
    forward.normalize();
    // Forward is the board's local -z. The new velocity replaces the old one entirely, including
    // any falling speed, and v is tripled: v = 2 gives a speed of 6.
    actor_->setLinearVelocity(forward * (3.0f * v));
}

void BoardPhysicModel::PushForward(float a)
{
    if (!actor_)
        return;
    actor_->wakeUp(kWakeCounter);
    // An impulse is divided by the mass: a = 140 on a board of mass 70 adds a speed of 2. The
    // board is woken first so that the push takes effect.
    actor_->addLocalForce(NxVec3(0, 0, -a), NX_IMPULSE);
}

void BoardPhysicModel::AddForwardForce(float a)
{
    // Unlike the impulse in PushForward, a force acts over one simulation step, so a lasting push
    // needs a call for each step.
    if (actor_)
        actor_->addLocalForce(NxVec3(0, 0, -500.0f * a), NX_FORCE);
}

void BoardPhysicModel::AddUpwardForce(float a, float b)
{
    // Acts along the world's y axis, however the board is tilted.
    if (isDynamicNow())
        actor_->addForce(NxVec3(0, 1000.0f * a * b, 0), NX_SMOOTH_IMPULSE);
}

void BoardPhysicModel::AddTorque(float x, float y, float z, float m)
{
    if (!actor_)
        return;
    NxVec3 direction(x, y, z);
    direction.normalize(); // a zero direction stays zero
    // Only the direction of (x, y, z) counts and m sets the strength: (0, 3, 4) with m = 2 becomes
    // (0, 1.2, 1.6). A velocity change ignores the inertia.
    actor_->addTorque(direction * m, NX_SMOOTH_VELOCITY_CHANGE);
}

void BoardPhysicModel::SetAngularVelocityAlong(const Point3D& direction, float m)
{
    if (!isDynamicNow())
        return;
    NxVec3 d = toNx(direction);
    d.normalize();
    actor_->setAngularVelocity(d * m);
}

void BoardPhysicModel::SetSpinRate(float a)
{
    // Sets all three components, so tumbling about x and z stops as well.
    if (isDynamicNow())
        actor_->setAngularVelocity(NxVec3(0, a, 0));
}

void BoardPhysicModel::WakeUp()
{
    if (isDynamicNow())
        actor_->wakeUp(kWakeCounter);
}

void BoardPhysicModel::SetLinearDamping(float a)
{
    if (actor_)
        actor_->setLinearDamping(4.0f * a);
}

void BoardPhysicModel::SetLinearDampingScaled(float a)
{
    // a = 0.1 gives the base damping. SetLinearDamping, in contrast, ignores the base and uses 4 *
    // a.
    if (isDynamicNow())
        actor_->setLinearDamping(params_.linearDampingBase * 10.0f * a);
}

void BoardPhysicModel::SetAngularDampingScaled(float a)
{
    // a = 1 gives the base value. It lasts only until the next Steer that gets through, which sets
    // the angular damping itself.
    if (isDynamicNow())
        actor_->setAngularDamping(params_.angularDampingBase * a);
}

void BoardPhysicModel::SetMaxAngularVelocity(float a)
{
    // Replaces the limit of 6 set by Init; the runtime cuts faster spins down to it, including
    // those asked for by Steer.
    if (actor_)
        actor_->setMaxAngularVelocity(a);
}

void BoardPhysicModel::SetSurface(int kind, float share)
{
    surfaceKind_ = kind;
    surfaceShare_ = share;
}
