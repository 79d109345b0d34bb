/*
 * Works out joint limits and body mass settings as plain values, without calling the SDK;
 * createJoint and createActor copy them into descriptors.
 */
#include "physic/collada/PhysicsBuilderRules.h"

namespace nxml {

namespace {

// A twist from -180 to 180 spans 360 and is free, -30 to 30 is limited, and equal or reversed
// limits lock the axis.
D6Motion motionOf(float range, float freeFrom)
{
    if (range >= freeFrom)
        return D6Motion::Free;
    if (range <= 0)
        return D6Motion::Locked;
    return D6Motion::Limited;
}

} // namespace

D6JointSettings jointSettings(Joint& joint)
{
    // Clamping comes before the ranges are taken and changes the joint: -500 to 500 becomes -180
    // to 180.
    joint.rotlimitmin = maximum(joint.rotlimitmin, vec3(-180, -180, -180));
    joint.rotlimitmax = minimum(joint.rotlimitmax, vec3(180, 180, 180));
    const Vec3& lo = joint.rotlimitmin;
    const Vec3& hi = joint.rotlimitmax;

    D6JointSettings s;
    s.twistLow = lo.z * kDegToRad;
    s.twistHigh = hi.z * kDegToRad;
    s.swing1Limit = hi.x * kDegToRad;
    s.swing2Limit = hi.y * kDegToRad;
    s.twistMotion = motionOf(hi.z - lo.z, 360);
    s.swing1Motion = motionOf(hi.x - lo.x, 180);
    s.swing2Motion = motionOf(hi.y - lo.y, 180);
    return s;
}

BodyMassSettings bodyMassSettings(const RigidBody& body)
{
    BodyMassSettings s;
    if (!body.dynamic)
        return s;
    s.hasBody = true;
    s.mass = body.mass;
    s.massLocalPosition = body.com;
    s.diagonaliseInertia = body.inertia.m[0] > 0;
    // Without a positive mass, a density of 1 lets the mass follow from the shapes.
    if (!(body.mass > 0))
        s.density = 1;
    return s;
}

} // namespace nxml
