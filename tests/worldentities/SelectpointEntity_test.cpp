// The drop-point selection's answers about the point under the cursor, its challenge lookup and
// message, and its target label, against a scripted ground and the last frame's camera.

#include "worldentities/DropPointMessages.h"
#include "worldentities/DropZoneLabel.h"
#include "worldentities/HudEntity.h"
#include "worldentities/SelectpointEntity.h"

#include "EntityViewFakes.h"

#include <gtest/gtest.h>

#include <cmath>

using entitytest::samePoint;
using entitytest::ViewScope;

namespace {

struct FakeLabel : DropZoneLabel {
    std::string text;
    bool shown = false;
    entitytest::RecordingWindow frame;
    void setText(const std::string& t) override { text = t; }
    void show() override { shown = true; }
    void hide() override { shown = false; }
    Frost::Window* window() override { return &frame; }
};

struct SelectpointTest : ::testing::Test {
    ViewScope scope;
    RefPtr<SelectpointEntity> select;
    FakeLabel* label = nullptr;
    int baseCamp = 0;

    void SetUp() override
    {
        scope.placeEye(Point3D(0.0f, 0.0f, 0.0f));
        WorldEntityServices& s = worldEntityServices();
        s.riderBaseCamp = [this] { return baseCamp; };
        setDropZoneLabelFactory([this] {
            auto l = std::make_unique<FakeLabel>();
            label = l.get();
            return std::unique_ptr<DropZoneLabel>(std::move(l));
        });
        testing::internal::CaptureStdout();
    }
    void TearDown() override
    {
        select = nullptr;
        setDropZoneLabelFactory(nullptr);
        testing::internal::GetCapturedStdout();
    }
    void create()
    {
        select = new SelectpointEntity;
        select->Init("", 0.0f, 0.0f, 0.0f);
    }
    // Every pick hits p.
    void pickAt(const Point3D& p)
    {
        scope.ground.pick = [p](const Point3D&, const Point3D&, Point3D& hit) {
            hit = p;
            return true;
        };
    }
    void pickNothing()
    {
        scope.ground.pick = [](const Point3D&, const Point3D&, Point3D&) { return false; };
    }
};

TEST_F(SelectpointTest, PlayableSquareIncludesItsEdge)
{
    const struct {
        float x, z;
        bool inside;
    } cases[] = {{3400.0f, 0.0f, true}, {3400.1f, 0.0f, false}, {-3400.0f, -3400.0f, true}, {0.0f, -3400.1f, false}};
    for (const auto& c : cases) {
        pickAt(Point3D(c.x, 10.0f, c.z));
        EXPECT_EQ(SelectpointEntity::checkDropImpact(0.5f, 0.5f), c.inside) << c.x << " " << c.z;
    }
    pickNothing(); // the sky is no drop point
    EXPECT_FALSE(SelectpointEntity::checkDropImpact(0.5f, 0.5f));
}

// The ray under the pointer points the same way wherever the camera stands: a camera some
// thousand metres from the origin once gave directions only to a milliradian, and a pick a few
// hundred metres off jumped by metres as the view glided.
TEST_F(SelectpointTest, ThePointersRayDoesNotDependOnWhereTheCameraStands)
{
    // Turned 35 degrees about the vertical and tilted 20 degrees down, like the scout's view.
    Matrix4 turned;
    Matrix4::fromEuler(turned, -20.0f * float(M_PI) / 180.0f, 35.0f * float(M_PI) / 180.0f, 0.0f);
    const float pointers[][2] = {{0.5f, 0.5f}, {0.325f, 0.8667f}, {0.9625f, 0.9333f}, {0.01f, 0.2f}};
    for (const auto& at : pointers) {
        Point3D atOrigin, far, origin;
        scope.view.camera = turned;
        scope.view.eye = Point3D();
        SelectpointEntity::getScreenRay(at[0], at[1], origin, atOrigin);
        for (const Point3D eye : {Point3D(-1696.5f, 767.5f, -1295.1f), Point3D(3390.0f, 1800.0f, 3390.0f)}) {
            scope.view.camera = turned;
            scope.view.camera.m[12] = eye.x, scope.view.camera.m[13] = eye.y, scope.view.camera.m[14] = eye.z;
            scope.view.eye = eye;
            SelectpointEntity::getScreenRay(at[0], at[1], origin, far);
            // A hundred-thousandth of a radian is 3 mm at 300 m.
            EXPECT_LT(std::sqrt((far - atOrigin).magsquared()), 1e-5f)
                << "pointer " << at[0] << " " << at[1] << ", camera at " << eye.x << " " << eye.y << " " << eye.z;
        }
    }
}

TEST_F(SelectpointTest, DistanceClassesIncludeBothBounds)
{
    const struct {
        float d;
        int cls;
    } cases[] = {{99.9f, 0}, {100.0f, 1}, {1000.0f, 1}, {1000.1f, 2}};
    for (const auto& c : cases) {
        pickAt(Point3D(0.0f, 0.0f, -c.d));
        EXPECT_EQ(SelectpointEntity::classifyPickDistance(0.5f, 0.5f), c.cls) << c.d;
    }
    pickNothing();
    EXPECT_EQ(SelectpointEntity::classifyPickDistance(0.5f, 0.5f), 2);
}

TEST_F(SelectpointTest, SlopeAngleIsTruncatedAndMustStayBelowTwentyFive)
{
    pickAt(Point3D(5.0f, 0.0f, 5.0f));
    const struct {
        double degrees;
        bool passes;
    } cases[] = {{0.0, true}, {24.9, true}, {25.0, false}, {40.0, false}};
    for (const auto& c : cases) {
        const float ny = static_cast<float>(1.0 - std::sin(c.degrees * M_PI / 180.0));
        scope.ground.averaged = Point3D(std::sqrt(1.0f - ny * ny), ny, 0.0f);
        EXPECT_EQ(SelectpointEntity::checkDropSlope(0.5f, 0.5f), c.passes) << c.degrees;
    }
    EXPECT_EQ(
        SelectpointEntity::steepnessAngle(Point3D(0.0f, static_cast<float>(1.0 - std::sin(24.9 * M_PI / 180.0)), 0.0f)),
        24);
    // In real degrees from the horizontal the rule admits slopes up to 54.7 degrees.
    for (const auto& c : {std::pair<double, bool>{54.6, true}, {54.8, false}}) {
        const double a = c.first * M_PI / 180.0;
        scope.ground.averaged = Point3D(static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a)), 0.0f);
        EXPECT_EQ(SelectpointEntity::checkDropSlope(0.5f, 0.5f), c.second) << c.first;
    }
    pickNothing();
    scope.ground.averaged = Point3D(0.0f, 1.0f, 0.0f);
    EXPECT_FALSE(SelectpointEntity::checkDropSlope(0.5f, 0.5f));
}

