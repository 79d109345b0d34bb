// The physics engine's per-update and per-frame work: one step with its report dispatch, and the
// downward ray casts that ground decals make for every vertex of their patch each frame.
#include "physic/PhysicEngine.h"
#include "physic/runtime/NxPhysics.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using namespace nx;

// A model of one actor built by a function; counts the reports it hears.
class BenchModel : public PhysicModel {
  public:
    explicit BenchModel(std::function<NxActor*(PhysicModel&)> build)
        : PhysicModel(nullptr, "bench"), build_(std::move(build))
    {
    }
    void Init() override { build_(*this); }
    void OnContact(const PhysicContactInfo&) override { ++reports; }
    void OnTrigger(const PhysicTriggerInfo&) override { ++reports; }
    int reports = 0;

  private:
    std::function<NxActor*(PhysicModel&)> build_;
};

NxActor* groundPlane(PhysicModel& m)
{
    NxPlaneShapeDesc plane;
    NxActorDesc desc;
    desc.shapes.push_back(&plane);
    NxActor* a = m.CreateActor(desc, 0, PHYSIC_OBJECT_GROUND);
    a->setGroup(1);
    return a;
}

NxActor* restingBox(PhysicModel& m, float x, float z)
{
    NxBoxShapeDesc box;
    box.dimensions = NxVec3(0.3f, 0.3f, 0.3f);
    box.group = 1;
    NxBodyDesc body;
    body.mass = 10;
    body.sleepLinearVelocity = 0; // kept awake: every step reports
    body.sleepAngularVelocity = 0;
    NxActorDesc desc;
    desc.body = &body;
    desc.globalPose.t = NxVec3(x, 0.3f, z);
    desc.shapes.push_back(&box);
    NxActor* a = m.CreateActor(desc, 0, PHYSIC_OBJECT_BOARD);
    a->setGroup(2);
    return a;
}

NxActor* rock(PhysicModel& m, float x, float z)
{
    NxSphereShapeDesc sphere;
    sphere.radius = 1.0f;
    NxActorDesc desc;
    desc.globalPose.t = NxVec3(x, 0.5f, z);
    desc.shapes.push_back(&sphere);
    NxActor* a = m.CreateActor(desc, 0, PHYSIC_OBJECT_BUMP);
    a->setGroup(1);
    return a;
}

// One update's physics: a step of 8 ms with n bodies resting on the ground, each reported.
void BM_PhysicsStepAndDispatch(benchmark::State& state)
{
    PhysicEngine engine;
    engine.AddModel(new BenchModel(groundPlane));
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        engine.AddModel(
            new BenchModel([i](PhysicModel& m) { return restingBox(m, float(i % 10) * 2, float(i / 10) * 2); }));
    for (int i = 0; i < 20; ++i) { // settle
        engine.Simulate();
        engine.FetchResults();
    }
    for (auto _ : state) {
        engine.Simulate();
        engine.FetchResults();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PhysicsStepAndDispatch)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// A ground decal's patch: 16 x 16 rays straight down among a field of rocks, each asking for the
// ground under it.
void BM_PhysicsGroundRays(benchmark::State& state)
{
    PhysicEngine engine;
    engine.AddModel(new BenchModel(groundPlane));
    for (int i = 0; i < 400; ++i)
        engine.AddModel(
            new BenchModel([i](PhysicModel& m) { return rock(m, float(i % 20) * 5 - 50, float(i / 20) * 5 - 50); }));
    Point3D hit;
    float distance = 0;
    for (auto _ : state) {
        for (int v = 0; v < 256; ++v) {
            engine.Raycast(float(v % 16) * 0.5f, 100.0f, float(v / 16) * 0.5f, 0, -1, 0);
            benchmark::DoNotOptimize(engine.GetRaycastHit(PHYSIC_OBJECT_GROUND, hit, distance));
        }
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_PhysicsGroundRays)->Unit(benchmark::kMicrosecond);

} // namespace
