// The riding state's own rules with a real ride in the game of this process (the default world,
// a rider of its own file dropped beside the camp): the helicopter base it pushes with the base's
// number, the one push of a tick that drops a freeze request, a pending base forgotten under a
// bail, and the freezes for what the rider finds while riding (equipment, a board, a song), each
// pushed once and each letting the ride go on.
#include "entity/EntityFactory.h"
#include "game/FreeRideBail.h"
#include "game/FreeRideInterrupts.h"
#include "physic/PhysicMessages.h"
#include "rider/SinglePlayerProgress.h"
#include "worldentities/BonusAssetEntity.h"

#include "RidingRun.h"
#include "support/TestSupport.h"

#include <SDL.h>

#include <string>
#include <vector>

using interrupts::count;
using interrupts::hub;
using interrupts::riding;
using qbtest::GameFlow;
using ridingtest::RidingRules;

namespace {

const std::vector<std::string> kFrozen = {"Game", "FreeRide", "FreeRide_Run", FreeRide_FreezeEvent::kName};

// A freeze for something found: pushed once; it stops the rider and shows its page (the song page
// for a song); "App.Accept" rides on, and nothing pushes it again.
void expectOneFreezeThenRideOn(interrupts::RecordingInterrupts& screens, bool song)
{
    GameFlow& f = GameFlow::get();
    const size_t mark = f.mark();
    for (int i = 0; i < 1500 && f.top() != FreeRide_FreezeEvent::kName && f.stack() == riding(); ++i)
        f.update();
    ASSERT_EQ(f.stack(), kFrozen) << f.since(mark);
    for (int i = 0; i < 1000 && !(screens.found || screens.song); ++i)
        f.update();
    ASSERT_TRUE(screens.found || screens.song) << "the freeze never held the rider";
    EXPECT_EQ(screens.song, song);
    EXPECT_EQ(screens.found, !song);
    f.press(SDLK_SPACE);
    for (int i = 0; i < 100 && f.stack() != riding(); ++i)
        f.update();
    ASSERT_EQ(f.stack(), riding()) << "the ride did not go on after the freeze";
    f.run(1500);
    EXPECT_EQ(count(f.since(mark), "GameStateManager: entering state: FreeRide_FreezeEvent"), 1) << f.since(mark);
}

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

// A base camp's own trigger entity (the third camp's, 50 m round) placed where the rider rides:
// the physics reports the board inside, the riding state prints the base's number and, once the
// rider has been more than 100 ms on the snow, pushes the base state with that number, once.
TEST_F(RidingRules, ABaseTriggerMetOnTheSnowPushesTheBaseWithItsNumber)
{
    GameFlow& f = GameFlow::get();
    rideOffPastTheFlyingStart();
    ASSERT_TRUE(rideUntil([&] { return rider->getParams()->airGround().groundTime > 150.0f; }, 5000));
    Matrix4 identity;
    RefPtr<AbstractEntity> trigger = EntityFactory::instance()->createEntity("Basis3Trigger", "ridingTestBase", "",
                                                                             rider->getPosition(), &identity, nullptr);
    ASSERT_NE(trigger.get(), nullptr);
    world->addEntity(trigger.get());
    const size_t mark = f.mark();
    testing::internal::CaptureStdout();
    float groundAtPush = -1.0f;
    for (int i = 0; i < 400 && f.stack() == riding(); ++i) {
        groundAtPush = rider->getParams()->airGround().groundTime;
        f.update();
    }
    f.run(300);
    const std::string printed = testing::internal::GetCapturedStdout();
    world->removeEntity(trigger.get());
    const std::string log = f.since(mark);
    EXPECT_EQ(f.top(), FreeRide_HeliBaseEntered::kName);
    EXPECT_GE(count(printed, " B A S I S  T R I G G E R E D 3\n"), 1) << printed;
    EXPECT_EQ(count(log, "GameStateManager: entering state: FreeRide_HeliBaseEntered"), 1) << log;
    EXPECT_EQ(state<FreeRide_HeliBaseEntered>(FreeRide_HeliBaseEntered::kName).getBaseNumber(), 3);
    EXPECT_GT(groundAtPush, 100.0f);
}

// A rider file holding 10000 free-style points with one board unlocked: riding, the progress
// rules unlock the second board and the run freezes for its announcement.
TEST_F(RidingRules, TheRidersFreestyleScoreUnlocksABoardWhileRiding)
{
    {
        MeshConfigManager* riders = MeshConfigManager::instance();
        MeshConfigManager::ConfigPtr config = riderFile();
        ASSERT_NE(config, nullptr);
        config->SetBoardRange(1);
        config->SetFreestyleScore(10000);
        ASSERT_TRUE(riders->saveConfig(riders->findConfigIndex(kRider)));
    }
    testing::internal::CaptureStdout();
    rideOff();
    expectOneFreezeThenRideOn(screens, false);
    const std::string out = testing::internal::GetCapturedStdout();
    auto& freeze = state<FreeRide_FreezeEvent>(FreeRide_FreezeEvent::kName);
    EXPECT_EQ(rider->getParams()->progress().freestyleScore, 10000.0f);
    EXPECT_EQ(count(out, " S I N G L E P L A Y E R  P R O G R E S S  T R I G G E R E D "), 1) << out;
    EXPECT_EQ(freeze.getText(0), "New Board Unlocked ");
    EXPECT_EQ(rider->getParams()->progress().boardRange, 2);
}

// 15 bonus icons in the rider file unlock the first bonus song while riding: the run freezes with
// the song page, and rides on after it.
TEST_F(RidingRules, BonusIconsUnlockASongWhileRiding)
{
    {
        MeshConfigManager* riders = MeshConfigManager::instance();
        MeshConfigManager::ConfigPtr config = riderFile();
        ASSERT_NE(config, nullptr);
        config->SetSongRange(0);
        while (config->GetGlobalBonus() < 15)
            config->IncGlobalBonus();
        ASSERT_TRUE(riders->saveConfig(riders->findConfigIndex(kRider)));
    }
    testing::internal::CaptureStdout();
    rideOff();
    expectOneFreezeThenRideOn(screens, true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count(out, " B O N U S  S O N G   T R I G G E R E D "), 1) << out;
    EXPECT_TRUE(state<FreeRide_FreezeEvent>(FreeRide_FreezeEvent::kName).getSongFlag());
    EXPECT_EQ(riderFile()->GetSongRange(), 1);
}

// A piece of equipment lying on the rider's line: ridden through, it is added to the rider's
// file, the file is written, the asset leaves the world and the run freezes with the found-
// equipment texts; then the ride goes on.
TEST_F(RidingRules, EquipmentFoundOnTheLineIsKeptAndAnnounced)
{
    GameFlow& f = GameFlow::get();
    dropOnTheSteepSlope();
    rideOffPastTheFlyingStart();
    ASSERT_TRUE(rideUntil([&] { return rider->getParams()->speed().getNormalizedSpeed() > 0.2f; }, 8000));
    constexpr int kCategory = 5;
    const int before = riderFile()->GetNumUnlocked(kCategory);
    const std::string fileBefore = qbtest::readFile(qbtest::gameWorkingDir() + "/userdata/" + kRider + ".cfg");
    // Half a second ahead on its line.
    const Point3D at = rider->getPosition() + rider->getParams()->physics().velocity * 0.5f;
    Matrix4 identity;
    AbstractEntity* asset =
        EntityFactory::instance()->createEntity("BonusAssetEntity", "ridingTestAsset", "bonus", at, &identity, nullptr);
    ASSERT_NE(asset, nullptr);
    dynamic_cast<BonusAssetEntity*>(asset)->setAssetKind(kCategory);
    world->addEntity(asset);
    testing::internal::CaptureStdout();
    expectOneFreezeThenRideOn(screens, false);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count(out, " B O N U S  A S S E T  T R I G G E R E D "), 1) << out;
    EXPECT_EQ(hub().getObject("ridingTestAsset"), nullptr) << "the asset left the world";
    EXPECT_EQ(riderFile()->GetNumUnlocked(kCategory), before + 1);
    EXPECT_NE(qbtest::readFile(qbtest::gameWorkingDir() + "/userdata/" + kRider + ".cfg"), fileBefore);
    EXPECT_EQ(screens.texts, "New Equipment found|Express yourself with this funky stuff|Note: To equip go to rider's "
                             "config screen|which can be found at the helibase");
    EXPECT_EQ(f.stack(), riding());
}
