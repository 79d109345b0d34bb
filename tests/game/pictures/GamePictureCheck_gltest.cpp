// The picture check of three views of the running game, drawn by the real hub with the video
// options of a player's first start (shadows and motion blur on): the camp's flight over the
// default world once its white fade is over, a rider sliding over the physics test bed's
// plane, and the ride scripts/framerate --ride measures. Each is compared with its reference picture in
// tests/reference_pictures/ (limits in support/PictureCheck.h), so that a change meant to make the drawing cheaper is
// seen to leave the picture as it was.
//
// The game's updates follow the wall clock when the main loop drives them; here every update is
// one tick of 8 ms and a frame is drawn after every fifth, whatever the machine's speed. Each case
// starts from the fixture's idle state with the game's random generator at a fixed seed (the
// camp's hour and weather, the snowfall, the film grain's offsets) and the clocks that would read
// the wall read scripted ones instead: the time of day, the sky's recolouring and the character
// models' animation step read a wall time that moves 8 ms with each update, and the grain's
// redraw (new offsets when the clock's millisecond is even, which also moves the random stream
// the snowfall draws from) reads a clock one millisecond further at each reading, so that the
// offsets change every other update, as a player's clock has them on average. So the same code
// draws the same pictures in every run of the program. The camp's reference is its picture with
// the camp's case alone; after the test bed's case the camp differs a little (a mean of 0.75 of
// 255, worst block 4.8, within the limits): some of the sky's state outlives a case (the wind
// follows the count of every update since the program started).
// QB_UPDATE_REFERENCE_PICTURES=1 takes new references after a change meant to alter a picture.

#include "core/GameEngine.h"
#include "data/GameInfo.h"
#include "game/FreeRideInsertion.h"
#include "game/Game.h"
#include "game/PhysikTestbed.h"
#include "game/ReplaySession.h"
#include "gfx/ShadowInk.h"
#include "gfx/Texture.h"
#include "mesh/MeshServices.h"
#include "rider/RiderEntity.h"
#include "sky/Enviro.h"
#include "sky/SkyDome.h"
#include "states/GameStateManager.h"
#include "ui/hud/UI3DObject.h"
#include "ui/screens/ScreenMessages.h"
#include "utils/Random.h"
#include "world/WorldManager.h"

#include "RideReplay.h"
#include "support/GameFlow.h"
#include "support/HighDrop.h"
#include "support/PictureCheck.h"
#include "support/Pictures.h"
#include "support/RunFlow.h"
#include "support/TestSupport.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using qbtest::GameFlow;

namespace {

// Five updates of 8 ms between two frames: 25 frames a second, as a player sees on this renderer.
constexpr int kUpdatesPerFrame = 5;
constexpr uint32_t kUpdateMs = 8;
constexpr float kMsPerSecond = 1000.0f;
constexpr uint32_t kSeed = 1;
// Any start but 0, which the sky reads as "never read yet".
constexpr uint32_t kWallStartMs = 1000;
// The camp's morning light, where the game's own clock starts.
constexpr float kTimeOfDay = 10.0f;
// Where the game draws its pointer in the references: the middle of a fresh 1280 x 1024 display,
// where the window's top left corner lies at the display's.
constexpr Uint16 kPointerX = 640, kPointerY = 512;

struct GamePictureCheck : ::testing::Test {
    static void SetUpTestSuite() { GameFlow::useFirstStartVideoOptions(); }

    static void TearDownTestSuite()
    {
        meshServices().now = modelClock;
        Sky::SkyDome::setClockSource(nullptr);
        if (UI3DObject* ui = flow().hub().getUI())
            ui->setGrainClock(nullptr);
    }

    static GameFlow& flow() { return GameFlow::get(); }

    // The wall time the scripted clocks read: kUpdateMs further after each update play() runs.
    static uint32_t wallMs;
    // The character models' own clock, put back after the last case.
    static std::function<double()> modelClock;

