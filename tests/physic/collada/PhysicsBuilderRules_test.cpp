/*
 * Checks the rules that turn parsed joint limits and body data into settings for the physics
 * engine, without creating a scene. Rotation limits in degrees become swing and twist ranges in
 * radians, each marked locked, limited or free. Mass settings depend on whether a mass is given,
 * whether the inertia is filled in and whether the body is dynamic.
 */
#include "physic/collada/PhysicsBuilderRules.h"

#include <gtest/gtest.h>

using nxml::D6Motion;
using nxml::vec3;

namespace {

// The joint is copied out after jointSettings has run, because that call also corrects the limits
// in the joint it is given.
nxml::D6JointSettings settingsFor(nxml::Vec3 lo, nxml::Vec3 hi, nxml::Joint* out = nullptr)
{
    nxml::Joint joint;
    joint.rotlimitmin = lo;
    joint.rotlimitmax = hi;
    nxml::D6JointSettings s = nxml::jointSettings(joint);
    if (out)
        *out = joint;
    return s;
}

} // namespace

TEST(PhysicsBuilderRules, LimitsBecomeSwingAndTwist)
{
    const float deg = 0.017453292f;
    nxml::D6JointSettings s = settingsFor(vec3(-30, -30, -45), vec3(30, 30, 45));
    EXPECT_FLOAT_EQ(s.swing1Limit, 30 * deg);
    EXPECT_FLOAT_EQ(s.swing2Limit, 30 * deg);
    EXPECT_FLOAT_EQ(s.twistLow, -45 * deg);
    EXPECT_FLOAT_EQ(s.twistHigh, 45 * deg);
    EXPECT_EQ(s.swing1Motion, D6Motion::Limited);
    EXPECT_EQ(s.swing2Motion, D6Motion::Limited);
    EXPECT_EQ(s.twistMotion, D6Motion::Limited);
    EXPECT_EQ(s.xMotion, D6Motion::Locked);
    EXPECT_EQ(s.yMotion, D6Motion::Locked);
    EXPECT_EQ(s.zMotion, D6Motion::Locked);

    // A range of -180 to 180 leaves the axis free, equal limits of 0 lock it, and the range
    // between, here 10 either way, stays limited.
    s = settingsFor(vec3(-180, -10, 0), vec3(180, 10, 0));
    EXPECT_EQ(s.swing1Motion, D6Motion::Free);
    EXPECT_EQ(s.swing2Motion, D6Motion::Limited);
    EXPECT_FLOAT_EQ(s.swing2Limit, 10 * deg);
    EXPECT_EQ(s.twistMotion, D6Motion::Locked);

    nxml::Joint clamped;
    s = settingsFor(vec3(0, 0, -200), vec3(0, 0, 200), &clamped);
    // Limits beyond a half turn are cut back in the joint itself, -200 to -180 and 200 to 180, and
    // the twist then counts as free.
    EXPECT_FLOAT_EQ(clamped.rotlimitmin.z, -180);
    EXPECT_FLOAT_EQ(clamped.rotlimitmax.z, 180);
    EXPECT_EQ(s.twistMotion, D6Motion::Free);
    EXPECT_EQ(s.swing1Motion, D6Motion::Locked);
}

TEST(PhysicsBuilderRules, MassAndDensity)
{
    nxml::RigidBody body;
    nxml::BodyMassSettings s = nxml::bodyMassSettings(body);
    EXPECT_TRUE(s.hasBody);
    EXPECT_FLOAT_EQ(s.mass, 0);
    EXPECT_FLOAT_EQ(s.density, 1); // the mass follows from the shapes

    body.mass = 5;
    body.com = vec3(0, 1, 0);
    s = nxml::bodyMassSettings(body);
    EXPECT_FLOAT_EQ(s.mass, 5);
    EXPECT_FLOAT_EQ(s.density, 0);
    EXPECT_FALSE(s.diagonaliseInertia);
    EXPECT_FLOAT_EQ(s.massLocalPosition.y, 1);

    body.inertia.m[0] = 2;
    EXPECT_TRUE(nxml::bodyMassSettings(body).diagonaliseInertia);

    // The mass of 5 is still set, but a body that is not dynamic gets no body settings at all.
    body.dynamic = 0;
    s = nxml::bodyMassSettings(body);
    EXPECT_FALSE(s.hasBody);
    EXPECT_FLOAT_EQ(s.density, 0);
}
