// The advertising layer: the content question the entities ask when they are made (memory only)
// and the picture of a spot, decoded from the cache, scaled to 512 x 512 and uploaded. The seed is
// the generated one (Media/ads). The picture needs a GL window: run with DISPLAY set.

#include "gfx/Texture.h"
#include "net/AdSpotManager.h"

#include "support/BenchGL.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// A layer over a fresh cache filled from the generated seed, for the whole run.
AdSpotManager& layer()
{
    static RefPtr<AdSpotManager> manager = [] {
        const std::string dir = std::filesystem::temp_directory_path().string() + "/qb_adspot_bench/";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        RefPtr<AdSpotManager> m(new AdSpotManager);
        m->openCache(dir + "adcache.db", std::string(QB_MEDIA_DIR) + "ads/");
        return m;
    }();
    return *manager;
}

void BM_AdHasContent(benchmark::State& state)
{
    AdSpotManager& m = layer();
    bool any = false;
    for (auto _ : state) {
        any = m.hasContent(4, 5121200, "0") != m.hasContent(16, 4081200, "0");
        benchmark::DoNotOptimize(any);
    }
}
BENCHMARK(BM_AdHasContent);

void BM_AdGetContent512(benchmark::State& state)
{
    if (!qbbench::ensureGLWindow(640, 480)) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    AdSpotManager& m = layer();
    RefPtr<AdSpot> spot = m.addSpot("bench/advert.png", 58, 3041200, 1);
    for (auto _ : state) {
        RefPtr<Texture2> texture(m.getContent("bench/advert.png", true));
        if (!texture || texture->GetWidth() != 512) {
            state.SkipWithError("the seeded 512 x 512 picture did not load");
            break;
        }
    }
    m.removeSpot(spot.get());
}
BENCHMARK(BM_AdGetContent512)->Unit(benchmark::kMillisecond);

} // namespace
