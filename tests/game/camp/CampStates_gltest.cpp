// The camp's own states in this process (the real hub, the default world): the rider
// configurator with its figure by the pad, the pause over a running state, and the credits'
// flight towards the sun. The screens these states drive are recorded through their hooks.
// Pictures: camp_states_rider_config.png (the figure by the science station's pad, camera 19),
// camp_states_credits_start.png and camp_states_credits.png (the camp's view as the credits
// begin, and 5 s into the rise towards the sun).
//
// The cases that need the camps' base names run on the program's first entry of "Game" (the
// first case enters it).
#include "camera/AbstractCamera.h"
#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "data/Course.h"
#include "data/CourseIO.h"
#include "data/CourseLabel.h"
#include "entity/EntityFactory.h"
#include "game/CampScreens.h"
#include "game/CreditsState.h"
#include "game/Game.h"
#include "game/MainMenuState.h"
#include "game/Paused.h"
#include "game/RiderConfigState.h"
#include "input/InputEngine.h"
#include "mesh/CharacterCatalogue.h"
#include "mesh/MeshConfigManager.h"
#include "physic/PhysicEngine.h"
#include "services/SetupData.h"
#include "sky/Enviro.h"
#include "states/GameStateManager.h"
#include "terrain/Terrain.h"
#include "ui/hud/UI3DObject.h"

#include "data/CourseTestSupport.h"
#include "support/GameFlow.h"
#include "support/GameProcess.h"
#include "support/Pictures.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using qbtest::GameFlow;

namespace {

const char* const kRider = "CampTester";
const std::vector<std::string> kAtCamp = {"Game", "MainMenu"};

// Every call of the camp's screens, in order, as "<screen>.<call>".
std::vector<std::string> g_calls;

void record(const std::string& call)
{
    g_calls.push_back(call);
}

struct RecordingSettings : PauseSettingsScreen {
    void show() override { record("settings.show"); }
    void hideAll() override { record("settings.hideAll"); }
    void detachWindows() override { record("settings.detachWindows"); }
};

struct RecordingReport : ProgressReportScreen {
    void setButtonMode(bool letsGo) override { record(letsGo ? "report.mode(LET'S GO)" : "report.mode(Back)"); }
    void showButton() override { record("report.showButton"); }
    void hideButton() override { record("report.hideButton"); }
    void updateReport(const MeshConfigObject&) override { record("report.update"); }
    void show() override { record("report.show"); }
    void hide() override { record("report.hide"); }
} g_report;

struct RecordingJukebox : JukeboxLineScreen {
    void setTitle(const std::string& first, const std::string& second) override
    {
        record("jukebox.setTitle");
        title = first;
        keys = second;
    }
    void show() override { record("jukebox.show"); }
    void hide() override { record("jukebox.hide"); }
    std::string title, keys;
} g_jukebox;

struct RecordingCredits : CreditsScreen {
    void show() override { record("credits.show"); }
    void hide() override { record("credits.hide"); }
} g_credits;

// Where the figure stood and which camera was current when the editor opened (the end of the
// configurator's entry, before its first tick).
Point3D g_figureAtOpen;
int g_cameraAtOpen = -1;

struct RecordingEditor : OutfitEditorScreen {
    void build() override { record("editor.build"); }
    void open() override;
    void hideWindows() override { record("editor.hideWindows"); }
};

void RecordingEditor::open()
{
    record("editor.open");
    GameEngine* hub = GameEngine::instance();
    if (AbstractEntity* figure = hub->getObject(RiderConfigState::kFigureName))
        g_figureAtOpen = figure->getPosition();
    g_cameraAtOpen = hub->getCamera()->getCamID();
}

// The game with the recorded screens: they are installed before the states are made.
GameFlow& flow()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        CampScreenHooks hooks;
        hooks.makeSettings = [] { return std::make_unique<RecordingSettings>(); };
        hooks.makeOutfitEditor = [] { return std::make_unique<RecordingEditor>(); };
        hooks.findReport = [] { return &g_report; };
        hooks.findJukeboxLine = [] { return &g_jukebox; };
        hooks.findCredits = [] { return &g_credits; };
        setCampScreenHooks(std::move(hooks));
    }
    return GameFlow::get();
}

