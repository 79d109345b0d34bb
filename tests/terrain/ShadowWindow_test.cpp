// The window a shadow patch can change: only the triangles whose texture coordinates reach the
// texture (with the filter's margin) count, and a corner at or behind the eye or the projector
// leaves the window unbounded rather than guessing.

#include "terrain/ShadowWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A 10 x 10 grid of 10 m cells on the ground (y = 0) from -50 to 50 in x and z, two triangles
// a cell, indices row * 11 + col.
struct PatchGrid {
    std::vector<Point3D> points;
    std::vector<int> triangles;
    PatchGrid()
    {
        for (int row = 0; row <= 10; ++row)
            for (int col = 0; col <= 10; ++col)
                points.emplace_back(-50.0f + 10.0f * float(col), 0.0f, -50.0f + 10.0f * float(row));
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 10; ++col) {
                const int c = row * 11 + col;
                for (int i : {c, c + 11, c + 12, c, c + 12, c + 1})
                    triangles.push_back(i);
            }
    }
};

// The texture's square on the ground: s = (x - x0) / size, t = (z - z0) / size, q = 1.
Matrix4 shadowSquareOver(float x0, float z0, float size)
{
    Matrix4 m;
    for (float& e : m.m)
        e = 0.0f;
    m.m[0] = 1.0f / size; // s from x
    m.m[12] = -x0 / size; // s offset
    m.m[9] = 1.0f / size; // t from z
    m.m[13] = -z0 / size; // t offset
    m.m[15] = 1.0f;       // q
    return m;
}

// Looking straight down: x to the window's x, z to its y, the grid filling a 100 x 100 viewport.
Matrix4 lookingDown()
{
    Matrix4 m;
    for (float& e : m.m)
        e = 0.0f;
    m.m[0] = 1.0f / 50.0f;
    m.m[9] = 1.0f / 50.0f;
    m.m[15] = 1.0f;
    return m;
}

const int kShadowViewport[4] = {0, 0, 100, 100};

} // namespace

TEST(ShadowWindow, BoundsWhereTheTextureFallsOnTheTriangles)
{
    const PatchGrid grid;
    const struct {
        const char* what;
        float x0, z0, size;
        int x0px, x1px, y0px, y1px; // the texture's square in window pixels (x + 50, z + 50)
    } cases[] = {
        {"inside one cell", 2.0f, 3.0f, 5.0f, 52, 57, 53, 58},
        {"across cells", 5.0f, -5.0f, 10.0f, 55, 65, 45, 55},
        {"at the grid's corner", -50.0f, -50.0f, 4.0f, 0, 4, 0, 4},
        // Whole cells inside the square and cells cut by it, side by side.
        {"over many cells", -25.0f, -35.0f, 52.0f, 25, 77, 15, 67},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ShadowWindow w = shadowWindow(grid.points, grid.triangles, shadowSquareOver(c.x0, c.z0, c.size),
                                            lookingDown(), kShadowViewport, 0.01f);
        ASSERT_FALSE(w.unbounded);
        ASSERT_FALSE(w.empty());
        // Every pixel of the square is inside, and little else: the cells around it are cut to
        // the square, not taken whole (a cell is 10 pixels).
        EXPECT_LE(w.x0, c.x0px);
        EXPECT_GE(w.x1, c.x1px);
        EXPECT_LE(w.y0, c.y0px);
        EXPECT_GE(w.y1, c.y1px);
        EXPECT_GE(w.x0, std::max(c.x0px - 3, 0));
        EXPECT_LE(w.x1, std::min(c.x1px + 3, 99));
        EXPECT_GE(w.y0, std::max(c.y0px - 3, 0));
        EXPECT_LE(w.y1, std::min(c.y1px + 3, 99));
    }
}

TEST(ShadowWindow, NothingWhereOnlyTheBorderIsRead)
{
    const PatchGrid grid;
    // The texture's square lies beyond the grid, a cell away: no triangle reaches it.
    ShadowWindow w = shadowWindow(grid.points, grid.triangles, shadowSquareOver(60.0f, 0.0f, 5.0f), lookingDown(),
                                  kShadowViewport, 0.01f);
    EXPECT_TRUE(w.empty());
    // The margin counts: a square starting just past the grid's edge is reached through it.
    w = shadowWindow(grid.points, grid.triangles, shadowSquareOver(50.5f, 0.0f, 10.0f), lookingDown(), kShadowViewport,
                     0.1f);
    EXPECT_FALSE(w.empty());
    EXPECT_GE(w.x1, 90);
}

TEST(ShadowWindow, WhatLiesBehindTheEyeIsClippedAway)
{
    const PatchGrid grid;
    // A view whose w runs with x: the ground at x <= 0 lies at or behind the eye.
    Matrix4 behind = lookingDown();
    behind.m[15] = 0.0f;
    behind.m[3] = 1.0f / 50.0f;
    // The texture falls only on cells behind the eye: nothing of the patch can show.
    EXPECT_TRUE(
        shadowWindow(grid.points, grid.triangles, shadowSquareOver(-10.0f, 0.0f, 5.0f), behind, kShadowViewport, 0.01f)
            .empty());
    // A cell reaching from behind the eye into view is bounded by its part in front.
    const ShadowWindow w =
        shadowWindow(grid.points, grid.triangles, shadowSquareOver(-2.0f, 0.0f, 5.0f), behind, kShadowViewport, 0.01f);
    EXPECT_FALSE(w.unbounded);
    EXPECT_FALSE(w.empty());
    // A matrix without numbers bounds nothing.
    Matrix4 broken = lookingDown();
    broken.m[0] = std::nanf("");
    EXPECT_TRUE(
        shadowWindow(grid.points, grid.triangles, shadowSquareOver(0.0f, 0.0f, 5.0f), broken, kShadowViewport, 0.01f)
            .unbounded);
}

TEST(ShadowWindow, BehindTheProjectorCountsAsReached)
{
    const PatchGrid grid;
    // The square lies far off the grid, but q = x / 50 is not positive at x <= 0: there the
    // coordinates say nothing, and those triangles count.
    Matrix4 texture = shadowSquareOver(100.0f, 100.0f, 5.0f);
    texture.m[15] = 0.0f;
    texture.m[3] = 1.0f / 50.0f;
    const ShadowWindow w = shadowWindow(grid.points, grid.triangles, texture, lookingDown(), kShadowViewport, 0.01f);
    EXPECT_FALSE(w.empty());
    EXPECT_LE(w.x0, 0);
    EXPECT_GE(w.x1, 59);
}
