// The board's material, its ball layouts and the rider's steering.
#include "physic/BoardPhysicModel.h"

#include "physic/PhysicMath.h"
#include "physic/runtime/NxPhysics.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace nx;

namespace {

// The material's base values: a board glides along its length.
constexpr float kBaseDynamicFriction = 0.015f;
constexpr float kBaseStaticFriction = 0.1f;
// Across the board (along the direction of anisotropy) the edges grip, more with the amount.
constexpr float kCrossStaticBase = 2.5f;
constexpr float kCrossDynamicBase = 0.9f;
constexpr float kCrossDynamicPerAmount = 0.4f;

// Riding layout of ResetBoardShapes: (x in W, z in L) of board balls 0..7.
constexpr float kRidingLayout[8][2] = {{0.52f, -0.75f}, {-0.52f, -0.75f}, {0.0f, 1.0f},   {0.95f, 0.0f},
                                       {-0.95f, 0.0f},  {0.0f, -1.0f},    {0.52f, 0.75f}, {-0.52f, 0.75f}};
constexpr float kGatheredBox = 0.01f;
constexpr float kBailSlideBox = 0.001f;

constexpr float kTurnOverrideRate = 10.0f;
constexpr float kSteerDamping = 3.0f;
constexpr float kAirSpinTorque = 100.0f;
constexpr float kAirInputThreshold = 0.1f;

} // namespace

// ---- material ----

float BoardPhysicModel::SetFriction(float amount, bool anisotropic, float scale)
{
    // The clamped amount is also returned, so the caller learns what was really used: 3 comes back
    // as 1.
    amount = std::clamp(amount, 0.0f, 1.0f);
    UpdateMaterial(amount, anisotropic, scale);
    return amount;
}

// Computes the friction for a riding state and writes it into this board's material. In the
// anisotropic case scale and amount affect only the grip across the board, while the glide along
// it keeps the base values. With scale 1, amount 0 gives 2.5 static and 0.9 dynamic across; amount
// 0.5 gives 3.0 static and 1.1 dynamic, which is cut to 1.
void BoardPhysicModel::UpdateMaterial(float amount, bool anisotropic, float scale)
{
    // Brings the actor's mass back in line with params_.mass before the friction is set.
    if (actor_ && actor_->isDynamic() && actor_->getMass() != params_.mass)
        actor_->setMass(params_.mass);

    NxMaterialDesc m;
    m.dynamicFriction = kBaseDynamicFriction;
    m.staticFriction = kBaseStaticFriction;
    m.dirOfAnisotropy = NxVec3(1, 0, 0);
    if (!anisotropic) {
        m.staticFriction = kBaseStaticFriction * scale;
        m.dynamicFriction = kBaseDynamicFriction * scale;
        // Dynamic friction must not exceed 1: a scale of 80 would give 1.2.
        if (m.dynamicFriction > m.staticFriction || m.dynamicFriction > 1.0f)
            m.dynamicFriction = 1.0f;
    } else {
        m.flags = NX_MF_ANISOTROPIC;
        m.staticFrictionV = scale * (amount + kCrossStaticBase);
        m.dynamicFrictionV = scale * (kCrossDynamicPerAmount * amount + kCrossDynamicBase);
        m.dirOfAnisotropy.normalize();
        m.dynamicFrictionV = std::clamp(m.dynamicFrictionV, 0.0f, 1.0f);
        if (m.staticFrictionV < 0)
            m.staticFrictionV = 0;
        // Comes after both values have been limited, because sliding friction may not exceed the
        // static one and the static value may just have been raised to 0.
        if (m.dynamicFrictionV > m.staticFrictionV)
            m.dynamicFrictionV = m.staticFrictionV;
    }
    // A refused combination is a programming error; report it and set the values anyway.
    if (!m.isValid())
        logMessage(&LOG_ERROR, "BoardPhysicModel: assertion \"material.isValid()\" failed");

    NxScene* scene = getScene();
    if (!scene)
        return;
    NxMaterial* material = scene->getMaterialFromIndex(materialIndex_);
    material->setDynamicFriction(m.dynamicFriction);
    material->setDynamicFrictionV(m.dynamicFrictionV);
    material->setStaticFriction(m.staticFriction);
    material->setStaticFrictionV(m.staticFrictionV);
    material->setDirOfAnisotropy(m.dirOfAnisotropy);
}

