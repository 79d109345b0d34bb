// One cloud generator run with the cloud window's defaults over a 2049 x 2049 field (spacing 4),
// cloud placement recorded only. The field is a gentle slope, low enough for every cloud.

#include "editor/windows/CloudGenerator.h"

#include "editor/windows/CloudWindowTestSupport.h"
#include "support/QuietStdout.h"
#include "terrain/HeightField.h"
#include "utils/Random.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

class SlopeGround : public editorui::CloudGround {
  public:
    SlopeGround() : field_(2049, 2049)
    {
        for (unsigned row = 0; row < 2049; ++row)
            for (unsigned col = 0; col < 2049; ++col)
                field_.setHeight(col, row, static_cast<float>(row) * 0.5f, false);
    }
    int samplesX() const override { return 2049; }
    int samplesZ() const override { return 2049; }
    float spacing() const override { return 4.0f; }
    bool heightAndNormal(float x, float z, float& height, Point3D& normal) const override
    {
        const float lx = x + field_.getExtentX() * 0.5f, lz = z + field_.getExtentZ() * 0.5f;
        if (!(lx >= 0.0f && lx < field_.getExtentX() && lz >= 0.0f && lz < field_.getExtentZ()))
            return false;
        height = field_.getInterpolatedHeight(lx, lz);
        normal = Point3D(0.0f, 1.0f, 0.0f);
        return true;
    }

  private:
    HeightField field_;
};

// Totals as the state's argument: 0 is the window's default (one cloud ends the run); a large
// count visits the whole lattice.
void BM_CloudGenerator_DefaultsOver2049(benchmark::State& state)
{
    static const SlopeGround ground;
    qbbench::QuietStdout quiet;
    const NoiseDistributionParams p = editorui::initialCloudDistribution();
    for (auto _ : state) {
        editortest::RecordingCloudOwner owner;
        qb::Random random(1);
        editorui::CloudGeneratorJob job;
        job.params = p;
        job.params.totals = static_cast<float>(state.range(0));
        job.shapeExtent = Point3D(20.0f, 50.0f, 30.0f);
        job.ground = &ground;
        job.owner = &owner;
        job.random = &random;
        benchmark::DoNotOptimize(editorui::generateClouds(job));
    }
}
BENCHMARK(BM_CloudGenerator_DefaultsOver2049)->Arg(0)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
