// The character models: loading the rider "jorry" (file, core model, buffers, effects), one
// update with 20 blended cycles, the ragdoll pose action and head IK, one frame's bone matrices,
// and one rider drawn. They need a GL window (buffers, effects): run them with DISPLAY set (an
// Xvfb with Mesa's llvmpipe for the reference figures); without one they are skipped.

#include "support/BenchModels.h"

#include "entity/AbstractEntity.h"
#include "mesh/AnimManager.h"
#include "mesh/Cal3DObject.h"

#include <GL/glew.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr float kTick = 0.008f;
constexpr int kBlendedCycles = 20;

class BenchEntity : public AbstractEntity {
  public:
    BenchEntity() : AbstractEntity("rider") {}
    AbstractEntity* clone() const override { return new BenchEntity; }
    const char* getTypeName() const override { return "BenchEntity"; }
    bool isType(const std::type_info& t) const override { return t == typeid(*this); }
    void Init(const char*, float, float, float) override {}
    void Render() override {}
};

float benchClock = 0.0f;

// The model services with the rider as the models' owner, once; false without a display.
bool ensureModels()
{
    static int state = 0; // 0 untried, 1 ready, 2 failed
    if (state)
        return state == 1;
    state = 2;
    static RefPtr<AbstractEntity> rider(new BenchEntity);
    if (!qbbench::ensureModelServices(
            kWidth, kHeight, [] { return benchClock; },
            [](const std::string& name) { return name == "rider" ? rider.get() : nullptr; }))
        return false;
    state = 1;
    return true;
}

RefPtr<Cal3DObject> loadRider()
{
    qbbench::QuietStdout quiet;
    RefPtr<Cal3DObject> m(new Cal3DObject("jorry"));
    m->Load(false, 1.0f);
    m->m_EntityName = "rider";
    for (int k = 0; k < Cal3DObject::kSlotsPerSet; ++k)
        m->AssignMaterialSet(k, Cal3DObject::kNone);
    const int outfit[] = {0, 3, 16, 21, 34, 50, 40, 71, 77, 107, 94, 99};
    for (int k = 0; k < 12; ++k)
        m->AssignMaterialSet(k, outfit[k]);
    m->UpdateMaterials();
    return m;
}

// A rider in full motion: 20 cycles blended, the ragdoll pose playing, the head turned.
RefPtr<Cal3DObject> busyRider()
{
    RefPtr<Cal3DObject> m = loadRider();
    for (int i = 1; i <= kBlendedCycles; ++i)
        m->BlendCycle(i, 1.0f / kBlendedCycles, 0.0f);
    const Matrix4 identity;
    m->Update(identity.m);
    m->applyRagdollPose(Point3D(0.05f, 2.05f, -0.3f), Point3D(0.05f, 2.05f, 0.3f), Point3D(0, 1.75f, -0.27f),
                        Point3D(0, 1.75f, 0.27f), Point3D(0, 1.45f, -0.24f), Point3D(0, 1.45f, 0.24f), Point3D(),
                        Point3D(), Point3D(), Point3D(), Point3D(0.1f, 1.35f, 0), Point3D(0.05f, 1.2f, 0), Matrix4());
    m->m_bRagdollBlend = true;
    m->SetHeadTarget(5.0f, 1.7f, 3.0f, true);
    for (int i = 0; i < 20; ++i) {
        m->m_RagdollWeightTarget = 0.15f;
        benchClock += kTick;
        m->Update(identity.m);
    }
    return m;
}

void BM_LoadRider(benchmark::State& state)
{
    if (!ensureModels()) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    loadRider(); // textures and the cube map are loaded once for all models
    for (auto _ : state) {
        RefPtr<Cal3DObject> m = loadRider();
        benchmark::DoNotOptimize(m.get());
    }
}
BENCHMARK(BM_LoadRider)->Unit(benchmark::kMillisecond);

void BM_UpdateBlendedPoseHeadIK(benchmark::State& state)
{
    if (!ensureModels()) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    RefPtr<Cal3DObject> m = busyRider();
    const Matrix4 identity;
    for (auto _ : state) {
        m->m_RagdollWeightTarget = 0.15f;
        benchClock += kTick;
        m->Update(identity.m);
    }
    state.counters["pose actions"] = m->RagdollActionCount();
}
BENCHMARK(BM_UpdateBlendedPoseHeadIK)->Unit(benchmark::kMicrosecond);

void BM_FrameBoneMatrices(benchmark::State& state)
{
    if (!ensureModels()) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    RefPtr<Cal3DObject> m = busyRider();
    BoneMatrices bones;
    const int meshes = static_cast<int>(m->GetChunks().size());
    for (auto _ : state) {
        for (int h = 0; h < meshes; ++h)
            if (m->IsChunkAssigned(h))
                m->BuildBoneMatrices(h, bones);
        benchmark::DoNotOptimize(bones.data());
    }
    state.counters["meshes"] = meshes;
}
BENCHMARK(BM_FrameBoneMatrices)->Unit(benchmark::kMicrosecond);

// One animation-manager play of the rider riding (type 3), as the rider does every tick; the
// controls alternate between two side values so both the blend and the fade paths run.
void BM_PlayAnimationRide(benchmark::State& state)
{
    if (!ensureModels()) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    RefPtr<Cal3DObject> m = loadRider();
    AnimManager manager(m.get());
    manager.type_ = AnimManager::AT_RIDE;
    float controls[2][AnimManager::kControlCount] = {{2, 0.4f, 1, 0, 0, 0.2f, 0, 0, 0, 0},
                                                     {3, -0.6f, 1, 0, 0, 0, 0, 0.3f, 0, 0}};
    const Matrix4 identity;
    int k = 0;
    for (auto _ : state) {
        manager.SetControls(controls[k]);
        k = 1 - k;
        manager.PlayAnimation();
        if (k == 0) {
            // The model's tick, outside the timing: fades finish as in the game.
            state.PauseTiming();
            benchClock += kTick;
            m->Update(identity.m);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PlayAnimationRide)->Unit(benchmark::kMicrosecond);

void BM_DrawRider(benchmark::State& state)
{
    if (!ensureModels()) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    RefPtr<Cal3DObject> m = busyRider();
    Matrix4 projection, view;
    projection.perspective(0.6f, float(kWidth) / float(kHeight), 0.1f, 50.0f);
    view.lookAt(Point3D(3.0f, 1.2f, 1.0f), Point3D(0, 1, 0), Point3D(0, 0.9f, 0));
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection.m);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(view.m);
        m->Render(Cal3DObject::RenderCulled);
        glFinish();
    }
    state.counters["triangles"] = m->ShownTriangleCount();
}
BENCHMARK(BM_DrawRider)->Unit(benchmark::kMillisecond);

} // namespace
