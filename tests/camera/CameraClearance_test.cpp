// Keeping the eye out of solids: the shapes, the walk along the line from the anchor (in, out,
// up, round), and the chase and end-of-run cameras next to a rider's body and trees.

#include "camera/Cam3rd.h"
#include "camera/CameraClearance.h"
#include "camera/RiderEventCameras.h"

#include "CameraTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace cameratest;

namespace {

// A rider standing on its board at p, sideways to the board that points along x: legs, torso,
// shoulders along the board, head.
std::vector<CameraSolid> riderBody(const Point3D& p)
{
    return {CameraSolid::capsule(p + Point3D(-0.2f, 0.15f, 0), p + Point3D(-0.1f, 0.9f, 0), 0.09f),
            CameraSolid::capsule(p + Point3D(0.2f, 0.15f, 0), p + Point3D(0.1f, 0.9f, 0), 0.09f),
            CameraSolid::capsule(p + Point3D(0, 0.95f, 0), p + Point3D(0, 1.45f, 0), 0.16f),
            CameraSolid::capsule(p + Point3D(-0.45f, 1.35f, 0), p + Point3D(0.45f, 1.35f, 0), 0.06f),
            CameraSolid::capsule(p + Point3D(0, 1.72f, 0), p + Point3D(0, 1.72f, 0), 0.13f)};
}

float distanceToLine(const Point3D& p, const Point3D& a, const Point3D& b)
{
    const Point3D ab = b - a;
    return std::sqrt(ab.cross(p - a).magsquared() / ab.magsquared());
}

// Nothing solid on the straight line from the point where it leaves the body to the eye.
bool lineIsClear(const CameraClearance& c, const Point3D& anchor, const Point3D& eye)
{
    const Point3D d = eye - anchor;
    bool left = false;
    for (int i = 0; i <= 200; ++i) {
        const Point3D p = anchor + d * (static_cast<float>(i) / 200.0f);
        bool inBody = false;
        for (const CameraSolid& s : c.body)
            inBody = inBody || s.contains(p, c.margin);
        left = left || !inBody;
        if (!left)
            continue;
        for (const CameraSolid& s : c.obstacles)
            if (s.contains(p, c.margin - 0.01f))
                return false;
    }
    return true;
}

} // namespace

TEST(CameraSolid, TrunkCrownCapsuleAndBoxWithTheirMargins)
{
    const CameraSolid tree = CameraSolid::tree(Point3D(0, 0, 0), 0.2f, 1.0f, 3.0f, 10.0f);
    const CameraSolid limb = CameraSolid::capsule(Point3D(0, 0, 0), Point3D(0, 1, 0), 0.2f);
    const CameraSolid hut = CameraSolid::box(Point3D(-1, 0, -1), Point3D(1, 2, 1));
    const struct {
        const CameraSolid* solid;
        Point3D p;
        float margin;
        bool inside;
        const char* what;
    } rows[] = {
        {&tree, {0.1f, 0.5f, 0}, 0.0f, true, "trunk below the crown"},
        {&tree, {1.0f, 0.5f, 0}, 0.0f, false, "beside the trunk, under the crown"},
        {&tree, {1.0f, 0.5f, 0}, 0.6f, true, "under the crown, within the margin of its base"},
        {&tree, {2.9f, 1.0f, 0}, 0.0f, true, "at the crown's widest"},
        {&tree, {2.0f, 5.5f, 0}, 0.0f, false, "beside the narrowing crown (1.5 wide there)"},
        {&tree, {2.0f, 5.5f, 0}, 0.6f, true, "the same within the margin"},
        {&tree, {0, 10.5f, 0}, 0.0f, false, "above the top"},
        {&tree, {0, 10.5f, 0}, 0.6f, true, "above the top within the margin"},
        {&tree, {0, -1.0f, 0}, 0.6f, false, "under the foot"},
        {&limb, {0.3f, 0.5f, 0}, 0.0f, false, "beside the limb"},
        {&limb, {0.3f, 0.5f, 0}, 0.15f, true, "beside the limb within the margin"},
        {&limb, {0, 1.25f, 0}, 0.1f, true, "past the limb's end, round cap"},
        {&limb, {0.2f, 1.2f, 0}, 0.05f, false, "past the end, off the cap"},
        {&hut, {0, 1, 0}, 0.0f, true, "inside the box"},
        {&hut, {1.5f, 1, 0}, 0.6f, true, "within the margin of its wall"},
        {&hut, {1.5f, 2.7f, 0}, 0.6f, false, "over the roof's margin"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.solid->contains(r.p, r.margin), r.inside) << r.what;
        // The quick horizontal rejection never rejects a point that is inside.
        float x = 0, z = 0, reach = 0;
        r.solid->horizontalBounds(x, z, reach);
        if (r.inside) {
            EXPECT_LE(std::hypot(r.p.x - x, r.p.z - z), reach + r.margin) << r.what;
        }
    }
}