// At the camp with the intro over, entering "Game" first when a case left the game elsewhere.
GameFlow& atCamp()
{
    GameFlow& f = flow();
    if (f.stack() != kAtCamp || f.game().getWorldManager() == nullptr) {
        // The rider of the science station; the camp reads the file and keeps the rider.
        EXPECT_TRUE(GameFlow::writeRider(kRider, 1, {}));
        f.enterGame(GameFlow::defaultPackages(), kRider);
        GameFlow::removeRider(kRider);
    }
    if (f.mainMenu().isIntroPending()) {
        f.press(SDLK_SPACE);
        f.update();
        f.update();
    }
    return f;
}

GameEngine& hub()
{
    return *GameEngine::instance();
}

Camera& camera()
{
    return *hub().getCamera();
}

AbstractEntity* object(const std::string& name)
{
    return hub().getObject(name);
}

float groundAt(const Point3D& p)
{
    float h = 0.0f;
    EXPECT_TRUE(hub().getTerrain()->getHeight(p.x, p.z, h));
    return h;
}

void expectNear(const Point3D& a, const Point3D& b, float tolerance = 0.01f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

bool figureTypeRegistered()
{
    return EntityFactory::instance()->isRegistered(RiderConfigState::kFigureType);
}

#define SKIP_WITHOUT_FIGURE()                                                                                          \
    if (!figureTypeRegistered())                                                                                       \
    GTEST_SKIP() << "the figure's entity type \"CharConfig\" is absent (not registered): no figure to place"

qbtest::RgbPicture drawPicture(const std::string& name)
{
    return GameFlow::get().drawPicture(name);
}

using qbtest::changedShare;

// Mean brightness (0..255) of a picture.
double brightness(const qbtest::RgbPicture& p)
{
    double sum = 0;
    for (unsigned char c : p)
        sum += c;
    return p.empty() ? 0.0 : sum / double(p.size());
}

RiderConfigState& riderConfig(GameFlow& f)
{
    return *dynamic_cast<RiderConfigState*>(f.states().getState("RiderConfig"));
}

} // namespace

