#pragma once
// What the rider's physic models (board, ragdoll, hand triggers) need of the rider that owns them.
// The rider entity implements it; a model finds it by a run-time type test on its owner entity, so
// a model whose owner is not a rider (or that has none) calls nothing here.

#include "utils/Math3D.h"

class AbstractEntity;

class RiderPhysicOwner {
  public:
    // Kinds of updateBoardBase.
    enum BoardBaseKind {
        kCentreBallOnGround = 0, // the board's centre ball on static ground; vector = summed normal force
        kLeftHandOnGround = 1,
        kOtherOnGround = 2,
        kRightHandOnGround = 3,
        kNoBoardBase = 99, // a board ball touches something other than static ground
    };

    virtual ~RiderPhysicOwner() = default;

    // A ground contact for the rider's ground logic; called during the engine's contact and trigger
    // dispatch.
    virtual void updateBoardBase(int kind, const Point3D& point, const Point3D& vector) = 0;
    // One board contact of this step: board ball 0..7, its world position, the pair's summed normal
    // and friction forces.
    virtual void addContactPoint(int ball, const Point3D& position, const Point3D& normalForce,
                                 const Point3D& frictionForce) = 0;
    // The rider's world position.
    virtual Point3D getRiderPosition() const = 0;
    // The board's linear velocity as the rider last stored it.
    virtual Point3D getStoredBoardVelocity() const = 0;

    // The owner of a model, when it is a rider; else null.
    static RiderPhysicOwner* of(AbstractEntity* entity);
};