struct ClearanceCase : ::testing::Test {
    CameraClearance clearance;
    const Point3D anchor{0, 1.4f, 0};
    void SetUp() override { clearance.body = riderBody(Point3D(0, 0, 0)); }
    // The result is free, lies on the line through anchor and eye unless it had to climb, and
    // sees the rider over a clear line.
    void expectClear(const Point3D& eye, const Point3D& got, const std::string& what)
    {
        EXPECT_TRUE(clearance.isFree(got)) << what;
        EXPECT_TRUE(lineIsClear(clearance, anchor, got)) << what;
        (void)eye;
    }
};

TEST_F(ClearanceCase, TheEyeMovesInFrontOfATreeOutOfTheBodyAndUpOverAWall)
{
    const Point3D eye(-6, 3, 0);
    // Nothing in the way: unchanged.
    Point3D got = clearance.clearEye(anchor, eye);
    EXPECT_FLOAT_EQ(got.x, eye.x);
    EXPECT_FLOAT_EQ(got.y, eye.y);
    EXPECT_FLOAT_EQ(got.z, eye.z);

    // A fir behind the rider: the eye comes in along the line to just before its crown.
    clearance.obstacles = {CameraSolid::tree(Point3D(-3.5f, 0, 0.5f), 0.2f, 1.0f, 1.5f, 8.0f)};
    got = clearance.clearEye(anchor, eye);
    expectClear(eye, got, "before the tree");
    EXPECT_LT(distanceToLine(got, anchor, eye), 1e-3f);
    const float kept = std::sqrt((got - anchor).magsquared());
    EXPECT_GT(kept, 0.8f);
    EXPECT_LT(kept, 3.0f);

    // An eye inside the body (a short distance): out along the line, just past the body.
    clearance.obstacles.clear();
    const Point3D inside(-0.3f, 1.5f, 0);
    got = clearance.clearEye(anchor, inside);
    expectClear(inside, got, "out of the body");
    EXPECT_LT(distanceToLine(got, anchor, inside), 1e-3f);
    EXPECT_GT((got - anchor).dot(inside - anchor), 0.0f);
    EXPECT_LT(std::sqrt((got - anchor).magsquared()), 1.2f);

    // A wall hard behind the rider leaves no room on the line: the eye climbs over it.
    clearance.obstacles = {CameraSolid::box(Point3D(-1.2f, 0, -5), Point3D(-0.9f, 2.0f, 5))};
    got = clearance.clearEye(anchor, Point3D(-6, 1.5f, 0));
    EXPECT_TRUE(clearance.isFree(got));
    EXPECT_GE(got.y, 2.0f + clearance.margin);

    // A solid only the ray test knows, 4 m out along the line: the eye stops the margin short.
    clearance.obstacles.clear();
    clearance.rayBlock = [&](const Point3D& origin, const Point3D& direction, float length, float& distance) {
        // The wall is the plane x = -4.
        if (direction.x >= 0.0f)
            return false;
        distance = (origin.x + 4.0f) / -direction.x;
        return distance <= length;
    };
    got = clearance.clearEye(anchor, Point3D(-8, 1.4f, 0));
    EXPECT_NEAR(got.x, -4.0f + clearance.margin, 0.06f);
    EXPECT_NEAR(got.y, 1.4f, 1e-3f);
}