// At the science station the figure is made on entry beside the pad, jumps on the first tick to
// its place by the pad turned by 3.0, stands 0.1 above the snow, rises at once with "JorryPosY:";
// leaving removes it and hides the editor; entering again makes a new one.
TEST(CampStates, RiderConfigPlacesTheFigureAtTheScienceStation)
{
    GameFlow& f = atCamp();
    SKIP_WITHOUT_FIGURE();
    theSetupData().meshConfigName = kRider;
    AbstractEntity* base = object("scienceworld_ScienceBase_1");
    ASSERT_NE(base, nullptr);

    g_calls.clear();
    testing::internal::CaptureStdout();
    f.states().changeState("RiderConfig");
    f.update();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("######### INIT @ BASE = 1\n"), std::string::npos) << out;
    EXPECT_EQ(f.stack(), (std::vector<std::string>{"Game", "RiderConfig"}));
    RiderConfigState& state = riderConfig(f);
    AbstractEntity* figure = object(RiderConfigState::kFigureName);
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure, state.getFigure());
    EXPECT_STREQ(figure->getTypeName(), RiderConfigState::kFigureType);
    EXPECT_EQ(state.getBaseName(), "scienceworld_ScienceBase_1");
    EXPECT_EQ(camera().getCamID(), CAM_RIDER_CFG);
    EXPECT_EQ(camera().targetObjectName_, RiderConfigState::kFigureName);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"editor.open"}));

    // The entry put it beside the pad on the snow and pointed camera 19 at it before the editor
    // opened; the first tick (in the same update) moved it.
    const Point3D entry = base->getPosition() + Point3D(-15.3f, 0.0f, -5.0f);
    const Point3D tick = base->getPosition() + Point3D(7.3f, 0.0f, -4.0f);
    expectNear(g_figureAtOpen, Point3D(entry.x, groundAt(entry), entry.z));
    EXPECT_EQ(g_cameraAtOpen, CAM_RIDER_CFG);
    expectNear(figure->getPosition(), Point3D(tick.x, groundAt(tick) + 0.1f, tick.z));
    EXPECT_NEAR(figure->getRotation().m[0], std::cos(3.0f), 1e-4f);

    // Dressed with group 0's first mesh set.
    if (auto* catalogue = dynamic_cast<CharacterCatalogue*>(figure)) {
        EXPECT_EQ(catalogue->GetCurrentMeshSet(0), catalogue->GetItemMeshSetId(0, 0));
    }
    // The figure by the pad, seen by camera 19 from the camp, once the camp's title and the
    // intro's white have faded.
    f.run(3000);
    expectNear(figure->getPosition(), Point3D(tick.x, groundAt(tick) + 0.1f, tick.z));
    std::printf("rider configurator: brightness %.0f\n", brightness(drawPicture("camp_states_rider_config.png")));

    RiderConfigState::setTweaks(Point3D(0.0f, 2.0f, 0.0f), 0.0f);
    f.update();
    expectNear(figure->getPosition(), Point3D(tick.x, groundAt(tick) + 2.1f, tick.z));
    RiderConfigState::setTweaks(Point3D(0.0f, 0.0f, 0.0f), 0.0f);

    // F6 twice: the free camera and back to camera 19.
    f.press(SDLK_F6);
    f.update();
    EXPECT_TRUE(camera().isInFreeCam());
    EXPECT_EQ(camera().getCamID(), CAM_FREEMOVE);
    f.press(SDLK_F6);
    f.update();
    EXPECT_FALSE(camera().isInFreeCam());
    EXPECT_EQ(camera().getCamID(), CAM_RIDER_CFG);

    // Leaving (the editor's Ok changes to the camp) takes the figure away.
    const RefPtr<AbstractEntity> held(figure);
    g_calls.clear();
    f.states().changeState("MainMenu");
    f.update();
    EXPECT_EQ(object(RiderConfigState::kFigureName), nullptr);
    EXPECT_EQ(state.getFigure(), nullptr);
    EXPECT_EQ(g_calls.front(), "editor.hideWindows");

    f.states().changeState("RiderConfig");
    f.update();
    AbstractEntity* again = object(RiderConfigState::kFigureName);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, held.get()) << "a new figure each entry";
    f.states().changeState("MainMenu");
    f.update();

    // The figure that went saved the outfit into the program's own model caches: in the media the
    // test programs share, it would dress the riders of every program run after this one.
    EXPECT_TRUE(std::filesystem::exists(f.modelCacheFolder() + "jorry.smc"));
    EXPECT_EQ(qbtest::readFile(qbtest::gameWorkingDir() + "/../Media/cache/jorry.smc"),
              qbtest::readFile(qbtest::mediaDir() + "cache/jorry.smc"))
        << "the shared media's outfit of the in-game rider is the generated one";
}

// Without the figure's type the configurator still runs: it says so once, ticks, flies the free
// camera and leads back to the camp.
TEST(CampStates, RiderConfigRunsWithoutTheFigureType)
{
    GameFlow& f = atCamp();
    if (figureTypeRegistered())
        GTEST_SKIP() << "the figure's entity type is registered: the case with the figure covers the state";
    f.states().changeState("RiderConfig");
    f.update();
    f.run(200);
    EXPECT_EQ(f.top(), "RiderConfig");
    EXPECT_EQ(object(RiderConfigState::kFigureName), nullptr);
    f.states().changeState("MainMenu");
    f.update();
    f.states().changeState("RiderConfig");
    f.update();
    f.press(SDLK_F6);
    f.update();
    EXPECT_TRUE(camera().isInFreeCam());
    f.press(SDLK_F6);
    f.update();
    EXPECT_FALSE(camera().isInFreeCam());
    EXPECT_EQ(camera().getCamID(), CAM_RIDER_CFG);
    // Covered by the pause, the free camera is left.
    f.press(SDLK_F6);
    f.update();
    ASSERT_TRUE(camera().isInFreeCam());
    f.states().pushState("Paused");
    f.update();
    EXPECT_FALSE(camera().isInFreeCam());
    f.states().popState();
    f.update();
    EXPECT_EQ(qbtest::countOf(f.log(), "entity type CharConfig not registered, no figure"), 1) << "logged once";
    f.states().changeState("MainMenu");
    f.update();
    EXPECT_EQ(f.stack(), kAtCamp);
}

