// The board table: every type's figures, the default row outside 1..11, and the physics
// description the rider builds from it.
#include "physic/BoardPhysicModel.h"
#include "rider/BoardSpecs.h"

#include <gtest/gtest.h>

namespace {

struct Row {
    unsigned type;
    float length, thickness, width, linearDamping, angularDamping, handling, speed;
};

const Row kRows[] = {
    {0, 1.425f, 0.015f, 0.27f, 0.1f, 1.0f, 1.0f, 1.0f},    {1, 1.24f, 0.015f, 0.259f, 0.165f, 1.5f, 0.5f, 0.5f},
    {2, 1.15f, 0.015f, 0.251f, 0.165f, 1.2f, 0.6f, 0.5f},  {3, 1.09f, 0.015f, 0.244f, 0.15f, 1.2f, 0.6f, 0.6f},
    {4, 1.17f, 0.015f, 0.251f, 0.12f, 1.0f, 0.6f, 0.7f},   {5, 1.22f, 0.015f, 0.249f, 0.12f, 1.0f, 0.7f, 0.7f},
    {6, 1.26f, 0.015f, 0.26f, 0.1f, 1.2f, 0.6f, 0.8f},     {7, 1.175f, 0.015f, 0.259f, 0.12f, 0.75f, 0.8f, 0.6f},
    {8, 1.295f, 0.015f, 0.269f, 0.12f, 1.0f, 0.7f, 0.7f},  {9, 1.185f, 0.015f, 0.245f, 0.12f, 0.8f, 1.0f, 0.7f},
    {10, 1.295f, 0.016f, 0.266f, 0.08f, 1.0f, 0.9f, 0.9f}, {11, 1.39f, 0.017f, 0.262f, 0.075f, 1.5f, 0.8f, 1.0f},
    {12, 1.425f, 0.015f, 0.27f, 0.1f, 1.0f, 1.0f, 1.0f},   {1000, 1.425f, 0.015f, 0.27f, 0.1f, 1.0f, 1.0f, 1.0f},
};

TEST(BoardSpecs, EveryTypeFillsItsRowAndOthersTheDefault)
{
    for (const Row& r : kRows) {
        BoardSpecs s;
        s.setBoardType(r.type);
        SCOPED_TRACE(r.type);
        EXPECT_FLOAT_EQ(s.length, r.length);
        EXPECT_FLOAT_EQ(s.thickness, r.thickness);
        EXPECT_FLOAT_EQ(s.width, r.width);
        EXPECT_FLOAT_EQ(s.linearDampingBase, r.linearDamping);
        EXPECT_FLOAT_EQ(s.angularDampingBase, r.angularDamping);
        EXPECT_FLOAT_EQ(s.handling, r.handling);
        EXPECT_FLOAT_EQ(s.speed, r.speed);
        EXPECT_FLOAT_EQ(s.mass, 80.0f);
        for (float f : s.factors)
            EXPECT_FLOAT_EQ(f, 1.0f);
    }
}

TEST(BoardSpecs, OnlyTypesTenAndElevenAreThicker)
{
    for (unsigned type = 0; type <= 12; ++type) {
        BoardSpecs s;
        s.setBoardType(type);
        const float expected = type == 10 ? 0.016f : type == 11 ? 0.017f : 0.015f;
        EXPECT_FLOAT_EQ(s.thickness, expected) << type;
    }
}

TEST(BoardSpecs, PhysicsDescriptionHalvesTheSizesAndRaisesTheCentreBall)
{
    BoardSpecs s;
    s.setBoardType(11);
    BoardPhysicParams p;
    p.startOrientation.m[0] = 5.0f;
    s.fillPhysicParams(p, Point3D(1, 2, 3));
    EXPECT_FLOAT_EQ(p.mass, 80.0f);
    EXPECT_FLOAT_EQ(p.halfWidth, 0.131f);
    EXPECT_FLOAT_EQ(p.halfThickness, 0.0085f);
    EXPECT_FLOAT_EQ(p.halfLength, 0.695f);
    EXPECT_FLOAT_EQ(p.linearDampingBase, 0.075f);
    EXPECT_FLOAT_EQ(p.angularDampingBase, 1.5f);
    EXPECT_FLOAT_EQ(p.centreBallOffset.y, 0.5f);
    EXPECT_FLOAT_EQ(p.startPosition.z, 3.0f);
    EXPECT_FLOAT_EQ(p.startOrientation.m[0], 1.0f);
}

} // namespace
