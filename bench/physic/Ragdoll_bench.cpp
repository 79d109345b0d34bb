// The rider's body per update: one 8 ms step with the ragdoll (13 bodies, 12 joints) and the two
// hand triggers on the 2049 x 2049 ground, with the per-tick coupling to the skeleton; and the
// coupling (UpdateSkeleton) alone, against a skeleton that does no work of its own.
#include "physic/PhysicEngine.h"
#include "physic/RiderRagdoll.h"
#include "physic/RiderTriggerPhysicModel.h"
#include "terrain/TerrainPhysicModel.h"

#include "support/FakeSkeleton.h"
#include "support/RecordingRider.h"
#include "support/RollingGround.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

struct RiderBody {
    PhysicEngine engine;
    ptest::FakeSkeleton skeleton;
    RefPtr<ptest::RecordingRider> rider{new ptest::RecordingRider("rider0")};
    RiderRagdoll* doll = nullptr;
    RiderTriggerPhysicModel* hands = nullptr;
    Point3D start;

    RiderBody()
    {
        const HeightField& field = qbbench::rollingGround();
        TerrainPhysicModel* ground = new TerrainPhysicModel(nullptr);
        engine.AddModel(ground);
        ground->AddHeightField(field, 0, 0, qbbench::kGroundSize, qbbench::kGroundSize);
        engine.Raycast(0, 5000, 0, 0, -1, 0);
        float distance = 0;
        engine.GetRaycastHit(PHYSIC_OBJECT_GROUND, start, distance);
        place(start);

        RiderBodyWorld world;
        world.hasObject = [](const std::string&) { return true; };
        RiderBodyWorld::useEngineRays(world, engine);
        qbbench::QuietStdout quiet; // the build's log lines
        doll = new RiderRagdoll(rider.get(), "jorry");
        doll->setWorld(world);
        engine.AddModel(doll);
        doll->legsEnabled = false;
        doll->LinkSkeleton(&skeleton);
        doll->CreateBodies(&skeleton, rider->getWorldMatrix());
        doll->CreateJoints();
        doll->UpdateSkeleton(&skeleton, rider->getWorldMatrix(), false, true);
        hands = new RiderTriggerPhysicModel(rider.get(), &skeleton, "jorry");
        hands->setWorld(world);
        engine.AddModel(hands);
    }
    void place(const Point3D& p)
    {
        rider->setPosition(p);
        skeleton.transform.m[12] = p.x, skeleton.transform.m[13] = p.y, skeleton.transform.m[14] = p.z;
    }
};

void BM_RagdollStep(benchmark::State& state)
{
    RiderBody body;
    int tick = 0;
    for (auto _ : state) {
        // Riding down the slope and back to the start every 4 s, so every run sees the same stretch.
        const float t = float(tick++ % 500) * 0.008f;
        body.place(body.start + Point3D(-10.0f * t, -3.6f * t, 2.0f * std::sin(t)));
        body.doll->UpdateSkeleton(&body.skeleton, body.rider->getWorldMatrix(), false, true);
        body.hands->UpdateHands();
        body.engine.Simulate();
        body.engine.FetchResults();
        body.skeleton.poses.clear(); // the recordings would only grow
        body.rider->clear();
    }
}
BENCHMARK(BM_RagdollStep)->Unit(benchmark::kMicrosecond);

void BM_RagdollUpdateSkeleton(benchmark::State& state)
{
    RiderBody body;
    for (auto _ : state) {
        body.doll->UpdateSkeleton(&body.skeleton, body.rider->getWorldMatrix(), false, true);
        body.skeleton.poses.clear(); // the recordings would only grow
    }
}
BENCHMARK(BM_RagdollUpdateSkeleton)->Unit(benchmark::kMicrosecond);

} // namespace