    // The same start for every case, whichever ran before: the scripted clocks, the time of day
    // and the seed. The sky's clocks measure differences from their last reading, so the time of
    // day is set after one forced reading of the new clock (the step from the window system's
    // clock to the scripted one is thrown away with it).
    static void restart()
    {
        GameEngine& hub = flow().hub();
        wallMs = kWallStartMs;
        auto wall = [] { return wallMs; };
        hub.getEnviro().setClockSource(wall);
        Sky::SkyDome::setClockSource(wall);
        hub.getEnviro().update(true);
        hub.getEnviro().setTimeOfDay(kTimeOfDay);
        if (!modelClock)
            modelClock = meshServices().now;
        meshServices().now = [] { return static_cast<float>(wallMs) / kMsPerSecond; };
        auto grainReads = std::make_shared<uint32_t>(0);
        ASSERT_NE(hub.getUI(), nullptr);
        hub.getUI()->setGrainClock([grainReads] { return ++*grainReads; });
        qb::srand(kSeed);
        // The game draws its pointer where the display's is, and a program or test before this
        // one may have left it anywhere (every run then failed on the pointer's block). Moved
        // here, its motion reaches the game in the next update, the state's first.
        SDL_WarpMouse(kPointerX, kPointerY);
        SDL_PumpEvents();
    }

    // frames frames, each after kUpdatesPerFrame updates; the last is read back.
    static qbtest::RgbPicture play(int frames)
    {
        GameFlow& f = flow();
        EXPECT_EQ(f.hub().getUpdateInterval(), kUpdateMs) << "an update is one tick";
        for (int i = 0; i < frames; ++i) {
            for (int u = 0; u < kUpdatesPerFrame; ++u) {
                f.update();
                wallMs += kUpdateMs;
            }
            EXPECT_FALSE(f.hub().getClock().updateDue()) << "the hub would draw nothing";
            f.hub().Render();
        }
        return qbtest::readBackBuffer(GameFlow::kWidth, GameFlow::kHeight);
    }

    static void check(const qbtest::RgbPicture& picture, const char* view)
    {
        const qbtest::PictureCheckResult r = qbtest::checkPicture(picture, GameFlow::kWidth, GameFlow::kHeight, view);
        EXPECT_TRUE(r.matches) << r.failure;
        std::printf("picture check %s: mean difference %.2f %.2f %.2f, worst block %.1f\n", view, r.meanDifference[0],
                    r.meanDifference[1], r.meanDifference[2], r.worstBlock);
    }
};
uint32_t GamePictureCheck::wallMs = kWallStartMs;

// Reads back the caster's shadow texture and checks that every texel its pass darkened lies
// within the bounds the pass recorded (a texel's width of slack for the rasteriser's rounding);
// gives the recorded bounds' share of the texture.
float inkWithinBounds(AbstractEntity& caster)
{
    const Texture* texture = caster.getTexture(0);
    if (!texture || texture->GetName() == 0) {
        ADD_FAILURE() << "no shadow texture";
        return 0.0f;
    }
    const int w = texture->GetWidth(), h = texture->GetHeight();
    std::vector<unsigned char> texels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    texture->Bind();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    const InkBounds ink = shadowink::of(texture->GetName());
    const float slack = 1.0f / static_cast<float>(w);
    int outside = 0, dark = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* c =
                &texels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3];
            if (c[0] == 255 && c[1] == 255 && c[2] == 255)
                continue;
            ++dark;
            const float s = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
            const float t = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
            if (s < ink.s0 - slack || s > ink.s1 + slack || t < ink.t0 - slack || t > ink.t1 + slack)
                ++outside;
        }
    EXPECT_EQ(outside, 0) << "of " << dark << " darkened texels, outside s " << ink.s0 << ".." << ink.s1 << ", t "
                          << ink.t0 << ".." << ink.t1;
    return dark == 0 || ink.empty() ? 0.0f : (ink.s1 - ink.s0) * (ink.t1 - ink.t0);
}
std::function<double()> GamePictureCheck::modelClock;

// The physics test bed: the rider dropped onto the plane, pushed along its nose and sliding
// away under the chase camera; the picture is the last of two seconds of that slide, the rider
// whole in the middle of the view. The ragdoll pulls the head and shoulders after the animated
// bones, and whether the head ends up turned toward the camera or away from it tips on the
// smallest difference in the animation's steps: the models' clock is scripted with the others.
// The rider wears the generated outfit: the fixture's model caches are the program's own, so an
// outfit a camp test saved does not dress it. It runs first: the camp's case expects it before it.
TEST_F(GamePictureCheck, ARiderOnThePhysicsTestBed)
{
    GameFlow& f = flow();
    f.leaveToIdle();
    restart();
    f.states().popAllStates();
    f.states().changeState(PhysikTestbed::kName);
    f.update();
    ASSERT_EQ(f.top(), PhysikTestbed::kName);
    // The drop from 12 units, 3 s, drawn as a player would see it.
    play(75);
    auto* rider = dynamic_cast<RiderEntity*>(f.hub().getObject(PhysikTestbed::kRiderName));
    ASSERT_NE(rider, nullptr);
    EXPECT_LT(rider->getPosition().y, 2.0f) << "down on the plane";
    f.hub().riderPushRequest_ = true;
    check(play(48), "game_physics_test_bed_ride");
}

