// The per-tick measurement of the advertising spots against a fake camera with a real frustum:
// the corners, the facing test, the on-screen size, the seeing periods and their reports, and
// that a tick allocates nothing.

#include "net/AdSpotManager.h"
#include "net/AdTrackingView.h"

#include "support/CountedAllocations.h"
#include "support/FakeCamera.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kScreenW = 800, kScreenH = 600;

// The fake camera as the tracking sees it; the view direction can be set apart from the frustum
// so the facing test can be driven alone.
struct FakeView : AdTrackingView {
    qbtest::FakeCamera camera;
    Point3D direction{0.0f, 0.0f, -1.0f};

    FakeView() { camera.lookAt(Point3D(0.0f, 0.0f, 10.0f), Point3D(0.0f, 0.0f, 0.0f)); }
    Point3D getViewDirection() const override { return direction; }
    bool isPointInFrustum(const Point3D& p) const override { return camera.containsPoint(p); }
    void projectToWindow(const Point3D& p, int width, int height, Point3D& window) const override
    {
        Matrix4 clip;
        Matrix4::multiply(clip, camera.getProjectionMatrix(), camera.getViewMatrix());
        projectWithClipMatrix(clip, p, width, height, window);
    }
};

// A manager over a seeded cache: zone 4 asks for 0.5 % of the screen, at most 60 degrees and 5
// seconds; zone 16 takes the defaults of a spot that accepts anything.
struct Tracking : ::testing::Test {
    qbtest::TempDir dir;
    RefPtr<AdSpotManager> manager = new AdSpotManager;
    FakeView view;
    int64_t clock = 1700000000;

    void SetUp() override
    {
        ASSERT_TRUE(qbtest::writeFile(dir.file("seed.txt"), "4 5121200 4001 a.png 0.5 80 60 5\n"
                                                            "16 16010900 16001 a.png 0 100 180.0 0\n"));
        ASSERT_TRUE(qbtest::writeFile(dir.file("a.png"), "picture"));
        ASSERT_TRUE(manager->openCache(dir.file("adcache.db"), dir.path() + "/"));
        manager->setScreenSizeSource([](int& w, int& h) {
            w = kScreenW;
            h = kScreenH;
        });
        manager->setClock([this] { return clock; });
    }
    void TearDown() override
    {
        for (AdSpot* s : std::vector<AdSpot*>(manager->getSpots()))
            manager->removeSpot(s);
        manager->shutdown();
    }
    // A 2 x 2 spot at the origin facing away from the camera (along the view), 10 ahead of it.
    RefPtr<AdSpot> spot(int zone, int mediaCode)
    {
        RefPtr<AdSpot> s = manager->addInfoSpot(52, mediaCode, zone);
        s->position.set(0.0f, 0.0f, 0.0f);
        s->facing.set(0.0f, 0.0f, -1.0f);
        s->width = s->height = 2.0f;
        return s;
    }
    // Ticks once a second for the given seconds.
    void track(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            manager->updateTracking(view);
            ++clock;
        }
        manager->updateTracking(view);
    }
};

void expectNear(const Point3D& got, const Point3D& want, const char* what)
{
    // Unit vectors come from the fast approximate root (about 0.2 % off at length 1).
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.z, want.z, 0.01f) << what;
}

} // namespace

TEST_F(Tracking, CornersFollowTheFacingAndFallBackToTheWorldAxes)
{
    struct Case {
        Point3D facing;
        Point3D corners[4]; // relative to the position
    };
    const Case cases[] = {
        // R = (-1, 0, 0), U = (0, 1, 0): corner 0 is up and to -R.
        {{0, 0, 1}, {{1, 2, 0}, {-1, 2, 0}, {1, -2, 0}, {-1, -2, 0}}},
        {{0, 0, -1}, {{-1, 2, 0}, {1, 2, 0}, {-1, -2, 0}, {1, -2, 0}}},
        // Straight up: no horizontal edge, so R = (1, 0, 0) and U = (0, 1, 0).
        {{0, 1, 0}, {{-1, 2, 0}, {1, 2, 0}, {-1, -2, 0}, {1, -2, 0}}},
    };
    const Point3D p(3.0f, 4.0f, 5.0f);
    RefPtr<AdSpot> s = spot(16, 16010900);
    s->position = p;
    s->width = 2.0f;
    s->height = 4.0f;
    for (const Case& c : cases) {
        s->facing = c.facing;
        manager->updateTracking(view);
        for (int i = 0; i < 4; ++i)
            expectNear(s->content.corners[i], p + c.corners[i], "corner");
    }
}