TEST_F(ClearanceCase, ABlockedSideGivesWayToTheNearestFreeOne)
{
    // Firs close on the rider's -x side; +z and -z are open.
    for (float z = -1.5f; z <= 1.5f; z += 1.5f)
        clearance.obstacles.push_back(CameraSolid::tree(Point3D(-1.6f, 0, z), 0.15f, 0.9f, 1.2f, 7.0f));
    const Point3D eye(-1.5f, 2.9f, 0);
    ASSERT_FALSE(lineIsClear(clearance, anchor, eye)) << "the straight line is blocked";
    const Point3D got = clearance.clearEyeAround(anchor, eye);
    expectClear(eye, got, "swung round");
    const float wanted = std::sqrt((eye - anchor).magsquared());
    EXPECT_GE(std::sqrt((got - anchor).magsquared()), 0.9f * wanted);
    // Same height over the rider: a turn round the vertical, not a climb.
    EXPECT_NEAR(got.y, eye.y, 1e-3f);
}

// The point the eye looks at comes back towards the rider until no crown stands on the sight line.
TEST_F(ClearanceCase, TheLookPointComesBackUntilTheSightLineIsFree)
{
    const Point3D eye(-5, 3, 0), ahead(4, 1, 0);
    const struct {
        const char* what;
        std::vector<CameraSolid> obstacles;
        bool unchanged, atAnchor;
    } rows[] = {
        {"nothing in the way", {}, true, false},
        {"a fir ahead of the rider, its crown across the line",
         {CameraSolid::tree(Point3D(2.5f, 0, 0.3f), 0.2f, 0.8f, 1.6f, 8.0f)},
         false,
         false},
        {"a wall across every line past the rider",
         {CameraSolid::box(Point3D(-3, 0, -5), Point3D(-2, 4, 5))},
         false,
         true},
    };
    for (const auto& r : rows) {
        clearance.obstacles = r.obstacles;
        const Point3D got = clearance.clearLook(eye, anchor, ahead);
        const bool unchanged = (got - ahead).magsquared() < 1e-6f, atAnchor = (got - anchor).magsquared() < 1e-6f;
        EXPECT_EQ(unchanged, r.unchanged) << r.what;
        EXPECT_EQ(atAnchor, r.atAnchor) << r.what;
        if (!r.atAnchor) {
            EXPECT_TRUE(clearance.lineFree(eye, got)) << r.what;
            EXPECT_LT(distanceToLine(got, anchor, ahead), 1e-3f) << r.what << ": between the look and the rider";
        }
    }
}

// A rider under one wide fir: no place near it is free of branches, so the eye keeps out of the
// body and the trunk only.
TEST_F(ClearanceCase, UnderTheBranchesOnlyTheTrunkIsKeptClear)
{
    const CameraSolid fir = CameraSolid::tree(Point3D(-1.0f, 0, 0), 0.2f, 0.5f, 9.0f, 20.0f);
    clearance.obstacles = {fir};
    for (const Point3D& eye : {Point3D(-1.5f, 2.0f, 0), Point3D(-4.0f, 2.5f, 1.0f)}) {
        const Point3D got = clearance.clearEyeAround(anchor, eye);
        EXPECT_TRUE(fir.contains(got, 0.0f)) << "among the branches";
        EXPECT_GT(std::hypot(got.x + 1.0f, got.z), 0.2f + clearance.margin - 0.01f) << "off the trunk";
        for (const CameraSolid& part : clearance.body)
            EXPECT_FALSE(part.contains(got, clearance.margin - 0.01f)) << "out of the body";
    }
}

namespace {

struct CamerasAmongSolids : CameraSetFixture {
    FunctionGround ground{[](float, float) { return 99.0f; }};
    const Point3D p{0, 99, 0};
    void SetUp() override
    {
        CameraSetFixture::SetUp();
        services.groundPtr = &ground;
        CameraTarget& r = services.rider("rider0", p, Point3D(1, 0, 0), 10.0f, 3);
        r.rider.body = riderBody(p);
        camera->targetObjectName_ = "rider0";
    }
    Point3D eyeOf(int id) { return translationOf(camera->getCamera(id)->cameraMatrix()); }
    CameraClearance world()
    {
        CameraClearance c;
        c.body = services.targets["rider0"].rider.body;
        c.obstacles = services.solids;
        return c;
    }
};

} // namespace

