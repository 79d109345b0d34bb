// Entering the drop-point scout over the default world with 50 local courses of 10 buoys: the
// marker made, every course's race line and beams built, camera 7 set up. Each iteration pops the
// scout (its leave hides the tracks and removes the marker) and times the engine update that
// enters the fresh scout the parent pushes; "update_ms" is a plain engine update of the scout for
// comparison.
#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "data/CourseIO.h"
#include "entity/EntityFactory.h"
#include "game/SelectDropPoint.h"
#include "input/FrostInputHandler.h"
#include "input/HeliControlHandler.h"
#include "states/GameStateManager.h"

#include "frostgui/core/WindowManager.h"
#include "terrain/Terrain.h"
#include "ui/hud/UI3DObject.h"
#include "ui/screens/ScreenMessages.h"

#include "support/BenchHub.h"
#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int kCourses = 50;
constexpr int kBuoys = 10;
constexpr float kBuoySpacing = 40.0f;
constexpr float kCourseSpacing = 60.0f;

// 50 courses side by side down the slope around the helicopter base, not written to disk.
void addCourses(CourseIO& courses, const Point3D& around)
{
    Terrain* terrain = GameEngine::instance()->getTerrain();
    for (int c = 0; c < kCourses; ++c) {
        const int i = courses.createCourse("BenchCourse" + std::to_string(c));
        for (int b = 0; b < kBuoys; ++b) {
            Matrix4 at;
            at.m[12] = around.x + (c - kCourses / 2) * kCourseSpacing;
            at.m[14] = around.z + b * kBuoySpacing;
            float ground = around.y;
            if (terrain)
                terrain->getHeight(at.m[12], at.m[14], ground);
            at.m[13] = ground;
            courses.addBuoy(i, at, 0.0f);
        }
    }
}

// An entity that shows nothing.
class LabelStandIn : public AbstractEntity {
  public:
    QB_ENTITY_TYPE(LabelStandIn, "HudEntity")
    void Init(const char*, float, float, float) override {}
    void Render() override {}
};

bool stackIs(GameStateManager& states, const char* top)
{
    return states.getCurrentState() && states.getCurrentState()->getName() == top;
}

void updateUntil(GameEngine& hub, GameStateManager& states, const char* top)
{
    for (int i = 0; i < 200 && !stackIs(states, top); ++i)
        hub.FrameMove();
}

// From the idle hub to the scout over the default world: "Game", then "Start Game" with the
// lift-off skipped. False when the scout was not reached.
bool reachScout(GameEngine& hub, GameStateManager& states)
{
    states.popAllStates();
    states.changeState("Game");
    hub.FrameMove();
    states.changeState(SelectDropPoint::kName);
    hub.FrameMove();
    hub.getMessageQueue()->post(new MsgSDP_SkipHeliLiftOff, false);
    updateUntil(hub, states, SelectDropPoint_Scout::kName);
    return stackIs(states, SelectDropPoint_Scout::kName);
}

void backToIdle(GameEngine& hub, GameStateManager& states)
{
    states.popAllStates();
    states.changeState(qbbench::kBenchIdle);
    hub.FrameMove();
}

// One pointer message to the scout with every point test of the marker on the default world
// (the pick ray from the last frame's camera, the distance, slope and difficulty rays, the
// helicopter, the playing area, the buoys), over a grid of 16 screen points in the lower two
// thirds of the view.
void BM_ScoutPointer(benchmark::State& state)
{
    if (!qbbench::ensureGameHub()) {
        state.SkipWithError("no display or no generated media");
        return;
    }
    GameEngine& hub = *GameEngine::instance();
    GameStateManager& states = *hub.getGameStateManager();
    qbbench::QuietStdout quiet;
    if (!reachScout(hub, states)) {
        state.SkipWithError("the scout was not reached");
        backToIdle(hub, states);
        return;
    }
    // Helicopter control comes 2 s into the scout and the cinema bars go; the camera settles.
    Camera& camera = *hub.getCamera();
    UI3DObject& ui = *hub.getUI();
    for (int i = 0; i < 3000 && (i < 150 || camera.isTransitionRunning() || ui.areCinemaBarsShown()); ++i)
        hub.FrameMove();
    hub.Render();
    // The pointer rests over the snow, away from every window.
    Frost::WindowManager& windows = *Frost::WindowManager::instance();
    for (int y = 300; y < 600 && windows.windowUnderMouse(); y += 10)
        for (int x = 10; x < 800 && windows.windowUnderMouse(); x += 20)
            windows.onMouseMove(x, y);
    auto* scout = dynamic_cast<SelectDropPoint_Scout*>(states.getState(SelectDropPoint_Scout::kName));
    if (camera.getCamID() != CAM_SELECT_DROPPOINT || ui.areCinemaBarsShown() || FrostInputHandler::isMouseOverGui()) {
        state.SkipWithError("the pointer is not judged: another view, the bars or a window");
        backToIdle(hub, states);
        return;
    }
    std::vector<RefPtr<GSMessage>> pointers;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pointers.push_back(new MsgHeliControl_MouseCursorAt2D(0.125f + 0.25f * x, 0.4f + 0.15f * y));
    size_t next = 0;
    for (auto _ : state) {
        scout->onMessage(pointers[next].get());
        next = (next + 1) % pointers.size();
    }
    backToIdle(hub, states);
}
BENCHMARK(BM_ScoutPointer)->Unit(benchmark::kMicrosecond);

void BM_EnterScout(benchmark::State& state)
{
    if (!qbbench::ensureGameHub()) {
        state.SkipWithError("no display or no generated media");
        return;
    }
    GameEngine& hub = *GameEngine::instance();
    GameStateManager& states = *hub.getGameStateManager();
    CourseIO* courses = CourseIO::instance();
    if (!courses) {
        state.SkipWithError("no course library");
        return;
    }
    qbbench::QuietStdout quiet;
    // The camp, then "Start Game" and the lift-off skipped.
    states.popAllStates();
    states.changeState("Game");
    hub.FrameMove();
    // A course's start buoy carries its label entity; until its type is built a silent stand-in
    // takes the name, so the courses' race lines and beams can be measured.
    if (!EntityFactory::instance()->isRegistered("HudEntity")) {
        EntityFactory::instance()->registerTemplate(new EntityFactory::TypedTemplate<LabelStandIn>("HudEntity"));
        state.SetLabel("course labels stood in");
    }
    const AbstractEntity* base = hub.getObject("baseworld_HeliBase_1");
    addCourses(*courses, base ? base->getPosition() : Point3D(0.0f, 0.0f, 0.0f));
    states.changeState(SelectDropPoint::kName);
    hub.FrameMove();
    hub.getMessageQueue()->post(new MsgSDP_SkipHeliLiftOff, false);
    updateUntil(hub, states, SelectDropPoint_Scout::kName);
    if (!stackIs(states, SelectDropPoint_Scout::kName)) {
        state.SkipWithError("the scout was not reached");
        return;
    }
    const auto plainStart = std::chrono::steady_clock::now();
    hub.FrameMove();
    state.counters["update_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - plainStart).count();

    for (auto _ : state) {
        state.PauseTiming();
        // The scout leaves; the parent queues a fresh one.
        states.popState();
        hub.FrameMove();
        state.ResumeTiming();
        hub.FrameMove();
    }
    state.counters["courses"] = courses->getNumLocalCourses();
    // Back to idle: the camp's world goes with "Game".
    states.popAllStates();
    states.changeState(qbbench::kBenchIdle);
    hub.FrameMove();
}
BENCHMARK(BM_EnterScout)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
