// The drop tools' geometry on a real GL context: the pointer ray against gluUnProject, the box
// tool's wire box and the multi-shape tool's cylinder read back from the framebuffer.
#include "editor/DropTools.h"
#include "utils/Unproject.h"

#include "DropToolFakes.h"
#include "EditorGL.h"
#include "support/SavePicture.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

using droptest::FakeDropServices;

namespace {

constexpr int kDropW = 640, kDropH = 480;

// The bounding box (in pixels) of the pixels of one colour.
struct Extent {
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    bool empty() const { return minX > maxX; }
    int width() const { return maxX - minX; }
    int height() const { return maxY - minY; }
};

Extent extentOf(const std::vector<unsigned char>& px, unsigned char r, unsigned char g, unsigned char b)
{
    Extent e;
    for (int y = 0; y < kDropH; ++y)
        for (int x = 0; x < kDropW; ++x) {
            const unsigned char* p = &px[size_t(y * kDropW + x) * 3];
            if (std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40) {
                e.minX = std::min(e.minX, x);
                e.maxX = std::max(e.maxX, x);
                e.minY = std::min(e.minY, y);
                e.maxY = std::max(e.maxY, y);
            }
        }
    return e;
}

Extent extentOfAny(const std::vector<unsigned char>& px)
{
    Extent e;
    for (int y = 0; y < kDropH; ++y)
        for (int x = 0; x < kDropW; ++x) {
            const unsigned char* p = &px[size_t(y * kDropW + x) * 3];
            if (p[0] + p[1] + p[2] > 120) {
                e.minX = std::min(e.minX, x);
                e.maxX = std::max(e.maxX, x);
                e.minY = std::min(e.minY, y);
                e.maxY = std::max(e.maxY, y);
            }
        }
    return e;
}

// A camera at eye looking at centre (up given), as the fake game's view.
void lookFrom(FakeDropServices& game, const Point3D& eye, const Point3D& up, const Point3D& centre)
{
    Matrix4 view;
    view.lookAt(eye, up, centre);
    game.camera = view;
    game.camera.invert();
    game.eye = eye;
}

// Projection and a clear frame for the fake view (the tools load the model-view themselves).
void beginFrame(FakeDropServices& game)
{
    ViewRayInput view;
    game.getView(view);
    glViewport(0, 0, kDropW, kDropH);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(view.projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
}

// A shown multi-shape cone of base radius 5, tip radius 0 and height 10 with its tip at p (no
// patch outline, and no pick to move it).
RefPtr<EntityDropMultiShape> placedCone(FakeDropServices& game, const Point3D& p)
{
    RefPtr<EntityDropMultiShape> shape(new EntityDropMultiShape);
    ::testing::internal::CaptureStdout();
    shape->Init("shape", 0, 0, 0);
    ::testing::internal::GetCapturedStdout();
    shape->setShape(EntityDropMultiShape::kShapeCylinder);
    shape->setMarker(0);
    shape->setCylinder(5, 0, 10);
    shape->setMode(0);
    game.groundMissing = true;
    shape->setShapePosition(p.x, p.y, p.z);
    shape->FrameMove();
    return shape;
}

} // namespace

TEST(DropToolsGL, ThePointerRayMatchesGluUnProject)
{
    ASSERT_TRUE(editortest::ensureGLAndImages());
    ViewRayInput view;
    Matrix4 look;
    look.lookAt(Point3D(120.0f, 800.0f, -40.0f), Point3D(0.0f, 1.0f, 0.0f), Point3D(900.0f, 300.0f, 700.0f));
    view.camera = look;
    view.camera.invert();
    view.projection.perspective(1.0f, float(kDropW) / kDropH, 1.0f, 20000.0f);
    view.width = kDropW;
    view.height = kDropH;
    GLdouble mv[16], pr[16];
    for (int i = 0; i < 16; ++i) {
        mv[i] = look.m[i];
        pr[i] = view.projection.m[i];
    }
    const GLint vp[4] = {0, 0, kDropW, kDropH};
    const float pointers[3][2] = {{0.5f, 0.5f}, {0.1f, 0.9f}, {0.83f, 0.27f}};
    for (const auto& pointer : pointers) {
        const float px = pointer[0], py = pointer[1];
        Point3D nearPoint, farPoint;
        ASSERT_TRUE(unprojectPointer(view, px, py, 0.0f, 1.0f, nearPoint, farPoint));
        GLdouble x, y, z;
        gluUnProject(px * kDropW, kDropH - py * kDropH, 0.0, mv, pr, vp, &x, &y, &z);
        EXPECT_NEAR(nearPoint.x, x, 0.01);
        EXPECT_NEAR(nearPoint.y, y, 0.01);
        EXPECT_NEAR(nearPoint.z, z, 0.01);
        gluUnProject(px * kDropW, kDropH - py * kDropH, 1.0, mv, pr, vp, &x, &y, &z);
        EXPECT_NEAR(farPoint.x, x, std::abs(x) * 1e-3 + 0.5);
        EXPECT_NEAR(farPoint.y, y, std::abs(y) * 1e-3 + 0.5);
        EXPECT_NEAR(farPoint.z, z, std::abs(z) * 1e-3 + 0.5);
    }
}

TEST(DropToolsGL, BoxScale123DrawsABoxTwoWideOneHighThreeDeepInItsFaceColours)
{
    ASSERT_TRUE(editortest::ensureGLAndImages());
    FakeDropServices game;
    RefPtr<EntityDropBox> box(new EntityDropBox);
    box->setShown(true);
    box->setBoxPosition(0, 0, 0);
    box->setBoxScale(1, 2, 3);

    // From the front: the front face (red, z = 3) twice as wide as the left face's front edge
    // (blue) is high.
    lookFrom(game, Point3D(0, 0, 20), Point3D(0, 1, 0), Point3D(0, 0, 0));
    beginFrame(game);
    box->Render();
    auto px = qbtest::readFramebufferRGB(kDropW, kDropH);
    const Extent red = extentOf(px, 255, 0, 0), blue = extentOf(px, 0, 0, 255);
    ASSERT_FALSE(red.empty());
    ASSERT_FALSE(blue.empty());
    EXPECT_NEAR(double(red.width()) / blue.height(), 2.0, 0.15);

    // From above: the top face (green) 3 deep for 2 wide.
    lookFrom(game, Point3D(0, 20, 0), Point3D(0, 0, -1), Point3D(0, 0, 0));
    beginFrame(game);
    box->Render();
    px = qbtest::readFramebufferRGB(kDropW, kDropH);
    // The top face is the nearest, so it bounds the picture (its own edges are drawn over by
    // the side faces that share them).
    const Extent all = extentOfAny(px);
    ASSERT_FALSE(all.empty());
    EXPECT_NEAR(double(all.height()) / all.width(), 1.5, 0.1);
}

TEST(DropToolsGL, ACylinder5_0_10IsAConeWithItsTipOnThePick)
{
    ASSERT_TRUE(editortest::ensureGLAndImages());
    FakeDropServices game;
    RefPtr<EntityDropMultiShape> shape = placedCone(game, Point3D(0, 0, 0));
    ASSERT_TRUE(shape->isVisible());

    lookFrom(game, Point3D(0, 5, 40), Point3D(0, 1, 0), Point3D(0, 5, 0));
    beginFrame(game);
    shape->Render();
    const auto px = qbtest::readFramebufferRGB(kDropW, kDropH);
    const Extent green = extentOf(px, 0, 255, 0);
    ASSERT_FALSE(green.empty());
    // Ten across at the rim, ten high.
    EXPECT_NEAR(double(green.width()) / green.height(), 1.0, 0.15);
    auto rowSpan = [&](int y) {
        int lo = INT_MAX, hi = INT_MIN;
        for (int x = 0; x < kDropW; ++x)
            if (px[size_t(y * kDropW + x) * 3 + 1] > 200) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        return hi - lo;
    };
    // Rows grow bottom-first: the tip is the lowest row and lies on the pick, at the middle.
    EXPECT_LE(rowSpan(green.minY), 4);
    int rimSpan = 0;
    for (int y = green.maxY - green.height() / 4; y <= green.maxY; ++y)
        rimSpan = std::max(rimSpan, rowSpan(y));
    EXPECT_GE(rimSpan, green.width() - 2) << "the rim is the widest part, at the top";
    EXPECT_NEAR((green.minX + green.maxX) / 2, kDropW / 2, 3);
    ViewRayInput view;
    game.getView(view);
    const double focal = view.projection.m[5] * kDropH / 2.0;
    EXPECT_NEAR(green.minY, kDropH / 2.0 - focal * 5.0 / 40.0, 3.0) << "the pick (y 0) lies 5 below the view's centre";
}

TEST(DropToolsGL, TheBoxAndTheConeTogetherForAPerson)
{
    ASSERT_TRUE(editortest::ensureGLAndImages());
    FakeDropServices game;
    RefPtr<EntityDropBox> box(new EntityDropBox);
    box->setShown(true);
    box->setBoxPosition(-12, 5, 0);
    box->setBoxRotation(0, 30, 0);
    box->setBoxScale(4, 8, 6);
    RefPtr<EntityDropMultiShape> shape = placedCone(game, Point3D(10, 0, 0));
    lookFrom(game, Point3D(0, 25, 45), Point3D(0, 1, 0), Point3D(0, 3, 0));
    beginFrame(game);
    box->Render();
    shape->Render();
    const auto px = qbtest::readFramebufferRGB(kDropW, kDropH);
    EXPECT_FALSE(extentOf(px, 0, 255, 0).empty());
    EXPECT_FALSE(extentOf(px, 255, 0, 255).empty());
    qbtest::savePicture(px, kDropW, kDropH, "drop_tools_shapes.png");
}