TEST_F(Tracking, TheSizeIsTheClampedScreenRectangleInPercent)
{
    RefPtr<AdSpot> s = spot(16, 16010900);
    // 2 units at 10 ahead with a 60 degree view: 600 / (2 * 10 * tan 30) pixels per unit.
    const float pixels = 2.0f * kScreenH / (20.0f * std::tan(30.0f * 3.1415927f / 180.0f));
    manager->updateTracking(view);
    EXPECT_NEAR(s->content.size, pixels * pixels * 100.0f / (kScreenW * kScreenH), 0.1f);
    EXPECT_NEAR(s->content.screen[0].x, kScreenW / 2 - pixels / 2, 2.0f);
    EXPECT_NEAR(s->content.screen[0].y, kScreenH / 2 + pixels / 2, 2.0f);

    // Reaching past the right edge (corner 0 in view, corner 1 not): corner 1 is clamped to the
    // screen and only the part on the screen counts.
    s->position.set(6.0f, 0.0f, 0.0f);
    s->width = 10.0f;
    manager->updateTracking(view);
    EXPECT_TRUE(s->content.tracking);
    EXPECT_FLOAT_EQ(s->content.screen[1].x, static_cast<float>(kScreenW));
    const float onScreen = kScreenW - (kScreenW / 2 + pixels / 2);
    // Lengths come from the fast approximate root (up to about 1.5 % each).
    const float expected = onScreen * pixels * 100.0f / (kScreenW * kScreenH);
    EXPECT_NEAR(s->content.size, expected, expected * 0.03f);
}

TEST_F(Tracking, ASpotIsSeenOnlyFacingAlongTheViewInTheFrustumAndLargeEnough)
{
    struct Case {
        const char* what;
        int zone, mediaCode; // 4: "Deflection" 60, "MinSize" 0.5; 16: "Deflection" 180.0
        float d;             // facing . view direction
        Point3D position;
        bool seen;
        float deflection;
    };
    const Case cases[] = {
        {"d = 1, default limit", 16, 16010900, 1.0f, {0, 0, 0}, true, 0.0f},
        {"d = -1, default limit", 16, 16010900, -1.0f, {0, 0, 0}, true, 180.0f},
        {"d = 0.4, 60 degrees", 4, 5121200, 0.4f, {0, 0, 0}, false, 0.0f},
        {"d = 0.6, 60 degrees", 4, 5121200, 0.6f, {0, 0, 0}, true, 53.13f},
        {"d just above 1", 16, 16010900, 1.0000001f, {0, 0, 0}, true, 0.0f},
        {"behind the camera", 16, 16010900, 1.0f, {0, 0, 30}, false, 0.0f},
        {"too small at 50 ahead", 4, 5121200, 1.0f, {0, 0, -40}, false, 0.0f},
    };
    for (const Case& c : cases) {
        RefPtr<AdSpot> s = spot(c.zone, c.mediaCode);
        s->position = c.position;
        // The facing stays (0, 0, -1); the view direction is turned to give the product d. A d
        // past 1 is a view direction a little longer than 1, as float rounding gives.
        view.direction =
            c.d > 1.0f ? Point3D(0.0f, 0.0f, -c.d) : Point3D(std::sqrt(std::max(0.0f, 1.0f - c.d * c.d)), 0.0f, -c.d);
        manager->updateTracking(view);
        EXPECT_EQ(s->content.tracking, c.seen) << c.what;
        EXPECT_FALSE(std::isnan(s->content.deflection)) << c.what;
        if (c.seen) {
            EXPECT_NEAR(s->content.deflection, c.deflection, 0.05f) << c.what;
        }
        manager->removeSpot(s.get());
    }
}

