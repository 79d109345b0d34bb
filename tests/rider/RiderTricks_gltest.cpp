// Tricks as a player makes them: the whole rider on a 28-degree slope of real ground, steered by
// the real rider control handler in mouse mode, which is fed the space key and mouse motion in
// small steps (a few pixels an event) as a hand gives them. A hard sideways move while a short
// jump charges and lifts off spins a "180" and lands it; the left button held in the air and let
// go of before the landing scores an "Indy Air"; a slow move spins nothing.
#include "RiderGroundTest.h"

#include "gfx/EffectFactory.h"
#include "input/AbstractKeyMapper.h"
#include "input/RiderControlHandler.h"
#include "physic/BoardPhysicModel.h"
#include "rider/RiderGamePlayParams.h"
#include "rider/RiderInputHandling.h"
#include "services/SetupData.h"
#include "support/InputFakes.h"
#include "terrain/SnowTrailManager.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace ridertest;

namespace {

std::string noText(int)
{
    return "";
}

struct Hand {
    const char* name;
    int holdMs;        // space held (a multiple of the 8-ms tick)
    int stepPx;        // pixels of each motion event (one a tick), negative to the left
    int moveAfterMs;   // the move goes on this long after the release; it begins with the press
    int grabMs;        // the left button held this long from the release (0: none)
    const char* trick; // the trick text expected, or nullptr for none
    int least, most;   // the points scored at the landing
};

class RiderTricksTest : public RiderGroundTest {
  protected:
    RiderTricksTest() : RiderGroundTest(0.53f) {}
    void SetUp() override
    {
        RiderGroundTest::SetUp();
        theSetupData() = setupdata();
        testing::internal::CaptureStdout();
        fx::Init();
        store = new SnowTrailManager;
        testing::internal::GetCapturedStdout();
        riderServices().snowTrails = [this] { return store.get(); };
        mapper.setMouseDefaults();
        handler.setSteerFactors(RiderControlHandler::sensitivityFactor(128),
                                RiderControlHandler::sensitivityFactor(128));
    }
    void TearDown() override
    {
        if (rider) {
            world->entities.erase("rider0");
            testing::internal::CaptureStdout();
            rider = nullptr;
            testing::internal::GetCapturedStdout();
        }
        store = nullptr;
        riderServices().snowTrails = nullptr;
        fx::Shutdown();
        RiderGroundTest::TearDown();
    }
    void tick() { RiderGroundTest::tick(*rider); }
    void space(bool down)
    {
        uint8_t keys[AbstractInputHandler::kKeyStateSize] = {};
        keys[SDLK_SPACE] = down ? 1 : 0;
        handler.setKeyState(keys);
        handler.onKeyboardEvent(down ? qbtest::keyDown(SDLK_SPACE) : qbtest::keyUp(SDLK_SPACE));
    }

    RefPtr<SnowTrailManager> store;
    RefPtr<RiderEntity> rider;
    qbtest::RecordingInputServices services;
    qbtest::ScriptedInputBackend backend;
    AbstractKeyMapper mapper{&noText};
    RiderControlHandler handler{services, backend, mapper};
};

TEST_F(RiderTricksTest, ASpinOnAShortHopAndAGrabLetGoOfBeforeTheLandingScore)
{
    // A short hop (space 300 ms: some 0.9 s of air, under the second after which a landing across
    // the slope is a bail) and a hard move of the mouse (5 px a tick, 625 px/s: the stick past
    // 0.75 soon after the take-off; the steer while charging turns the take-off into a spin).
    const Hand hands[] = {
        {"spin left", 296, -5, 300, 0, "180", 500, 500},
        {"spin right", 296, 5, 300, 0, "180", 500, 500},
        {"slow move", 296, -3, 300, 0, nullptr, 0, 0},
        {"Indy Air", 400, 0, 0, 700, "Indy Air", 40, 100},
    };
    for (const Hand& h : hands) {
        SCOPED_TRACE(h.name);
        const float z = 0.4f * field->getExtentZ();
        const Point3D start(0.0f, groundHeight(0.0f, z) + 1.0f, z);
        if (rider) {
            world->entities.erase("rider0");
            testing::internal::CaptureStdout();
            rider = nullptr;
            testing::internal::GetCapturedStdout();
        }
        rider = makeRider(start);
        ASSERT_TRUE(rider.get() != nullptr);
        handler.reset();
        rider->setController(&handler);
        handler.setRiderInputHandling(rider->getInputHandling());
        rider->setTransform(start, Matrix4());
        rider->setState("ride");
        rider->enablePhysics();
        // Three seconds down the slope first: some 30 km/h.
        for (int t = 0; t < 375; ++t)
            tick();
        LogCapture log;
        const size_t tricksBefore = world->hud.tricks.size(), messagesBefore = world->hud.messages.size();
        bool flew = false, landed = false;
        space(true);
        for (int ms = 0; ms < h.holdMs + 3000 && !landed; ms += 8) {
            if (ms == h.holdMs) {
                space(false);
                if (h.grabMs)
                    handler.onMouseEvent(qbtest::buttonDown(SDL_BUTTON_LEFT));
            }
            if (h.grabMs && ms == h.holdMs + h.grabMs)
                handler.onMouseEvent(qbtest::buttonUp(SDL_BUTTON_LEFT));
            if (h.stepPx != 0 && ms < h.holdMs + h.moveAfterMs)
                handler.onMouseEvent(qbtest::motion(400, 300, h.stepPx, 0));
            tick();
            const AirGroundParams& ag = rider->getParams()->airGround();
            flew = flew || (ag.isOnAir() && ag.airTime > 150.0f);
            landed = flew && ag.groundConfirmed && !ag.isOnAir();
        }
        ASSERT_TRUE(landed);
        // The landing is judged once the ground is confirmed under the board.
        for (int t = 0; t < 40; ++t)
            tick();
        const int points = rider->getParams()->score().getScore();
        EXPECT_GE(points, h.least);
        EXPECT_LE(points, h.most);
        std::string tricks;
        for (size_t i = tricksBefore; i < world->hud.tricks.size(); ++i)
            tricks += world->hud.tricks[i] + "; ";
        if (h.trick)
            EXPECT_NE(tricks.find(std::string(h.trick) + " "), std::string::npos) << tricks;
        else
            EXPECT_EQ(tricks, "");
        const std::vector<std::string> shown(world->hud.messages.begin() + messagesBefore, world->hud.messages.end());
        const std::string scored = "landing OK - " + std::to_string(points) + " points scored";
        EXPECT_EQ(std::count(shown.begin(), shown.end(), scored), points > 0 ? 1 : 0) << scored;
        EXPECT_EQ(count(log.take(), "landed w/o bail"), 1);
        EXPECT_EQ(count(log.take(), scored), points > 0 ? 1 : 0) << "the log keeps the landing's score";
    }
}

} // namespace
