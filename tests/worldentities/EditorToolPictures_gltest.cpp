// Pictures of the editor's tools at work on the default world (test7), in the test output folder:
// editor_clouds.png, two clouds placed as the world editor places them with the box tool's wire
// box previewing a third; drop_tools.png, the bonus tool's green marker with its red patch on the
// snow under the pointer, the box tool's coloured wire box and the multi-shape tool's cylinder.
// They live beside the entity pictures because they need the hub and the default world (one
// window per test executable).

#include "data/WorldStruct.h"
#include "editor/DropToolServices.h"
#include "editor/DropTools.h"
#include "services/MessageQueue.h"
#include "sky/CloudManager.h"
#include "sky/CloudShape.h"
#include "sky/Clouds.h"
#include "utils/MathLib.h"
#include "utils/Unproject.h"

#include "EntityTestServices.h"
#include "WorldEntitiesHub.h"
#include "editor/LiveGroundServices.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace worldtest;

namespace {

// The running game's drop-tool services, and its camera, with the pointer held where the test
// puts it, no button held, no window under it and the posted messages kept here.
class PointerAt : public droptest::LiveGroundServices {
  public:
    explicit PointerAt(DropToolServices& game) : LiveGroundServices(game) {}
    bool getView(ViewRayInput& view) override { return game_.getView(view); }
    Point3D getEyePosition() override { return game_.getEyePosition(); }
    Point3D getViewDirection() override { return game_.getViewDirection(); }
    bool getCourseName(int index, std::string& name) override { return game_.getCourseName(index, name); }
};

struct EditorToolPictures : WorldHub {
    entitytest::ServicesScope scope;
    std::vector<RefPtr<AbstractEntity>> placed;
    std::unique_ptr<PointerAt> pointer;

