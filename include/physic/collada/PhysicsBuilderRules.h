#pragma once
// The rules by which a read library's joints and bodies become runtime descriptions, kept apart
// from the runtime so that they can be checked on their own.

#include "physic/collada/PhysicsLibrary.h"

namespace nxml {

enum class D6Motion { Locked, Limited, Free };

struct D6JointSettings {
    D6Motion swing1Motion = D6Motion::Free, swing2Motion = D6Motion::Free, twistMotion = D6Motion::Free;
    D6Motion xMotion = D6Motion::Locked, yMotion = D6Motion::Locked, zMotion = D6Motion::Locked;
    float twistLow = 0, twistHigh = 0; // radians
    float swing1Limit = 0, swing2Limit = 0;
};

// Clamps the joint's limits to -180..180 degrees (stored back into the joint) and derives the
// D6 motions and limits: twist about z (free when its range reaches 360 degrees, locked when it
// is not positive), swing 1 about x and swing 2 about y (free from a range of 180 degrees);
// the three linear motions are locked.
D6JointSettings jointSettings(Joint& joint);

struct BodyMassSettings {
    bool hasBody = false; // dynamic bodies only
    float mass = 0;
    float density = 0;               // 1 when a dynamic body's mass is not positive
    Vec3 massLocalPosition;          // the centre of mass
    bool diagonaliseInertia = false; // when the tensor's first element is positive
};
BodyMassSettings bodyMassSettings(const RigidBody& body);

} // namespace nxml
