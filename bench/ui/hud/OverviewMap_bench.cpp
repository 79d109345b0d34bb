// The terrain overview map: building its 257 x 257 mesh from a 2049 x 2049 field (target at most
// 100 ms), and one draw of its window at 1280 x 720 with three markers (target at most 5 ms under
// llvmpipe), standing still (its kept picture put back) and turning (the mesh drawn again every
// frame). The draws need a GL window: run it with DISPLAY set (an Xvfb with Mesa's llvmpipe
// for the reference figures); without one it is skipped. The draw ends with glFinish, so the
// figure is the drawing, not its queueing.

#include "support/BenchGL.h"
#include "support/BenchToolkit.h"
#include "support/QuietStdout.h"

#include "gfx/EffectFactory.h"
#include "terrain/HeightField.h"
#include "ui/hud/GPSMap.h"
#include "ui/hud/GPSMapWindow.h"
#include "ui/widgets/QbTimedButton.h"

#include "frostgui/core/WindowManager.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr unsigned kFieldSize = 2049;
constexpr int kGridSize = 257;

// A mountain of the game's size: a ridge with rolling shoulders, made once.
const HeightField& benchField()
{
    static std::unique_ptr<HeightField> field;
    if (!field) {
        field = std::make_unique<HeightField>(kFieldSize, kFieldSize);
        for (unsigned r = 0; r < kFieldSize; ++r)
            for (unsigned c = 0; c < kFieldSize; ++c) {
                const float x = static_cast<float>(c) / kFieldSize - 0.5f,
                            z = static_cast<float>(r) / kFieldSize - 0.5f;
                const float h = 1800.0f * std::exp(-8.0f * (x * x + 3.0f * z * z)) +
                                120.0f * std::sin(31.0f * x) * std::cos(23.0f * z);
                field->setHeight(c, r, h, false);
            }
        qbbench::QuietStdout quiet;
        field->update();
    }
    return *field;
}

void BM_GPSMapBuild(benchmark::State& state)
{
    const HeightField& field = benchField();
    for (auto _ : state) {
        RefPtr<GPSMap> map(new GPSMap(kGridSize, &field));
        benchmark::DoNotOptimize(map->vertices().data());
    }
}
BENCHMARK(BM_GPSMapBuild)->Unit(benchmark::kMillisecond);

// A window over a map with three markers, drawn once (buffers, program, scan lines and the
// kept picture made), its view arrived at its start values.
struct MapWindowFixture {
    MapWindowFixture()
    {
        glViewport(0, 0, kWidth, kHeight);
        map = new GPSMap(kGridSize, &benchField());
        window = std::make_unique<GPSMapWindow>(nullptr, map.get());
        wm->addWindow(window.get());
        const int positions[3][2] = {{-2000, -1500}, {500, 800}, {2600, 2200}};
        for (const auto& p : positions) {
            markers.push_back(map->addMarker(p[0], p[1], true));
            map->addMarkerButton("Course", 0, 0, 1, static_cast<int>(markers.size()));
        }
        {
            qbbench::QuietStdout quiet;
            map->updateMarkers();
        }
        for (int i = 0; i < 300; ++i)
            window->advance();
        wm->render();
        glFinish();
    }
    ~MapWindowFixture() { wm->removeWindow(window.get()); }
    void frame()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        wm->render();
        glFinish();
    }

    Frost::WindowManager* wm = Frost::WindowManager::instance();
    RefPtr<GPSMap> map;
    std::unique_ptr<GPSMapWindow> window;
    std::vector<RefPtr<GPSMarker>> markers;
};

bool prepareMapWindow(benchmark::State& state)
{
    if (!qbbench::ensureGLWindow(kWidth, kHeight)) {
        state.SkipWithError("no display");
        return false;
    }
    qbbench::prepareToolkit(kWidth, kHeight);
    qbbench::QuietStdout quiet;
    fx::Init();
    return true;
}

// The map standing still, as it is between presses of the bar's buttons: its kept picture is
// put back, the markers, scan lines and bar drawn over it.
void BM_GPSMapWindowDraw(benchmark::State& state)
{
    if (!prepareMapWindow(state))
        return;
    MapWindowFixture f;
    for (auto _ : state)
        f.frame();
    state.counters["map_draws"] = f.window->pictureRenders();
}
BENCHMARK(BM_GPSMapWindowDraw)->Unit(benchmark::kMillisecond);

// The map turning (a turn button held): every frame draws the whole mesh again.
void BM_GPSMapWindowDrawTurning(benchmark::State& state)
{
    if (!prepareMapWindow(state))
        return;
    MapWindowFixture f;
    for (auto _ : state) {
        f.window->button(GPSMapWindow::TurnRight)->triggered.emit();
        f.frame();
    }
    state.counters["map_draws"] = f.window->pictureRenders();
}
BENCHMARK(BM_GPSMapWindowDrawTurning)->Unit(benchmark::kMillisecond);

} // namespace
