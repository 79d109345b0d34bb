// The ride's cameras among the default world's trees, in the game of this process (the real hub,
// screens and world): a rider dropped into the forest nearest the camp rides until it stops; the
// view at the end of the run, in the end-of-run close-up and after it, and in the first second
// after leaving the pause, keeps its eye out of the rider's body and away from every trunk (a rider
// under the branches is seen through them).
// Pictures: ride_cameras_<moment>.png in the test output folder.
#include "camera/Camera.h"
#include "camera/CameraClearance.h"
#include "camera/CameraServices.h"
#include "core/GameEngine.h"
#include "data/GameInfo.h"
#include "entity/EntityFactory.h"
#include "forest/ForestManager.h"
#include "game/FreeRideEndOfRun.h"
#include "game/FreeRideInsertion.h"
#include "game/Game.h"
#include "game/MainMenuState.h"
#include "input/HeliControlHandler.h"
#include "rider/RiderEntity.h"
#include "rider/RiderGamePlayParams.h"
#include "states/GameStateManager.h"
#include "terrain/Terrain.h"
#include "ui/screens/ScreenMessages.h"
#include "world/WorldManager.h"

#include "support/GameFlow.h"
#include "support/RunFlow.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using qbtest::GameFlow;
using qbtest::hub;
using qbtest::snowAt;

