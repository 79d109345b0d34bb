// The interruptions of a ride in the game of this process (a real rider on the default terrain):
// the base camp brakes the rider and offers the camp when it is unlocked, the freeze holds the
// rider for its announcement, and the story scenes brake, show their lines and ride on.
#include "ai/AIScriptController.h"
#include "camera/Camera.h"
#include "entity/EntityState.h"
#include "game/FreeRideInterrupts.h"
#include "game/FreeRideStory.h"
#include "input/InputEngine.h"
#include "input/RiderControlHandler.h"
#include "lua/LuaObject.h"
#include "physic/BoardPhysicModel.h"
#include "rider/SinglePlayerProgress.h"
#include "sound/AudioEngine.h"
#include "sound/JukeboxEngine.h"
#include "utils/Random.h"

#include "InterruptRide.h"

#include <SDL.h>

#include <cmath>

using namespace interrupts;

namespace {

const std::vector<std::string> kAtBase = {"Game", "FreeRide", "FreeRide_Run", FreeRide_HeliBaseEntered::kName};
const std::vector<std::string> kFrozen = {"Game", "FreeRide", "FreeRide_Run", FreeRide_FreezeEvent::kName};

AbstractController* playerControl()
{
    return hub().getInputEngine()->getRiderHandler();
}

std::string stateOf(const AbstractEntity* e)
{
    return e && e->getCurrentState() ? e->getCurrentState()->getName() : std::string();
}

} // namespace

using InterruptStates = InterruptRide;

// At a base the damping grows 0.01 a tick until the rider stands; then the rider pauses, the
// arrival is printed three times and the screen shows, its enter button offered only for an
// unlocked camp (markers above 3 count as 3), and an enterable camp becomes the rider's camp in
// its file. "App.Accept" rides on: camera 1, a push, the player's control, riding again.
TEST_F(InterruptStates, TheBaseStopsTheRiderAndOffersOnlyUnlockedCamps)
{
    GameFlow& f = GameFlow::get();
    struct Case {
        const char* name;
        int marker, unlocked;
        bool enterable;
        int camp; // the camp the rider's file holds afterwards (it held 2 before)
    } const cases[] = {
        {"first camp, none unlocked", 1, 0, true, 0},
        {"second camp, none unlocked", 2, 0, false, 2},
        {"marker 4 is camp 3, two unlocked", 4, 2, true, 2},
        {"marker 4 is camp 3, one unlocked", 4, 1, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rideOff();
        setCamps(c.unlocked, 2);
        auto& base = state<FreeRide_HeliBaseEntered>(FreeRide_HeliBaseEntered::kName);
        base.setBaseNumber(c.marker);
        f.states().pushState(FreeRide_HeliBaseEntered::kName);
        testing::internal::CaptureStdout();
        f.update();
        ASSERT_EQ(f.stack(), kAtBase);
        EXPECT_EQ(rider->getController(), nullptr);
        int ticks = 1;
        bool steady = true;
        while (ticks < 4000 && base.getTimer() == -1) {
            steady = steady && std::fabs(base.getDamping() - ticks * 0.01f) < 1e-3f;
            f.update();
            ++ticks;
        }
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_NE(base.getTimer(), -1) << "the rider never stopped";
        EXPECT_TRUE(steady);
        EXPECT_EQ(rider->getParams()->speed().speedRange, 0);
        EXPECT_EQ(rider->getStateName(), "paused");
        const std::string arrival =
            "run into base #" + std::to_string(c.marker) + " of max " + std::to_string(c.unlocked + 1);
        EXPECT_EQ(count(printed, arrival), 3) << printed;
        EXPECT_EQ(base.getBaseNumber(), std::min(c.marker, 3));
        EXPECT_TRUE(screens.baseShown);
        EXPECT_EQ(screens.enter, c.enterable);
        MeshConfigManager::ConfigPtr file = riderFile();
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->GetHeliBase(), c.camp);
        EXPECT_EQ(file->GetCurrentHelibase(), c.camp);
        EXPECT_EQ(file->GetHelibaseRange(), c.unlocked);

        f.press(SDLK_SPACE);
        f.update();
        f.update();
        EXPECT_EQ(f.stack(), riding());
        EXPECT_FALSE(screens.baseShown);
        EXPECT_EQ(rider->getController(), playerControl());
        f.returnToCamp();
        world->removeRider0();
    }
}

