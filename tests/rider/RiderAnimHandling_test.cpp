// The animation choice as a table: gameplay and control values in, the request out (animation,
// ragdoll blend and weight), without a model.
#include "RiderTestWorld.h"

#include "rider/RiderAnimHandling.h"
#include "rider/RiderAnimPlayer.h"
#include "rider/RiderGamePlayParams.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace ridertest;

namespace {

// Keeps the id and length of each request and counts the ticks. The record is dropped here; tests
// that need it read it from the request that update returns.
class RecordingPlayer : public RiderAnimPlayer {
  public:
    void request(int id, int length, const float (&)[kRecordSize]) override
    {
        ids.push_back(id);
        lengths.push_back(length);
    }
    void tick() override { ++ticks; }
    std::vector<int> ids, lengths;
    int ticks = 0;
};

class AnimTest : public testing::Test {
  protected:
    // Also called by hand for each row of the table test, so it must rebuild everything a test can
    // change: parameters, player and handling.
    void SetUp() override
    {
        testing::internal::CaptureStdout();
        params.reset(new RiderGamePlayParams("rider0", "player"));
        testing::internal::GetCapturedStdout();
        player = new RecordingPlayer;
        anim.reset(new RiderAnimHandling(params.get(), nullptr, player));
        // Rows that do not set a status rely on this to be on the ground.
        params->airGround().status = AirGroundParams::kOnGround;
    }
    TestWorld world;
    std::unique_ptr<RiderGamePlayParams> params;
    // Kept beside the handling so tests can read what was requested. SetUp replaces it, so do not
    // hold on to an older pointer.
    RecordingPlayer* player = nullptr;
    // Declared after params, so it is destroyed before the parameters it points to.
    std::unique_ptr<RiderAnimHandling> anim;
};

} // namespace