namespace {

const char* const kRider = "CameraRider";
const std::vector<std::string> kAtCamp = {"Game", "MainMenu"};
const std::vector<std::string> kRiding = {"Game", "FreeRide", "FreeRide_Run"};
const std::vector<std::string> kEnded = {"Game", "FreeRide", "FreeRide_Run", "FreeRide_EndOfRun"};

// The helicopter drops the rider this high over the forest's snow (over the highest crowns).
constexpr float kDropHeight = 25.0f;
// A spot counts as inside the forest with this many trees within kDenseReach of it.
constexpr int kDenseTrees = 4;
constexpr float kDenseReach = 8.0f;
// The ground there is gentle enough for a rider to come to rest: its fall over 4 m.
constexpr float kGentleFall = 0.8f;
// The rider counts as stopped below this speed (m/s).
constexpr float kStopped = 0.5f;
// The near plane: nothing solid may be closer to the eye.
constexpr float kNearPlane = Camera::kNear;

float distanceToSegment(const Point3D& p, const Point3D& a, const Point3D& b)
{
    const Point3D ab = b - a;
    const float len2 = ab.magsquared();
    float t = len2 > 0.0f ? (p - a).dot(ab) / len2 : 0.0f;
    t = std::min(1.0f, std::max(0.0f, t));
    return std::sqrt((p - (a + ab * t)).magsquared());
}

ForestManager& forest()
{
    Terrain* terrain = hub().getTerrain();
    EXPECT_NE(terrain, nullptr);
    EXPECT_NE(terrain->getForestManager(), nullptr);
    return *terrain->getForestManager();
}

class RideCameras : public testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(GameFlow::writeRider(kRider, 0, {1, 2, 3, 4, 5, 6, 7, 8}));
        GameFlow::get().enterGame(GameFlow::defaultPackages(), kRider);
    }
    static void TearDownTestSuite() { GameFlow::removeRider(kRider); }

    void SetUp() override
    {
        GameFlow& f = GameFlow::get();
        if (f.stack() != kAtCamp)
            f.returnToCamp();
        world = f.game().getWorldManager();
        info = f.game().getCurrentGameInfo();
        ASSERT_TRUE(findForestSpot(spot)) << "no forest near the camp";
        info->dropPosition_ = Point3D(spot.x, snowAt(spot.x, spot.z) + kDropHeight, spot.z);
        info->dropHeading_ = 0.7f;
    }
    void TearDown() override
    {
        GameFlow& f = GameFlow::get();
        if (f.stack() != kAtCamp)
            f.returnToCamp();
        if (world && world->getRider0())
            world->removeRider0();
    }

    // The forest spot nearest the camp where the trees stand close and the snow is gentle.
    static bool findForestSpot(Point3D& out)
    {
        const AbstractEntity* base = hub().getObject(GameFlow::get().mainMenu().getBaseName());
        const Point3D camp = base ? base->getPosition() : Point3D(0.0f, 0.0f, 0.0f);
        std::vector<ForestTreeShape> trees;
        forest().treesNear(camp, 1500.0f, trees);
        std::sort(trees.begin(), trees.end(), [&](const ForestTreeShape& a, const ForestTreeShape& b) {
            return a.foot.dist2(camp) < b.foot.dist2(camp);
        });
        for (const ForestTreeShape& t : trees) {
            // Between this tree and its neighbours, not on a trunk.
            const Point3D p = t.foot + Point3D(t.crownRadius * 0.6f, 0.0f, t.crownRadius * 0.6f);
            std::vector<ForestTreeShape> around;
            forest().treesNear(p, kDenseReach, around);
            const float fall = std::max(std::fabs(snowAt(p.x - 2, p.z) - snowAt(p.x + 2, p.z)),
                                        std::fabs(snowAt(p.x, p.z - 2) - snowAt(p.x, p.z + 2)));
            if (static_cast<int>(around.size()) >= kDenseTrees && fall < kGentleFall) {
                out = Point3D(p.x, snowAt(p.x, p.z), p.z);
                std::printf("forest spot (%.1f, %.1f, %.1f): %zu trees within %.0f m, %.0f m from the camp\n", out.x,
                            out.y, out.z, around.size(), kDenseReach, std::sqrt(out.dist2(camp)));
                return true;
            }
        }
        return false;
    }

    // From the camp into the run, out of the helicopter and riding.
    void rideOff()
    {
        GameFlow& f = GameFlow::get();
        if (!world->getHeli0()) {
            Matrix4 identity;
            AbstractEntity* h = EntityFactory::instance()->createEntity("Helicopter", "heli0", "heli",
                                                                        info->dropPosition_, &identity, nullptr);
            h->setRenderOrder(7);
            world->setHeli0(h);
        }
        f.states().changeState("FreeRide");
        f.update();
        auto* insertion = dynamic_cast<FreeRide_Insertion*>(f.states().getState("FreeRide_Insertion"));
        ASSERT_NE(insertion, nullptr);
        for (int i = 0; i < 2000 && !insertion->isQuestionShown(); ++i)
            f.update();
        f.post(new MsgSDP_AcceptDropPt);
        f.run(2100);
        ASSERT_EQ(f.stack(), kRiding);
        rider = dynamic_cast<RiderEntity*>(world->getRider0());
        ASSERT_NE(rider, nullptr);
    }

    float riderSpeed() const
    {
        const RiderGamePlayParams* p = rider->getParams();
        return p ? std::sqrt(p->physics().velocity.magsquared()) : 0.0f;
    }

    // The eye in use is out of the rider's body and away from every trunk (by the near plane at
    // least); with report, prints where it is and the nearest trunk's distance.
    void expectEyeOutside(const std::string& moment, bool report = true)
    {
        SCOPED_TRACE(moment);
        const Point3D eye = qbtest::camera().getEyePosition();
        RiderMotion motion;
        rider->getRiderMotion(motion);
        EXPECT_FALSE(motion.body.empty()) << "the rider has a body";
        float nearestPart = 1e9f;
        for (const CameraSolid& part : motion.body)
            nearestPart = std::min(nearestPart, distanceToSegment(eye, part.a, part.b) - part.radius);
        EXPECT_GT(nearestPart, kNearPlane) << "eye " << eye.x << " " << eye.y << " " << eye.z;

        // No trunk within the near plane; a rider under the branches may be seen through needles.
        std::vector<ForestTreeShape> trees;
        forest().treesNear(eye, 20.0f, trees);
        float nearestTrunk = 1e9f;
        bool inCrown = false;
        for (const ForestTreeShape& t : trees) {
            const CameraSolid crown = CameraSolid::tree(t.foot, t.trunkRadius, t.crownBase, t.crownRadius, t.top);
            inCrown = inCrown || crown.contains(eye, 0.0f);
            if (eye.y >= t.foot.y - kNearPlane && eye.y <= t.top + kNearPlane)
                nearestTrunk = std::min(nearestTrunk, std::hypot(eye.x - t.foot.x, eye.z - t.foot.z) - t.trunkRadius);
        }
        EXPECT_GT(nearestTrunk, kNearPlane) << "eye " << eye.x << " " << eye.y << " " << eye.z;
        if (!report)
            return;
        const Point3D p = rider->getPosition();
        std::printf("%s: camera %d, eye (%.2f, %.2f, %.2f), rider (%.2f, %.2f, %.2f), %zu trees within 20 m, "
                    "nearest trunk %.2f m, nearest body part %.2f m%s\n",
                    moment.c_str(), qbtest::camera().getCamID(), eye.x, eye.y, eye.z, p.x, p.y, p.z, trees.size(),
                    nearestTrunk, nearestPart, inCrown ? ", among the branches" : "");
    }

    WorldManager* world = nullptr;
    CurrentGameInfo* info = nullptr;
    RiderEntity* rider = nullptr;
    Point3D spot;
};

} // namespace

