#include "RuntimeFixture.h"

#include <cmath>

using namespace rtest;

TEST(NxMaterialCombine, ModesByPriority)
{
    EXPECT_FLOAT_EQ(NxCombine(0.1f, NX_CM_AVERAGE, 0.5f, NX_CM_AVERAGE), 0.3f);
    EXPECT_FLOAT_EQ(NxCombine(0.1f, NX_CM_MIN, 0.5f, NX_CM_AVERAGE), 0.1f);
    EXPECT_FLOAT_EQ(NxCombine(0.1f, NX_CM_MULTIPLY, 0.5f, NX_CM_MIN), 0.05f);
    EXPECT_FLOAT_EQ(NxCombine(0.1f, NX_CM_MAX, 0.5f, NX_CM_MULTIPLY), 0.5f);
}

TEST(NxMaterialDesc, ValidityRules)
{
    NxMaterialDesc d;
    EXPECT_TRUE(d.isValid());
    d.dynamicFriction = 1.5f;
    EXPECT_FALSE(d.isValid());
    d.dynamicFriction = 0.5f;
    d.staticFriction = 10;
    EXPECT_TRUE(d.isValid());
    d.flags = NX_MF_ANISOTROPIC;
    d.staticFrictionV = 2.5f;
    d.dynamicFrictionV = 0.9f;
    EXPECT_TRUE(d.isValid());
    d.dirOfAnisotropy = NxVec3(2, 0, 0);
    EXPECT_FALSE(d.isValid());
}

TEST_F(RuntimeTest, MaterialsAreIndexedAndAveraged)
{
    NxMaterialDesc slippery, rough;
    slippery.dynamicFriction = slippery.staticFriction = 0.1f;
    rough.dynamicFriction = rough.staticFriction = 0.5f;
    NxMaterial* a = scene->createMaterial(slippery);
    NxMaterial* b = scene->createMaterial(rough);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getMaterialIndex(), 1);
    EXPECT_EQ(b->getMaterialIndex(), 2);
    EXPECT_EQ(scene->getMaterialFromIndex(2), b);
    EXPECT_EQ(scene->getMaterialFromIndex(0)->getMaterialIndex(), 0);
    NxMaterialDesc bad;
    bad.restitution = -1;
    EXPECT_EQ(scene->createMaterial(bad), nullptr);

    // A block sliding at 5 m/s on flat ground slows at 0.3 g (0.1 with 0.5 averaged).
    ground(0, a->getMaterialIndex());
    NxActor* block = box(NxVec3(0, 0.25f, 0), NxVec3(0.25f), 10, 0, b->getMaterialIndex());
    step(0.008f, 20);
    block->setLinearVelocity(NxVec3(5, 0, 0));
    step(0.008f, 50);
    EXPECT_NEAR(block->getLinearVelocity().x, 5 - 0.3f * 9.81f * 0.4f, 0.08f);

    // Retuning a material acts on the contacts that exist: frictionless now, the block keeps its speed.
    a->setDynamicFriction(0);
    a->setStaticFriction(0);
    b->setDynamicFriction(0);
    b->setStaticFriction(0);
    NxReal v = block->getLinearVelocity().x;
    step(0.008f, 50);
    EXPECT_NEAR(block->getLinearVelocity().x, v, 0.01f);
}

namespace {

// The board's material as the rider tunes it when riding, and the ground's.
struct Slope {
    NxMaterialIndex board, snow;
    NxVec3 normal, down, across; // the slope's normal, fall line and level direction
};

} // namespace

// The board grips across its length and slides along it: an 80 kg box on a 20 degree slope with the
// board's anisotropic material (high friction along its local x) stays put across the fall line,
// slides along it, and carves a traverse without slipping downhill. The anisotropic material's
// coefficients hold for the pair whatever the snow's are.
TEST_F(RuntimeTest, AnisotropicBoardGripsAcrossAndSlidesAlong)
{
    const NxReal angle = 20 * NxPi / 180;
    NxMaterialDesc snowDesc;
    snowDesc.dynamicFriction = 0.35f;
    snowDesc.staticFriction = 0.1f;
    NxMaterialDesc boardDesc;
    boardDesc.dynamicFriction = 0.015f;
    boardDesc.staticFriction = 0.1f;
    boardDesc.dynamicFrictionV = 0.9f;
    boardDesc.staticFrictionV = 2.5f;
    boardDesc.flags = NX_MF_ANISOTROPIC;
    Slope slope{scene->createMaterial(boardDesc)->getMaterialIndex(),
                scene->createMaterial(snowDesc)->getMaterialIndex(), NxVec3(-std::sin(angle), std::cos(angle), 0),
                NxVec3(-std::cos(angle), -std::sin(angle), 0), NxVec3(0, 0, 1)};
    NxPlaneShapeDesc plane;
    plane.normal = slope.normal;
    plane.materialIndex = slope.snow;
    NxActorDesc groundDesc;
    groundDesc.shapes.push_back(&plane);
    ASSERT_NE(scene->createActor(groundDesc), nullptr);

    const NxVec3 half(0.25f, 0.05f, 0.75f); // x across the board, z along it
    auto place = [&](const NxVec3& along, const NxVec3& at) {
        NxVec3 x = slope.normal.cross(along);
        NxActor* b = box(at + slope.normal * (half.y + 0.001f), half, 80, 0, slope.board,
                         NxMat33::fromColumns(x, slope.normal, along));
        b->setSleepLinearVelocity(0);
        b->setSleepAngularVelocity(0);
        return b;
    };
    NxActor* alongFallLine = place(slope.down, NxVec3(0, 0, -10));
    NxActor* acrossFallLine = place(slope.across, NxVec3(0, 0, 0));
    NxActor* traverse = place(slope.across, NxVec3(0, 0, 10));
    traverse->setLinearVelocity(slope.across * 8);

    NxVec3 start[3] = {alongFallLine->getGlobalPosition(), acrossFallLine->getGlobalPosition(),
                       traverse->getGlobalPosition()};
    step(0.008f, 125);
    NxVec3 moved[3] = {alongFallLine->getGlobalPosition() - start[0], acrossFallLine->getGlobalPosition() - start[1],
                       traverse->getGlobalPosition() - start[2]};
    // The pair takes the anisotropic board's coefficients, unmixed with the snow's.
    // Along: the board's own 0.015 (averaged with the snow's 0.35 it would be 0.18), a = g (sin - 0.015 cos).
    const NxReal a = 9.81f * (std::sin(angle) - 0.015f * std::cos(angle));
    EXPECT_NEAR(moved[0].dot(slope.down), 0.5f * a, 0.1f);
    // Across: the board's 2.5 static friction holds it.
    EXPECT_LT(moved[1].magnitude(), 0.01f);
    // Traversing: slides on along its length, but does not slip down the slope.
    EXPECT_GT(moved[2].dot(slope.across), 6.5f);
    EXPECT_LT(std::abs(moved[2].dot(slope.down)), 0.01f);
    EXPECT_LT(std::abs(moved[2].dot(slope.normal)), 0.01f);
}