// After a Setup (leaving the pause) the chase camera starts 0.7 behind the neck and springs from
// there: without the clearance the eye sits in the rider's shoulders for the first second.
TEST_F(CamerasAmongSolids, TheChaseCameraNeverEntersTheRiderAfterItsSetup)
{
    auto& chase = cam<Cam3rd>(CAM_3RD);
    init(CAM_3RD);
    const CameraClearance c = world();
    for (int tick = 0; tick < 250; ++tick) {
        updateQuietly(chase);
        const Point3D eye = eyeOf(CAM_3RD);
        ASSERT_TRUE(c.isFree(eye)) << "tick " << tick << " eye " << eye.x << " " << eye.y << " " << eye.z;
    }
}

TEST_F(CamerasAmongSolids, TheChaseCameraStopsShortOfATreeBehindTheRider)
{
    services.solids = {CameraSolid::tree(Point3D(-2.5f, 99, 0.3f), 0.2f, 99.8f, 1.6f, 107)};
    auto& chase = cam<Cam3rd>(CAM_3RD);
    init(CAM_3RD);
    const CameraClearance c = world();
    for (int tick = 0; tick < 600; ++tick) {
        updateQuietly(chase);
        ASSERT_TRUE(c.isFree(eyeOf(CAM_3RD))) << "tick " << tick;
    }
}

// A fir just ahead of the rider, its crown low over the snow: the line from the chase eye to the
// point ahead would pass through the crown, which would fill the view; the view looks nearer.
TEST_F(CamerasAmongSolids, TheChaseCameraSeesPastNoCrownToItsLookPoint)
{
    services.solids = {CameraSolid::tree(Point3D(2.5f, 99, 0.3f), 0.2f, 99.8f, 1.6f, 107)};
    auto& chase = cam<Cam3rd>(CAM_3RD);
    init(CAM_3RD);
    const CameraClearance c = world();
    for (int tick = 0; tick < 600; ++tick) {
        updateQuietly(chase);
        const Point3D eye = eyeOf(CAM_3RD), look = chase.getLookPoint();
        ASSERT_TRUE(c.isFree(eye)) << "tick " << tick;
        ASSERT_TRUE(c.lineFree(eye, look)) << "tick " << tick << " look " << look.x << " " << look.y << " " << look.z;
    }
}

// A rider stopped among firs: the end-of-run camera shows it from outside, zoomed out and in.
TEST_F(CamerasAmongSolids, TheEndOfRunCameraFindsAFreeSideAndZoomsInOnlyToTheBody)
{
    // The rider's left (the camera's side) is -z; firs there and behind.
    services.solids = {CameraSolid::tree(Point3D(0.3f, 99, -2.2f), 0.2f, 99.9f, 1.8f, 108),
                       CameraSolid::tree(Point3D(-2.4f, 99, -1.0f), 0.2f, 99.9f, 1.8f, 108)};
    services.dt = 10;
    auto& end = cam<CamEndOfRun>(CAM_END_OF_RUN);
    init(CAM_END_OF_RUN);
    CameraClearance c = world();
    const Point3D look = p + Point3D(0, 1.4f, 0);
    Point3D eye = eyeOf(CAM_END_OF_RUN);
    EXPECT_TRUE(c.isFree(eye));
    EXPECT_TRUE(lineIsClear(c, look, eye));
    EXPECT_GE(std::sqrt((eye - look).magsquared()), 0.9f * 1.5f * std::sqrt(2.0f));

    end.zoomIn();
    updateQuietly(end, 160);
    ASSERT_TRUE(end.isZoomedIn());
    eye = eyeOf(CAM_END_OF_RUN);
    EXPECT_TRUE(c.isFree(eye));
    EXPECT_LT(std::sqrt((eye - look).magsquared()), 1.5f) << "still a close view";
}
