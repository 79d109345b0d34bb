// The alien chasing the player down a real sloped ground: "alien0" (init "alien", steered by the
// script's "AlienAI") starts uphill and to one side of "rider0"; over 20 s of ticks both ride down
// and the script turns the alien's board towards the player.
#include "rider/RiderGroundTest.h"

#include "ai/AIScriptController.h"
#include "ai/AIWorld.h"
#include "lua/LuaObject.h"
#include "rider/RiderGamePlayParams.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>

using namespace ridertest;

namespace {

constexpr int kTicks = 20000 / 8;
constexpr float kPi = 3.14159265f;

class AlienChaseTest : public RiderGroundTest {
  protected:
    AlienChaseTest() : RiderGroundTest(0.4f) {}
    void TearDown() override
    {
        testing::internal::CaptureStdout();
        if (alien)
            alien->setController(nullptr);
        world->entities.clear();
        alien = nullptr;
        player = nullptr;
        testing::internal::GetCapturedStdout();
        RiderGroundTest::TearDown();
    }
    // A rider of the factory under the name, standing at x, z a metre over the snow, riding.
    RefPtr<RiderEntity> ride(const char* name, const char* init, float x, float z)
    {
        const Point3D at(x, groundHeight(x, z) + 1.0f, z);
        testing::internal::CaptureStdout();
        RefPtr<RiderEntity> r(dynamic_cast<RiderEntity*>(
            EntityFactory::instance()->createEntity("Rider", name, init, at, nullptr, nullptr)));
        if (r) {
            world->entities[name] = r.get();
            r->onActivation();
            // Turned half round: the board's nose points down the slope.
            Matrix4 downhill;
            Matrix4::fromEuler(downhill, 0.0f, kPi, 0.0f);
            r->setTransform(at, downhill);
            r->setState("ride");
            r->enablePhysics();
        }
        testing::internal::GetCapturedStdout();
        return r;
    }

    RefPtr<RiderEntity> player, alien;
};

TEST_F(AlienChaseTest, TheScriptTurnsTheAlienTowardsThePlayer)
{
    // The player waits 40 m to the alien's right and 200 m further down; the alien faces down the
    // slope.
    player = ride("rider0", "jorry", 40.0f, -100.0f);
    alien = ride("alien0", "alien", 0.0f, 100.0f);
    ASSERT_TRUE(player && alien);
    // One tick tells the player's record where it stands; then it stays there.
    testing::internal::CaptureStdout();
    step(1);
    player->FrameMove();
    player->disablePhysics();
    testing::internal::GetCapturedStdout();
    const Point3D waiting = player->getParams()->physics().position;

    testing::internal::CaptureStdout();
    LuaObject lua("LuaObject", qbtest::mediaDir());
    AIWorld aiWorld;
    AIScriptController controller(lua.getGlobalObject("AlienAI"), aiWorld);
    alien->setController(&controller);
    testing::internal::GetCapturedStdout();

    const float gapBefore = std::fabs(waiting.x - alien->getPosition().x);
    float mostRight = 0.0f;
    for (int i = 0; i < kTicks; ++i) {
        testing::internal::CaptureStdout();
        clock += 0.008f;
        step(1);
        player->FrameMove();
        alien->FrameMove();
        testing::internal::GetCapturedStdout();
        mostRight = std::max(mostRight, alien->getParams()->physics().forward.x);
        const Point3D p = alien->getPosition();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "tick " << i;
        ASSERT_TRUE(std::isfinite(controller.getRightX())) << "tick " << i;
    }
    const Point3D a = alien->getPosition();
    const float gapAfter = std::fabs(waiting.x - a.x);
    EXPECT_LT(waiting.dist(player->getParams()->physics().position), 0.5f) << "the player waits";
    std::printf("alien at (%.1f, %.1f, %.1f), player at (%.1f, %.1f, %.1f): side gap %.1f -> %.1f m, most right %.2f\n",
                a.x, a.y, a.z, waiting.x, waiting.y, waiting.z, gapBefore, gapAfter, mostRight);
    EXPECT_EQ(lua.errorCount(), 0) << lua.lastError();
    EXPECT_LT(a.z, 100.0f - 50.0f) << "the alien rides down";
    EXPECT_GT(mostRight, 0.1f) << "its board turns to the player's side";
    EXPECT_LT(gapAfter, gapBefore / 2) << "and it closes in across the slope";
}

} // namespace
