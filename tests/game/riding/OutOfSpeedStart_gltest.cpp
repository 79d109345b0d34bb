// No run ends out of speed before the player has had the rider's controls for the full
// countdown: drops from the helicopter onto the default world's snow of 15 to 40 degrees, each
// with the helicopter turned four ways (so that the rider lands down the fall line, across it or
// facing uphill), ridden without input. A slow landing must leave the player the whole 3000 ms
// after the flying start; a lesson page opened over the ride holds the countdown while it is open,
// and after a bail the player has the whole countdown again.
#include "game/FreeRideEndOfRun.h"
#include "terrain/Terrain.h"

#include "RidingRun.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using interrupts::hub;
using interrupts::riding;
using qbtest::GameFlow;
using ridingtest::RidingRules;

namespace {

constexpr float kPi = 3.14159265f;
// The countdown to the end of a stalled run, and how long each drop is ridden past the flying
// start: long enough for an end a countdown started at the landing would bring.
constexpr int kCountdownMs = 3000, kRiddenAfterStartMs = 3600;

// A drop point of the default world: snow of about `degrees` on the mountain's west side.
struct DropSpot {
    float degrees = 0;
    float x = 0, z = 0;
};

float slopeAt(const Terrain& terrain, float x, float z)
{
    Point3D n;
    if (!terrain.getNormal(x, z, n))
        return -1.0f;
    return std::acos(std::min(1.0f, std::fabs(n.y) / std::max(n.mag(), 1e-6f))) * 180.0f / kPi;
}

// Snow (no rock) at the point and 8 m around it, the slope within 2 degrees of the wish there.
bool snowOfSlope(const Terrain& terrain, float x, float z, float degrees)
{
    for (const float dx : {-8.0f, 0.0f, 8.0f})
        for (const float dz : {-8.0f, 0.0f, 8.0f}) {
            std::uint8_t kind = 1;
            if (!terrain.getSurfaceType(x + dx, z + dz, kind) || kind != 0)
                return false;
            if (std::fabs(slopeAt(terrain, x + dx, z + dz) - degrees) > 2.0f)
                return false;
        }
    return true;
}

// The first such spots of each slope on a 30 m grid of the mountain's west side, perSlope of each
// (each more than 150 m from the one before).
std::vector<DropSpot> dropSpots(const Terrain& terrain, int perSlope)
{
    std::vector<DropSpot> spots;
    for (const float degrees : {15.0f, 20.0f, 25.0f, 30.0f, 35.0f, 40.0f}) {
        int found = 0;
        for (float x = -2600.0f; x < -1500.0f && found < perSlope; x += 30.0f)
            for (float z = -2400.0f; z < -900.0f && found < perSlope; z += 30.0f) {
                if (!snowOfSlope(terrain, x, z, degrees))
                    continue;
                if (found > 0 && std::hypot(spots.back().x - x, spots.back().z - z) < 150.0f)
                    continue;
                spots.push_back({degrees, x, z});
                ++found;
            }
    }
    return spots;
}

} // namespace

class OutOfSpeedStart : public RidingRules {
  protected:
    // What became of one drop ridden without input.
    struct Ride {
        bool ended = false;  // out of speed, the end of run pushed
        int controlMs = 0;   // ms of riding with the controls in hand before the end (or in all)
        bool warned = false; // the out-of-speed warning came
    };

    // Into the run from the camp and ridden with no input until the end of run or kRiddenAfterStartMs
    // past the flying start; between(ms) runs before every update.
    template <class Between> Ride rideWithoutInput(Between between)
    {
        GameFlow& f = GameFlow::get();
        Ride r;
        rideOff();
        if (HasFatalFailure())
            return r;
        const int dt = static_cast<int>(hub().getUpdateInterval());
        for (int n = 0; n < 4000 && r.controlMs < kRiddenAfterStartMs; ++n) {
            between(r.controlMs);
            const bool held = f.stack() == riding() && run().isFlyingStartDone();
            f.update();
            if (f.top() == FreeRide_EndOfRun::kName) {
                r.ended = true;
                break;
            }
            if (held)
                r.controlMs += dt;
            r.warned = r.warned || run().isWarningShown();
        }
        return r;
    }
    Ride rideWithoutInput()
    {
        return rideWithoutInput([](int) {});
    }

    // The drop across the 15-degree snow of the table, where the rider stalls at once.
    void dropAcrossTheTable()
    {
        const Terrain* terrain = hub().getTerrain();
        ASSERT_NE(terrain, nullptr);
        const std::vector<DropSpot> spots = dropSpots(*terrain, 1);
        ASSERT_FALSE(spots.empty());
        dropAt(Point3D(spots[0].x, 0.0f, spots[0].z));
        info->dropHeading_ = 0.5f * kPi;
    }

    // Back at the camp for the next drop, the rider gone.
    void backToCamp()
    {
        GameFlow& f = GameFlow::get();
        if (f.stack() != interrupts::atCamp())
            f.returnToCamp();
        if (world->getAlien0())
            world->removeAlien0();
        if (world->getRider0())
            world->removeRider0();
    }
};