// The panel's figure is the slope in whole degrees from the horizontal, read from the same
// averaged normal (the steepness measure read "3" on a slope of 20.6 degrees).
TEST_F(SelectpointTest, ThePointsSlopeIsInWholeDegrees)
{
    create();
    pickAt(Point3D(5.0f, 0.0f, 5.0f));
    const struct {
        double degrees;
        int shown;
    } cases[] = {{0.0, 0}, {15.0, 15}, {20.6, 20}, {39.0, 39}, {52.0, 52}, {89.5, 89}};
    for (const auto& c : cases) {
        const double a = c.degrees * M_PI / 180.0;
        const Point3D n(static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a)), 0.0f);
        // Trunc of a float a hair under a whole angle lands one below: the figure is within a degree.
        EXPECT_NEAR(SelectpointEntity::slopeDegrees(n), c.shown, c.degrees == std::floor(c.degrees) ? 1 : 0)
            << c.degrees;
        scope.ground.averaged = n;
        Point3D point;
        float angle = -1.0f, heading = 0.0f;
        ASSERT_TRUE(select->getDropPointInfo(0.5f, 0.5f, point, angle, heading));
        EXPECT_FLOAT_EQ(angle, static_cast<float>(SelectpointEntity::slopeDegrees(n))) << c.degrees;
    }
    // A normal a rounding past unit length is no NaN.
    EXPECT_EQ(SelectpointEntity::slopeDegrees(Point3D(0.0f, 1.0000001f, 0.0f)), 0);
}