    // The pointer installs itself and puts the previous services back when it goes.
    void SetUp() override { pointer = std::make_unique<PointerAt>(dropToolServices()); }
    void TearDown() override
    {
        for (const RefPtr<AbstractEntity>& e : placed)
            world->removeEntity(e.get());
        placed.clear();
        pointer.reset();
    }
    // Made through the factory, as the drop guard makes its tools, and put into the scene.
    AbstractEntity* tool(const char* type, int order)
    {
        RefPtr<AbstractEntity> e = create(type, type, Point3D());
        if (!e)
            return nullptr;
        e->setRenderOrder(order);
        world->addEntity(e.get());
        placed.push_back(e);
        return e.get();
    }
    // The pointer height in column px whose ray meets snow (or, with iceToo, ice) between lo and
    // hi units away, looked for from height `from` up; -1 when none does.
    float aim(float px, float lo, float hi, Point3D& ground, float from, bool iceToo = false)
    {
        ViewRayInput view;
        if (!pointer->getView(view))
            return -1.0f;
        for (float py = from; py > 0.2f; py -= 0.01f) {
            Point3D nearPoint, farPoint;
            if (!unprojectPointer(view, px, py, 0.0f, 1.0f, nearPoint, farPoint) ||
                !pointer->pickTerrain(nearPoint, farPoint - nearPoint, ground))
                continue;
            const float d = std::sqrt((ground - nearPoint).magsquared());
            const int kind = pointer->getSurfaceType(ground.x, ground.z);
            if (d >= lo && d <= hi && (kind == 0 || (iceToo && kind == 2)))
                return py;
        }
        return -1.0f;
    }
    // A snowy slope that faces a camera looking along view (the editor camera keeps its own
    // pitch and yaw, level here, whatever target it is given), with a clear line of sight from
    // an eye back along view and a little above it; false when the terrain has none.
    static bool facingSlope(const Point3D& view, float back, float above, Point3D& at, Point3D& eye)
    {
        const Point3D dir = Point3D(view.x, 0.0f, view.z).unit();
        for (float r = 0; r <= 3000; r += 50)
            for (float a = 0; a < 6.28f; a += 0.3f) {
                const float x = r * std::cos(a), z = r * std::sin(a);
                Point3D n;
                std::uint8_t kind = 9;
                if (!terrain()->getNormal(x, z, n) || !terrain()->getSurfaceType(x, z, kind) || kind != 0)
                    continue;
                if (n.y < 0.6f || n.dot(dir) > -0.35f)
                    continue;
                at = Point3D(x, ground(x, z), z);
                eye = at - dir * back;
                eye.y = at.y + above;
                bool clear = true;
                for (float t = 0.0f; t < 0.95f && clear; t += 0.05f) {
                    const Point3D p = eye + (at - eye) * t;
                    clear = ground(p.x, p.z) < p.y - 3.0f;
                }
                if (clear)
                    return true;
            }
        return false;
    }
    // A square of the read-back picture (rows bottom-first, as GL reads them).
    struct Region {
        bool inView = false;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    // The square of half-side r pixels around where a world point lands on the screen.
    Region around(const Point3D& p, int r)
    {
        Region region;
        ViewRayInput view;
        if (!pointer->getView(view))
            return region;
        Matrix4 modelview;
        invertMatrix(modelview, view.camera);
        GLdouble mv[16], proj[16], wx = 0, wy = 0, wz = 0;
        for (int i = 0; i < 16; ++i) {
            mv[i] = modelview.m[i];
            proj[i] = view.projection.m[i];
        }
        const GLint viewport[4] = {0, 0, view.width, view.height};
        if (gluProject(p.x, p.y, p.z, mv, proj, viewport, &wx, &wy, &wz) != GL_TRUE || wz <= 0 || wz >= 1)
            return region;
        // The view may be larger than the picture read back; scale to it.
        const int x = static_cast<int>(wx * kWidth / view.width), y = static_cast<int>(wy * kHeight / view.height);
        region.inView = x >= 0 && x < kWidth && y >= 0 && y < kHeight;
        region.x0 = std::max(0, x - r);
        region.x1 = std::min(kWidth - 1, x + r);
        region.y0 = std::max(0, y - r);
        region.y1 = std::min(kHeight - 1, y + r);
        return region;
    }
    static bool overlap(const Region& a, const Region& b)
    {
        return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
    }
    using Colour = bool (*)(int r, int g, int b);
    // The tools' colours, also where they are blended over white snow or dark rock.
    static bool isGreen(int r, int g, int b) { return g > 120 && g - r > 60 && g - b > 60; }
    static bool isRed(int r, int g, int b) { return r > 120 && r - g > 70 && r - b > 70; }
    static bool isMagenta(int r, int g, int b) { return r > 150 && b > 150 && r - g > 90 && b - g > 90; }
    static size_t count(const qbtest::RgbPicture& px, const Region& region, Colour colour)
    {
        size_t n = 0;
        for (int y = region.y0; y <= region.y1; ++y)
            for (int x = region.x0; x <= region.x1; ++x) {
                const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3;
                n += colour(px[i], px[i + 1], px[i + 2]) ? 1 : 0;
            }
        return n;
    }
    // Pixels near a pure colour (each channel within 60).
    static size_t pixelsNear(const qbtest::RgbPicture& px, int r, int g, int b)
    {
        size_t n = 0;
        for (size_t i = 0; i + 2 < px.size(); i += 3)
            n += std::abs(px[i] - r) < 60 && std::abs(px[i + 1] - g) < 60 && std::abs(px[i + 2] - b) < 60 ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(EditorToolPictures, TwoCloudsAndTheBoxPreviewOverTheDefaultWorld)
{
    // The editor's sky: the cloud entity the world records put their clouds into.
    Matrix4 identity;
    testing::internal::CaptureStdout();
    RefPtr<AbstractEntity> made(
        EntityFactory::instance()->createEntity("Clouds", "Clouds", "", Point3D(), &identity, nullptr));
    testing::internal::GetCapturedStdout();
    auto* clouds = dynamic_cast<Clouds*>(made.get());
    ASSERT_NE(clouds, nullptr);
    clouds->setRenderOrder(7);
    clouds->setParticleSize(90.0f);
    world->addEntity(clouds);
    placed.push_back(made);
    CloudShapeLibrary* shapes = CloudShapeLibrary::instance();
    ASSERT_NE(shapes, nullptr);
    ASSERT_GT(shapes->size(), 3);

    const Point3D c = entitytest::slopePoint(terrain());
    const Point3D eye = c + Point3D(0, 120, 520);
    const Point3D target = c + Point3D(0, 160, 0);
    const qbtest::RgbPicture empty = frame(eye, target);

    // Two clouds as the world editor adds them (position, pitch, yaw, roll, preset).
    WorldStruct record;
    testing::internal::CaptureStdout();
    record.addCloud(c.x - 230, c.y + 230, c.z - 60, 0, 30, 0, 3);
    record.addCloud(c.x + 220, c.y + 260, c.z - 120, 10, 0, 20, 1);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(record.clouds.getNumClouds(), 2);
    EXPECT_TRUE(record.clouds.getCloud(0)->in_world);
    EXPECT_TRUE(record.clouds.getCloud(1)->in_world);

    // The box tool previews a third cloud of preset "Cumulus 2" (60 high, 37 wide and deep),
    // fitted as the editor fits it: (height, width, depth).
    auto* box = dynamic_cast<EntityDropBox*>(tool("DropBox", AbstractEntity::kRenderOrderDefault));
    ASSERT_NE(box, nullptr);
    const BoundingBox& extent = shapes->getShape(2)->getBox();
    box->setShown(true);
    box->setBoxPosition(c.x, c.y + 150, c.z);
    box->setBoxRotation(0, 20, 0);
    box->setBoxScale(extent.max.y - extent.min.y, extent.max.x - extent.min.x, extent.max.z - extent.min.z);

    const qbtest::RgbPicture shown = frame(eye, target);
    qbtest::savePicture(shown, kWidth, kHeight, "editor_clouds.png");
    EXPECT_GT(changedPixels(shown, empty), static_cast<size_t>(kWidth) * kHeight / 50) << "clouds and box in view";
    EXPECT_GT(pixelsNear(shown, 255, 0, 0), 20u) << "the box's red face";
    EXPECT_GT(pixelsNear(shown, 255, 0, 255), 20u) << "the box's magenta face";

    testing::internal::CaptureStdout();
    record.clouds.removeAllCloudsFromWorld();
    testing::internal::GetCapturedStdout();
}

TEST_F(EditorToolPictures, BonusMarkerBoxAndCylinderOnTheDefaultTerrain)
{
    // Across a valley at a snow slope that faces the camera: the snow fills the lower view and
    // the decals lie open to it, so nothing of them hides behind a crest.
    frame(entitytest::slopePoint(terrain()), entitytest::slopePoint(terrain()) + Point3D(0, 0, -1));
    Point3D slope, eye;
    ASSERT_TRUE(facingSlope(pointer->getViewDirection(), 70.0f, 22.0f, slope, eye));
    const Point3D target = slope;
    const qbtest::RgbPicture empty = frame(eye, target);

    // Three columns far enough apart that no tool's drawing reaches another's: the box to the
    // left over the slope's icy flank (only rock refuses it), the bonus marker and the cylinder
    // on snow in the middle and to the right.
    Point3D left, middle, right;
    const float boxY = aim(0.33f, 30.0f, 300.0f, left, 0.8f, true);
    const float bonusY = aim(0.5f, 30.0f, 300.0f, middle, 0.9f);
    const float shapeY = aim(0.7f, 25.0f, 300.0f, right, 0.85f);
    ASSERT_GT(boxY, 0.0f);
    ASSERT_GT(bonusY, 0.0f);
    ASSERT_GT(shapeY, 0.0f);

    // The cylinder follows the pointer, then holds there. The editors that use it draw the patch
    // outline as its marker; the shape transform would move the cylinder a second time.
    auto* shape = dynamic_cast<EntityDropMultiShape*>(tool("DropMultiShape", AbstractEntity::kRenderOrderDefault));
    ASSERT_NE(shape, nullptr);
    shape->setShape(EntityDropMultiShape::kShapeCylinder);
    shape->setCylinder(6, 6, 14);
    shape->setMarker(2);
    shape->setMode(0);
    pointer->px = 0.7f;
    pointer->py = shapeY;
    shape->FrameMove();
    shape->suspend();
    ASSERT_LT(std::sqrt((shape->getShapePosition() - right).magsquared()), 2.0f) << "the cylinder stands on the pick";

    // The bonus tool under the pointer: no race is open, so the marker is green and the patch
    // shows, but a click would drop nothing.
    auto* bonus = dynamic_cast<EntityDropBonus*>(tool("DropBonus", AbstractEntity::kRenderOrderDefault));
    ASSERT_NE(bonus, nullptr);
    bonus->setDropMode(true);
    auto* box = dynamic_cast<EntityDropBox*>(tool("DropBox", AbstractEntity::kRenderOrderDefault));
    ASSERT_NE(box, nullptr);
    box->setBoxRotation(0, 30, 0);
    box->setBoxScale(5, 8, 6);
    pointer->px = 0.5f;
    pointer->py = bonusY;
    // A shown box follows the pointer too; the world editor puts it where its cloud box is, here
    // over the left column's flank.
    const Point3D boxAt(left.x, left.y + 7.0f, left.z);
    box->setShown(true);
    frame(eye, target);
    box->setBoxPosition(boxAt.x, boxAt.y, boxAt.z);
    hub->getGraphicsEngine()->render();
    const qbtest::RgbPicture shown = qbtest::readBackBuffer(kWidth, kHeight);
    qbtest::savePicture(shown, kWidth, kHeight, "drop_tools.png");

    EXPECT_TRUE(shape->isVisible());
    EXPECT_TRUE(bonus->isMarkerShown());
    EXPECT_TRUE(bonus->isPatchShown());
    EXPECT_FALSE(bonus->isDropAllowed()) << "no race open";
    EXPECT_EQ(bonus->getMarkerTexture(), bonus->getDropTexture());
    std::uint8_t kind = 9;
    terrain()->getSurfaceType(bonus->getPickPoint().x, bonus->getPickPoint().z, kind);
    EXPECT_EQ(kind, 0) << "the marker lies on snow";
    EXPECT_GT(changedPixels(shown, empty), static_cast<size_t>(kWidth) * kHeight / 100);

    // Each tool's own colour where it stands on the screen, and not where the others stand.
    const Region markerAt = around(bonus->getPickPoint(), 35);
    const Region boxOnScreen = around(boxAt, 60);
    const Region cylinderAt = around(right + Point3D(0, 7, 0), 40);
    ASSERT_TRUE(markerAt.inView && boxOnScreen.inView && cylinderAt.inView);
    // Apart, so that each green counted belongs to the tool looked for.
    ASSERT_FALSE(overlap(markerAt, boxOnScreen));
    ASSERT_FALSE(overlap(markerAt, cylinderAt));
    ASSERT_FALSE(overlap(boxOnScreen, cylinderAt));
    struct Case {
        const char* what;
        Region region;
        Colour colour;
        size_t least;
    };
    const Case cases[] = {
        {"the bonus marker's green decal", markerAt, isGreen, 30},
        {"the bonus tool's red patch", markerAt, isRed, 30},
        {"the cylinder's green wire", cylinderAt, isGreen, 30},
        {"the box's magenta side", boxOnScreen, isMagenta, 15},
        {"the box's green top", boxOnScreen, isGreen, 15},
    };
    for (const Case& t : cases)
        EXPECT_GE(count(shown, t.region, t.colour), t.least) << t.what;
    EXPECT_EQ(count(shown, markerAt, isMagenta), 0u) << "no box by the marker";
    EXPECT_EQ(count(shown, cylinderAt, isMagenta), 0u) << "no box by the cylinder";
}
