// The free-ride run in the game of this process (the real hub, screens and default world): the
// run state makes the player's rider and its run record and seats it in the helicopter's door,
// the insertion asks, switches cameras on right clicks, drops the rider after an acceptance and
// leaves the run on a rejection. Until the drop-point selection leads here, each case sets the
// drop point in the game's record, puts the helicopter into the world and changes from the camp
// to "FreeRide" as the selection's zoom does.
#include "camera/Camera.h"
#include "camera/HeliCameras.h"
#include "core/GameEngine.h"
#include "data/GameInfo.h"
#include "entity/EntityFactory.h"
#include "entity/EntityState.h"
#include "game/FreeRide.h"
#include "game/FreeRideBail.h"
#include "game/FreeRideExtraction.h"
#include "game/FreeRideInsertion.h"
#include "game/FreeRideRun.h"
#include "game/FreeRideScreens.h"
#include "game/Game.h"
#include "game/MainMenuState.h"
#include "heli/HelicopterEntity.h"
#include "input/HeliControlHandler.h"
#include "physic/PhysicMessages.h"
#include "rider/RiderEntity.h"
#include "rider/RiderGamePlayParams.h"
#include "states/GameStateManager.h"
#include "terrain/Terrain.h"
#include "ui/HUDManager.h"
#include "ui/hud/LineMessageBoxes.h"
#include "ui/screens/ScreenMessages.h"
#include "world/WorldManager.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/WindowAnimation.h"

#include "support/GameFlow.h"
#include "support/Pictures.h"
#include "support/RunFlow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using qbtest::GameFlow;

namespace {

const std::vector<std::string> kInsertion = {"Game", "FreeRide", "FreeRide_Insertion"};
const std::vector<std::string> kAtCamp = {"Game", "MainMenu"};
const std::vector<std::string> kRiding = {"Game", "FreeRide", "FreeRide_Run"};
constexpr float kDropAbove = 60.0f;
constexpr float kHeading = 0.7f;

// The drop question as the run drives it.
struct RecordingQuestion : DropQuestionScreen {
    void setFirstDescent() override { form = "First Descent"; }
    void setChallenge(const std::string& player, int metres) override
    {
        form = "Freeride Challenge";
        bestPlayer = player;
        height = metres;
    }
    void show() override
    {
        shown = true;
        ++shows;
    }
    void hide() override { shown = false; }

    std::string form, bestPlayer;
    int height = 0, shows = 0;
    bool shown = false;
};

// The bail and game-over screens as the run drives them.
struct RecordingBailScreens : BailScreens {
    void showBailMessage() override { ++bailMessages; }
    void hideBailMessage() override {}
    void showBailIndicator() override { indicator = true; }
    void hideBailIndicator() override { indicator = false; }
    void showRideInfo() override {}
    void showImpactMeter(const std::string& a, const std::string& b, int value) override
    {
        meter = a + " / " + b;
        impact = value;
    }
    void showGameOverQuestion() override { ++questions; }
    void hideGameOverQuestion() override {}

