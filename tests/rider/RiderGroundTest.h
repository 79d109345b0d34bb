#pragma once
// The whole rider on the real terrain ground: a GL context, the model services with effects that
// draw nothing (and note what they are asked), the rider's test world and a sloped height field
// with its physic model. The rider itself is the test's.

#include <GL/glew.h>

#include "RiderTestWorld.h"
#include "support/RagdollFixture.h"

#include "entity/EntityFactory.h"
#include "mesh/MeshServices.h"
#include "rider/RiderEntity.h"
#include "support/GLContext.h"
#include "support/RecordingTechnique.h"
#include "support/TestSupport.h"

#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ridertest {

// An effect whose one technique draws nothing and notes what it is asked (in log, when given).
class QuietEffect : public Effect {
  public:
    QuietEffect(std::string name, std::vector<std::string>* log) : Effect(0), name_(std::move(name)), log_(log)
    {
        Init();
    }
    Effect* Clone() const override { return new QuietEffect(name_, log_); }
    std::string GetName() const override { return name_; }
    void RegisterTechniques() override { AddTechnique(new qbtest::RecordingTechnique(name_, 10, log_)); }

  private:
    std::string name_;
    std::vector<std::string>* log_;
};

class RiderGroundTest : public ptest::RagdollTest {
  protected:
    explicit RiderGroundTest(float slope = 0.05f) : slope_(slope) {}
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
                e = new QuietEffect(name, &drawLog);
            return e.get();
        };
        world.reset(new TestWorld);
        world->physics = engine.get();
        world->loadModel = loadRiderModel;
        makeTestGround();
        world->ground = [this](float x, float z) { return groundHeight(x, z); };
    }
    // The ground under the rider: by default a small sloped field around the origin.
    virtual void makeTestGround() { makeGround(65, 0.0f, slope_); }
    void TearDown() override
    {
        world.reset();
        resetMeshServices();
        RagdollTest::TearDown();
    }
    // A rider made by the factory as "rider0" and activated (its output swallowed in lastStdout).
    RefPtr<RiderEntity> makeRider(const Point3D& at, EntityParams* params = nullptr)
    {
        testing::internal::CaptureStdout();
        RefPtr<RiderEntity> r(dynamic_cast<RiderEntity*>(
            EntityFactory::instance()->createEntity("Rider", "rider0", "jorry", at, nullptr, params)));
        world->entities["rider0"] = r.get();
        if (r)
            r->onActivation();
        lastStdout = testing::internal::GetCapturedStdout();
        return r;
    }
    // One tick of the physics and the rider.
    void tick(RiderEntity& rider)
    {
        clock += 0.008f;
        step(1);
        rider.FrameMove();
    }

    std::unique_ptr<TestWorld> world;
    std::map<std::string, RefPtr<Effect>> effects;
    std::vector<std::string> drawLog;
    std::string lastStdout;
    float clock = 10.0f;

  private:
    float slope_;
};

} // namespace ridertest
