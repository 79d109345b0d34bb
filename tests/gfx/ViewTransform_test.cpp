/*
 * Checks that projection times view gives the combined matrix, that the stored inverse undoes it,
 * and that project and unproject reverse each other through the viewport. One perspective set-up
 * serves these checks in turn; a second one with identity matrices leaves only the viewport
 * arithmetic to test.
 */
#include "gfx/ViewTransform.h"

#include <gtest/gtest.h>

namespace {

const float kPi = 3.14159265f;

void expectPoint(const Point3D& p, float x, float y, float z, float tol)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

} // namespace

TEST(ViewTransform, CombinesInvertsAndProjectsLikeGLU)
{
    Matrix4 view;
    view.lookAt(Point3D(0, 0, 10), Point3D(0, 1, 0), Point3D(0, 0, 0));
    Matrix4 proj;
    proj.perspective(kPi / 2, 2.0f, 1.0f, 100.0f);
    ViewTransform t;
    t.setMatrices(view, proj);
    t.setViewport(0, 0, 200, 100);
    EXPECT_EQ(t.viewport[2], 200.0f);

    Matrix4 expected;
    Matrix4::multiply(expected, proj, view);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(t.combined.m[i], expected.m[i]);
    Matrix4 id;
    Matrix4::multiply(id, t.combined, t.inverseCombined);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(id.m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-4f) << i;

    // The point looked at lands in the middle of the viewport.
    Point3D win;
    EXPECT_TRUE(t.project(Point3D(0, 0, 0), win));
    EXPECT_NEAR(win.x, 100, 1e-3f);
    EXPECT_NEAR(win.y, 50, 1e-3f);
    EXPECT_GT(win.z, 0.0f);
    EXPECT_LT(win.z, 1.0f);

    Point3D back;
    EXPECT_TRUE(t.unproject(win, back));
    expectPoint(back, 0, 0, 0, 1e-3f);
    const Point3D p(2, -1.5f, -3);
    t.project(p, win);
    t.unproject(win, back);
    expectPoint(back, p.x, p.y, p.z, 1e-3f);

    // Identity transforms: the viewport alone places the point.
    ViewTransform plain;
    plain.setMatrices(Matrix4(), Matrix4());
    plain.setViewport(10, 20, 100, 50);
    plain.project(Point3D(0.5f, -0.5f, 0), win);
    // The range -1 to 1 is stretched over the viewport: x is (0.5 + 1) / 2 * 100 = 75 past 10, y
    // is (-0.5 + 1) / 2 * 50 = 12.5 past 20, and depth 0 becomes 0.5.
    expectPoint(win, 10 + 75, 20 + 12.5f, 0.5f, 1e-4f);
}