    int bailMessages = 0, questions = 0, impact = 0;
    bool indicator = false;
    std::string meter;
};

using qbtest::camera;
using qbtest::countIn;
using qbtest::hub;
using qbtest::snowAt;

// A message box of the run as the player sees it: shown and not fading out.
template <class Box> bool boxShown(const Box* box)
{
    if (!box || !box->product())
        return false;
    const Frost::FrameWindow& frame = *box->product()->window();
    const Frost::CWindowAnimation* animation = frame.animation();
    return frame.isVisible() && !(animation && animation->isFadingOut());
}

// The run's one-line info box (the flying start's countdown).
bool infoLineShown()
{
    HUDManager* screens = hub().getHUDManager();
    return boxShown(screens ? screens->getInfo1LinerHUD() : nullptr);
}

// The run's two-line info box (the out-of-speed warning).
bool twoLinesShown()
{
    HUDManager* screens = hub().getHUDManager();
    return boxShown(screens ? screens->getInfo2LinerHUD() : nullptr);
}

class FreeRideFlow : public testing::Test {
  protected:
    void SetUp() override
    {
        GameFlow& f = GameFlow::get();
        if (f.stack() != kAtCamp || f.game().getWorldManager() == nullptr)
            f.enterGame(GameFlow::defaultPackages());
        setDropQuestionScreen(&question);
        setBailScreens(&bail);
        world = f.game().getWorldManager();
        info = f.game().getCurrentGameInfo();
        // A drop point above the snow next to the camp.
        const AbstractEntity* base = hub().getObject(f.mainMenu().getBaseName());
        const Point3D camp = base ? base->getPosition() : Point3D(0.0f, 0.0f, 0.0f);
        drop = Point3D(camp.x + 40.0f, snowAt(camp.x + 40.0f, camp.z - 30.0f) + kDropAbove, camp.z - 30.0f);
        info->dropPosition_ = drop;
        info->dropHeading_ = kHeading;
    }
    void TearDown() override
    {
        setDropQuestionScreen(nullptr);
        setBailScreens(nullptr);
        GameFlow& f = GameFlow::get();
        f.states().getStateInfo()->courseHeightDiff_ = -1;
        f.states().getStateInfo()->setBestPlayerName("");
        if (f.stack() != kAtCamp)
            f.returnToCamp();
        if (world && world->getRider0())
            world->removeRider0();
    }

    // The helicopter the selection leaves at the drop point.
    HelicopterEntity* ensureHeli() { return qbtest::ensureHeli(*world, drop); }

    // From the camp into the run, as the selection's zoom changes into it.
    void enterRun()
    {
        heli = ensureHeli();
        GameFlow& f = GameFlow::get();
        f.states().changeState("FreeRide");
        f.update();
        ASSERT_EQ(f.stack(), kInsertion);
        rider = dynamic_cast<RiderEntity*>(world->getRider0());
        ASSERT_NE(rider, nullptr);
        record = rider->getGameInfo();
        ASSERT_NE(record.get(), nullptr);
    }

    // Runs until the question is up (the overlay has faded).
    void untilAsked()
    {
        for (int i = 0; i < 2000 && !insertion().isQuestionShown(); ++i)
            GameFlow::get().update();
        ASSERT_TRUE(insertion().isQuestionShown());
    }

    // Into the run, asked, and on to the door close-up with the right button.
    void intoCloseUp()
    {
        enterRun();
        untilAsked();
        GameFlow& f = GameFlow::get();
        f.post(new MsgHeliControl_RightClick);
        f.update();
        ASSERT_EQ(camera().getCamID(), CAM_HELI_DOOR);
    }

    // Into the run and out of the helicopter, riding.
    void rideOff()
    {
        enterRun();
        untilAsked();
        GameFlow& f = GameFlow::get();
        f.post(new MsgSDP_AcceptDropPt);
        f.run(2100);
        ASSERT_EQ(f.stack(), kRiding);
    }

    FreeRide_Insertion& insertion()
    {
        return *dynamic_cast<FreeRide_Insertion*>(GameFlow::get().states().getState("FreeRide_Insertion"));
    }

    RecordingQuestion question;
    RecordingBailScreens bail;
    WorldManager* world = nullptr;
    CurrentGameInfo* info = nullptr;
    Point3D drop;
    HelicopterEntity* heli = nullptr;
    RiderEntity* rider = nullptr;
    RefPtr<FreerideGameInfo> record;
    // The door camera's tilt is checked: another program's pointer must not drag it.
    qbtest::ForeignMotionFilter foreignMotion;
};

} // namespace