// The table of drops: none ends before the player has had the controls for the countdown's whole
// 3000 ms. How many drops ran out of speed, and how many of those too early, is printed.
TEST_F(OutOfSpeedStart, NoDropEndsBeforeThePlayerHadTheControlsForTheWholeCountdown)
{
    const Terrain* terrain = hub().getTerrain();
    ASSERT_NE(terrain, nullptr);
    const std::vector<DropSpot> spots = dropSpots(*terrain, 1);
    ASSERT_EQ(spots.size(), 6u) << "the mountain's west side lacks snow of some slope";
    int drops = 0, slow = 0, early = 0;
    for (const DropSpot& spot : spots)
        for (const float heading : {0.0f, 0.5f * kPi, kPi, 1.5f * kPi}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(spot.degrees)) + " degrees at " +
                         std::to_string(static_cast<int>(spot.x)) + " " + std::to_string(static_cast<int>(spot.z)) +
                         ", heading " + std::to_string(heading));
            dropAt(Point3D(spot.x, 0.0f, spot.z));
            info->dropHeading_ = heading;
            const Ride r = rideWithoutInput();
            ASSERT_FALSE(HasFatalFailure());
            std::printf("drop at %.0f %.0f (%.0f degrees), heading %.2f: %s after %d ms with the controls\n", spot.x,
                        spot.z, spot.degrees, heading,
                        r.ended ? "out of speed" : (r.warned ? "warned, riding on" : "riding on"), r.controlMs);
            ++drops;
            slow += r.warned || r.ended ? 1 : 0;
            if (r.ended) {
                early += r.controlMs < kCountdownMs ? 1 : 0;
                EXPECT_GE(r.controlMs, kCountdownMs) << "the run ended out of speed before the player could act";
            }
            backToCamp();
        }
    std::printf("%d drops at 15 to 40 degrees: %d ran out of speed, %d ended before the player had the controls "
                "for %d ms\n",
                drops, slow, early, kCountdownMs);
}

// A rider new to the ride: the "Basic Rider Controls" page opens once the flying start is over,
// in a slow glide. While the page is open the game stands, and so does the countdown: after the
// page is closed the player still has the controls for the countdown's whole time. The drop is
// one that stalls: across gentle snow.
TEST_F(OutOfSpeedStart, ALessonPageOverTheRideHoldsTheCountdown)
{
    ASSERT_TRUE(GameFlow::writeRider(kRider, 0, {4, 5, 7, 8}));
    MeshConfigManager* riders = MeshConfigManager::instance();
    riders->removeConfig(riders->findConfigIndex(kRider));
    ASSERT_GE(riders->loadConfig(kRider), 0);
    ASSERT_NO_FATAL_FAILURE(dropAcrossTheTable());
    GameFlow& f = GameFlow::get();
    int pageUpdates = 0;
    bool pageSeen = false;
    const Ride r = rideWithoutInput([&](int) {
        if (f.top() != "Tutorial")
            return;
        pageSeen = true;
        // The page stays open a while, then the player closes it.
        if (++pageUpdates == 300)
            f.states().popState();
    });
    ASSERT_TRUE(pageSeen) << "the riding lesson did not open";
    EXPECT_TRUE(r.warned) << "the rider did not stall";
    if (r.ended) {
        EXPECT_GE(r.controlMs, kCountdownMs) << "the run ended out of speed before the player could act";
    }
}

// A bail over a stalled rider: the countdown runs on under the bail and runs out there, where the
// run can neither warn nor end (the board then stood held until a push, the run never over).
// After the bail the player has the controls for the whole countdown again, with its warning, and
// then the run ends out of speed.
TEST_F(OutOfSpeedStart, AfterABailTheStalledRiderHasTheWholeCountdownAgain)
{
    ASSERT_NO_FATAL_FAILURE(dropAcrossTheTable());
    rideOffPastTheFlyingStart();
    ASSERT_FALSE(HasFatalFailure());
    GameFlow& f = GameFlow::get();
    RiderGamePlayParams& params = *rider->getParams();
    params.crash().grace = false;
    params.crash().state = CrashParams::kLying;
    f.update();
    f.update();
    ASSERT_EQ(f.top(), FreeRide_OnBail::kName);
    for (int n = 0; n < 2000 && !params.speed().criticalLow && f.top() == FreeRide_OnBail::kName; ++n)
        f.update();
    ASSERT_TRUE(params.speed().criticalLow) << "the countdown did not run out under the bail";
    params.crash().state = CrashParams::kRiding;
    f.states().popState();

    const int dt = static_cast<int>(hub().getUpdateInterval());
    int controlMs = 0;
    bool warned = false, ended = false;
    for (int n = 0; n < 2000 && !ended; ++n) {
        const bool held = f.stack() == riding();
        f.update();
        ended = f.top() == FreeRide_EndOfRun::kName;
        if (held && !ended)
            controlMs += dt;
        warned = warned || run().isWarningShown();
    }
    EXPECT_TRUE(warned) << "no out-of-speed warning after the bail";
    EXPECT_TRUE(ended) << "the stalled run never ended";
    EXPECT_GE(controlMs, kCountdownMs) << "the run ended before the player had the controls for the countdown";
}