// Ground under the board that would bail a rider (more than half rock around the nearest vertex)
// is no drop ground; snow, ice and ground half rock or less are.
TEST_F(SelectpointTest, DropGroundIsGroundTheRiderDoesNotBailOn)
{
    pickAt(Point3D(5.0f, 100.0f, 5.0f));
    const struct {
        std::uint8_t kind;
        float share;
        bool rideable;
    } cases[] = {{0, 1.0f, true},   {0, 0.3f, true},  {2, 1.0f, true}, {1, 0.5f, true},
                 {1, 0.52f, false}, {1, 0.6f, false}, {1, 1.0f, false}};
    for (const auto& c : cases) {
        scope.ground.kind = c.kind;
        scope.ground.share = c.share;
        EXPECT_EQ(SelectpointEntity::checkDropGround(0.5f, 0.5f), c.rideable) << int(c.kind) << " " << c.share;
    }
    pickNothing();
    scope.ground.kind = 0;
    EXPECT_FALSE(SelectpointEntity::checkDropGround(0.5f, 0.5f));
}

// The rider dropped over a point lands within metres of it and slides down the fall line before
// the player can steer: rock where the board comes down or on that first way down refuses the drop
// as rock under the point does; rock uphill, off to the side or beyond the way does not. The slope
// falls towards +x; one patch of rock 4 m across lies at (dx, dz) from the point.
TEST_F(SelectpointTest, DropGroundCountsTheLandingAndTheFirstMetresDownTheFallLine)
{
    const Point3D p(100.0f, 50.0f, 200.0f);
    pickAt(p);
    const auto slope = [](float degrees) {
        const float a = degrees * static_cast<float>(M_PI) / 180.0f;
        return Point3D(std::sin(a), std::cos(a), 0.0f); // tilted towards +x: +x is downhill
    };
    const struct {
        const char* name;
        float degrees, dx, dz;
        bool rideable;
    } cases[] = {
        {"rock 4 m beside the point on the flat", 0.0f, 0.0f, 4.0f, false},
        {"rock 15 m away on the flat", 0.0f, 15.0f, 0.0f, true},
        {"rock 20 m down a 30-degree slope", 30.0f, 20.0f, 0.0f, false},
        {"rock 20 m up a 30-degree slope", 30.0f, -20.0f, 0.0f, true},
        {"rock 20 m beside the fall line", 30.0f, 10.0f, 20.0f, true},
        {"rock 80 m down a 30-degree slope", 30.0f, 80.0f, 0.0f, true},
        {"rock 10 m down a 10-degree slope", 10.0f, 10.0f, 0.0f, false},
        {"rock 30 m down a 10-degree slope", 10.0f, 30.0f, 0.0f, true},
    };
    for (const auto& c : cases) {
        scope.ground.averaged = slope(c.degrees);
        const float rx = p.x + c.dx, rz = p.z + c.dz;
        scope.ground.surfaceAt = [rx, rz](float x, float z, std::uint8_t& kind, float& share) {
            const bool rock = std::fabs(x - rx) <= 2.0f && std::fabs(z - rz) <= 2.0f;
            kind = rock ? SelectpointEntity::kSurfaceRock : 0;
            share = rock ? 0.8f : 1.0f;
        };
        EXPECT_EQ(SelectpointEntity::checkDropGround(0.5f, 0.5f), c.rideable)
            << c.name << " (reach " << SelectpointEntity::slideReach(slope(c.degrees)) << " m)";
    }
    scope.ground.surfaceAt = nullptr;
}

