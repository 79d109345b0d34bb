// The camera base: looking at a point, the axes, and the views along the world up.

#include "camera/AbstractCamera.h"

#include "CameraTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace cameratest;

namespace {

// A camera base with nothing of its own.
struct Plain : CamBlind {
    using AbstractCamera::lookAt;
};

void expectNear(const Point3D& p, float x, float y, float z)
{
    EXPECT_NEAR(p.x, x, 1e-5f);
    EXPECT_NEAR(p.y, y, 1e-5f);
    EXPECT_NEAR(p.z, z, 1e-5f);
}

} // namespace

TEST(AbstractCamera, LookAtGivesTheEyesAxesAndPlace)
{
    Plain cam;
    cam.lookAt(Point3D(0, 0, 10), Point3D(0, 0, 0));
    cam.refreshAxes();
    expectNear(cam.back(), 0, 0, 1);
    expectNear(cam.up(), 0, 1, 0);
    expectNear(cam.right(), 1, 0, 0);
    expectNear(translationOf(cam.cameraMatrix()), 0, 0, 10);
    Point3D eye;
    cam.getEyePosition(eye);
    expectNear(eye, 0, 0, 10);

    // Looking along +x from (5, 2, 0): back is -x, right is +z.
    cam.lookAt(Point3D(5, 2, 0), Point3D(10, 2, 0));
    expectNear(cam.getBack(), -1, 0, 0);
    expectNear(cam.getRight(), 0, 0, 1);
    expectNear(cam.getUp(), 0, 1, 0);
}

TEST(AbstractCamera, EyeOnTheCentreWarnsAndChangesNothing)
{
    Plain cam;
    cam.lookAt(Point3D(1, 2, 3), Point3D(4, 2, 3));
    cam.refreshAxes();
    Matrix4 c0, r0, t0;
    cam.getCameraMatrix(c0);
    cam.getRotationMatrix(r0);
    cam.getTranslationMatrix(t0);
    const Point3D back = cam.back();

    testing::internal::CaptureStdout();
    cam.lookAt(Point3D(7, 7, 7), Point3D(7, 7, 7));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: CAM EYE == CAM CENTER\n");
    Matrix4 c1, r1, t1;
    cam.getCameraMatrix(c1);
    cam.getRotationMatrix(r1);
    cam.getTranslationMatrix(t1);
    EXPECT_EQ(std::memcmp(c0.m, c1.m, sizeof c0.m), 0);
    EXPECT_EQ(std::memcmp(r0.m, r1.m, sizeof r0.m), 0);
    EXPECT_EQ(std::memcmp(t0.m, t1.m, sizeof t0.m), 0);
    cam.refreshAxes();
    expectNear(cam.back(), back.x, back.y, back.z);
}

// Straight above or below its centre, the world up gives no side vector: the camera keeps the
// side it had (or x before it had one) and stays finite, looking down or up.
TEST(AbstractCamera, ViewAlongTheWorldUpStaysFinite)
{
    Plain fresh;
    fresh.lookAt(Point3D(0, 10, 0), Point3D(0, 0, 0));
    ASSERT_TRUE(finiteMatrix(fresh.cameraMatrix()));
    expectNear(fresh.getBack(), 0, 1, 0);
    expectNear(fresh.getRight(), 1, 0, 0);
    expectNear(translationOf(fresh.cameraMatrix()), 0, 10, 0);

    // A camera that looked along -x (right = (0, 0, -1)) keeps that side when it looks down.
    Plain turned;
    turned.lookAt(Point3D(10, 0, 0), Point3D(0, 0, 0));
    turned.refreshAxes();
    expectNear(turned.right(), 0, 0, -1);
    turned.lookAt(Point3D(3, 20, 4), Point3D(3, 5, 4));
    ASSERT_TRUE(finiteMatrix(turned.cameraMatrix()));
    expectNear(turned.getBack(), 0, 1, 0);
    expectNear(turned.getRight(), 0, 0, -1);

    // Below the centre, looking up.
    Plain below;
    below.lookAt(Point3D(0, -5, 0), Point3D(0, 5, 0));
    ASSERT_TRUE(finiteMatrix(below.cameraMatrix()));
    expectNear(below.getBack(), 0, -1, 0);
}

TEST(AbstractCamera, LookAtUpTakesTheGivenUp)
{
    Plain cam;
    // Rolled: up is +x while looking along -z.
    cam.lookAtUp(Point3D(0, 0, 10), Point3D(0, 0, 0), Point3D(1, 0, 0));
    expectNear(cam.getUp(), 1, 0, 0);
    expectNear(cam.getRight(), 0, -1, 0);
    expectNear(cam.getBack(), 0, 0, 1);
}

TEST(AbstractCamera, BlindCameraNeverMoves)
{
    CamBlind blind;
    for (int i = 0; i < 100; ++i) {
        blind.Setup(1, 2, 3, 4, 5, 6);
        blind.Update();
    }
    Matrix4 m;
    blind.getCameraMatrix(m);
    EXPECT_EQ(std::memcmp(m.m, Matrix4::kIdentity, sizeof m.m), 0);
}
