/*
 * Base of the world's entities: it keeps a transform, textures, game play parameters and a set of
 * named states. Translation and rotation are stored as separate matrices, and world_ is their
 * product, rebuilt by composeWorld. Changes of the transform raise transformChanged_, which is not
 * lowered here. States are added once by name; setState then switches between them and
 * updateCurrentState runs the current one.
 */
#include "entity/AbstractEntity.h"

#include "utils/Log.h"

#include "entity/AbstractGamePlayParams.h"
#include "gfx/Texture.h"
#include "utils/Assert.h"
#include "utils/MathLib.h"

#include <cstdio>

AbstractEntity::AbstractEntity() = default;

AbstractEntity::AbstractEntity(const std::string& name) : name_(name) {}

AbstractEntity::AbstractEntity(const std::string& name, int renderOrder) : name_(name), renderOrder_(renderOrder) {}

AbstractEntity::~AbstractEntity()
{
    delete gamePlayParams_;
    gamePlayParams_ = nullptr;
}

void AbstractEntity::setGamePlayParams(AbstractGamePlayParams* p)
{
    // Setting the same object again must not delete it, or the entity would keep a dangling
    // pointer. Otherwise the entity owns what it is given and deletes the former one.
    if (p == gamePlayParams_)
        return;
    delete gamePlayParams_;
    gamePlayParams_ = p;
}

void AbstractEntity::setTexture(int slot, Texture* texture)
{
    QB_ASSERT(slot >= 0 && slot < kNumTextures);
    textures_[slot] = texture;
}

Texture* AbstractEntity::getTexture(int slot) const
{
    QB_ASSERT(slot >= 0 && slot < kNumTextures);
    return textures_[slot].get();
}

void AbstractEntity::composeWorld()
{
    Matrix4::multiply(world_, translation_, rotation_);
}

void AbstractEntity::setPosition(const Point3D& p)
{
    // Starts from identity, so whatever an earlier setTranslation put into the other elements is
    // lost.
    Matrix4::setIdentity(translation_);
    translation_.m[12] = p.x;
    translation_.m[13] = p.y;
    translation_.m[14] = p.z;
    transformChanged_ = 1;
    composeWorld();
}

void AbstractEntity::setTranslation(const Matrix4& m)
{
    translation_ = m;
    transformChanged_ = 1;
    composeWorld();
}

void AbstractEntity::setRotation(const Matrix4& m)
{
    rotation_ = m;
    transformChanged_ = 1;
    composeWorld();
}

// An unknown axis leaves out untouched, so a caller that passes a fresh matrix must check the axis
// first.
void AbstractEntity::axisRotation(Matrix4& out, int axis, float angle)
{
    switch (axis) {
    case kAxisY:
        Matrix4::fromEuler(out, 0.0f, angle, 0.0f);
        break;
    case kAxisX:
        Matrix4::fromEuler(out, angle, 0.0f, 0.0f);
        break;
    case kAxisZ:
        Matrix4::fromEuler(out, 0.0f, 0.0f, angle);
        break;
    default:
        break;
    }
}

// Replaces the rotation, where rotate() adds to it. An unknown axis keeps the old rotation but
// still raises the change flag.
void AbstractEntity::setRotationAxis(int axis, float angle)
{
    if (axis == kAxisX || axis == kAxisY || axis == kAxisZ)
        axisRotation(rotation_, axis, angle);
    transformChanged_ = 1;
    composeWorld();
}

void AbstractEntity::rotate(int axis, float angle)
{
    QB_ASSERT(axis == kAxisX || axis == kAxisY || axis == kAxisZ);
    Matrix4 r;
    axisRotation(r, axis, angle);
    // The product goes into a matrix of its own because rotation_ is one of its factors. world_ is
    // not rebuilt here; getWorldMatrix does that when asked.
    Matrix4 result;
    Matrix4::multiply(result, rotation_, r);
    rotation_ = result;
    transformChanged_ = 1;
}

const Matrix4& AbstractEntity::getWorldMatrix()
{
    composeWorld();
    return world_;
}

// Takes the axes from the rows of the inverted rotation; unit() removes any scale. The setters
// above do not call this, so the axes stay as they were until it runs.
void AbstractEntity::updateAxes()
{
    Matrix4 inv;
    invertMatrix(inv, rotation_);
    forward_ = Point3D(inv.m[2], inv.m[6], inv.m[10]).unit();
    up_ = Point3D(inv.m[1], inv.m[5], inv.m[9]).unit();
    right_ = Point3D(inv.m[0], inv.m[4], inv.m[8]).unit();
}

// Builds the rotation of a view matrix and inverts it to get the entity's own orientation. Looking
// from the origin to (0,0,-1) with up (0,1,0) gives s = (1,0,0), u = (0,1,0) and -f = (0,0,1), the
// identity. The target must differ from the eye and up must not be parallel to the line of sight,
// or the cross product has no direction.
void AbstractEntity::setLookAt(const Point3D& eye, const Point3D& target, const Point3D& up)
{
    const Point3D u0 = up.unit();
    const Point3D f = (target - eye).unit();
    const Point3D s = f.cross(u0).unit();
    const Point3D u = s.cross(f);
    const float values[16] = {s.x, u.x, -f.x, 0, s.y, u.y, -f.y, 0, s.z, u.z, -f.z, 0, 0, 0, 0, 1};
    Matrix4 m(values);
    invertMatrix(rotation_, m);
    Matrix4::setIdentity(translation_);
    translation_.m[12] = eye.x;
    translation_.m[13] = eye.y;
    translation_.m[14] = eye.z;
    transformChanged_ = 1;
    composeWorld();
}

void AbstractEntity::AddState(EntityState* state)
{
    QB_ASSERT(state != nullptr);
    if (states_.count(state->getName())) {
        logOutput(LOG_PROGRESS, "AbstractEntity::AddState: Found state with same name!!!\n");
        // Flushed first, so that the message is out before the fatal error.
        std::fflush(stdout);
        QB_FATAL("0");
    }
    bool success = states_.emplace(state->getName(), RefPtr<EntityState>(state)).second;
    QB_ASSERT(success);
}

EntityState* AbstractEntity::findState(const std::string& name) const
{
    auto it = states_.find(name);
    return it == states_.end() ? nullptr : it->second.get();
}

void AbstractEntity::setState(const std::string& name)
{
    EntityState* state = findState(name);
    QB_ASSERT(state != 0);
    // Hold the state while it runs: exit() of the old state may release the last other reference.
    RefPtr<EntityState> keep(state);
    // The old state leaves before the new one enters. Setting the current state again runs its
    // exit() and enter() too, which restarts it.
    if (currentState_)
        currentState_->exit();
    if (state != currentState_.get())
        currentState_ = state;
    currentState_->enter();
}

void AbstractEntity::updateCurrentState()
{
    if (currentState_)
        currentState_->update();
}
