// The whole rider on the real terrain ground: made by the factory with the generated "jorry"
// model, its ragdoll built from the model's skeleton and its hand triggers on the fingers, set
// above a slope and dropped; it comes down onto its board and stays on the ground.
#include <GL/glew.h>

#include "RiderTestWorld.h"
#include "support/RagdollFixture.h"

#include "entity/EntityFactory.h"
#include "mesh/MeshServices.h"
#include "physic/BoardPhysicModel.h"
#include "physic/RiderRagdoll.h"
#include "physic/RiderTriggerPhysicModel.h"
#include "rider/RiderEntity.h"
#include "rider/RiderGamePlayParams.h"
#include "support/GLContext.h"
#include "support/RecordingTechnique.h"
#include "support/TestSupport.h"

#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>
#include <gtest/gtest.h>

using namespace ridertest;

namespace {

// An effect whose one technique draws nothing.
class QuietEffect : public Effect {
  public:
    explicit QuietEffect(std::string name) : Effect(0), name_(std::move(name)) { Init(); }
    Effect* Clone() const override { return new QuietEffect(name_); }
    std::string GetName() const override { return name_; }
    void RegisterTechniques() override { AddTechnique(new qbtest::RecordingTechnique(name_, 10, nullptr)); }

  private:
    std::string name_;
};

class RiderDropTest : public ptest::RagdollTest {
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
        m.findEntity = [this](const std::string& name) { return riderServices().findEntity(name); };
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
        world->loadModel = [](const std::string& name) {
            RefPtr<Cal3DObject> model(new Cal3DObject(name));
            model->Load(false, 1.0f);
            return model;
        };
        makeGround(65, 0.0f, 0.05f);
        world->ground = [this](float x, float z) { return groundHeight(x, z); };
    }
    void TearDown() override
    {
        rider = nullptr;
        world.reset();
        resetMeshServices();
        RagdollTest::TearDown();
    }
    void tick()
    {
        clock += 0.008f;
        step(1);
        rider->FrameMove();
    }

    std::unique_ptr<TestWorld> world;
    std::map<std::string, RefPtr<Effect>> effects;
    RefPtr<RiderEntity> rider;
    float clock = 10.0f;
};

TEST_F(RiderDropTest, ADroppedRiderLandsOnItsBoardAndStaysOnTheGround)
{
    testing::internal::CaptureStdout();
    const Point3D start(0.0f, groundHeight(0, 0) + 2.0f, 0.0f);
    rider = dynamic_cast<RiderEntity*>(
        EntityFactory::instance()->createEntity("Rider", "rider0", "jorry", start, nullptr, nullptr));
    ASSERT_NE(rider.get(), nullptr);
    world->entities["rider0"] = rider.get();
    rider->onActivation();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Loading BOARD: 1 with SPEED: 0.5 & HANDLING: 0.5"), std::string::npos);
    EXPECT_NE(out.find("// BUILD CHARACTER-DOLL //"), std::string::npos);
    ASSERT_NE(rider->getModel(), nullptr);
    ASSERT_NE(rider->getTriggerModel(), nullptr);
    ASSERT_NE(rider->getRagdoll(), nullptr);
    EXPECT_NE(rider->getRagdoll()->getBody(kSlotHead), nullptr);
    EXPECT_NE(rider->getTriggerModel()->getLeftHandActor(), nullptr);

    rider->setTransform(start, Matrix4());
    rider->setState("ride");
    rider->enablePhysics();
    testing::internal::CaptureStdout();
    for (int i = 0; i < 375; ++i)
        tick();
    testing::internal::GetCapturedStdout();
    const Point3D p = rider->getPosition();
    EXPECT_NEAR(p.y, groundHeight(p.x, p.z), 0.3f);
    EXPECT_FALSE(rider->getParams()->airGround().isOnAir());
    EXPECT_FALSE(ptest::hasNaN(rider->getBoardModel()->getActor()));
    EXPECT_NE(rider->getParams()->physics().velocity.magsquared(), 0.0f);

    rider->disablePhysics();
    testing::internal::CaptureStdout();
    for (int i = 0; i < 50; ++i)
        tick();
    testing::internal::GetCapturedStdout();
    const Point3D held = rider->getPosition();
    EXPECT_NEAR(held.x, p.x, 0.05f);
    EXPECT_NEAR(held.y, p.y, 0.05f);
    EXPECT_NEAR(held.z, p.z, 0.05f);

    rider->setRenderMode(AbstractEntity::kRenderModeNormal);
    rider->Render();
    rider->setRenderMode(AbstractEntity::kRenderModeShadow);
    rider->Render();
    rider->setRenderMode(AbstractEntity::kRenderModeNormal);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const size_t models = engine->getModels().size();
    EXPECT_EQ(models, 4u); // ground, board, ragdoll, hand triggers
    world->entities.erase("rider0");
    testing::internal::CaptureStdout();
    rider = nullptr;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(engine->getModels().size(), 1u);
}

} // namespace
