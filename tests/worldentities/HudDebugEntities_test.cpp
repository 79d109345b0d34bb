// The label entity over a world point and the editor's debug entity, against a fake ground and
// the last frame's camera at the origin looking along -z.

#include "entity/EntityFactory.h"
#include "worldentities/DebugEntity.h"
#include "worldentities/HudEntity.h"

#include "EntityViewFakes.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

using entitytest::RecordingWindow;
using entitytest::samePoint;
using entitytest::ViewScope;

namespace {

// Member order matters: the scope installs the fake services before the entity is made and,
// destroyed last, restores them after it. The window outlives the fixture's reference to the
// entity, which holds only a plain pointer to it.
struct HudEntityTest : ::testing::Test {
    ViewScope scope;
    RecordingWindow window;
    RefPtr<HudEntity> hud = new HudEntity;

    void SetUp() override
    {
        // Keeps what Init prints out of the test output; the captured text is dropped.
        testing::internal::CaptureStdout();
        hud->Init("", 0.0f, 0.0f, -100.0f);
        testing::internal::GetCapturedStdout();
        hud->setAnchor(0.0f, 0.0f, -100.0f);
        hud->setWindow(&window);
        // No hit means a free line of sight. The default plane at height 0 runs through the eye,
        // so for a raised anchor it would report a hit at the eye itself.
        scope.ground.pick = [](const Point3D&, const Point3D&, Point3D&) { return false; };
    }
};

TEST_F(HudEntityTest, InactiveEntityLeavesItsWindowAlone)
{
    hud->FrameMove();
    // The counters only grow, so a sum of zero proves that each is zero.
    EXPECT_EQ(window.shows + window.hides + window.moves, 0);
}

TEST_F(HudEntityTest, AnchorAheadWithNothingBetweenIsShownAtItsProjectionCountedFromTheTop)
{
    hud->setAnchor(0.0f, 10.0f, -100.0f);
    hud->setActive(true);
    hud->FrameMove();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.shows, 1);
    // The projection counts y from the bottom, the window from the top. Ten units up at distance
    // 100 is 0.1 * 240 / tan(30 degrees), about 41.6 pixels above the middle: 281.6 from the
    // bottom, 198.4 from the top.
    const Point3D projected = scope.view.project(Point3D(0.0f, 10.0f, -100.0f));
    EXPECT_NEAR(window.position().x, 320.0f, 0.01f);
    // Above the middle of the screen, so nearer the top: y below 240.
    EXPECT_NEAR(window.position().y, 480.0f - projected.y, 0.01f);
    EXPECT_LT(window.position().y, 240.0f);
}

TEST_F(HudEntityTest, TerrainHitDecidesVisibilityAndTheWindowStillMoves)
{
    // The anchor is 100 from the eye. A hit at 50 or 99.7 hides the label, one at 100.1 does not,
    // so a hit only 0.3 short of the anchor already counts as cover.
    struct Case {
        const char* what;
        float hitZ;
        bool visible;
    } cases[] = {
        {"hill halfway", -50.0f, false}, {"ground at the anchor", -100.1f, true}, {"hill 0.3 nearer", -99.7f, false}};
    hud->setActive(true);
    for (const Case& c : cases) {
        scope.ground.pick = [&c](const Point3D&, const Point3D&, Point3D& hit) {
            hit = Point3D(0.0f, 0.0f, c.hitZ);
            return true;
        };
        // Taken anew for each case, so that exactly one move per frame is proved, for a hidden
        // label too.
        const int moves = window.moves;
        hud->FrameMove();
        EXPECT_EQ(window.isVisible(), c.visible) << c.what;
        EXPECT_EQ(window.moves, moves + 1) << c.what;
    }
}

