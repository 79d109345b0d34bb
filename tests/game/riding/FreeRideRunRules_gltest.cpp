// The riding state's own rules with a real ride in the game of this process (the default world,
// a rider of its own file dropped beside the camp): the helicopter base it pushes with the base's
// number, the one push of a tick that drops a freeze request, a pending base forgotten under a
// bail, and the board the progress rules unlock from the rider file's free-style score while
// riding.
#include "game/FreeRideBail.h"
#include "game/FreeRideInterrupts.h"
#include "game/FreeRideRun.h"
#include "physic/PhysicMessages.h"
#include "rider/SinglePlayerProgress.h"

#include "../freeride/InterruptRide.h"

#include <string>
#include <vector>

using interrupts::count;
using interrupts::hub;
using interrupts::InterruptRide;
using interrupts::riding;
using qbtest::GameFlow;

namespace {

class RidingRules : public InterruptRide {
  protected:
    // Into the run and past the flying start, the chase camera behind the rider.
    void rideOffPastTheFlyingStart()
    {
        rideOff();
        auto& run = state<FreeRide_Run>(FreeRide_Run::kName);
        until([&] { return run.isFlyingStartDone(); }, 400);
        ASSERT_TRUE(run.isFlyingStartDone());
    }

    // Updates until done() holds or ms of game time passed while riding; whether it holds.
    template <class Done> bool rideUntil(Done done, int ms)
    {
        GameFlow& f = GameFlow::get();
        const int dt = static_cast<int>(hub().getUpdateInterval());
        for (int passed = 0; passed < ms && f.stack() == riding() && !done(); passed += dt)
            f.update();
        return done();
    }
};

} // namespace

// A base's trigger reached on the ground pushes the base state with the base's number; a freeze
// request of the same tick goes with a log line. A trigger reached in the air is not yet due, and
// a bail pushed first forgets it: after the resume no base follows.
TEST_F(RidingRules, TheBaseIsPushedOnTheGroundAndForgottenUnderABail)
{
    GameFlow& f = GameFlow::get();
    rideOffPastTheFlyingStart();
    ASSERT_TRUE(rideUntil([&] { return rider->getParams()->airGround().groundTime > 150.0f; }, 5000))
        << "the rider rides on the snow";
    size_t mark = f.mark();
    f.post(new MsgFR_BasisTriggered(rider->getPosition(), 2));
    f.post(new SinglePlayerProgressMade("New Board Unlocked ", "", "", ""));
    f.update();
    f.update();
    std::string log = f.since(mark);
    EXPECT_EQ(f.top(), FreeRide_HeliBaseEntered::kName);
    EXPECT_EQ(count(log, "GameStateManager: entering state: FreeRide_HeliBaseEntered"), 1) << log;
    EXPECT_EQ(state<FreeRide_HeliBaseEntered>(FreeRide_HeliBaseEntered::kName).getBaseNumber(), 2);
    EXPECT_EQ(count(log, "FreeRide_Run: freeze request dropped under FreeRide_HeliBaseEntered"), 1) << log;
    f.states().popState();
    f.update();
    ASSERT_EQ(f.stack(), riding());
    f.run(500);
    EXPECT_EQ(f.since(mark).find("FreeRide_FreezeEvent"), std::string::npos) << "the dropped freeze came back";

    // In the air: the trigger waits; the crash of the next tick pushes the bail and forgets it.
    rider->setTransform(rider->getPosition() + Point3D(0.0f, 8.0f, 0.0f), rider->getRotation());
    rider->enablePhysics();
    f.update();
    f.update();
    ASSERT_GT(rider->getParams()->airGround().airTime, 0.0f);
    mark = f.mark();
    f.post(new MsgFR_BasisTriggered(rider->getPosition(), 1));
    f.update();
    EXPECT_EQ(f.stack(), riding()) << "a base reached in the air is not due yet";
    RiderGamePlayParams& params = *rider->getParams();
    params.crash().grace = false;
    params.crash().state = CrashParams::kLying;
    f.update();
    f.update();
    log = f.since(mark);
    ASSERT_EQ(f.top(), FreeRide_OnBail::kName) << log;
    EXPECT_EQ(count(log, "FreeRide_Run: base request dropped under FreeRide_OnBail"), 1) << log;
    params.crash().state = CrashParams::kRiding;
    f.states().popState();
    f.update();
    f.run(1500);
    EXPECT_EQ(f.since(mark).find("FreeRide_HeliBaseEntered"), std::string::npos) << f.since(mark);
}

// A rider file holding 10000 free-style points with one board unlocked: riding, the progress
// rules unlock the second board and the run freezes for its announcement.
TEST_F(RidingRules, TheRidersFreestyleScoreUnlocksABoardWhileRiding)
{
    GameFlow& f = GameFlow::get();
    {
        MeshConfigManager* riders = MeshConfigManager::instance();
        MeshConfigManager::ConfigPtr config = riderFile();
        ASSERT_NE(config, nullptr);
        config->SetBoardRange(1);
        config->SetFreestyleScore(10000);
        ASSERT_TRUE(riders->saveConfig(riders->findConfigIndex(kRider)));
    }
    const size_t mark = f.mark();
    testing::internal::CaptureStdout();
    rideOff();
    auto& freeze = state<FreeRide_FreezeEvent>(FreeRide_FreezeEvent::kName);
    for (int i = 0; i < 600 && f.top() != FreeRide_FreezeEvent::kName; ++i)
        f.update();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rider->getParams()->progress().freestyleScore, 10000.0f);
    EXPECT_NE(out.find(" S I N G L E P L A Y E R  P R O G R E S S  T R I G G E R E D "), std::string::npos) << out;
    EXPECT_EQ(count(f.since(mark), "GameStateManager: entering state: FreeRide_FreezeEvent"), 1) << f.since(mark);
    EXPECT_EQ(freeze.getText(0), "New Board Unlocked ");
    EXPECT_EQ(rider->getParams()->progress().boardRange, 2);
}
