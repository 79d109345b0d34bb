// The two test beds on the real hub: what each visit puts into the scene and the physics engine,
// that leaving takes all of it out again (the cloud scene, the ground plane and its model, the
// rider, the avalanche), that a second visit builds everything anew, and the real rider on the
// plane: it drops, the push sends its board off along its nose, the toggle takes it out and puts
// a new one in.

#include "app/StartStates.h"
#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "game/PhysikTestbed.h"
#include "game/Testbed.h"
#include "physic/BoardPhysicModel.h"
#include "physic/PhysicEngine.h"
#include "physic/StaticPhysicModels.h"
#include "physic/runtime/NxScene.h"
#include "rider/RiderEntity.h"
#include "sky/Clouds.h"
#include "sky/SkyDome.h"
#include "sound/layer/SoundLibrary.h"
#include "states/GameStateManager.h"

#include "support/RecordingSoundLibrary.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// One hub for the executable (SDL allows one window, and a second hub in one process finds the
// entity factory's registrations gone), with the start states registered and the cloud scene as
// the start state: the beds have a test program of their own, apart from the game-flow fixture.
struct TestbedHub : ::testing::Test {
    static GameEngine* hub;
    static std::unique_ptr<qbtest::RecordingSoundLibrary> sound;

    static void SetUpTestSuite()
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        sound = std::make_unique<qbtest::RecordingSoundLibrary>();
        sndlib::setLibrary(sound.get());
        testing::internal::CaptureStdout();
        hub = GameEngine::instance();
        registerStartStates(*hub->getGameStateManager());
        hub->getGameStateManager()->setStartState(Testbed::kName);
        VideoConfig video;
        video.screenWidth = 320;
        video.screenHeight = 240;
        video.fullscreen = false;
        video.shadowsEnabled = false;
        video.motionBlurEnabled = false;
        hub->startup(video);
        testing::internal::GetCapturedStdout();
    }
    static void TearDownTestSuite()
    {
        GameEngine::destroy();
        sndlib::setLibrary(nullptr);
        sound.reset();
        SDL_Quit();
    }

    // n engine updates with the physics step around each, as the main loop runs them.
    static void run(int n)
    {
        PhysicEngine* physics = hub->getPhysicEngine();
        testing::internal::CaptureStdout();
        for (int i = 0; i < n; ++i) {
            physics->Simulate();
            physics->FetchResults();
            hub->FrameMove();
        }
        testing::internal::GetCapturedStdout();
    }
    static void change(const char* state)
    {
        hub->getGameStateManager()->changeState(state);
        run(1);
    }
    static RiderEntity* rider() { return dynamic_cast<RiderEntity*>(hub->getObject(PhysikTestbed::kRiderName)); }
    static int groundPlanes()
    {
        int n = 0;
        for (const RefPtr<PhysicModel>& m : hub->getPhysicEngine()->getModels())
            if (auto* ground = dynamic_cast<MiscGeoPhysicModel*>(m.get()))
                n += ground->getPlane() ? 1 : 0;
        return n;
    }
};
GameEngine* TestbedHub::hub = nullptr;
std::unique_ptr<qbtest::RecordingSoundLibrary> TestbedHub::sound;

TEST_F(TestbedHub, EachVisitBuildsItsSceneAndLeavingTakesItAllOut)
{
    PhysicEngine* physics = hub->getPhysicEngine();
    Camera* camera = hub->getCamera();

    // ---- the cloud scene ----
    run(1);
    ASSERT_EQ(hub->getGameStateManager()->getCurrentState()->getName(), Testbed::kName);
    auto* clouds = dynamic_cast<Clouds*>(hub->getObject("Clouds"));
    ASSERT_NE(clouds, nullptr);
    EXPECT_EQ(clouds->getManager()->clouds().size(), 3u);
    EXPECT_EQ(clouds->getRenderOrder(), 6);
    ASSERT_NE(hub->getObject("SkyDome"), nullptr);
    EXPECT_NEAR(hub->getEnviro().getTimeOfDay(), 8.5f, 0.01f);
    EXPECT_TRUE(camera->isInFreeCam());
    EXPECT_EQ(camera->getCamID(), CAM_FREEMOVE);
    const size_t models = physics->getModels().size();
    const unsigned actors = physics->getScene()->getNbActors();

    // ---- the physics bed: the cloud scene is gone, the plane, the avalanche and the rider in ----
    change(PhysikTestbed::kName);
    EXPECT_EQ(hub->getObject("Clouds"), nullptr);
    EXPECT_EQ(hub->getObject("SkyDome"), nullptr);
    EXPECT_EQ(groundPlanes(), 1);
    EXPECT_NE(hub->getObject("avasystem"), nullptr);
    ASSERT_NE(rider(), nullptr);
    EXPECT_EQ(rider()->getStateName(), "ride");
    EXPECT_EQ(camera->getCamID(), CAM_3RD);
    EXPECT_FALSE(camera->isInFreeCam());
    EXPECT_EQ(camera->targetObjectName_, "rider0");

    // The drop from 12 units onto the plane.
    run(375);
    ASSERT_NE(rider(), nullptr);
    const Point3D landed = rider()->getPosition();
    EXPECT_LT(landed.y, 2.0f) << "down on the plane";
    EXPECT_GT(landed.y, -0.5f) << "and not through it";

    // The push: three times 100 along the board's nose, and the rider is off along the plane.
    hub->riderPushRequest_ = true;
    run(1);
    EXPECT_FALSE(hub->riderPushRequest_);
    BoardPhysicModel* board = rider()->getBoardModel();
    ASSERT_NE(board, nullptr);
    EXPECT_GT(board->GetLinearVelocity().mag(), 100.0f);
    run(125);
    const Point3D off = rider()->getPosition();
    const float travelled =
        std::sqrt((off.x - landed.x) * (off.x - landed.x) + (off.z - landed.z) * (off.z - landed.z));
    std::printf("after the push: %.1f m along the plane in 1 s, height %.2f\n", travelled, off.y);
    EXPECT_GT(travelled, 10.0f);

    // The toggle takes the rider out (and its physics with it), then puts a new one in.
    hub->riderToggleRequest_ = true;
    run(1);
    EXPECT_FALSE(hub->riderToggleRequest_);
    EXPECT_EQ(rider(), nullptr);
    EXPECT_EQ(camera->getCamID(), CAM_FREEMOVE);
    run(1);
    hub->riderToggleRequest_ = true;
    run(1);
    ASSERT_NE(rider(), nullptr);
    EXPECT_NEAR(rider()->getPosition().y, 2.0f, 0.5f);
    EXPECT_EQ(camera->getCamID(), CAM_3RD);
    run(10);

    // ---- back to the cloud scene: nothing of the physics bed stays, the scene is built anew ----
    change(Testbed::kName);
    EXPECT_EQ(rider(), nullptr);
    EXPECT_EQ(hub->getObject("avasystem"), nullptr);
    EXPECT_EQ(groundPlanes(), 0);
    EXPECT_EQ(physics->getModels().size(), models) << "the ground model and the rider's models are gone";
    EXPECT_EQ(physics->getScene()->getNbActors(), actors);
    auto* again = dynamic_cast<Clouds*>(hub->getObject("Clouds"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getManager()->clouds().size(), 3u);
    EXPECT_NE(hub->getObject("SkyDome"), nullptr);
    EXPECT_TRUE(camera->isInFreeCam());
}

} // namespace
