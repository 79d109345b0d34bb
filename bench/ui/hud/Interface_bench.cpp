// The interface root per frame at 1280 x 720 (the toolkit's windows, the grain and the cursor;
// then with all six overlays, the cinema bars and a transition as well), one loading-screen
// redraw at 800 x 600 (the loader draws at most one per 16 ms of loading), and the HUD manager's
// construction with the screens that exist. The drawing figures need a GL window: run them with
// DISPLAY set (an Xvfb with Mesa's llvmpipe for the reference figures); without one they are
// skipped. Each frame ends with glFinish, so the figure is the drawing, not its queueing.

#include "support/BenchUIServices.h"
#include "support/QuietStdout.h"

#include "io/ImageLoader.h"
#include "rider/RiderGamePlayParams.h"
#include "services/ResourceEngine.h"
#include "services/Settings.h"
#include "ui/HUDManager.h"
#include "ui/hud/InfoTextHUD.h"
#include "ui/hud/LineMessageBoxes.h"
#include "ui/hud/LoadScreen.h"
#include "ui/hud/UI3DObject.h"
#include "ui/hud/UIServices.h"
#include "utils/Log.h"

#include "frostgui/core/WindowManager.h"

#include <GL/glew.h>
#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The game's working directory, the toolkit, a window (when there is a display), DevIL and a
// resource engine over the media, once.
bool prepare(bool needWindow)
{
    static int state = 0; // 0 untried, 1 toolkit only, 2 window too
    if (state == 0) {
        state = 1;
        const std::string bin = std::string(QB_MEDIA_DIR) + "../bin";
        std::filesystem::create_directories(bin);
        if (chdir(bin.c_str()) != 0)
            return false;
        Logger::instance().setMask(LOG_ERROR);
        Frost::WindowManager::instance()->initialize(
            std::string(QB_MEDIA_DIR) + "skin/data/digibi.ttf", [] { return false; }, [] { return false; },
            [] { return false; });
        Frost::WindowManager::instance()->setScreenSize(800, 600);
        if (std::getenv("DISPLAY") && SDL_Init(SDL_INIT_VIDEO) == 0) {
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
            if (SDL_GetVideoSurface() || SDL_SetVideoMode(kWidth, kHeight, 32, SDL_OPENGL)) {
                glewExperimental = GL_TRUE;
                if (glewInit() == GLEW_OK) {
                    ilInit();
                    iluInit();
                    ilutRenderer(ILUT_OPENGL);
                    if (!ResourceEngine::instance()) {
                        auto* resources = new ResourceEngine; // lives to the end of the process
                        resources->setMediaPath(QB_MEDIA_DIR);
                        resources->addLoader(RefPtr<ResourceLoader>(new ImageLoader));
                    }
                    state = 2;
                }
            }
        }
    }
    return needWindow ? state == 2 : state >= 1;
}

// Six of the screens' windows shown, as during a run.
struct ShownScreens {
    ShownScreens()
    {
        hud.getInfo1LinerHUD()->setText("Camera: helicopter");
        hud.getInfo1LinerHUD()->show();
        hud.getInfo2LinerHUD()->setText("Drop zone", "Powder Ridge, 1240 m");
        hud.getInfo2LinerHUD()->show();
        hud.getInfo3LinerHUD()->setText("Score", "12400", "points");
        hud.getInfo3LinerHUD()->show();
        hud.getInfoTextHUD()->setText("Keyboard rider-controls ACTIVE");
        hud.getInfoTextHUD()->show();
    }
    HUDManager hud;
};

void renderRoot(benchmark::State& state, bool effects)
{
    if (!prepare(true)) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    qbbench::QuietStdout quiet;
    Frost::WindowManager::instance()->setScreenSize(kWidth, kHeight);
    qbbench::BenchUIServices services;
    Settings settings;
    UI3DObject ui("ui", services);
    ui.Init();
    ShownScreens screens;
    if (effects) {
        for (int kind = 0; kind < UI3DObject::kOverlayCount; ++kind)
            ui.fadeInOverlay(kind);
        for (int i = 0; i < 20; ++i)
            ui.FrameMove();
        ui.setCinemaBarsShown();
    }
    glViewport(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        if (effects && ui.transitionDuration() <= 0)
            ui.startTransition(1000000);
        ui.Render();
        glFinish();
    }
    screens.hud.hideAll();
}

void BM_UI3DObjectRender_WindowsGrainCursor(benchmark::State& state)
{
    renderRoot(state, false);
}
BENCHMARK(BM_UI3DObjectRender_WindowsGrainCursor)->Unit(benchmark::kMillisecond);

void BM_UI3DObjectRender_OverlaysBarsTransition(benchmark::State& state)
{
    renderRoot(state, true);
}
BENCHMARK(BM_UI3DObjectRender_OverlaysBarsTransition)->Unit(benchmark::kMillisecond);

void BM_LoadScreenRedraw(benchmark::State& state)
{
    if (!prepare(true)) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    qbbench::QuietStdout quiet;
    qbbench::BenchUIServices services;
    services.width = 800;
    services.height = 600;
    UI3DObject ui("ui", services);
    ui.Init();
    RefPtr<LoadScreen> screen(new LoadScreen(ui));
    glViewport(0, 0, 800, 600);
    screen->setStatusText("Generating mountain pass #2: detail");
    screen->setProgress(50);
    for (auto _ : state)
        screen->draw();
}
BENCHMARK(BM_LoadScreenRedraw)->Unit(benchmark::kMillisecond);

void BM_HUDManagerConstruction(benchmark::State& state)
{
    if (!prepare(false)) {
        state.SkipWithError("no toolkit");
        return;
    }
    qbbench::QuietStdout quiet;
    for (auto _ : state) {
        auto hud = std::make_unique<HUDManager>();
        benchmark::DoNotOptimize(hud.get());
    }
}
BENCHMARK(BM_HUDManagerConstruction)->Unit(benchmark::kMillisecond);

} // namespace

// One per-update step of a running ride with the score line and the bail indicator on: score,
// height, speed, edge bar, impact meter and the run message countdown (the bail step's line goes
// to /dev/null here).
void BM_HUDManagerUpdateRide(benchmark::State& state)
{
    if (!prepare(false)) {
        state.SkipWithError("no toolkit");
        return;
    }
    qbbench::QuietStdout quiet;
    HUDManager hud;
    RiderGamePlayParams rider("rider0", "player");
    rider.impact().limit = 1.0f;
    rider.impact().impact = 0.4f;
    rider.edgeTracker().carvingStrength = 0.35f;
    rider.speed().speed = 14.0f;
    rider.speed().speedRange = 2;
    rider.score().displayed = 4250;
    hud.setRider(&rider, [] { return 312.5f; });
    hud.showRideInfo();
    hud.showBailIndicator();
    for (auto _ : state)
        hud.update();
}
BENCHMARK(BM_HUDManagerUpdateRide)->Unit(benchmark::kMicrosecond);