// The state a run would be: the fixture's idle state pushed over the camp. It takes no escape and
// touches neither the input grab nor the cinema bars, so what the pause gives back stays.
const char* const kRunning = "FixtureIdle";

// Escape twice over a running state: the first reaches "Game", which pushes the pause; the second
// is the pause's own and pops it, "Game" never sees it. Meanwhile the engine holds (no physics
// step, the time of day stands despite a warp), the settings window, the report in its "Back"
// mode without its button and the jukebox line are up, and the rider's controls are off. Popping
// resumes once, without a jump of the clock, and gives back the grab and the cinema bars at full
// height.
TEST(CampStates, EscapeTwicePausesAndResumes)
{
    GameFlow& f = atCamp();
    theSetupData().meshConfigName = kRider;
    ASSERT_NE(MeshConfigManager::instance()->findConfig(kRider), nullptr);
    Enviro& sky = hub().getEnviro();
    PhysicEngine& physics = *hub().getPhysicEngine();
    InputEngine& input = *hub().getInputEngine();
    UI3DObject& ui = *hub().getUI();
    const float warp = sky.getTimeWarp();
    f.states().pushState(kRunning);
    f.update();
    sky.setTimeOfDay(12.0f);
    sky.setTimeWarp(200.0f);
    input.enableHandler(InputEngine::kRiderHandler);
    input.grabInput();
    ui.setCinemaBarsShown();

    g_calls.clear();
    const size_t mark = f.mark();
    f.press(SDLK_ESCAPE);
    f.update(); // "Game" takes escape and queues the pause
    f.update(); // the pause is entered
    ASSERT_EQ(f.stack(), (std::vector<std::string>{"Game", "MainMenu", kRunning, "Paused"}));
    EXPECT_TRUE(hub().isPaused());
    auto& paused = *dynamic_cast<Paused*>(f.states().getState("Paused"));
    EXPECT_TRUE(paused.wasInputGrabbed());
    EXPECT_TRUE(paused.wereBarsShown());
    EXPECT_EQ(paused.getTracksHidden(), -1) << "no course's buoy window is up";
    EXPECT_FALSE(input.isInputGrabbed());
    EXPECT_FALSE(input.isHandlerEnabled(InputEngine::kRiderHandler));
    EXPECT_EQ(ui.getCursor(), UI3DObject::Cursor_Arrow);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"settings.show", "report.mode(Back)", "report.hideButton",
                                                 "report.update", "report.show", "jukebox.setTitle", "jukebox.show"}));
    EXPECT_EQ(g_jukebox.title.rfind("now playing: ", 0), 0u) << g_jukebox.title;
    EXPECT_NE(g_jukebox.title.find(" by "), std::string::npos) << g_jukebox.title;
    EXPECT_EQ(g_jukebox.keys, "NUMPAD 4/0/6 to skip/stop jukebox");

    // A second of updates: no physics step starts and the day stands.
    const float hour = sky.getTimeOfDay();
    f.run(1000);
    EXPECT_FALSE(physics.isSimulating());
    EXPECT_FLOAT_EQ(sky.getTimeOfDay(), hour);
    EXPECT_EQ(f.top(), "Paused");
    EXPECT_LT(ui.cinemaAmount(), 1.0f) << "the bars went";

    // Two seconds of wall time in the pause, the clock read as the main loop reads it: the
    // interval after the resume is the time since that reading, without a jump (the two updates
    // in between may take a while on a busy machine, never the paused time).
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    hub().advanceClock();
    const auto resumed = std::chrono::steady_clock::now();
    g_calls.clear();
    f.press(SDLK_ESCAPE);
    f.update(); // the pause takes escape and queues its pop
    f.update(); // popped
    EXPECT_EQ(f.stack(), (std::vector<std::string>{"Game", "MainMenu", kRunning}));
    EXPECT_FALSE(hub().isPaused());
    const auto updatesMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - resumed).count();
    hub().advanceClock();
    // The interval is the two updates' own time (however long they took here), never that plus
    // the two paused seconds.
    EXPECT_LT(hub().getClock().elapsedMs(), static_cast<uint32_t>(updatesMs) + 1000u) << "the paused time is excluded";
    EXPECT_EQ(qbtest::countOf(f.since(mark), "pushState(Paused)"), 1) << f.since(mark);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"settings.hideAll", "report.showButton", "report.hide", "jukebox.hide"}));
    EXPECT_TRUE(input.isInputGrabbed());
    EXPECT_FALSE(input.isHandlerEnabled(InputEngine::kRiderHandler)) << "the resumed state enables it";
    EXPECT_FLOAT_EQ(ui.cinemaAmount(), 1.0f) << "the bars are back at full height";
    f.update();
    EXPECT_TRUE(physics.isSimulating());
    f.run(200);
    EXPECT_GT(sky.getTimeOfDay(), hour) << "the day goes on";

    sky.setTimeWarp(warp);
    f.states().popState();
    f.update();
    EXPECT_EQ(f.stack(), kAtCamp);
    theSetupData().meshConfigName.clear();
}