// Entering the run without a rider makes "rider0" from the model "jorry", hangs a new record on
// it and seats it in the door of the helicopter hovering at the drop point; the eleven sub-states
// are registered in their order.
TEST_F(FreeRideFlow, EnteringMakesTheRiderAndSeatsItInTheDoor)
{
    ASSERT_EQ(world->getRider0(), nullptr);
    info->ufoAppeared_ = true; // no UFO in this world: the chance passes by
    enterRun();
    info->ufoAppeared_ = false;
    EXPECT_EQ(rider->getName(), "rider0");
    EXPECT_EQ(rider->getModelName(), "jorry");
    EXPECT_FALSE(rider->isGhost());
    EXPECT_FALSE(info->ufoTriggeredAtInsertion_);

    const Matrix4 expectedDoor = doorTransformOf(dropTransformAt(drop, kHeading));
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(record->doorTransform_.m[i], expectedDoor.m[i]) << i;
    EXPECT_EQ(record->courseHeightDiff_, -1);
    EXPECT_TRUE(record->getBestPlayerName().empty());
    EXPECT_TRUE(record->getCourseName().empty());
    EXPECT_EQ(record->runTime_, -1);

    ASSERT_NE(heli->getCurrentState(), nullptr);
    EXPECT_EQ(heli->getCurrentState()->getName(), "FreerideInsertion");
    EXPECT_EQ(heli->bodyAnimation, 1);
    EXPECT_NEAR(heli->getPosition().x, drop.x, 0.5f);
    EXPECT_NEAR(heli->getPosition().z, drop.z, 0.5f);
    EXPECT_EQ(rider->getStateName(), "heli");
    EXPECT_EQ(rider->getPausedPose(), 1);
    EXPECT_EQ(rider->getRenderOrder(), FreeRide_Insertion::kRiderRenderOrder);
    EXPECT_FALSE(rider->castsShadow()); // in the door
    EXPECT_EQ(camera().getCamID(), CAM_HELI_DROPOUT);
    EXPECT_EQ(camera().targetObjectName_, "heli0");

    auto* run = dynamic_cast<FreeRide*>(GameFlow::get().states().getState("FreeRide"));
    ASSERT_NE(run, nullptr);
    for (int i = 0; i < FreeRide::kSubStates; ++i) {
        EXPECT_EQ(run->getSubState(i)->getName(), FreeRide::kSubStateNames[i]);
        EXPECT_EQ(GameFlow::get().states().getState(FreeRide::kSubStateNames[i]), run->getSubState(i));
    }

    untilAsked();
    EXPECT_EQ(question.form, "First Descent");
    EXPECT_TRUE(question.shown);
}

// A rider already in the world is kept and gets a new record; a chosen challenge gives the
// question its challenge form with the best player and the record height.
TEST_F(FreeRideFlow, AnExistingRiderIsReusedAndAChallengeIsAsked)
{
    EntityParams params;
    params["ghost"] = false;
    Matrix4 identity;
    AbstractEntity* made =
        EntityFactory::instance()->createEntity("Rider", "rider0", "jorry", Point3D(0, 0, 0), &identity, &params);
    world->setRider0(made);
    RefPtr<FreerideGameInfo> old = new FreerideGameInfo;
    dynamic_cast<RiderEntity*>(made)->setGameInfo(old.get());
    GameStateInfo* chosen = GameFlow::get().states().getStateInfo();
    chosen->courseHeightDiff_ = 412;
    chosen->setBestPlayerName("Kit Vale");

    enterRun();
    EXPECT_EQ(rider, made);
    EXPECT_NE(record.get(), old.get());
    EXPECT_EQ(record->courseHeightDiff_, 412);
    EXPECT_EQ(record->getBestPlayerName(), "Kit Vale");
    untilAsked();
    EXPECT_EQ(question.form, "Freeride Challenge");
    EXPECT_EQ(question.bestPlayer, "Kit Vale");
    EXPECT_EQ(question.height, 412);
}