// The game as scripts/framerate measures it: "Game" entered over the default world by a player
// without a rider file, the camp's flight over the mountain from its start; the picture is the
// fourth second of it, once the white fade of the camp's start is over and the cinema bars are
// dark. It runs after the test bed (cases run in the order written): the test bed entered after
// the camp would show its chase camera's view through the camp's bars.
TEST_F(GamePictureCheck, TheCampsFlightAfterItsFade)
{
    GameFlow& f = flow();
    f.leaveToIdle();
    restart();
    f.enterGame(GameFlow::defaultPackages());
    ASSERT_EQ(f.top(), "MainMenu");
    check(play(100), "game_camp_flight");
}

// The ride scripts/framerate --ride measures: its replay made from the default world's field,
// ridden by a rider who has learned every lesson, from a drop over the replay's start (the replay
// sets the rider on its start at rest when the run begins). The picture is the tenth second of
// the ride: the rider in a turn on open snow above the forest, its shadow, the board's spray and trail.
// It runs last: it enters "Game" a second time, with a rider.
TEST_F(GamePictureCheck, TheRideSceneInItsTenthSecond)
{
    constexpr const char* kRider = "PictureRider";
    constexpr float kDropHeight = 25.0f;
    constexpr int kRideFrames = 250; // 10 s at five 8 ms updates a frame
    const HeightField* field = qbtest::e2e::shippedField();
    ASSERT_NE(field, nullptr);
    const qb::framerate::RideStart start = qb::framerate::defaultRideStart();
    ReplayRecord replay;
    ASSERT_TRUE(qb::framerate::rideReplay(*field, start, replay));
    qbtest::TempDir folder;
    ASSERT_TRUE(writeReplayFile(folder.path() + "/ride.rpl", replay));

    GameFlow& f = flow();
    f.leaveToIdle();
    ASSERT_TRUE(GameFlow::writeRider(kRider, 0, {1, 2, 3, 4, 5, 6, 7, 8}));
    f.enterGame(GameFlow::defaultPackages(), kRider);
    GameFlow::removeRider(kRider);
    restart();
    CurrentGameInfo* info = f.game().getCurrentGameInfo();
    ASSERT_NE(info, nullptr);
    info->dropPosition_ = Point3D(start.x, qbtest::snowAt(start.x, start.z) + kDropHeight, start.z);
    qbtest::ensureHeli(*f.game().getWorldManager(), info->dropPosition_);
    ReplaySession::instance().configure("", "ride", folder.path());
    f.states().changeState("FreeRide");
    f.update();
    auto* insertion = dynamic_cast<FreeRide_Insertion*>(f.states().getState("FreeRide_Insertion"));
    ASSERT_NE(insertion, nullptr);
    for (int i = 0; i < 2000 && !insertion->isQuestionShown(); ++i)
        f.update();
    const std::size_t mark = f.mark();
    f.post(new MsgSDP_AcceptDropPt);
    for (int i = 0; i < 2000 && f.since(mark).find("Replay " + folder.path()) == std::string::npos; ++i)
        f.update();
    const std::string played = f.since(mark);
    ASSERT_NE(played.find(" plays "), std::string::npos) << played;
    // Every tenth frame the rider's shadow texture is read back: what its pass recorded as drawn
    // must hold every texel the model darkened, or the ground's patch would cut the shadow off.
    constexpr int kInkEvery = 10;
    qbtest::RgbPicture picture;
    float largestShare = 0.0f;
    for (int frame = 0; frame < kRideFrames; frame += kInkEvery) {
        picture = play(kInkEvery);
        const float share = inkWithinBounds(*f.hub().getObject("rider0"));
        largestShare = std::max(largestShare, share);
    }
    // The model fills a part of its texture; the ground's patch shades only below that part.
    EXPECT_GT(largestShare, 0.0f);
    EXPECT_LT(largestShare, 0.5f);
    ReplaySession::instance().configure("", "", "");
    f.returnToCamp();
    check(picture, "game_ride_scene");
}

} // namespace