// Without a rider record the report is left alone; "Back" pops the pause alone, "Main Menu"
// resumes each state down to "Game" and opens the camp again.
TEST(CampStates, PauseButtonsReturnToTheGameOrTheCamp)
{
    GameFlow& f = atCamp();
    theSetupData().meshConfigName.clear();
    auto& paused = *dynamic_cast<Paused*>(f.states().getState("Paused"));
    f.states().pushState(kRunning);
    f.update();

    g_calls.clear();
    f.states().pushState("Paused");
    f.update();
    for (const std::string& call : g_calls)
        EXPECT_EQ(call.find("report."), std::string::npos) << "no rider: " << call;
    paused.back();
    f.update();
    EXPECT_EQ(f.stack(), (std::vector<std::string>{"Game", "MainMenu", kRunning}));
    EXPECT_FALSE(hub().isPaused());

    f.states().pushState("Paused");
    f.update();
    const size_t mark = f.mark();
    paused.toMainMenu();
    f.update();
    EXPECT_EQ(f.stack(), kAtCamp);
    EXPECT_FALSE(hub().isPaused());
    const std::string log = f.since(mark);
    size_t at = 0;
    for (const char* step :
         {"exiting state: Paused", "resuming state: FixtureIdle", "exiting state: FixtureIdle",
          "resuming state: MainMenu", "exiting state: MainMenu", "resuming state: Game", "entering state: MainMenu"}) {
        at = log.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << "\n" << log;
    }
}

