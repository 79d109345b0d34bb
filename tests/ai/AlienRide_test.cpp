// The alien as the game flow spawns it: a second rider ("alien0", init "alien") steered by an AI
// controller built from the script's "AlienAI", riding with the player's rider on a physics
// engine of its own for 20 s of ticks.
#include "rider/RiderTestWorld.h"
#include "support/PhysicFixture.h"

#include "ai/AIScriptController.h"
#include "entity/EntityFactory.h"
#include "lua/LuaObject.h"
#include "rider/RiderEntity.h"
#include "rider/RiderGamePlayParams.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ridertest;

namespace {

// 20000 ms in steps of 8 ms make 2500 ticks.
constexpr int kTicks = 20000 / 8;

// Puts riders on a flat floor at height 0. The floor exists twice, as a body in the physics engine
// and as the height function of the test world, and the two have to agree.
class AlienRideTest : public ptest::PhysicsTest {
  protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        world = std::make_unique<TestWorld>();
        world->physics = engine.get();
        riderServices().gameTicks = [this] { return tick; };
        ground(0.0f);
        world->ground = [](float, float) { return 0.0f; };
    }
    void TearDown() override
    {
        // The riders go first, then the world that points to the engine, and last the engine
        // itself in the base class.
        riders.clear();
        world.reset();
        PhysicsTest::TearDown();
    }
    RiderEntity* make(const char* name, const char* init, const Point3D& at)
    {
        AbstractEntity* e = EntityFactory::instance()->createEntity("Rider", name, init, at, nullptr, nullptr);
        auto* rider = dynamic_cast<RiderEntity*>(e);
        riders.emplace_back(rider);
        world->entities[name] = rider;
        rider->onActivation();
        rider->setState("ride");
        rider->enablePhysics();
        return rider;
    }

    std::unique_ptr<TestWorld> world;
    std::vector<RefPtr<RiderEntity>> riders;
    int tick = 0;
};

TEST_F(AlienRideTest, ScriptSteersTheAlienEveryGroundTickWithoutNaN)
{
    testing::internal::CaptureStdout();
    LuaObject lua("LuaObject", qbtest::mediaDir());
    // The wrapper keeps the script's own think in a local and calls it after counting, so steering
    // is unchanged and a call that fails is counted as well.
    ASSERT_TRUE(lua.runString("AlienAI.thinks = 0\n"
                              "local think = AlienAI.think\n"
                              "function AlienAI:think(s) self.thinks = self.thinks + 1 think(self, s) end",
                              "count_thinks"));
    RiderEntity* player = make("rider0", "jorry", Point3D(0, 1, 0));
    RiderEntity* alien = make("alien0", "alien", Point3D(20, 1, -20));
    ASSERT_TRUE(player && alien);
    ASSERT_TRUE(lua.runString("speedcriticalLow = false"));
    AIWorld aiWorld;
    AIScriptController controller(lua.getGlobalObject("AlienAI"), aiWorld);
    alien->setController(&controller);

    // Counted after the physics step but before FrameMove, because that is the ground state the
    // controller finds when FrameMove calls it.
    int groundTicks = 0;
    for (tick = 1; tick <= kTicks; ++tick) {
        step();
        // The alien's ride control calls the controller's update in its tick.
        if (!alien->getParams()->airGround().isOnAir())
            ++groundTicks;
        player->FrameMove();
        alien->FrameMove();
        for (float axis : {controller.getRightX(), controller.getRightY()})
            ASSERT_TRUE(std::isfinite(axis)) << "tick " << tick;
        const Point3D p = alien->getParams()->physics().position;
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "tick " << tick;
    }
    testing::internal::GetCapturedStdout();
    // The controller is a local of this test while the alien lives on in the fixture until
    // TearDown, so it is detached before it is destroyed.
    alien->setController(nullptr);
    EXPECT_EQ(lua.errorCount(), 0) << lua.lastError();
    // The counts must be equal, so a missed ground tick fails just as an extra call in the air
    // does.
    EXPECT_TRUE(lua.runString("assert(AlienAI.thinks == " + std::to_string(groundTicks) + ", AlienAI.thinks)"))
        << lua.lastError() << " ground ticks " << groundTicks;
    // Without this, an alien that never touched the ground would pass with 0 equal to 0.
    EXPECT_GT(groundTicks, 0);
}

} // namespace
