// The rider's per-update physics: one 8 ms step with the board sliding on a 2049 x 2049 ground
// (contact dispatch to the rider included), and the forest's per-frame re-posing of its ten tree
// actors among 20 000 trees.
#include "entity/AbstractEntity.h"
#include "forest/ForestPhysicModel.h"
#include "forest/ForestTree.h"
#include "physic/BoardPhysicModel.h"
#include "physic/PhysicEngine.h"
#include "physic/RiderPhysicOwner.h"
#include "physic/runtime/NxPhysics.h"
#include "terrain/HeightField.h"
#include "terrain/TerrainPhysicModel.h"

#include "support/RollingGround.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A rider that keeps what a rider keeps of its board's contacts.
class BenchRider : public AbstractEntity, public RiderPhysicOwner {
  public:
    BenchRider() : AbstractEntity("rider0") {}
    QB_ENTITY_TYPE(BenchRider, "BenchRider")
    void Init(const char*, float, float, float) override {}
    void Render() override {}
    void updateBoardBase(int kind, const Point3D&, const Point3D&) override { lastKind = kind; }
    void addContactPoint(int ball, const Point3D&, const Point3D&, const Point3D&) override
    {
        ++contacts;
        lastBall = ball;
    }
    Point3D getRiderPosition() const override { return getPosition(); }
    Point3D getStoredBoardVelocity() const override { return Point3D(); }
    int contacts = 0, lastKind = -1, lastBall = -1;
};

using qbbench::kGroundSize;

const HeightField& groundField()
{
    return qbbench::rollingGround();
}

void BM_BoardSlidingStep(benchmark::State& state)
{
    const HeightField& field = groundField();
    PhysicEngine engine;
    TerrainPhysicModel* ground = new TerrainPhysicModel(nullptr);
    engine.AddModel(ground);
    ground->AddHeightField(field, 0, 0, kGroundSize, kGroundSize);

    // A start at the centre, nose downhill (-x).
    const float startX = 0.0f, startZ = 0.0f;
    engine.Raycast(startX, 5000, startZ, 0, -1, 0);
    Point3D foot;
    float distance = 0;
    engine.GetRaycastHit(PHYSIC_OBJECT_GROUND, foot, distance);
    Point3D normal;
    field.getNormal(kGroundSize / 2, kGroundSize / 2, normal);
    const Point3D nose = (Point3D(-1, 0, 0) + normal * normal.x).unit();
    const Point3D zAxis = -nose, xAxis = normal.cross(zAxis);
    Matrix4 start;
    const Point3D axes[3] = {xAxis, normal, zAxis};
    for (int c = 0; c < 3; ++c) {
        start.m[4 * c] = axes[c].x;
        start.m[4 * c + 1] = axes[c].y;
        start.m[4 * c + 2] = axes[c].z;
    }
    const Point3D startPosition = foot + normal * 0.06f;
    start.m[12] = startPosition.x, start.m[13] = startPosition.y, start.m[14] = startPosition.z;

    RefPtr<BenchRider> rider(new BenchRider);
    BoardPhysicParams params;
    params.startPosition = startPosition;
    params.startOrientation = start;
    params.centreBallOffset = Point3D(0, 0.5f, 0);
    params.linearDampingBase = 0.165f;
    params.angularDampingBase = 1.5f;
    BoardPhysicModel* board = new BoardPhysicModel(rider.get(), params, false);
    engine.AddModel(board);
    board->SetKinematic(false);
    board->ResetMomentum();

    int sinceReset = 0;
    for (auto _ : state) {
        // Back to the start every 4 s of sliding, so every run measures the same stretch.
        if (++sinceReset == 500) {
            state.PauseTiming();
            board->SetPose(start, true);
            board->ResetMomentum();
            sinceReset = 0;
            state.ResumeTiming();
        }
        engine.Simulate();
        engine.FetchResults();
    }
    state.counters["contacts/step"] = benchmark::Counter(double(rider->contacts) / double(state.iterations()));
}
BENCHMARK(BM_BoardSlidingStep)->Unit(benchmark::kMicrosecond);

// 20 000 trees on a jittered grid (the argument: metres between trees) in the forest container of
// the 2049 x 2049 terrain (16 m cells); the rider moves through the forest between frames.
void BM_ForestUpdateNearTrees(benchmark::State& state)
{
    const float spacing = float(state.range(0));
    const float extent = float(kGroundSize - 1) * 4.0f;
    RefPtr<ForestContainer> container(new ForestContainer);
    container->init(Point3D(), extent, extent, 16.0f, 16.0f);
    constexpr int kTrees = 20000;
    const int perRow = int(std::sqrt(float(kTrees)));
    std::vector<ForestTree> trees(kTrees);
    for (int i = 0; i < kTrees; ++i) {
        ForestTree& t = trees[size_t(i)];
        const float x = float(i % perRow) * spacing + 0.3f * std::sin(float(i));
        const float z = float(i / perRow) * spacing + 0.3f * std::cos(float(i));
        const float s = 0.25f + 0.35f * float(i % 7) / 6.0f;
        Matrix4::fromEuler(t.matrix, 0, float(i), 0);
        for (int k : {0, 1, 2, 4, 5, 6, 8, 9, 10})
            t.matrix.m[k] *= s;
        t.matrix.m[12] = x, t.matrix.m[13] = 100.0f, t.matrix.m[14] = z;
        t.bounds.setCenterSize(Point3D(x, 105, z), 3, 10, 3);
        container->insert(&t);
    }

    PhysicEngine engine;
    ForestPhysicModel* forest = new ForestPhysicModel(nullptr);
    engine.AddModel(forest);
    const float side = float(perRow) * spacing;
    int frame = 0;
    for (auto _ : state) {
        const float t = float(frame++ % 1000) / 1000.0f;
        forest->UpdateNearTrees(*container, Point3D(side * t, 100.0f, side * 0.5f));
    }
}
BENCHMARK(BM_ForestUpdateNearTrees)->Arg(8)->Arg(4)->Unit(benchmark::kMicrosecond);

} // namespace