TEST_F(HudEntityTest, AnchorBehindTheCameraIsHiddenWhateverTheTerrainSays)
{
    // This point also projects to the middle of the screen, and the ground reports no hit, so only
    // the test for being behind the camera can hide it.
    hud->setAnchor(0.0f, 0.0f, 100.0f);
    hud->setActive(true);
    // Shown first, so that the hidden state must come from FrameMove and not from the window's
    // initial state.
    window.show();
    hud->FrameMove();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(HudEntityTest, OffsetMovesOnlyTheProjection)
{
    hud->setActive(true);
    hud->setWindowOffset(0.0f, 30.0f, 0.0f);
    hud->FrameMove();
    // Thirty units at distance 100 lift the label about 124.7 pixels, to y 115.3, while the
    // entity's own position stays at the anchor.
    const Point3D raised = scope.view.project(Point3D(0.0f, 30.0f, -100.0f));
    EXPECT_NEAR(window.position().y, 480.0f - raised.y, 0.01f);
    EXPECT_TRUE(samePoint(hud->getPosition(), Point3D(0.0f, 0.0f, -100.0f)));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(HudEntityTest, DebugBoxIsSixtyWideAndOnlyWithDebugOutput)
{
    // The every-tick lines are trace lines.
    qbtest::LogLevels trace(LOG_TRACE);
    // The box size is stored as half extents, 30 on each axis.
    EXPECT_TRUE(samePoint(hud->getBoxSize() * 2.0f, Point3D(60.0f, 60.0f, 60.0f)));
    EXPECT_FALSE(hud->hasDebugOutput());
    hud->setDebugOutput(true);
    hud->setActive(true);
    testing::internal::CaptureStdout();
    hud->FrameMove();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("HUD_ENTITY: FRAME MOVE"), std::string::npos);
    EXPECT_NE(out.find("HUD_ENTITY: IS VISIBLE TRUE"), std::string::npos);
    EXPECT_STREQ(hud->getTypeName(), "HudEntity");
}

// Drawing needs both the enabled flag and a list that was set once; an empty list counts as set,
// which is why clearShapes alone turns drawing on.
TEST(DebugEntity, DrawsNothingUntilTheShapeListIsFirstSet)
{
    testing::internal::CaptureStdout();
    RefPtr<DebugEntity> debug = new DebugEntity;
    debug->Init("", 5.0f, 6.0f, 7.0f);
    testing::internal::GetCapturedStdout();
    debug->setEnabled(true);
    EXPECT_FALSE(debug->isDrawing());
    debug->clearShapes();
    EXPECT_TRUE(debug->isDrawing());
    EXPECT_EQ(debug->shapeCount(), 0u);

    DebugEntity::ShapeDesc shape;
    shape.position = Point3D(1, 2, 3);
    shape.scale = Point3D(2, 2, 2);
    shape.colour[0] = 0.5f;
    shape.label = "not drawn";
    debug->addShape(shape);
    EXPECT_TRUE(debug->isDrawing());
    ASSERT_EQ(debug->shapeCount(), 1u);
    EXPECT_TRUE(samePoint(debug->shape(0).position, Point3D(1, 2, 3)));
    // The radius scales with the shape: 2 * 2 = 4.
    EXPECT_FLOAT_EQ(DebugEntity::kSphereRadius * debug->shape(0).scale.x, 4.0f);
    // The box comes from the position given to Init; the shape added at (1, 2, 3) neither moves
    // nor widens it.
    EXPECT_TRUE(samePoint(debug->getBoxPosition(), Point3D(5, 6, 7)));
    EXPECT_TRUE(samePoint(debug->getBoxSize(), Point3D(3, 3, 3)));
    debug->setEnabled(false);
    EXPECT_FALSE(debug->isDrawing());
    EXPECT_STREQ(debug->getTypeName(), "DebugEntity");
}

TEST(EntityRegistrations, NewWorldEntityTypesAreRegistered)
{
    // Asks only for the registered names and creates nothing. A failed expectation does not end
    // the loop, so one run names every type that is absent.
    for (const char* type :
         {"HudEntity", "DebugEntity", "SelectPoint", "WeatherFXSnowfall", "WeatherFXCloudwind", "Ufo"})
        EXPECT_TRUE(EntityFactory::instance()->isRegistered(type)) << type;
}

} // namespace
