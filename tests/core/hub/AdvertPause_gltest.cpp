// The hub measures the advertising spots in every update while the game runs and never while it
// is paused: a spot straight ahead of the camp's camera starts no period in paused updates, and
// the first paused update ends a running period, so the paused seconds are never reported as seen. Its own
// program: the one game of the process enters the camp here.
#include "support/GameFlow.h"

#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "net/AdSpotManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr int64_t kStart = 1700000000;
constexpr int kContentId = 777001;

// The spot 10 units ahead of the camera, facing it, or 10 units behind it.
void placeSpot(AdSpot& spot, bool ahead)
{
    const Camera& camera = qbtest::camera();
    const Matrix4& m = camera.getCameraMatrix();
    const Point3D back = Point3D(m.m[8], m.m[9], m.m[10]).unit();
    spot.position = camera.getEyePosition() + back * (ahead ? -10.0f : 10.0f);
    spot.facing = back * -1.0f;
}

size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(AdvertPause, APausedGameMeasuresNoSpotAndThePauseEndsARunningPeriod)
{
    qbtest::GameFlow& flow = qbtest::GameFlow::get();
    flow.enterGame(qbtest::GameFlow::defaultPackages());
    flow.run(200);
    GameEngine& hub = flow.hub();
    AdSpotManager* ads = hub.getAdSpotManager();
    ASSERT_NE(ads, nullptr);
    int64_t seconds = kStart;
    ads->setClock([&seconds] { return seconds; });
    RefPtr<AdSpot> spot = ads->addInfoSpot(4321, 5121200, 4);
    AdSpotContent& c = spot->content;
    c.contentId = kContentId;
    c.deflectionLimit = -1.0f;
    c.minSize = 0.0f;
    c.minTime = 0;
    spot->width = spot->height = 4.0f;
    const std::string started = "Tracking: Start(" + std::to_string(kContentId) + ")";
    const std::string reported = "report impression(" + std::to_string(kContentId) + "): Zone 4 | CellId 4321";

    // Paused: in view, but nothing measured.
    size_t mark = flow.mark();
    hub.pause();
    for (int i = 0; i < 10; ++i) {
        placeSpot(*spot, true);
        flow.update();
        ++seconds;
    }
    EXPECT_FALSE(c.tracking);
    EXPECT_EQ(c.size, 0.0f) << "no measurement while paused";
    EXPECT_EQ(flow.since(mark).find(started), std::string::npos);

    // Running: the same spot is seen at once.
    hub.resume();
    placeSpot(*spot, true);
    flow.update();
    EXPECT_TRUE(c.tracking);
    EXPECT_GT(c.size, 0.0f);
    EXPECT_EQ(c.startTime, seconds);
    EXPECT_EQ(count(flow.since(mark), started), 1u);

    // Seen 3 s, then paused for 100 s and resumed with the spot still in view: the first
    // period ends with the pause (3 s), a second starts after it.
    seconds += 3;
    placeSpot(*spot, true);
    flow.update();
    mark = flow.mark();
    hub.pause();
    for (int i = 0; i < 5; ++i) {
        flow.update();
        seconds += 20;
    }
    EXPECT_FALSE(c.tracking);
    hub.resume();
    placeSpot(*spot, true);
    flow.update();
    EXPECT_TRUE(c.tracking);
    EXPECT_EQ(c.startTime, seconds);
    seconds += 1;
    placeSpot(*spot, false);
    flow.update();
    EXPECT_FALSE(c.tracking);
    const std::string log = flow.since(mark);
    EXPECT_NE(log.find(reported + " | Duration 3 |"), std::string::npos) << log;
    EXPECT_NE(log.find(reported + " | Duration 1 |"), std::string::npos) << log;
    EXPECT_EQ(count(log, reported), 2u) << "no period spans the pause";

    ads->removeSpot(spot.get());
    ads->setClock(nullptr);
}

} // namespace