// Space is ignored in the view out of the helicopter; the right button switches to the door
// camera, where space drops: the helicopter sinks to 10 above the snow, the rider takes its drop
// pose, and 2000 ms later it is released with its start values and the run changes to riding
// once. The rider throws no shadow while it sits in the door, and does again once released.
TEST_F(FreeRideFlow, AcceptingInTheDoorCameraDropsTheRider)
{
    enterRun();
    untilAsked();
    GameFlow& f = GameFlow::get();
    f.press(SDLK_SPACE);
    f.update();
    f.update();
    EXPECT_FALSE(insertion().isDropStarted());

    f.post(new MsgHeliControl_RightClick);
    f.update();
    EXPECT_EQ(camera().getCamID(), CAM_HELI_DOOR);
    EXPECT_FALSE(question.shown);
    f.post(new MsgHeliControl_RightClick);
    f.update();
    EXPECT_EQ(camera().getCamID(), CAM_HELI_DROPOUT);
    EXPECT_TRUE(question.shown);
    f.post(new MsgHeliControl_RightClick);
    f.update();
    ASSERT_EQ(camera().getCamID(), CAM_HELI_DOOR);

    // A drag turns the helicopter and tilts the door camera.
    const float headingBefore = std::atan2(heli->getRotation().m[8], heli->getRotation().m[10]);
    f.post(new MsgHeliControl_Drag2D(40.0f, 50.0f));
    f.update();
    const float headingAfter = std::atan2(heli->getRotation().m[8], heli->getRotation().m[10]);
    EXPECT_GT(std::fabs(headingAfter - headingBefore), 1e-4f);
    const auto* door = dynamic_cast<const CamHeliDoor*>(camera().getCamera(CAM_HELI_DOOR));
    ASSERT_NE(door, nullptr);
    EXPECT_NEAR(door->getTargetHeight(), CamHeliDoor::kSetupTargetHeight + 0.5f, 1e-4f);

    const size_t mark = f.mark();
    const size_t runsBefore = info->finishedRuns_.size();
    f.press(SDLK_SPACE);
    f.update();
    f.update();
    ASSERT_TRUE(insertion().isDropStarted());
    EXPECT_GT(insertion().getDropCountdown(), 0);
    const Point3D hover = heli->getPosition();
    EXPECT_NEAR(hover.y, snowAt(hover.x, hover.z) + 10.0f, 0.3f);
    EXPECT_EQ(rider->getPausedPose(), 2);

    f.run(1800);
    EXPECT_EQ(f.stack(), kInsertion);
    EXPECT_FALSE(rider->castsShadow()); // still in the door
    EXPECT_EQ(record->runTime_, -1);
    f.run(400);
    const std::string log = f.since(mark);
    EXPECT_EQ(countIn(log, "GameStateManager::changeState(FreeRide_Run)"), 1) << log;
    EXPECT_EQ(f.stack(), kRiding);
    EXPECT_GE(record->runTime_, 0);
    EXPECT_NEAR(record->startPosition_.y, snowAt(record->startPosition_.x, record->startPosition_.z) + 3.0f, 1e-3f);
    EXPECT_FLOAT_EQ(record->startTransform_.m[13], record->startPosition_.y);
    EXPECT_EQ(info->finishedRuns_.size(), runsBefore);
    EXPECT_EQ(rider->getStateName(), "ride");
    EXPECT_TRUE(rider->castsShadow()); // released: the rider throws its shadow on the snow
}