void BoardPhysicModel::OverrideBoardMaterial4BailSlide()
{
    logOutput(LOG_DEBUG, "OverrideBoardMaterial4BailSlide:\n");
    NxScene* scene = getScene();
    if (!scene)
        return;
    NxMaterial* material = scene->getMaterialFromIndex(materialIndex_);
    material->setDynamicFriction(0.3f);
    material->setDynamicFrictionV(1.0f);
    material->setStaticFriction(0.5f);
    material->setStaticFrictionV(10.0f);
}

// ---- shapes ----

void BoardPhysicModel::SetCentreBallRadius(float r)
{
    if (!actor_)
        return;
    // isSphere returns null for a shape of another type, in which case nothing happens.
    if (NxSphereShape* ball = actor_->getShapes()[kCentreBall]->isSphere())
        if (ball->getRadius() != r)
            ball->setRadius(r);
}

void BoardPhysicModel::SetCentreBallPosition(float x, float y, float z)
{
    if (!actor_)
        return;
    NxShape* ball = actor_->getShapes()[kCentreBall];
    const NxVec3 position(x, y, z);
    if (ball->getLocalPosition() != position)
        ball->setLocalPosition(position);
}

void BoardPhysicModel::SetCentreOfMassOffset(const Point3D& offset)
{
    if (!actor_)
        return;
    const NxVec3 position = toNx(offset);
    if (actor_->getCMassLocalPosition() != position)
        actor_->setCMassOffsetLocalPosition(position);
}

// Does not check actor_; the layout methods that call it, and setBox, do so first.
void BoardPhysicModel::placeBall(int shape, float x, float y, float z)
{
    actor_->getShapes()[shape]->setLocalPosition(NxVec3(x, y, z));
}

void BoardPhysicModel::setBox(const Point3D& halfExtents, float y)
{
    if (NxBoxShape* box = actor_->getShapes()[kBoardBox]->isBox()) {
        box->setDimensions(toNx(halfExtents));
        box->setLocalPosition(NxVec3(0, y, 0));
    }
}

void BoardPhysicModel::ResetBoardShapes()
{
    if (!actor_ || !(gathered_ || bailSlide_))
        return;
    const float W = params_.halfWidth, L = params_.halfLength;
    for (int i = 0; i < 8; ++i)
        placeBall(kFirstBoardBall + i, kRidingLayout[i][0] * W, 0, kRidingLayout[i][1] * L);
    setBox(Point3D(W - kBoxWidthInset, kBoxHalfHeight, L - kBoxLengthInset), 0);
    gathered_ = false;
    bailSlide_ = false;
}

// Draws all board balls together at one point at height h and shrinks the box around it. The two
// layout flags exclude each other, so each layout method sets its own and clears the other. The
// remembered height counts only while the flag is set, so gathering again at the same h after a
// reset still does the work.
void BoardPhysicModel::GatherBoardBalls(float h)
{
    if (!actor_ || (h == lastLayoutHeight_ && gathered_))
        return;
    lastLayoutHeight_ = h;
    const int n = static_cast<int>(actor_->getNbShapes());
    for (int i = kFirstBoardBall; i < n; ++i)
        placeBall(i, 0, h, 0);
    setBox(Point3D(kGatheredBox, kGatheredBox, kGatheredBox), h);
    gathered_ = true;
    bailSlide_ = false;
}