// How far the board slides before the player can steer: nothing on the flat, farther the steeper,
// tens of metres on the steepest droppable snow.
TEST_F(SelectpointTest, SlideReachGrowsWithTheSlope)
{
    EXPECT_FLOAT_EQ(SelectpointEntity::slideReach(Point3D(0.0f, 1.0f, 0.0f)), 0.0f);
    float previous = 0.0f;
    for (const float degrees : {10.0f, 20.0f, 30.0f, 40.0f, 54.0f}) {
        const float a = degrees * static_cast<float>(M_PI) / 180.0f;
        const float reach = SelectpointEntity::slideReach(Point3D(std::sin(a), std::cos(a), 0.0f));
        EXPECT_GT(reach, previous) << degrees;
        previous = reach;
    }
    EXPECT_GT(previous, 25.0f);
    EXPECT_LT(previous, 100.0f);
}

TEST_F(SelectpointTest, CeilingFollowsTheBaseCampAndMissesFail)
{
    const struct {
        int base;
        float ceiling;
    } cases[] = {{0, 1000.0f}, {1, 2500.0f}, {2, 3000.0f}, {3, 500.0f}, {7, 500.0f}, {-1, 500.0f}};
    for (const auto& c : cases) {
        baseCamp = c.base;
        create();
        EXPECT_EQ(SelectpointEntity::heliCeiling(select->getRiderBaseCamp()), c.ceiling) << c.base;
        pickAt(Point3D(0.0f, c.ceiling - 1.0f, -200.0f));
        EXPECT_TRUE(select->checkHeliMaxHeight(0.5f, 0.5f)) << c.base;
        pickAt(Point3D(0.0f, c.ceiling, -200.0f));
        EXPECT_FALSE(select->checkHeliMaxHeight(0.5f, 0.5f)) << c.base;
    }
    pickNothing(); // a click on the sky is above every ceiling
    EXPECT_FALSE(select->checkHeliMaxHeight(0.5f, 0.5f));
}

TEST_F(SelectpointTest, DifficultyRatesTheNormalDifferenceAroundThePoint)
{
    create();
    std::string label = "unchanged";
    pickNothing();
    EXPECT_EQ(select->rateDropDifficulty(0.5f, 0.5f, label), -1.0f);
    EXPECT_EQ(label, "unchanged");

    // The cursor below the middle looks down onto the plane; the vertical rays over the patch
    // hit it too.
    scope.ground.pick = nullptr;
    scope.ground.planeHeight = -10.0f;
    EXPECT_NEAR(select->rateDropDifficulty(0.5f, 0.9f, label), 0.0f, 1e-6f);
    EXPECT_EQ(label, "Virgin Powderfield");

    scope.ground.averaged = Point3D(0.3f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(select->rateDropDifficulty(0.5f, 0.9f, label), 1.0f);
    EXPECT_EQ(label, "Difficult Terrain");
    EXPECT_FLOAT_EQ(SelectpointEntity::difficultyRating(0.25f, label), 1.0f);
    EXPECT_EQ(label, "Difficult Terrain");
    SelectpointEntity::difficultyRating(0.1f, label);
    EXPECT_EQ(label, "Modest Terrain");
}

struct ChallengeTest : SelectpointTest {
    std::string bestPlayer = "Nova Quill";
    int category = 2;
    bool known = true;
    void SetUp() override
    {
        SelectpointTest::SetUp();
        WorldEntityServices& s = worldEntityServices();
        s.pickBuoy = [](const Point3D&, const Point3D&, std::string& course, Point3D& position) {
            course = "Ridge Line";
            position = Point3D(10.0f, 80.0f, 20.0f);
            return true;
        };
        s.courseChallenge = [this](const std::string& course, std::string& best, float& height, int& cat) {
            if (!known || course != "Ridge Line")
                return false;
            best = bestPlayer;
            height = 412.7f;
            cat = category;
            return true;
        };
        scope.ground.planeHeight = 7.0f;
        create();
    }
};

TEST_F(ChallengeTest, ClickOnALocalCourseBuoyOffersTheChallengeAndPostsIt)
{
    std::string course, text;
    Point3D point;
    float heading = 1.0f;
    ASSERT_EQ(select->findChallengeAt(0.5f, 0.5f, course, text, point, heading), 1);
    EXPECT_EQ(course, "Ridge Line");
    EXPECT_EQ(text, "Click to challenge 'Nova Quill' who did 412 heightmeter ?");
    EXPECT_TRUE(samePoint(point, Point3D(10.0f, 7.0f, 20.0f)));

    select->postChallengeSelection(0.5f, 0.5f);
    ASSERT_EQ(scope.posted.size(), 1u);
    auto* message = dynamic_cast<MsgSDP_DropPointSelected_Challenge*>(scope.posted[0].get());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->courseName, "Ridge Line");
    EXPECT_TRUE(samePoint(message->dropPoint, point));
    EXPECT_FLOAT_EQ(message->heading, heading);
}