// The run ends with the rider at rest among the trees: the run's own view, the close-up's zoom
// and the view after it show the rider from outside.
TEST_F(RideCameras, TheEndOfARunInTheForestIsSeenFromOutsideTheTreesAndTheRider)
{
    rideOff();
    GameFlow& f = GameFlow::get();
    // The run ends as the game ends it (out of speed), or the case ends it once the rider rests.
    for (int i = 0; i < 150 && riderSpeed() > kStopped && f.stack() != kEnded; ++i)
        f.run(100);
    std::printf("the rider came to %.2f m/s\n", riderSpeed());
    if (f.stack() != kEnded) {
        RefPtr<FreerideGameInfo> record = rider->getGameInfo();
        record->startPosition_ = record->lastPosition_ + Point3D(-20.0f, 120.0f, -30.0f);
        record->runTime_ = 60000;
        f.states().pushState(FreeRide_EndOfRun::kName);
        f.update();
    }
    ASSERT_EQ(f.stack(), kEnded);
    f.run(1000);
    expectEyeOutside("end of run");
    f.drawPicture("ride_cameras_end_of_run.png");

    // The close-up zooms in to just outside the body.
    f.post(new MsgHeliControl_RightClick);
    f.update();
    f.run(2000);
    expectEyeOutside("close-up");
    f.drawPicture("ride_cameras_closeup.png");

    // Back from the close-up: the fixed view down the slope.
    f.post(new MsgHeliControl_RightClick);
    f.update();
    f.run(500);
    expectEyeOutside("after the close-up");
    f.drawPicture("ride_cameras_after_closeup.png");
}

// Leaving the pause starts the chase view afresh, 0.7 behind the neck: through its first second
// the eye stays out of the rider and the trees.
TEST_F(RideCameras, TheChaseViewAfterThePauseStaysOutOfTheRider)
{
    rideOff();
    GameFlow& f = GameFlow::get();
    f.run(1000);
    f.press(SDLK_ESCAPE);
    f.update();
    f.update();
    ASSERT_EQ(f.top(), "Paused");
    f.press(SDLK_ESCAPE);
    f.update();
    f.update();
    ASSERT_EQ(f.stack(), kRiding);
    for (int passed = 0; passed < 1200; passed += static_cast<int>(hub().getUpdateInterval())) {
        f.update();
        expectEyeOutside("after the pause, " + std::to_string(passed) + " ms", passed % 200 == 0);
        if (HasFailure())
            break;
        if (passed == 240)
            f.drawPicture("ride_cameras_after_pause.png");
    }
}
