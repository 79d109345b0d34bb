// The cameras the riding state chooses by itself in a real ride: the overview camera for a slow
// glide, the air camera for a flight, the overview camera for a rider brushing along trees.
#include "physic/PhysicMessages.h"

#include "RidingRun.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using interrupts::count;
using interrupts::hub;
using qbtest::camera;
using qbtest::GameFlow;
using ridingtest::RidingRules;
using ridingtest::switchesIn;
using ridingtest::Tick;

namespace {

const char* const kToOverview = "switching to more overview cam\n";
const char* const kBackFromOverview = "switching back to 3rd cam from _CAM_BAIL\n";
const char* const kOnAir = "Initialize_CameraFromLua onair\n";
const char* const kOnAirBack = "Initialize_CameraFromLua onair back\n";

} // namespace

// On the gentle slope the rider glides at 0.11 to 0.15 of full speed: below 0.15 the chase camera
// gives way to the overview camera, which gives way again at 0.05 or more. Each switch locks
// switching for 1000 ms and waits for the last transition to end, so for as long as the glide
// lasts the two cameras alternate. Out of trees the overview camera would give way at any speed;
// here the rider brushes along trees (hits posted as the forest's trigger posts them) for the
// last second before each overview view, so only the speed takes the view back. The glide is
// never out of speed: the run goes on.
TEST_F(RidingRules, AGlideBelowASeventhOfFullSpeedAlternatesTheChaseAndTheOverviewCamera)
{
    GameFlow& f = GameFlow::get();
    rideOffPastTheFlyingStart();
    const int decay = static_cast<int>(std::lround(hub().getUpdateInterval() * 0.2f));
    testing::internal::CaptureStdout();
    std::vector<Tick> ticks;
    int overviewFrom = -1; // when the last switch to the overview camera began, until the next switch
    for (int at = 0; at < 26000 && f.stack() == interrupts::riding(); at = ticks.back().at) {
        const bool amongTrees = overviewFrom >= 0 && at - overviewFrom >= 5000;
        ticks.push_back(step([&] {
            if (amongTrees)
                f.post(new MsgTree_TreeHitRider);
        }));
        if (ticks.back().switched())
            overviewFrom = ticks.back().cameraBefore == CAM_3RD ? ticks.back().at : -1;
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(f.stack(), interrupts::riding()) << f.log().substr(f.log().size() > 3000 ? f.log().size() - 3000 : 0);

    const std::vector<Tick> switches = switchesIn(ticks);
    ASSERT_GE(switches.size(), 4u);
    int toOverview = 0, back = 0;
    for (size_t i = 0; i < switches.size(); ++i) {
        const Tick& s = switches[i];
        SCOPED_TRACE(testing::Message() << "switch " << i << " at " << s.at << " ms");
        EXPECT_EQ(s.cameraBefore, i % 2 == 0 ? CAM_3RD : CAM_BAIL);
        if (s.cameraBefore == CAM_3RD) {
            EXPECT_LT(s.speed, FreeRide_Run::kSlowForOverview);
            EXPECT_LE(s.treeContact + decay, FreeRide_Run::kTreeContactOverview) << "not the trees' switch";
            ++toOverview;
        } else {
            EXPECT_GE(s.speed, FreeRide_Run::kFastForChase);
            EXPECT_GE(s.treeContact, FreeRide_Run::kTreeContactBack) << "among trees";
            ++back;
        }
        if (i > 0) {
            EXPECT_GE(s.at - switches[i - 1].at, FreeRide_Run::kCameraLockMs);
        }
    }
    EXPECT_EQ(count(printed, kToOverview), toOverview) << printed;
    EXPECT_EQ(count(printed, kBackFromOverview), back);
    EXPECT_EQ(count(printed, "Initialize_CameraFromLua"), 0);
    EXPECT_FALSE(run().isWarningShown());
}

// Thrown 15 m up over the steep slope the rider flies: in the flight's first tick the chase camera
// hands over to the air camera (a 3000 ms transition); landed, the air camera keeps the view until
// the rider has been more than 1500 ms on the snow, then hands it back.
TEST_F(RidingRules, AFlightTakesTheAirCameraUntilTheRiderIsBackOnTheSnow)
{
    GameFlow& f = GameFlow::get();
    dropOnTheSteepSlope();
    rideOffPastTheFlyingStart();
    ASSERT_TRUE(rideUntil([] { return camera().getCamID() == CAM_3RD; }, 5000));
    ASSERT_TRUE(switchesIn(trace(500)).empty()) << "the fast rider keeps the chase camera";

    testing::internal::CaptureStdout();
    throwUp(15.0f);
    const std::vector<Tick> ticks = trace(9000);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(f.stack(), interrupts::riding());
    EXPECT_EQ(count(printed, kOnAir), 1) << printed;
    EXPECT_EQ(count(printed, kOnAirBack), 1) << printed;

    const std::vector<Tick> switches = switchesIn(ticks);
    ASSERT_EQ(switches.size(), 2u);
    const Tick& up = switches[0];
    const auto flying = std::find_if(ticks.begin(), ticks.end(), [](const Tick& t) { return t.airTime > 0.0f; });
    ASSERT_NE(flying, ticks.end());
    EXPECT_EQ(up.at, flying->at) << "the flight's first tick";
    EXPECT_EQ(up.cameraBefore, CAM_3RD);
    EXPECT_GT(up.airTime, 0.0f);
    EXPECT_GT(up.height, 0.0f);

    const Tick& down = switches[1];
    EXPECT_EQ(down.cameraBefore, CAM_3RD_ON_AIR);
    EXPECT_GT(down.groundTime, FreeRide_Run::kOnAirBackGroundMs);
    int heldOnTheSnow = 0;
    for (const Tick& t : ticks)
        if (t.at < down.at && t.cameraBefore == CAM_3RD_ON_AIR) {
            EXPECT_LE(t.groundTime, FreeRide_Run::kOnAirBackGroundMs) << t.at;
            heldOnTheSnow += t.airTime == 0.0f ? 1 : 0;
        }
    EXPECT_GT(heldOnTheSnow, 0) << "landed before the air camera was reached, it waited on the snow";
    EXPECT_EQ(ticks.back().cameraAfter, CAM_3RD);
}

// Brushing along trees while running fast: the forest's trigger reports one hit a physics step (the
// trunks' own capsules would stop the board, so the hits are posted as the trigger posts them).
// The contact grows by the interval a hit and decays by a fifth of it a tick; only past 1000 ms
// does the overview camera take the view.
TEST_F(RidingRules, BrushingAlongTreesPastASecondTakesTheOverviewCamera)
{
    GameFlow& f = GameFlow::get();
    dropOnTheSteepSlope();
    rideOffPastTheFlyingStart();
    ASSERT_TRUE(rideUntil([] { return camera().getCamID() == CAM_3RD; }, 5000));
    const int decay = static_cast<int>(std::lround(hub().getUpdateInterval() * 0.2f));
    struct Case {
        int hitsMs;
        bool switches;
    } const cases[] = {{1100, false}, {1600, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hitsMs);
        ASSERT_TRUE(rideUntil([&] { return run().getTreeContact() == -1; }, 8000));
        testing::internal::CaptureStdout();
        std::vector<Tick> ticks = trace(c.hitsMs, [&] { f.post(new MsgTree_TreeHitRider); });
        const std::vector<Tick> after = trace(300);
        ticks.insert(ticks.end(), after.begin(), after.end());
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_EQ(f.stack(), interrupts::riding());

        const std::vector<Tick> switches = switchesIn(ticks);
        ASSERT_EQ(switches.size(), c.switches ? 1u : 0u);
        EXPECT_EQ(count(printed, kToOverview), c.switches ? 1 : 0) << printed;
        for (const Tick& t : ticks) {
            EXPECT_GE(t.speed, FreeRide_Run::kSlowForOverview) << t.at << ": not the slow rule's switch";
            if (!switches.empty() && t.at < switches[0].at) {
                EXPECT_LE(t.treeContact + decay, FreeRide_Run::kTreeContactOverview) << t.at;
            }
        }
        if (c.switches) {
            EXPECT_EQ(switches[0].cameraBefore, CAM_3RD);
            EXPECT_GT(switches[0].treeContact + decay, FreeRide_Run::kTreeContactOverview);
        }
    }
}