TEST_F(ChallengeTest, NoChallengeWithoutACourseOrWithAnotherCategory)
{
    std::string course, text;
    Point3D point;
    float heading = 0.0f;
    category = 5;
    EXPECT_EQ(select->findChallengeAt(0.5f, 0.5f, course, text, point, heading), 0);
    known = false;
    EXPECT_EQ(select->findChallengeAt(0.5f, 0.5f, course, text, point, heading), 0);
    select->postChallengeSelection(0.5f, 0.5f);
    EXPECT_TRUE(scope.posted.empty());
}

TEST_F(ChallengeTest, BestPlayerNameIsShownAsPlainCappedText)
{
    EXPECT_EQ(SelectpointEntity::challengeText("Ka\x01r\nin %s", 12.9f),
              "Click to challenge 'Karin %s' who did 12 heightmeter ?");
    const std::string longName(80, 'x');
    const std::string text = SelectpointEntity::challengeText(longName, 1.0f);
    EXPECT_NE(text.find("'" + std::string(SelectpointEntity::kMaxPlayerNameLength, 'x') + "'"), std::string::npos);
}

TEST_F(SelectpointTest, TargetLabelFloatsThirtyAboveThePointUntilCleared)
{
    create();
    auto* hud = dynamic_cast<HudEntity*>(EntityFactory::instance()->findEntity("currenttarget"));
    ASSERT_NE(hud, nullptr);
    RefPtr<AbstractEntity> keep(hud);
    select->showTargetLabel(100.0f, 20.0f, -300.0f);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Freeride Drop Zone");
    EXPECT_TRUE(label->shown);
    EXPECT_TRUE(hud->isActive());
    EXPECT_EQ(hud->getWindow(), &label->frame);
    EXPECT_TRUE(samePoint(hud->getWindowOffset(), Point3D(0.0f, 30.0f, 0.0f)));
    EXPECT_TRUE(samePoint(hud->getAnchor(), Point3D(100.0f, 20.0f, -300.0f)));
    EXPECT_TRUE(samePoint(select->getLabelPoint(), Point3D(100.0f, 20.0f, -300.0f)));

    select->updateTargetLabel();
    EXPECT_FALSE(hud->isActive());
    EXPECT_FALSE(label->shown);
    EXPECT_TRUE(samePoint(select->getLabelPoint(), Point3D()));
    select = nullptr; // the label goes; the HUD entity must not keep its window
    EXPECT_EQ(hud->getWindow(), nullptr);
}

TEST_F(SelectpointTest, UpdateWithoutTheLabelEntityOnlyClearsThePoint)
{
    create();
    entitytest::namedEntities().erase("currenttarget");
    select->showTargetLabel(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(label, nullptr);
    select->updateTargetLabel();
    EXPECT_TRUE(samePoint(select->getLabelPoint(), Point3D()));
}

} // namespace

// Each probe of the scout puts the helicopter's door figure back to its first animation, also
// when the pointer is over the sky or over snow too steep to drop on.
TEST_F(SelectpointTest, TheDropAreaProbeResetsTheHelicopterExitAnimationHitOrMiss)
{
    int resets = 0;
    worldEntityServices().resetHeliExitAnimation = [&resets] { ++resets; };
    pickNothing();
    EXPECT_FALSE(SelectpointEntity::checkHeliDropArea(0.5f, 0.5f));
    EXPECT_EQ(resets, 1);
    pickAt(Point3D(0.0f, 100.0f, -200.0f));
    SelectpointEntity::checkHeliDropArea(0.5f, 0.5f);
    EXPECT_EQ(resets, 2);
    worldEntityServices().resetHeliExitAnimation = nullptr;
}
