// The whole rider on the 2049 x 2049 ground: one game tick of the physics step (board, ragdoll,
// hand triggers against the height field, contact dispatch) and the rider's FrameMove (ride
// control, gameplay rules, contacts, pose, ragdoll coupling, animation and the skinned model's
// update), riding straight down a 20 degree slope. It needs a GL window for the model (set
// DISPLAY, e.g. an Xvfb with Mesa's llvmpipe); without one it is skipped.

#include "support/BenchModels.h"
#include "support/RollingGround.h"

#include "entity/EntityFactory.h"
#include "input/AbstractController.h"
#include "mesh/Cal3DObject.h"
#include "physic/BoardPhysicModel.h"
#include "physic/PhysicEngine.h"
#include "rider/RiderEntity.h"
#include "rider/RiderGamePlayParams.h"
#include "rider/RiderServices.h"
#include "terrain/HeightField.h"
#include "terrain/TerrainPhysicModel.h"
#include "utils/Log.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kTicks = 2000; // 16 s of riding from the ground's centre

float riderClock = 0.0f;

class StraightController : public AbstractController {
  public:
    bool update(Point3D) override
    {
        right_analog_X_axis_ = 0.0f;
        return true;
    }
};

float groundAt(float x, float z)
{
    const HeightField& f = qbbench::rollingGround();
    return f.getInterpolatedHeight(x + f.getExtentX() * 0.5f, z + f.getExtentZ() * 0.5f);
}

void BM_RiderTickWithPhysicsOnGround(benchmark::State& state)
{
    static RefPtr<RiderEntity> rider;
    if (!qbbench::ensureModelServices(
            640, 480, [] { return riderClock; },
            [](const std::string& name) -> AbstractEntity* { return name == "rider0" ? rider.get() : nullptr; })) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    const HeightField& field = qbbench::rollingGround();
    auto engine = std::make_unique<PhysicEngine>();
    TerrainPhysicModel* ground = new TerrainPhysicModel(nullptr);
    engine->AddModel(ground);
    ground->AddHeightField(field, 0, 0, qbbench::kGroundSize, qbbench::kGroundSize);

    static RiderHud hud;
    RiderServices& s = riderServices();
    s = RiderServices();
    s.physics = [&engine] { return engine.get(); };
    s.findEntity = [](const std::string& name) -> AbstractEntity* { return name == "rider0" ? rider.get() : nullptr; };
    s.hasTerrain = [] { return true; };
    s.groundHeight = [](float x, float z, float& h) {
        h = groundAt(x, z);
        return true;
    };
    s.updateInterval = [] { return 8; };
    s.gameTicks = [] { return 0; };
    s.setupConfigName = [] { return std::string("player"); };
    s.findConfiguration = [](const std::string&) -> RiderConfiguration* { return nullptr; };
    s.postMessage = [](GSMessage* m) { RefPtr<GSMessage> dropped(m); };
    s.loadModel = loadRiderModel;
    s.makeAnimPlayer = [](Cal3DObject*) -> RiderAnimPlayer* { return nullptr; };
    s.jukebox = []() -> JukeboxEngine* { return nullptr; };
    s.physicsDebugView = [] { return false; };
    s.hud = &hud;
    const int savedMask = Logger::instance().mask();
    Logger::instance().setMask(0);

    // At the centre, nose downhill (-x).
    const Point3D start(0.0f, groundAt(0.0f, 0.0f) + 1.0f, 0.0f);
    Matrix4 heading;
    heading.m[0] = 0.0f, heading.m[2] = -1.0f;
    heading.m[8] = 1.0f, heading.m[10] = 0.0f;
    StraightController controller;
    {
        qbbench::QuietStdout quiet;
        rider = dynamic_cast<RiderEntity*>(
            EntityFactory::instance()->createEntity("Rider", "rider0", "jorry", start, nullptr, nullptr));
        if (rider) {
            rider->onActivation();
            rider->setController(&controller);
            rider->setTransform(start, heading);
            rider->setState("ride");
            rider->enablePhysics();
        }
    }
    if (!rider) {
        Logger::instance().setMask(savedMask);
        state.SkipWithError("the rider was not made");
        return;
    }
    {
        qbbench::QuietStdout quiet;
        for (auto _ : state) {
            riderClock += 0.008f;
            engine->Simulate();
            engine->FetchResults();
            rider->FrameMove();
        }
        state.counters["speed m/s"] = rider->getBoardModel()->GetLinearVelocity().mag();
        state.counters["speed range"] = rider->getParams()->speed().speedRange;
        rider = nullptr;
        engine.reset();
    }
    resetRiderServices();
    Logger::instance().setMask(savedMask);
}
BENCHMARK(BM_RiderTickWithPhysicsOnGround)->Unit(benchmark::kMicrosecond)->Iterations(kTicks);

} // namespace