TEST_F(Tracking, APeriodIsReportedWhenItEndsAndLastedMinTime)
{
    qbtest::LogCapture log;
    RefPtr<AdSpot> s = spot(4, 5121200); // "MinTime" 5
    struct Period {
        int seconds;
        bool reported;
    };
    for (const Period& p : {Period{3, false}, Period{5, true}, Period{7, true}}) {
        const int64_t start = clock;
        view.direction.set(0.0f, 0.0f, -1.0f);
        track(p.seconds);
        EXPECT_TRUE(s->content.tracking);
        view.direction.set(0.0f, 0.0f, 1.0f); // turned away: outside the 60 degrees
        track(2);
        EXPECT_FALSE(s->content.tracking);
        ASSERT_TRUE(manager->flushWorker(5000));
        const std::vector<AdImpression> stored = manager->storedImpressions();
        if (!p.reported) {
            EXPECT_TRUE(stored.empty()) << p.seconds;
            continue;
        }
        ASSERT_FALSE(stored.empty());
        const AdImpression& m = stored.back();
        EXPECT_EQ(m.zone, 4);
        EXPECT_EQ(m.cellId, 52);
        EXPECT_EQ(m.contentId, 4001);
        EXPECT_EQ(m.duration, p.seconds);
        EXPECT_EQ(m.timeStamp, start);
        EXPECT_EQ(m.text, "Size=2&Deflection=0");
        char line[200];
        std::snprintf(line, sizeof line,
                      "Tracking: report impression(4001): Zone 4 | CellId 52 | Duration %d | TimeStamp %d", p.seconds,
                      static_cast<int>(start));
        EXPECT_NE(log.text().find(line), std::string::npos) << log.text();
    }
    EXPECT_EQ(manager->storedImpressions().size(), 2u);
    const std::string text = log.text();
    EXPECT_NE(text.find("Tracking: Start(4001)"), std::string::npos) << text;
    // One report per period, never one per tick.
    size_t reports = 0;
    for (size_t at = text.find("report impression"); at != std::string::npos;
         at = text.find("report impression", at + 1))
        ++reports;
    EXPECT_EQ(reports, 2u);
}

TEST_F(Tracking, UntrackedSpotsAndSpotsWithoutContentFollowTheirValues)
{
    RefPtr<AdSpot> untracked = spot(16, 16010900);
    untracked->tracked = false;
    // No content for this pair: construction values (limit 0, MinTime 0), content id 0.
    RefPtr<AdSpot> bare = spot(9, 1234);
    track(1);
    EXPECT_FALSE(untracked->content.tracking);
    EXPECT_TRUE(bare->content.tracking);
    view.direction.set(0.0f, 0.0f, 1.0f);
    track(0);
    ASSERT_TRUE(manager->flushWorker(5000));
    const std::vector<AdImpression> stored = manager->storedImpressions();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].contentId, 0);
    EXPECT_EQ(stored[0].zone, 9);
}

TEST_F(Tracking, ATickAllocatesNothing)
{
    std::vector<RefPtr<AdSpot>> spots;
    for (int i = 0; i < 50; ++i) {
        spots.push_back(spot(i % 2 ? 4 : 16, i % 2 ? 5121200 : 16010900));
        spots.back()->position.set(static_cast<float>(i % 7) - 3.0f, 0.0f, -static_cast<float>(i));
    }
    manager->updateTracking(view); // the periods start (and log) here
    const long long before = qbtest::allocations::startMeasuring();
    for (int i = 0; i < 100; ++i)
        manager->updateTracking(view);
    EXPECT_EQ(qbtest::allocations::largestRequest.load(), 0u);
    EXPECT_EQ(qbtest::allocations::peakBytes.load(), before);
}