// "NO bring me back" leaves the run: the unfinished run is recorded once, the rider leaves the
// world and the drop-point selection is entered. A rejection in the tick of the release, or of
// an acceptance, leaves the run only once.
TEST_F(FreeRideFlow, RejectingLeavesTheRunOnce)
{
    GameFlow& f = GameFlow::get();
    struct Case {
        const char* name;
        int countdownLeft; // -1: reject without a drop; else reject when the countdown is this low
    } const cases[] = {{"plain rejection", -1}, {"rejection in the release tick", 1}, {"with an acceptance", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterRun();
        untilAsked();
        const size_t runsBefore = info->finishedRuns_.size();
        const size_t mark = f.mark();
        if (c.countdownLeft == 0)
            f.post(new MsgSDP_AcceptDropPt);
        if (c.countdownLeft > 0) {
            f.post(new MsgSDP_AcceptDropPt);
            f.update();
            while (insertion().getDropCountdown() > static_cast<int>(hub().getUpdateInterval()))
                f.update();
        }
        f.post(new MsgSDP_RejectDropPt);
        f.update();
        f.update();
        const std::string log = f.since(mark);
        const bool released = log.find("changeState(FreeRide_Run)") != std::string::npos;
        const bool rejected = log.find("PopState() MsgSDP_RejectDropPt..") != std::string::npos;
        EXPECT_NE(released, rejected) << log;
        if (c.countdownLeft < 0) {
            EXPECT_TRUE(rejected);
        }
        if (rejected) {
            EXPECT_EQ(countIn(log, "resuming freeride run from F1"), 1) << log;
            EXPECT_EQ(info->finishedRuns_.size(), runsBefore + 1);
            EXPECT_EQ(world->getRider0(), nullptr);
            EXPECT_NE(log.find("GameStateManager: entering state: SelectDropPoint"), std::string::npos);
        } else {
            EXPECT_EQ(f.stack(), kRiding);
        }
        f.returnToCamp();
    }
}

// Space and Escape within one frame at the door: each acts in its own update, so the space starts
// the drop countdown and the insertion then takes the Escape (no pause opens during the insertion,
// however the presses fall between frames); the drop goes ahead.
TEST_F(FreeRideFlow, EscapeRightAfterSpaceAtTheDoorDoesNotStopTheDrop)
{
    ASSERT_NO_FATAL_FAILURE(intoCloseUp());
    GameFlow& f = GameFlow::get();
    const size_t mark = f.mark();
    f.press(SDLK_SPACE);
    f.press(SDLK_ESCAPE);
    f.update();
    f.update();
    EXPECT_EQ(f.since(mark).find("GameStateManager: entering state: Paused"), std::string::npos) << f.since(mark);
    EXPECT_EQ(f.stack(), kInsertion);
    EXPECT_TRUE(insertion().isDropStarted() || insertion().getDropCountdown() >= 0) << "the space was lost";
    f.run(2200);
    EXPECT_NE(f.since(mark).find("GameStateManager::changeState(FreeRide_Run)"), std::string::npos) << f.since(mark);
    EXPECT_EQ(f.stack(), kRiding);
    EXPECT_GE(record->runTime_, 0);
}

// The bail waits for the rider: its message only after 3000 ms, back to the state below once the
// rider is up and more than 600 ms on the ground, which wins over a game over of the same tick.
// (Until the riding state is built the bail is pushed over the insertion here.)
TEST_F(FreeRideFlow, TheBailEndsWhenTheRiderIsUpOnTheGround)
{
    enterRun();
    untilAsked();
    GameFlow& f = GameFlow::get();
    RiderGamePlayParams& params = *rider->getParams();
    struct Case {
        const char* name;
        int crash;
        float ground;
        bool gameOver;
        bool recovers;
    } const cases[] = {
        {"crashed", CrashParams::kLying, 900.0f, false, false},
        {"up, in the air", CrashParams::kRiding, 0.0f, false, false},
        {"up, 500 ms on the ground", CrashParams::kRiding, 500.0f, false, false},
        {"up, 700 ms on the ground", CrashParams::kRiding, 700.0f, false, true},
        {"up and over the impact limit", CrashParams::kRiding, 700.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        params.crash().state = CrashParams::kLying;
        params.airGround().groundTime = 0.0f;
        params.impact().gameOver = false;
        f.states().pushState(FreeRide_OnBail::kName);
        f.update();
        ASSERT_EQ(f.top(), FreeRide_OnBail::kName);
        EXPECT_TRUE(bail.indicator);
        const size_t mark = f.mark();
        params.crash().state = c.crash;
        params.airGround().groundTime = c.ground;
        params.impact().gameOver = c.gameOver;
        f.update();
        f.update();
        const std::string log = f.since(mark);
        const std::vector<std::string> bailing = {"Game", "FreeRide", "FreeRide_Insertion", FreeRide_OnBail::kName};
        EXPECT_EQ(f.stack(), c.recovers ? kInsertion : bailing);
        EXPECT_EQ(countIn(log, "PopState() FreeRide_OnBail..Status_Crash_NoCrashActive"), c.recovers ? 1 : 0) << log;
        EXPECT_EQ(log.find("FreeRide_OnBail->FreeRide_GameOver"), std::string::npos);
        if (!c.recovers) {
            bail.bailMessages = 0;
            f.run(2500);
            EXPECT_EQ(bail.bailMessages, 0);
            f.run(800);
            EXPECT_GT(bail.bailMessages, 0);
            f.states().popState();
            f.update();
        }
        params.impact().gameOver = false;
    }
}

// Past the impact limit during a bail the game over replaces it: camera 17, the full impact
// meter, the rider held down; the question after 3000 ms. A pick-up and a restart in one tick
// leave once, by the first (the pick-up ends the run).
TEST_F(FreeRideFlow, TheGameOverHoldsTheRiderAndLeavesOnce)
{
    enterRun();
    untilAsked();
    GameFlow& f = GameFlow::get();
    RiderGamePlayParams& params = *rider->getParams();
    params.crash().state = CrashParams::kLying;
    f.states().pushState(FreeRide_OnBail::kName);
    f.update();
    const size_t mark = f.mark();
    params.impact().gameOver = true;
    f.update();
    f.update();
    params.impact().gameOver = false;
    EXPECT_EQ(countIn(f.since(mark), "PopState() FreeRide_OnBail->FreeRide_GameOver.."), 1);
    EXPECT_EQ(f.stack(),
              (std::vector<std::string>{"Game", "FreeRide", "FreeRide_Insertion", FreeRide_GameOver::kName}));
    EXPECT_EQ(camera().getCamID(), CAM_BAIL);
    EXPECT_EQ(bail.impact, 100);
    EXPECT_EQ(bail.meter, "that was too much for this body... / Impact-O-Meter");
    EXPECT_EQ(params.crash().state, CrashParams::kLying);
    EXPECT_TRUE(params.crash().hold);
    EXPECT_EQ(rider->getPausedPose(), FreeRide_GameOver::kHeldDownPose);
    f.run(2500);
    EXPECT_EQ(bail.questions, 0);
    f.run(800);
    EXPECT_GT(bail.questions, 0);

    const size_t runsBefore = info->finishedRuns_.size();
    f.post(new MsgSDP_FreerideCallForPickup);
    f.post(new MsgSDP_FreerideRestartRun);
    f.update();
    f.update();
    const std::string log = f.since(mark);
    EXPECT_EQ(countIn(log, "PopState() FreeRide_GameOver..MsgSDP_FreerideCallForPickup"), 1) << log;
    EXPECT_EQ(log.find("PopState() FreeRide_GameOver..MsgSDP_FreerideRestartRun"), std::string::npos);
    EXPECT_NE(log.find("GameStateManager: entering state: FreeRide_Extraction"), std::string::npos);
    // The run ends when the extraction's camera has reached the helicopter.
    f.run(FreeRide_Extraction::kFlightMs + 200);
    EXPECT_EQ(info->finishedRuns_.size(), runsBefore + 1);
    EXPECT_EQ(world->getRider0(), nullptr);
}

// Riding keeps the record: the run time counts riding ticks only, not those under a pushed
// state. A crash and a game over in one tick push the bail alone; the game over comes when the
// bail turns into it. F1 restarts the run at its start.
TEST_F(FreeRideFlow, RidingPushesOneStateATickAndRestarts)
{
    rideOff();
    GameFlow& f = GameFlow::get();
    f.run(500);
    RiderGamePlayParams& params = *rider->getParams();
    params.crash().grace = false;
    const int before = record->runTime_;
    EXPECT_GT(before, 300);

    const size_t mark = f.mark();
    params.crash().state = CrashParams::kLying;
    params.impact().gameOver = true;
    f.update();
    f.update();
    EXPECT_EQ(countIn(f.since(mark), "GameStateManager: entering state: FreeRide_OnBail"), 1);
    EXPECT_EQ(f.since(mark).find("GameStateManager::pushState(FreeRide_GameOver)"), std::string::npos);
    const int underBail = record->runTime_;
    f.update();
    // The bail turns into the game over, which replaces it above the riding state.
    EXPECT_EQ(f.stack(), (std::vector<std::string>{"Game", "FreeRide", "FreeRide_Run", FreeRide_GameOver::kName}));
    f.run(200);
    EXPECT_LE(record->runTime_ - underBail, 16);
    params.impact().gameOver = false;
    params.crash().state = CrashParams::kRiding;

    const size_t restart = f.mark();
    f.post(new MsgSDP_FreerideRestartRun);
    f.update();
    f.update();
    EXPECT_EQ(f.stack(), kRiding);
    EXPECT_NE(f.since(restart).find("GameStateManager::changeState(FreeRide_Run)"), std::string::npos);
    EXPECT_NEAR(rider->getPosition().y, record->startTransform_.m[13], 1.0f);
    // The restarted ride's statistics count its own time, from 0 again.
    EXPECT_LE(record->runTime_, 2 * static_cast<int>(hub().getUpdateInterval())) << "before the restart: " << before;
}

// Tree hits add the update interval each (from idle -1); the contact decays by a fifth of the
// interval a tick and goes idle at 0.
TEST_F(FreeRideFlow, TreeContactAddsUpAndDecays)
{
    rideOff();
    GameFlow& f = GameFlow::get();
    auto& run = *dynamic_cast<FreeRide_Run*>(f.states().getState(FreeRide_Run::kName));
    const int dt = static_cast<int>(hub().getUpdateInterval());
    const int decay = static_cast<int>(std::lround(dt * 0.2f));
    struct Case {
        int hits;
    } const cases[] = {{1}, {5}, {40}};
    for (const Case& c : cases) {
        while (run.getTreeContact() != -1)
            f.update();
        for (int i = 0; i < c.hits; ++i)
            f.post(new MsgTree_TreeHitRider);
        f.update();
        // Delivered before or after this tick's decay: one decay at most.
        const int added = -1 + c.hits * dt;
        EXPECT_LE(run.getTreeContact(), added) << c.hits;
        EXPECT_GE(run.getTreeContact(), added - decay) << c.hits;
        const int now = run.getTreeContact();
        f.update();
        EXPECT_EQ(run.getTreeContact(), now - decay <= 0 ? -1 : now - decay) << c.hits;
    }
}

// The flying start's countdown line goes when a state is pushed over the ride in its first
// seconds (it stayed over the bail's screens), and the countdown shows again after the resume.
TEST_F(FreeRideFlow, TheFlyingStartLineGoesUnderAPushedStateAndReturnsAfterIt)
{
    rideOff();
    GameFlow& f = GameFlow::get();
    f.run(300);
    ASSERT_TRUE(infoLineShown());
    RiderGamePlayParams& params = *rider->getParams();
    params.crash().grace = false;
    params.crash().state = CrashParams::kLying;
    f.update();
    f.update();
    ASSERT_EQ(f.top(), FreeRide_OnBail::kName);
    EXPECT_FALSE(infoLineShown());

    params.crash().state = CrashParams::kRiding;
    params.airGround().groundTime = 1000.0f;
    for (int i = 0; i < 200 && f.stack() != kRiding; ++i)
        f.update();
    ASSERT_EQ(f.stack(), kRiding);
    f.update();
    EXPECT_TRUE(infoLineShown());
}

// The out-of-speed warning, which ends the run, takes the flying start countdown's place: the two
// never stand together ("Flying Start in 2 seconds" over "this run ends in 824 ms").
TEST_F(FreeRideFlow, TheOutOfSpeedWarningTakesTheFlyingStartsPlace)
{
    rideOff();
    GameFlow& f = GameFlow::get();
    f.run(300);
    ASSERT_TRUE(infoLineShown());
    SpeedParams& speed = rider->getParams()->speed();
    int warned = 0;
    // About a second and a half, well inside the three seconds of the flying start.
    for (int tick = 0; tick < 100; ++tick) {
        speed.criticalLow = false;
        speed.criticalLowTimeout = 2500; // the countdown runs, as on slow snow
        f.update();
        if (!twoLinesShown())
            continue;
        ++warned;
        EXPECT_FALSE(infoLineShown()) << "tick " << tick;
    }
    EXPECT_GT(warned, 0);
}

// The player's cameras in a real ride after the flying start: F2 takes the helicopter's chase view
// with its hint and F2 again the chase camera behind the rider; F6 takes camera 2 by id (the
// rider keeps its control) and F6 again camera 1.
TEST_F(FreeRideFlow, F2AndF6SwitchTheRidersCameras)
{
    rideOff();
    GameFlow& f = GameFlow::get();
    auto& run = *dynamic_cast<FreeRide_Run*>(f.states().getState(FreeRide_Run::kName));
    f.run(3100);
    ASSERT_TRUE(run.isFlyingStartDone());
    camera().resetTransition();
    camera().setCamID(CAM_3RD);

    const size_t mark = f.mark();
    f.press(SDLK_F2);
    f.update();
    EXPECT_EQ(camera().getCamID(), CAM_HELI_CHASE_RIDER);
    EXPECT_TRUE(infoLineShown());
    f.press(SDLK_F2);
    f.update();
    EXPECT_EQ(camera().getCamID(), CAM_3RD);
    EXPECT_FALSE(infoLineShown());

    f.press(SDLK_F6);
    f.update();
    EXPECT_EQ(camera().getCamID(), CAM_FREEMOVE);
    EXPECT_NE(rider->getController(), nullptr);
    f.press(SDLK_F6);
    f.update();
    EXPECT_EQ(camera().getCamID(), CAM_3RD);
    EXPECT_EQ(f.stack(), kRiding) << f.since(mark);
}

// The door close-up during the drop countdown shows the rider in the door: the same frame drawn
// without the rider differs over a figure's worth of pixels (the helicopter's roof and engine
// housing once hid the whole rider from this camera, which looks down steeply from above).
TEST_F(FreeRideFlow, TheCloseUpShowsTheRiderInTheDoorDuringTheCountdown)
{
    ASSERT_NO_FATAL_FAILURE(intoCloseUp());
    GameFlow& f = GameFlow::get();
    f.run(1500); // the camera's transition
    f.press(SDLK_SPACE);
    f.update();
    f.update();
    ASSERT_TRUE(insertion().isDropStarted());
    f.run(600);
    f.drawPicture("freeride_door_countdown.png");
    // The same frame drawn again without advancing the clock, twice with and twice without the
    // rider: snowflakes differ from drawing to drawing, the rider's pixels stay where they are.
    auto draw = [this](bool withRider) {
        rider->setInFrustum(withRider);
        hub().Render();
        return qbtest::readBackBuffer(GameFlow::kWidth, GameFlow::kHeight);
    };
    const qbtest::RgbPicture a = draw(true), b = draw(false), c = draw(true), d = draw(false);
    rider->setInFrustum(true);
    auto differs = [](const qbtest::RgbPicture& x, const qbtest::RgbPicture& y, size_t i) {
        return std::abs(x[i] - y[i]) + std::abs(x[i + 1] - y[i + 1]) + std::abs(x[i + 2] - y[i + 2]) > 60;
    };
    int riderPixels = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3)
        riderPixels += differs(a, b, i) && differs(c, d, i) && !differs(a, c, i) && !differs(b, d, i);
    // Seen from some 13 m at 800 x 600 the rider covers 400 to 500 pixels (the blades pass over him); under a closed
    // roof fewer than 100 showed.
    EXPECT_GT(riderPixels, 200);
    std::printf("rider pixels in the close-up: %d\n", riderPixels);
}