// The base's ways out, one per visit: entering the camp pops the run and opens the main menu;
// a restart starts the run afresh; a pick-up with "App.Accept" in the same tick leaves once.
TEST_F(InterruptStates, TheBaseLeavesByOneWayOut)
{
    GameFlow& f = GameFlow::get();
    struct Case {
        const char* name;
        bool enter, restart, pickup, accept;
        std::vector<std::string> after;
    } const cases[] = {
        {"enter the camp", true, false, false, false, atCamp()},
        {"restart", false, true, false, false, riding()},
        {"pick-up and accept in one tick", false, false, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rideOff();
        state<FreeRide_HeliBaseEntered>(FreeRide_HeliBaseEntered::kName).setBaseNumber(1);
        f.states().pushState(FreeRide_HeliBaseEntered::kName);
        f.update();
        ASSERT_EQ(f.stack(), kAtBase);
        const size_t mark = f.mark();
        if (c.enter)
            f.post(new MsgSDP_FreerideEnterHeliBase);
        if (c.restart)
            f.post(new MsgSDP_FreerideRestartRun);
        if (c.pickup)
            f.post(new MsgSDP_FreerideCallForPickup);
        if (c.accept)
            f.press(SDLK_SPACE);
        f.update();
        f.update();
        f.update();
        const std::string log = f.since(mark);
        if (!c.after.empty()) {
            EXPECT_EQ(f.stack(), c.after) << log;
        }
        if (c.enter) {
            EXPECT_EQ(count(log, "GameStateManager::pushState(MainMenu)"), 1) << log;
            EXPECT_EQ(world->getRider0(), nullptr);
        }
        if (c.restart) {
            EXPECT_EQ(count(log, "PopState() FreeRide_GameOver..MsgSDP_FreerideRestartRun"), 1) << log;
        }
        if (c.pickup) {
            // One pop of the base: the pick-up's, or the ride-on's.
            const std::string leaving = log.substr(0, log.find("entering state: FreeRide_Extraction"));
            EXPECT_EQ(count(leaving, "GameStateManager::popState()"), 1) << log;
            EXPECT_LE(count(log, "PopState() FreeRide_EndOfRun..CallHeliPickup"), 1) << log;
        }
        if (f.stack() != atCamp())
            f.returnToCamp();
        if (world->getRider0())
            world->removeRider0();
    }
}

// A progress message freezes the ride: the riding state hands its lines to the found-equipment
// screen and pushes the freeze; the damping grows 0.1 a tick; "App.Accept" before the stop does
// nothing; below 15 km/h the board is held (kinematic, hold flag) and the screen shows; then
// "App.Accept" rides on. A continue message sent before the stop acts at the stop. A pick-up
// ends the run.
TEST_F(InterruptStates, TheFreezeHoldsTheRiderForItsAnnouncement)
{
    GameFlow& f = GameFlow::get();
    auto& freeze = state<FreeRide_FreezeEvent>(FreeRide_FreezeEvent::kName);
    struct Case {
        const char* name;
        bool continueEarly, pickup;
    } const cases[] = {{"accepted after the stop", false, false},
                       {"continue sent before the stop", true, false},
                       {"picked up", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rideOff();
        // Fast, so that the stop lies a few dozen ticks ahead.
        BoardPhysicModel* board = rider->getBoardModel();
        board->SetForwardVelocity(10.0f);
        f.update();
        f.post(new SinglePlayerProgressMade("New Base Camp Unlocked: SCIENCE BASE", "Search the mountain", "home", ""));
        until([&] { return f.stack() == kFrozen; }, 200);
        ASSERT_EQ(f.stack(), kFrozen);
        EXPECT_EQ(screens.texts, "New Base Camp Unlocked: SCIENCE BASE|Search the mountain|home|");
        EXPECT_FALSE(freeze.getSongFlag());
        EXPECT_EQ(rider->getController(), nullptr);
        ASSERT_FALSE(freeze.isFrozen());
        f.press(SDLK_SPACE);
        f.update();
        ASSERT_FALSE(freeze.isFrozen());
        EXPECT_EQ(f.stack(), kFrozen);
        const size_t mark = f.mark();
        if (c.continueEarly)
            f.post(new MsgSDP_FreerideContinueRun);
        if (!c.continueEarly) {
            until([&] { return freeze.isFrozen(); }, 400);
            ASSERT_TRUE(freeze.isFrozen());
            EXPECT_LE(rider->getParams()->speed().speedRange, 1);
            EXPECT_TRUE(screens.found);
            EXPECT_FALSE(screens.song);
            EXPECT_EQ(rider->getStateName(), "paused");
            EXPECT_TRUE(board->IsKinematic());
            EXPECT_TRUE(rider->getParams()->control().hold);
            if (c.pickup)
                f.post(new MsgSDP_FreerideCallForPickup);
            else
                f.press(SDLK_SPACE);
        }
        until([&] { return f.stack() != kFrozen; }, 400);
        const std::string log = f.since(mark);
        if (c.pickup) {
            EXPECT_EQ(count(log, "PopState() FreeRide_EndOfRun..CallHeliPickup"), 1) << log;
            EXPECT_NE(log.find("entering state: FreeRide_Extraction"), std::string::npos) << log;
        } else {
            EXPECT_EQ(f.stack(), riding());
            EXPECT_TRUE(freeze.isFrozen());
            EXPECT_FALSE(screens.found);
            EXPECT_EQ(rider->getStateName(), "ride");
            EXPECT_FALSE(board->IsKinematic());
            EXPECT_FALSE(rider->getParams()->control().hold);
            EXPECT_EQ(rider->getController(), playerControl());
        }
        if (c.continueEarly) {
            EXPECT_EQ(count(log, "PopState() MsgSDP_FreerideContinueRun.."), 1) << log;
        }
        if (f.stack() != atCamp())
            f.returnToCamp();
        if (world->getRider0())
            world->removeRider0();
    }
}

// An unlocked song freezes the ride with the song page in place of the found-equipment screen.
TEST_F(InterruptStates, AnUnlockedSongShowsTheSongPage)
{
    GameFlow& f = GameFlow::get();
    rideOff();
    f.post(new SinglePlayerProgressBonusSongUnlocked(2));
    until([&] { return f.stack() == kFrozen; }, 200);
    ASSERT_EQ(f.stack(), kFrozen);
    auto& freeze = state<FreeRide_FreezeEvent>(FreeRide_FreezeEvent::kName);
    EXPECT_TRUE(freeze.getSongFlag());
    until([&] { return freeze.isFrozen(); }, 400);
    EXPECT_TRUE(screens.song);
    EXPECT_FALSE(screens.found);
    f.press(SDLK_SPACE);
    f.update();
    f.update();
    EXPECT_EQ(f.stack(), riding());
    EXPECT_FALSE(screens.song);
}

// The three story scenes: the player's control goes, the damping grows 0.01 a tick, the stopped
// rider gets the scene's lines and camera 22; "App.Accept" pops, logged with the scene's name,
// and gives the control back. Without a UFO in the world the two UFO scenes log one line and
// play on. "App.Accept" before the stop pops as well.
TEST_F(InterruptStates, TheStoryScenesStopShowTheirLinesAndRideOn)
{
    GameFlow& f = GameFlow::get();
    struct Case {
        const char* state;
        const char* lines;
        bool needsUfo;
        bool camera; // its target is there: the UFO is not, the alien is from the second scene on
    } const cases[] = {
        {FreeRide_UfoTriggered::kName, "Press [SPACE] to continue / unidentified flying objects in NORDLAND?", true,
         false},
        {FreeRide_AlienTriggered::kName, "Press [ SPACE ] to continue / ...this ALIEN again", false, true},
        {FreeRide_AlienHome::kName, "Press [SPACE] to continue / glad it's leaving...", true, true},
    };
    rideOff();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        auto& scene = state<FreeRide_StoryState>(c.state);
        story = RecordingStory();
        size_t mark = f.mark();
        f.states().pushState(c.state);
        testing::internal::CaptureStdout();
        f.update();
        ASSERT_EQ(f.top(), c.state);
        EXPECT_EQ(rider->getController(), nullptr);
        EXPECT_EQ(count(f.since(mark), "no UFO in the world"), c.needsUfo ? 1 : 0) << f.since(mark);
        int ticks = 1;
        bool steady = true;
        while (ticks < 4000 && scene.getTimer() == -1) {
            steady = steady && std::fabs(scene.getDamping() - ticks * 0.01f) < 1e-3f;
            f.update();
            ++ticks;
        }
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_NE(scene.getTimer(), -1) << "the rider never stopped";
        EXPECT_TRUE(steady);
        EXPECT_EQ(story.lines, c.lines);
        EXPECT_TRUE(story.shown);
        EXPECT_EQ(printed.find("dst cam: 22") != std::string::npos, c.camera) << printed;

        mark = f.mark();
        f.press(SDLK_SPACE);
        f.update();
        f.update();
        EXPECT_EQ(count(f.since(mark), std::string("PopState() ") + c.state + ".."), 1) << f.since(mark);
        EXPECT_EQ(f.stack(), riding());
        EXPECT_FALSE(story.shown);
        EXPECT_EQ(rider->getController(), playerControl());

        // Accepted at once, before the rider stops.
        rider->getBoardModel()->SetForwardVelocity(10.0f);
        f.update();
        mark = f.mark();
        f.states().pushState(c.state);
        f.update();
        f.press(SDLK_SPACE);
        f.update();
        f.update();
        EXPECT_EQ(count(f.since(mark), std::string("PopState() ") + c.state + ".."), 1) << f.since(mark);
        EXPECT_EQ(f.stack(), riding());
    }
}

// The UFO set off at a point: "ufo01" is made once per game there, the game marks it, and the
// scene switches it to the totem state with the helicopter placed beside it; the scene of the
// way home switches it to its last state. After that an insertion's draw of 0, 1 or 2 (of 6)
// brings the UFO to the helicopter, 3 to 5 do not.
TEST_F(InterruptStates, TheUfoAppearsOnceAndTheInsertionMayBringItBack)
{
    GameFlow& f = GameFlow::get();
    rideOff();
    auto& ufoScene = state<FreeRide_UfoTriggered>(FreeRide_UfoTriggered::kName);
    const Point3D at = rider->getPosition() + Point3D(30.0f, 0.0f, 30.0f);
    AbstractEntity* ufo = ufoScene.triggerAt(at);
    ASSERT_NE(ufo, nullptr);
    EXPECT_EQ(ufo->getName(), "ufo01");
    EXPECT_EQ(world->getUfo(), ufo);
    EXPECT_TRUE(info->ufoAppeared_);
    f.update();
    ASSERT_EQ(f.top(), FreeRide_UfoTriggered::kName);
    EXPECT_EQ(stateOf(ufo), "UfoEntityTriggeredFromTotemState");
    const Point3D apart = world->getHeli0()->getPosition() - ufo->getPosition();
    EXPECT_NEAR(apart.x, 50.0f, 2.0f);
    EXPECT_NEAR(apart.y, 0.0f, 2.0f);
    EXPECT_NEAR(apart.z, 50.0f, 2.0f);
    f.press(SDLK_SPACE);
    f.update();
    f.update();
    ASSERT_EQ(f.stack(), riding());

    EXPECT_EQ(ufoScene.triggerAt(at + Point3D(100.0f, 0.0f, 0.0f)), ufo);
    f.update();
    EXPECT_EQ(f.top(), FreeRide_UfoTriggered::kName);
    f.press(SDLK_SPACE);
    f.update();
    f.update();

    f.states().pushState(FreeRide_AlienHome::kName);
    f.update();
    EXPECT_EQ(stateOf(ufo), "UfoEntityBringAlienHomeState");
    f.press(SDLK_SPACE);
    f.update();
    f.update();
    ASSERT_EQ(f.stack(), riding());

    auto& insertion = state<FreeRide_Insertion>("FreeRide_Insertion");
    for (int bucket = 0; bucket < 6; ++bucket) {
        SCOPED_TRACE(bucket);
        uint32_t seed = 1;
        for (;; ++seed) {
            qb::Random draw(seed);
            if (static_cast<int>(static_cast<float>(draw.next()) / 32767.0f * 6.0f) == bucket)
                break;
        }
        ufo->setState("idle");
        qb::srand(seed);
        insertion.chanceOfUfo();
        EXPECT_EQ(info->ufoTriggeredAtInsertion_, bucket <= 2);
        EXPECT_EQ(stateOf(ufo), bucket <= 2 ? "UfoEntityTriggeredFromInsertionState" : "idle");
    }
}

// The alien: 20 above the snow and 10 along x from the point, facing the rider, riding under the
// AI script's "AlienAI"; a second spawn does nothing; the scene plays track 0 of the jukebox;
// leaving the riding state removes the alien. Without "AlienAI" the script's line is logged and
// the alien rides without a controller.
TEST_F(InterruptStates, TheAlienAppearsBesideTheRiderOnce)
{
    GameFlow& f = GameFlow::get();
    rideOff();
    auto& scene = state<FreeRide_AlienTriggered>(FreeRide_AlienTriggered::kName);
    const Point3D p = rider->getPosition();
    testing::internal::CaptureStdout();
    scene.spawnAlien(p);
    const std::string printed = testing::internal::GetCapturedStdout();
    auto* alien = dynamic_cast<RiderEntity*>(world->getAlien0());
    ASSERT_NE(alien, nullptr);
    EXPECT_EQ(alien->getName(), "alien0");
    EXPECT_EQ(alien->getModelName(), "alien");
    EXPECT_NEAR(alien->getPosition().x, p.x + 10.0f, 1e-3f);
    EXPECT_NEAR(alien->getPosition().y, snowAt(p.x, p.z) + 20.0f, 1e-3f);
    EXPECT_NEAR(alien->getPosition().z, p.z, 1e-3f);
    EXPECT_NE(printed.find("alien spawn pos: "), std::string::npos) << printed;
    EXPECT_NE(printed.find("alientriggered for real"), std::string::npos) << printed;
    EXPECT_EQ(alien->getStateName(), "ride");
    ASSERT_NE(scene.getAlienController(), nullptr);
    EXPECT_EQ(alien->getController(), scene.getAlienController());
    EXPECT_EQ(alien->getGameInfo(), nullptr);

    scene.spawnAlien(p + Point3D(50.0f, 0.0f, 0.0f));
    EXPECT_EQ(world->getAlien0(), alien);
    EXPECT_NEAR(alien->getPosition().x, p.x + 10.0f, 1.0f);

    f.run(300);
    f.states().pushState(FreeRide_AlienTriggered::kName);
    f.update();
    EXPECT_EQ(world->getAlien0(), alien);
    if (JukeboxEngine* jukebox = hub().getAudioEngine() ? hub().getAudioEngine()->getJukebox() : nullptr) {
        EXPECT_EQ(jukebox->getPosition(), 0);
    }
    f.returnToCamp();
    EXPECT_EQ(world->getAlien0(), nullptr);

    // A script without the alien's object.
    world->removeRider0();
    rideOff();
    LuaObject* lua = hub().getLuaObject();
    ASSERT_NE(lua, nullptr);
    ASSERT_TRUE(lua->runString("qbtestAlienAI = AlienAI; AlienAI = nil", "test"));
    const size_t mark = f.mark();
    scene.spawnAlien(rider->getPosition());
    EXPECT_TRUE(lua->runString("AlienAI = qbtestAlienAI", "test"));
    EXPECT_NE(f.since(mark).find("lua(alien0 : 0): no script object AlienAI"), std::string::npos) << f.since(mark);
    alien = dynamic_cast<RiderEntity*>(world->getAlien0());
    ASSERT_NE(alien, nullptr);
    EXPECT_EQ(alien->getController(), nullptr);
    EXPECT_EQ(scene.getAlienController(), nullptr);
    EXPECT_EQ(alien->getStateName(), "ride");
    f.run(200);
    EXPECT_EQ(f.stack(), riding());
}

// The rider's own progress: a rider with 1501 height metres in total and no camp unlocked
// unlocks the science camp soon after the release; the ride freezes with its announcement, space
// rides on, and the rider's configuration holds one unlocked camp.
TEST_F(InterruptStates, AnUnlockedCampFreezesTheRideSoonAfterTheRelease)
{
    GameFlow& f = GameFlow::get();
    MeshConfigManager::ConfigPtr config = riderFile();
    ASSERT_NE(config, nullptr);
    config->SetTotalHightmeters(1501);
    config->SetHelibaseRange(0);
    rideOff();
    // Moving, so that the progress is checked on the ground.
    rider->getBoardModel()->SetForwardVelocity(5.0f);
    until([&] { return f.stack() == kFrozen; }, 400);
    ASSERT_EQ(f.stack(), kFrozen);
    EXPECT_EQ(screens.texts, "New Base Camp Unlocked: SCIENCE BASE|Search the mountain for this facility|to make "
                             "this your new home base|");
    auto& freeze = state<FreeRide_FreezeEvent>(FreeRide_FreezeEvent::kName);
    until([&] { return freeze.isFrozen(); }, 400);
    ASSERT_TRUE(freeze.isFrozen());
    EXPECT_TRUE(screens.found);
    f.press(SDLK_SPACE);
    f.update();
    f.update();
    EXPECT_EQ(f.stack(), riding());
    EXPECT_EQ(config->GetHelibaseRange(), 1);
}
