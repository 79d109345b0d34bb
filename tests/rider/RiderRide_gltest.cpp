// A scripted ride on the real terrain ground: the whole rider (model, ragdoll, hand triggers,
// board) steered by a controller fed from a table, riding down a slope, jumping and landing.
#include <GL/glew.h>

#include "RiderTestWorld.h"
#include "support/RagdollFixture.h"

#include "entity/EntityFactory.h"
#include "input/AbstractController.h"
#include "mesh/MeshServices.h"
#include "rider/RiderEntity.h"
#include "rider/RiderGamePlayParams.h"
#include "rider/RiderInputHandling.h"
#include "support/GLContext.h"
#include "support/RecordingTechnique.h"
#include "support/TestSupport.h"
#include "terrain/HeightField.h"

#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>
#include <gtest/gtest.h>

using namespace ridertest;

namespace {

class QuietEffect : public Effect {
  public:
    explicit QuietEffect(std::string name) : Effect(0), name_(std::move(name)) { Init(); }
    Effect* Clone() const override { return new QuietEffect(name_); }
    std::string GetName() const override { return name_; }
    void RegisterTechniques() override { AddTechnique(new qbtest::RecordingTechnique(name_, 10, nullptr)); }

  private:
    std::string name_;
};

class TableController : public AbstractController {
  public:
    bool update(Point3D) override
    {
        right_analog_X_axis_ = steer;
        return true;
    }
    float steer = 0.0f;
};

class RiderRideTest : public ptest::RagdollTest {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(qbtest::ensureGLContext().ok);
        static bool devil = false;
        if (!devil) {
            ilInit();
            iluInit();
            ilutRenderer(ILUT_OPENGL);
            devil = true;
        }
        RagdollTest::SetUp();
        MeshServices& m = meshServices();
        const std::string media = qbtest::mediaDir();
        m.mediaDir = [media] { return media; };
        m.now = [this] { return clock; };
        m.findEntity = [](const std::string& name) { return riderServices().findEntity(name); };
        m.geometricDetail = [] { return 1.0f; };
        m.texture = [](const std::string&) -> Resource* { return nullptr; };
        m.effect = [this](const std::string& name) -> Effect* {
            RefPtr<Effect>& e = effects[name];
            if (!e)
                e = new QuietEffect(name);
            return e.get();
        };
        world.reset(new TestWorld);
        world->physics = engine.get();
        world->loadModel = loadRiderModel;
        makeGround(65, 0.0f, 0.25f);
        world->ground = [this](float x, float z) { return groundHeight(x, z); };
    }
    void TearDown() override
    {
        if (rider) {
            world->entities.erase("rider0");
            testing::internal::CaptureStdout();
            rider = nullptr;
            testing::internal::GetCapturedStdout();
        }
        world.reset();
        resetMeshServices();
        RagdollTest::TearDown();
    }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            clock += 0.008f;
            step(1);
            rider->FrameMove();
        }
    }
    // Holds jump for the ticks, lets go and rides until the rider came down again (or gave up).
    bool jumpAndLand(int hold)
    {
        RiderInputHandling* ride = rider->getInputHandling();
        ride->setButtonStatus(RiderInputHandling::kJumpButton, true);
        tick(hold);
        ride->setButtonStatus(RiderInputHandling::kJumpButton, false);
        bool flew = false;
        for (int i = 0; i < 600; ++i) {
            tick();
            const AirGroundParams& ag = rider->getParams()->airGround();
            flew = flew || (ag.isOnAir() && ag.airTime > 150.0f);
            if (flew && ag.groundConfirmed && !ag.isOnAir())
                return true;
        }
        return false;
    }

    std::unique_ptr<TestWorld> world;
    std::map<std::string, RefPtr<Effect>> effects;
    RefPtr<RiderEntity> rider;
    TableController controller;
    float clock = 10.0f;
};

TEST_F(RiderRideTest, RidesDownJumpsLandsAndSpins)
{
    const float z = 0.3f * field->getExtentZ();
    const Point3D start(0.0f, groundHeight(0.0f, z) + 1.0f, z);
    testing::internal::CaptureStdout();
    rider = dynamic_cast<RiderEntity*>(
        EntityFactory::instance()->createEntity("Rider", "rider0", "jorry", start, nullptr, nullptr));
    ASSERT_TRUE(rider.get() != nullptr);
    world->entities["rider0"] = rider.get();
    rider->onActivation();
    testing::internal::GetCapturedStdout();
    rider->setController(&controller);
    rider->setTransform(start, Matrix4());
    rider->setState("ride");
    rider->enablePhysics();
    LogCapture log;

    tick(250);
    const Point3D after = rider->getPosition();
    // FIXME: the board slides slowly on this slope (about 1 m in the first 2 s after the drop);
    // how the board's damping and material bases are tuned decides how fast it rides.
    EXPECT_LT(after.z, start.z - 0.5f) << "rides down the slope";
    EXPECT_LT(after.y, start.y - 1.0f);
    EXPECT_FALSE(rider->getParams()->airGround().isOnAir());

    ASSERT_TRUE(jumpAndLand(60));
    EXPECT_GE(count(log.take(), "landed w/o bail"), 1);

    // The second jump with the stick held right: the rider spins.
    LogCapture second;
    tick(150);
    controller.steer = 1.0f;
    const bool landed = jumpAndLand(60);
    controller.steer = 0.0f;
    tick(100);
    ASSERT_TRUE(landed);
    bool spun = false;
    for (const std::string& t : world->hud.tricks)
        spun = spun || t.compare(0, 4, "180 ") == 0 || t.compare(0, 4, "360 ") == 0;
    EXPECT_TRUE(spun);
    EXPECT_GE(rider->getParams()->score().getScore(), 500);
}

} // namespace