// The credits: camera 23 rises 1000 above the eye and looks at the sun, reached over 25 s; the
// credits screen comes once, after 2 s; at 16.5 h the clock stops at once and leaving gives the
// warp back.
TEST(CampStates, CreditsRiseTowardsTheSunAndStopTheEvening)
{
    GameFlow& f = atCamp();
    Enviro& sky = hub().getEnviro();
    const float warp = sky.getTimeWarp();
    sky.setTimeOfDay(16.5f);
    sky.setTimeWarp(1000.0f);
    f.update();
    const Point3D eye = camera().getEyePosition();

    g_calls.clear();
    testing::internal::CaptureStdout();
    f.states().changeState("CreditsState");
    f.update();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("dst cam: 23"), std::string::npos) << out;
    EXPECT_TRUE(camera().isTransitionRunning());
    Point3D rise;
    camera().getCamera(CAM_POINT_TO2)->getEyePosition(rise);
    expectNear(rise, eye + Point3D(0.0f, 1000.0f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(sky.getTimeWarp(), 0.0f) << "past 16.0: stopped at once";
    const float hour = sky.getTimeOfDay();

    const qbtest::RgbPicture start = drawPicture("camp_states_credits_start.png");
    f.run(1900);
    EXPECT_TRUE(g_calls.empty());
    f.run(300);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"credits.show"}));
    f.run(3000);
    EXPECT_EQ(g_calls.size(), 1u) << "once per entry";
    // 5 s up the flight the view has risen above the camp towards the sun.
    const qbtest::RgbPicture risen = drawPicture("camp_states_credits.png");
    const double changed = changedShare(start, risen);
    std::printf("credits: brightness at the start %.0f, 5 s into the flight %.0f, changed %.2f\n", brightness(start),
                brightness(risen), changed);
    EXPECT_GT(changed, 0.2) << "another view as the camera rises";
    EXPECT_FLOAT_EQ(sky.getTimeOfDay(), hour);
    EXPECT_TRUE(camera().isTransitionRunning()) << "the flight lasts 25 s";

    f.states().changeState("MainMenu");
    f.update();
    EXPECT_EQ(g_calls.back(), "credits.hide");
    EXPECT_FLOAT_EQ(sky.getTimeWarp(), 1000.0f) << "the warp is given back";
    EXPECT_EQ(f.stack(), kAtCamp);

    // Before 16.0 the day runs on until it passes 16.0. A slower warp, so that no single update
    // (its length follows the machine) carries the day past 16.0 at once.
    sky.setTimeOfDay(15.99f);
    sky.setTimeWarp(100.0f);
    f.states().changeState("CreditsState");
    f.states().update(); // entered, no time gone by: the warp stays
    EXPECT_FLOAT_EQ(sky.getTimeWarp(), 100.0f);
    // It stops in the first update that carries the day past 16.0, however long that update was.
    float before = sky.getTimeOfDay();
    for (int i = 0; i < 20000 && sky.getTimeWarp() != 0.0f; ++i) {
        before = sky.getTimeOfDay();
        f.update();
    }
    EXPECT_FLOAT_EQ(sky.getTimeWarp(), 0.0f);
    EXPECT_LT(before, 16.0f);
    EXPECT_GT(sky.getTimeOfDay(), 16.0f);
    f.states().changeState("MainMenu");
    f.update();
    sky.setTimeWarp(warp);
}

// A course whose buoy window is up when the pause starts has its tracks switched off for the
// pause and back on after it; with the window down the display is not touched.
TEST(CampStates, PauseHidesTheTracksOfACourseWithItsWindowUp)
{
    GameFlow& f = atCamp();
    CourseIO& courses = *CourseIO::instance();
    ASSERT_EQ(courses.getNumLocalCourses(), 0) << "the test's user data holds no course";
    setCourseLabelFactory([] { return std::make_unique<coursetest::NullLabel>(); });
    const int index = courses.createCourse("PauseCourse");
    Course* course = courses.getCourse(index);
    ASSERT_NE(course, nullptr);
    course->buoys.createLabelWindow(1);
    ASSERT_NE(course->buoys.getLabel(), nullptr);
    auto& paused = *dynamic_cast<Paused*>(f.states().getState("Paused"));

    for (bool windowUp : {true, false}) {
        SCOPED_TRACE(windowUp);
        if (windowUp)
            course->buoys.getLabel()->show();
        else
            course->buoys.getLabel()->hide();
        f.states().pushState("Paused");
        f.update();
        EXPECT_EQ(paused.getTracksHidden(), windowUp ? 1 : -1);
        f.states().popState();
        f.update();
        EXPECT_EQ(f.stack(), kAtCamp);
    }
    courses.clearLocalCourses();
    setCourseLabelFactory(nullptr);
}
