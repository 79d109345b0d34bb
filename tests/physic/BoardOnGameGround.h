#pragma once
// The board tests on real ground: the game's terrain set generated as the game loads it, and an
// unsteered board in the riding layout laid on the ground.
#include "data/TerrainStruct.h"
#include "physic/BoardPhysicModel.h"
#include "physic/PhysicEngine.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFieldGenerator.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <memory>

namespace ptest {

// The field of the shipped terrain set "test7" at the given size, its height scale multiplied by
// heightFactor; null when the media has not been generated.
inline std::unique_ptr<HeightField> generateGameField(unsigned size, float heightFactor)
{
    std::unique_ptr<HeightField> f;
    TerrainStruct set;
    const std::string path = qbtest::mediaDir() + "worlddata/test7.qbt";
    if (!std::filesystem::exists(path) || !readTerrainFile(path, set))
        return f;
    set.erosion.enabled = true; // as the world manager loads it
    set.fractal.height_scale *= heightFactor;
    f = std::make_unique<HeightField>(size, size);
    HeightFieldGenerator generator;
    testing::internal::CaptureStdout();
    generator.generate(*f, set);
    testing::internal::GetCapturedStdout();
    return f;
}

// A dynamic board of 80 kg resting on the ground at p (normal: the ground's unit normal), its nose
// along `nose` (in the ground plane); added to the engine, which owns it.
inline BoardPhysicModel* placeBoardOnGround(PhysicEngine& engine, const Point3D& p, const Point3D& normal,
                                            const Point3D& nose)
{
    const Point3D y = normal;
    const Point3D z = -nose;
    const Point3D x = y.cross(z);
    Matrix4 m;
    const Point3D axes[3] = {x, y, z};
    for (int c = 0; c < 3; ++c) {
        m.m[4 * c] = axes[c].x;
        m.m[4 * c + 1] = axes[c].y;
        m.m[4 * c + 2] = axes[c].z;
    }
    BoardPhysicParams bp;
    bp.mass = 80;
    bp.halfWidth = 0.13f;
    bp.halfThickness = 0.01f;
    bp.halfLength = 0.7f;
    bp.centreBallOffset = Point3D(0, 0.5f, 0);
    bp.linearDampingBase = 0.165f;
    bp.angularDampingBase = 1.5f;
    bp.startPosition = p + y * 0.06f; // the balls' radius and a few millimetres
    bp.startOrientation = m;
    BoardPhysicModel* board = new BoardPhysicModel(nullptr, bp, false);
    engine.AddModel(board);
    board->SetKinematic(false);
    board->ResetMomentum();
    return board;
}

} // namespace ptest