void BoardPhysicModel::SetBoardBailSlideBalls(float h, float k)
{
    if (!actor_ || (h == lastLayoutHeight_ && bailSlide_))
        return;
    logOutput(LOG_DEBUG, "SetBoardBailSlideBalls: %g\n", static_cast<double>(h));
    lastLayoutHeight_ = h;
    const int n = static_cast<int>(actor_->getNbShapes());
    const float L = params_.halfLength;
    // The balls between the first and the last meet in the middle; those two go to either end.
    // With L = 0.8 and k = 0.5 they lie at z = 0.4 and z = -0.4, so the board rests on a line
    // instead of its full outline.
    for (int i = kFirstBoardBall + 1; i <= n - 2; ++i)
        placeBall(i, 0, h, 0);
    placeBall(kFirstBoardBall, 0, h, k * L);
    placeBall(n - 1, 0, h, -k * L);
    setBox(Point3D(kBailSlideBox, kBailSlideBox, kBailSlideBox), h);
    bailSlide_ = true;
    gathered_ = false;
}

// ---- steering ----

// On the ground the rider turns the board by setting its yaw rate about the board's up axis
// outright; the edges' grip (the anisotropic material) then bends the path along the new heading.
void BoardPhysicModel::Steer()
{
    if (!actor_)
        return;
    if (actor_->readBodyFlag(NX_BF_KINEMATIC)) {
        logMessage(LOG_TRACE, "refusing steering because of NX_BF_KINEMATIC..");
        return;
    }
    const float steer = input_[BoardControlInput::kSteer];
    const float turnOverride = input_[BoardControlInput::kTurnOverride];
    // A positive steer turns negatively about the up axis. Any non-zero override replaces the
    // steer entirely: 0.2 gives a rate of -2, which a force scale of 2 turns into -4.
    float rate = -steer;
    if (turnOverride != 0)
        rate = -kTurnOverrideRate * turnOverride;
    // Harder steering damps more: a steer of -0.5 adds 1.5 to the base damping. The steer counts
    // here even when the override sets the rate.
    actor_->setAngularDamping(kSteerDamping * std::fabs(steer) + params_.angularDampingBase);
    NxVec3 up = toNx(input_.upAxis());
    up.normalize();
    // Replaces the whole angular velocity, so spin about other axes is lost with each call.
    actor_->setAngularVelocity(up * (forceScale() * rate));
}

// In the air the inputs add to the spin instead of setting it, so rotation builds up over the
// calls. Torques act about the board's own axes, and inputs up to 0.1 in size are ignored. Yaw and
// roll count only while the turn override is beyond that threshold.
void BoardPhysicModel::ApplyAirTorques()
{
    if (!isDynamicNow())
        return;
    const float spin = input_[BoardControlInput::kAirSpin];
    const float turnOverride = input_[BoardControlInput::kTurnOverride];
    if (std::fabs(spin) > kAirInputThreshold)
        actor_->addLocalTorque(NxVec3(0, -kAirSpinTorque * spin, 0), NX_SMOOTH_VELOCITY_CHANGE);
    if (std::fabs(turnOverride) > kAirInputThreshold) {
        const float yaw = input_[BoardControlInput::kAirYawTorque];
        const float roll = input_[BoardControlInput::kAirRollTorque];
        // Shares the roll between the board's x and z axes: a roll of 8 with a slope factor of
        // 0.25 gives 6 about x and 2 about z. For factors from 0 to 1 the shares add up to the
        // full roll.
        const float slope = std::fabs(input_[BoardControlInput::kSlopeFactor]);
        actor_->addLocalTorque(NxVec3(0, -yaw, 0), NX_SMOOTH_VELOCITY_CHANGE);
        actor_->addLocalTorque(NxVec3(roll * (1 - slope), 0, 0), NX_SMOOTH_VELOCITY_CHANGE);
        actor_->addLocalTorque(NxVec3(0, 0, roll * slope), NX_SMOOTH_VELOCITY_CHANGE);
    }
}