TEST_F(AnimTest, ChoiceByTable)
{
    // One row: set changes a fresh set of parameters, and id, blend and weight are what a single
    // update must then return.
    struct Case {
        const char* what;
        std::function<void(RiderGamePlayParams&)> set;
        int id;
        bool blend;
        float weight;
    };
    const Case cases[] = {
        {"riding slowly", [](RiderGamePlayParams&) {}, 3, false, 0.0f},
        {"riding fakey", [](RiderGamePlayParams& p) { p.control().fakey = true; }, 4, true, 0.05f},
        {"braking standing", [](RiderGamePlayParams& p) { p.control().brakeKind = 2; }, 0, false, 0.0f},
        {"braking kind 3",
         [](RiderGamePlayParams& p) {
             p.control().brakeKind = 3;
             p.speed().speedRange = 2;
         },
         19, true, 0.1f},
        {"carving left",
         [](RiderGamePlayParams& p) {
             p.control().carve = -0.5f;
             p.control().steerInput = -1.0f;
         },
         6, true, 0.05f},
        {"push-off", [](RiderGamePlayParams& p) { p.pushOff = true; }, 20, true, 0.01f},
        {"lying fast",
         [](RiderGamePlayParams& p) {
             p.crash().state = CrashParams::kLying;
             p.speed().speedRange = 5;
         },
         8, true, 0.25f},
        {"lying slow",
         [](RiderGamePlayParams& p) {
             // Same state and animation as the fast case; only the speed range differs, and it
             // raises the ragdoll weight from 0.25 to 1.
             p.crash().state = CrashParams::kLying;
             p.speed().speedRange = 2;
         },
         8, true, 1.0f},
        // Upside down while crashed the ragdoll takes a light share, whatever the crash state chose.
        {"lying upside down",
         [](RiderGamePlayParams& p) {
             p.crash().state = CrashParams::kLying;
             p.speed().speedRange = 2;
             p.physics().up = Point3D(0.0f, -1.0f, 0.0f);
         },
         8, true, 0.1f},
        {"falling upside down",
         [](RiderGamePlayParams& p) {
             p.crash().state = CrashParams::kBailing;
             // A slightly negative y is enough to count as upside down. The upright "falling" row
             // has the same animation 7, but no blend and weight 0.
             p.physics().up = Point3D(0.3f, -0.2f, 0.0f);
         },
         7, true, 0.1f},
        {"bailing upside down in the air",
         [](RiderGamePlayParams& p) {
             // The crash wins over the flight: animation 7 is chosen, not the 12 of a high flight.
             p.airGround().status = AirGroundParams::kInAir;
             p.airGround().height = 3.0f;
             p.crash().state = CrashParams::kBailing;
             p.physics().up = Point3D(0.0f, -1.0f, 0.0f);
         },
         7, true, 0.1f},
        {"on its side counts as upside down",
         [](RiderGamePlayParams& p) {
             p.crash().state = CrashParams::kRecovering;
             // The edge case: y is exactly 0. Weight 0.1 instead of the 0.05 of the plain
             // "recovering" row shows that 0 belongs to the upside-down side.
             p.physics().up = Point3D(1.0f, 0.0f, 0.0f);
         },
         9, true, 0.1f},
        {"upside down without a crash",
         [](RiderGamePlayParams& p) {
             // Being upside down alone changes nothing on the ground: the result is that of slow
             // riding.
             p.speed().speedRange = 2;
             p.physics().up = Point3D(0.0f, -1.0f, 0.0f);
         },
         3, false, 0.0f},
        {"long flight upside down keeps the light weight",
         [](RiderGamePlayParams& p) {
             // The same flight as "long flight" except for the up vector, which keeps the weight
             // at 0.005 where the upright rider gets 0.15.
             p.airGround().status = AirGroundParams::kInAir;
             p.airGround().height = 5.0f;
             p.airGround().airTime = 1300.0f;
             p.physics().up = Point3D(0.0f, -1.0f, 0.0f);
         },
         12, true, 0.005f},
        {"falling", [](RiderGamePlayParams& p) { p.crash().state = CrashParams::kBailing; }, 7, false, 0.0f},
        {"recovering", [](RiderGamePlayParams& p) { p.crash().state = CrashParams::kRecovering; }, 9, true, 0.05f},
        {"in the air high",
         [](RiderGamePlayParams& p) {
             p.airGround().status = AirGroundParams::kInAir;
             p.airGround().height = 5.0f;
             p.airGround().airTime = 600.0f;
         },
         12, true, 0.005f},
        {"long flight",
         [](RiderGamePlayParams& p) {
             // Differs from the row before only in air time. Between 600 and 1300 the weight goes
             // from 0.005 to 0.15 while the animation stays 12.
             p.airGround().status = AirGroundParams::kInAir;
             p.airGround().height = 5.0f;
             p.airGround().airTime = 1300.0f;
         },
         12, true, 0.15f},
        {"grab",
         [](RiderGamePlayParams& p) {
             // A grab replaces flight animation 12 with its own and turns the blend off, yet the
             // weight still reads 0.005.
             p.airGround().status = AirGroundParams::kInAir;
             p.airGround().height = 5.0f;
             p.grabs().kind = GrabParams::kBacksideAir;
         },
         14, false, 0.005f},
        {"taking off",
         [](RiderGamePlayParams& p) {
             p.airGround().status = AirGroundParams::kInAir;
             // A low height gives the take-off animation 21; the rows at height 5 get 12.
             p.airGround().height = 0.5f;
         },
         21, true, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each row from default parameters and an empty player. Without it, values set by
        // one row would carry into the next and ids would hold more than one request.
        SetUp();
        c.set(*params);
        testing::internal::CaptureStderr();
        const RiderAnimRequest r = anim->update();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(r.animationId, c.id);
        EXPECT_EQ(r.blend, c.blend);
        EXPECT_FLOAT_EQ(r.weight, c.weight);
        // An assertion that stops the test, because the lines below index the first element.
        ASSERT_EQ(player->ids.size(), 1u);
        EXPECT_EQ(player->ids[0], c.id);
        EXPECT_EQ(player->lengths[0], RiderAnimHandling::kPlayLength);
    }
}

TEST_F(AnimTest, TwoLandingsOneAndAHalfSecondsApartPlayTheLandingOnce)
{
    int landings = 0;
    for (int t = 0; t < 4000; t += 8) {
        params->airGround().landed = (t == 0 || t == 1500);
        if (anim->update().animationId == 24 && params->airGround().landed)
            ++landings;
    }
    EXPECT_EQ(landings, 1);
}

TEST_F(AnimTest, HoldRequestsIdleOnceThenLetsItPlay)
{
    params->control().hold = true;
    // Each of these two checks runs an update, so adding another call would change the tick count
    // below. Together they lead to one request and one tick, and the second returns play as false.
    EXPECT_EQ(anim->update().animationId, 0);
    EXPECT_FALSE(anim->update().play);
    EXPECT_EQ(player->ids, std::vector<int>({0}));
    EXPECT_EQ(player->ticks, 1);
}

// A flip shows the lean input; the charge entry tells the animation whether the rider hangs
// upside down (-0.5) or not (0.5).
TEST_F(AnimTest, FlipRecordTellsUpsideDown)
{
    params->airGround().status = AirGroundParams::kInAir;
    params->airGround().height = 5.0f;
    params->airGround().airTime = 600.0f;
    params->control().flipInput = 0.9f;
    // The lean input of 0.9 appears in record[2], and record[7] is 0.5 for an upright rider.
    RiderAnimRequest r = anim->update();
    EXPECT_FLOAT_EQ(r.record[2], 0.9f);
    EXPECT_FLOAT_EQ(r.record[7], 0.5f);
    // Only the up vector changes between the two updates, so the new sign of record[7] comes from
    // it alone. Animation and weight stay those of an ordinary high flight.
    params->physics().up = Point3D(0.0f, -1.0f, 0.0f);
    r = anim->update();
    EXPECT_FLOAT_EQ(r.record[2], 0.9f);
    EXPECT_FLOAT_EQ(r.record[7], -0.5f);
    EXPECT_EQ(r.animationId, 12);
    EXPECT_FLOAT_EQ(r.weight, 0.005f);
}
