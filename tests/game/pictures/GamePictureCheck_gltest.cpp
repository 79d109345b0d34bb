// The picture check of two views of the running game, drawn by the real hub with the video
// options of a player's first start (shadows and motion blur on): the camp's opening frame over
// the default world, and a rider sliding over the physics test bed's plane. Each is compared with
// its reference picture in tests/reference_pictures/ (limits in support/PictureCheck.h), so that a
// change meant to make the drawing cheaper is seen to leave the picture as it was.
//
// The game's updates follow the wall clock when the main loop drives them; here every update is
// one tick of 8 ms and a frame is drawn after every fifth, whatever the machine's speed, and the
// game's random generator starts from a fixed seed (the snowfall, the film grain's offsets), so
// the same code draws the same pictures. QB_UPDATE_REFERENCE_PICTURES=1 takes new references
// after a change meant to alter a picture.
//
// Disabled until the pictures repeat: the interface draws new film-grain offsets (and so moves
// the random stream the snowfall draws from) only when the wall clock's millisecond is even, so
// two runs of the same build differ by a mean of 3.4-3.9 of 255 (worst block 5.6-6.3). The
// interface's clock needs a test seam before references can be kept; the camp's frame also
// still shows the white fade of the camp's start and the test bed's frame no rider, so both
// views want a later moment once they repeat.

#include "core/GameEngine.h"
#include "game/PhysikTestbed.h"
#include "rider/RiderEntity.h"
#include "states/GameStateManager.h"
#include "utils/Random.h"

#include "support/GameFlow.h"
#include "support/PictureCheck.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using qbtest::GameFlow;

namespace {

// Five updates of 8 ms between two frames: 25 frames a second, as a player sees on this renderer.
constexpr int kUpdatesPerFrame = 5;
constexpr uint32_t kSeed = 1;

struct GamePictureCheck : ::testing::Test {
    static void SetUpTestSuite() { GameFlow::useFirstStartVideoOptions(); }

    static GameFlow& flow() { return GameFlow::get(); }

    // frames frames, each after kUpdatesPerFrame updates; the last is read back.
    static qbtest::RgbPicture play(int frames)
    {
        GameFlow& f = flow();
        EXPECT_EQ(f.hub().getUpdateInterval(), 8u) << "an update is one tick";
        for (int i = 0; i < frames; ++i) {
            for (int u = 0; u < kUpdatesPerFrame; ++u)
                f.update();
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

// The game as scripts/framerate measures it: "Game" entered over the default world by a player
// without a rider file, the camp's flight over the mountain from its start; the picture is the
// second of it (motion blur has frames to blend).
TEST_F(GamePictureCheck, DISABLED_TheCampsOpeningFrame)
{
    GameFlow& f = flow();
    qb::srand(kSeed);
    f.enterGame(GameFlow::defaultPackages());
    ASSERT_EQ(f.top(), "MainMenu");
    check(play(25), "game_camp_opening");
}

// The physics test bed: the rider dropped onto the plane, pushed along its nose and sliding
// away under the chase camera; the picture is the last of half a second of that slide.
TEST_F(GamePictureCheck, DISABLED_ARiderOnThePhysicsTestBed)
{
    GameFlow& f = flow();
    qb::srand(kSeed);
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
    check(play(12), "game_physics_test_bed_ride");
}

} // namespace
