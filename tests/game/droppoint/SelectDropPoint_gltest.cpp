// The drop-point selection in this process (the real hub, default world and helicopter): from the
// camp "SelectDropPoint" places "heli0" at the rider's base and flies it up; a skip brings the
// scout with the marker, camera 7 and the information panel; F4 and F5 open the time window and
// the challenge browser; a confirmed point zooms down and changes to the run. The screens and the
// tutorial are recorded stand-ins installed through the drop-point states' seams.
//
// A program of its own: the camps' base names must be those of the first world of the process,
// and the last case builds a world without packages.
#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "data/GameInfo.h"
#include "entity/EntityFactory.h"
#include "entity/EntityState.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/WindowManager.h"
#include "game/CampScreens.h"
#include "game/DropPointScreens.h"
#include "game/Game.h"
#include "game/MainMenuState.h"
#include "game/ScoutInput.h"
#include "game/SelectDropPoint.h"
#include "heli/HelicopterEntity.h"
#include "input/HeliControlHandler.h"
#include "input/InputEngine.h"
#include "mesh/MeshConfigObject.h"
#include "services/SetupData.h"
#include "sky/Enviro.h"
#include "states/GameStateManager.h"
#include "terrain/Terrain.h"
#include "ui/hud/UI3DObject.h"
#include "ui/screens/ScreenMessages.h"
#include "world/WorldManager.h"
#include "worldentities/EntityGround.h"
#include "worldentities/SelectpointEntity.h"
#include "worldentities/WorldEntityServices.h"

#include "support/GameFlow.h"
#include "support/GameProcess.h"
#include "support/HighDrop.h"
#include "support/SavePicture.h"

#include "RecordedScreens.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using qbtest::GameFlow;
using Panel = qbtest::Panel;
using TimeWindow = qbtest::TimeWindow;
using TimeLine = qbtest::TimeLine;
using Report = qbtest::Report;
using FlyTo = qbtest::FlyTo;
using Browser = qbtest::Browser;

namespace {

const std::vector<std::string> kLiftOff = {"Game", SelectDropPoint::kName, SelectDropPoint_LiftOff::kName};
const std::vector<std::string> kScout = {"Game", SelectDropPoint::kName, SelectDropPoint_Scout::kName};
const std::vector<std::string> kBrowser = {"Game", SelectDropPoint::kName, SelectDropPoint_Scout::kName,
                                           SelectDropPoint_Browser::kName};

Panel g_panel;
TimeWindow g_timeWindow;
TimeLine g_timeLine;
Report g_report;
FlyTo g_flyTo;
Browser* g_browser = nullptr;

// The jukebox's "now playing" line: whether it is shown.
struct JukeboxLine : JukeboxLineScreen {
    void setTitle(const std::string&, const std::string&) override {}
    void show() override { visible = true; }
    void hide() override { visible = false; }
    bool visible = false;
} g_jukebox;
CampScreenHooks g_campHooksBefore;
std::vector<int> g_lessons;
// When set, lesson 4 opens its page as the tutorial manager does for a rider who has not learned
// it: "Tutorial" over the scout.
bool g_lessonOpensPage = false;

// The browser is made when "Game" registers its states, at the fixture's start.
const bool kBrowserMakerInstalled = [] {
    setChallengeBrowserMaker([] {
        auto browser = std::make_unique<Browser>();
        g_browser = browser.get();
        return std::unique_ptr<ChallengeBrowserScreen>(std::move(browser));
    });
    return true;
}();

void installRecorders()
{
    g_panel = Panel();
    g_timeWindow = TimeWindow();
    g_timeLine = TimeLine();
    g_report = Report();
    g_flyTo = FlyTo();
    g_lessons.clear();
    g_lessonOpensPage = false;
    DropPointScreens screens;
    screens.panel = &g_panel;
    screens.timeWindow = &g_timeWindow;
    screens.timeLine = &g_timeLine;
    screens.report = &g_report;
    screens.flyTo = &g_flyTo;
    setDropPointScreens(screens);
    g_jukebox = JukeboxLine();
    g_campHooksBefore = campScreenHooks();
    CampScreenHooks camp = g_campHooksBefore;
    camp.findJukeboxLine = [] { return &g_jukebox; };
    setCampScreenHooks(std::move(camp));
    setLessonOffer([](int lesson) {
        g_lessons.push_back(lesson);
        if (lesson == kLessonHelicopterControls && g_lessonOpensPage)
            GameEngine::instance()->getGameStateManager()->pushState("Tutorial");
    });
}

void removeRecorders()
{
    setDropPointScreens(DropPointScreens());
    setCampScreenHooks(g_campHooksBefore);
    setLessonOffer(nullptr);
}

// ---- helpers ----

GameEngine& hub()
{
    return *GameEngine::instance();
}

Camera& camera()
{
    return *hub().getCamera();
}

UI3DObject& ui()
{
    return *hub().getUI();
}

InputEngine& input()
{
    return *hub().getInputEngine();
}

HelicopterEntity* heli()
{
    return SelectDropPoint::findHeli();
}

std::string heliState()
{
    HelicopterEntity* h = heli();
    return h && h->getCurrentState() ? h->getCurrentState()->getName() : "";
}

bool heliControl()
{
    return input().isHandlerEnabled(InputEngine::kHeliHandler);
}

void expectNear(const Point3D& a, const Point3D& b, float tolerance = 0.05f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The camp of the default world for a rider of that base, the intro over.
std::string g_rider;

GameFlow& atCamp(const char* rider, int base)
{
    g_rider = rider;
    GameFlow& flow = GameFlow::atCampAs(rider, base, {});
    installRecorders();
    return flow;
}

// From the camp into the lift-off ("Start Game"), returning the standard output of that update.
std::string startGame(GameFlow& flow)
{
    testing::internal::CaptureStdout();
    flow.states().changeState(SelectDropPoint::kName);
    flow.update();
    return testing::internal::GetCapturedStdout();
}

// Updates until the stack is the expected one (at most ms of game time); true when it was reached.
bool runUntil(GameFlow& flow, const std::vector<std::string>& stack, int ms = 200)
{
    for (int passed = 0; passed <= ms; passed += static_cast<int>(hub().getUpdateInterval())) {
        if (flow.stack() == stack)
            return true;
        flow.update();
    }
    return flow.stack() == stack;
}

// The lift-off skipped by space at once: the scout on top.
void skipToScout(GameFlow& flow)
{
    flow.run(100);
    flow.press(SDLK_SPACE);
    ASSERT_TRUE(runUntil(flow, kScout)) << ::testing::PrintToString(flow.stack());
}

// The frame the window shows now, saved under name (rows bottom-first).
std::vector<unsigned char> frame(const char* name)
{
    hub().Render();
    std::vector<unsigned char> pixels = qbtest::readFramebufferRGB(GameFlow::kWidth, GameFlow::kHeight);
    EXPECT_FALSE(qbtest::savePicture(pixels, GameFlow::kWidth, GameFlow::kHeight, name).empty());
    return pixels;
}

// Share of the pixels that differ clearly between two frames.
double changedShare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    if (a.size() != b.size() || a.empty())
        return 0.0;
    double changed = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3) {
        const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
        if (d > 60)
            ++changed;
    }
    return changed / double(a.size() / 3);
}

void leaveToCamp(GameFlow& flow)
{
    removeRecorders();
    theSetupData().meshConfigName.clear();
    flow.returnToCamp();
    // The outfit manager writes a rider it holds when it reads the file again.
    GameFlow::removeRider(g_rider);
}

} // namespace

// "Start Game" at the helicopter base: "heli0" made over the pad, camera 20 flies 9 s; after 6 s
// the hint goes and the report offers "LET'S GO", once; escape opens no pause; once the helicopter
// reports itself lifted off space no longer skips, the report's button still does.
TEST(SelectDropPoint, LiftOffFromTheCamp)
{
    GameFlow& flow = atCamp("SdpLiftRider", 0);
    const std::string out = startGame(flow);
    EXPECT_EQ(flow.stack(), kLiftOff);
    EXPECT_NE(out.find("SelectDropPoint::onEnter \n"), std::string::npos) << out;
    EXPECT_NE(out.find("######### INIT @ BASE = 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("SelectDropPoint_LiftOff: onEnter\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" dst cam: 20\n"), std::string::npos) << out;

    HelicopterEntity* h = heli();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(flow.game().getWorldManager()->getHeli0(), h);
    EXPECT_EQ(h->getModelName(), "heli");
    EXPECT_EQ(h->getRenderOrder(), SelectDropPoint::kHeliRenderOrder);
    AbstractEntity* pad = hub().getObject("baseworld_HeliBase_1");
    ASSERT_NE(pad, nullptr);
    expectNear(h->getPosition(), pad->getPosition() + Point3D(0.0f, 3.0f, 0.0f));
    EXPECT_EQ(h->getController(), static_cast<AbstractController*>(input().getHeliHandler()));
    EXPECT_FALSE(input().isHandlerEnabled(InputEngine::kCameraHandler));
    EXPECT_FALSE(input().isHandlerEnabled(InputEngine::kRiderHandler));
    EXPECT_FALSE(heliControl());
    EXPECT_EQ(heliState(), "LiftOff");
    EXPECT_FALSE(h->isLiftedOff());
    EXPECT_EQ(h->bodyAnimation, 1);
    EXPECT_EQ(h->doorFigureAnimation, 1);
    EXPECT_EQ(camera().targetObjectName_, SelectDropPoint::kHeli);
    EXPECT_TRUE(camera().isTransitionRunning());

    // Escape is swallowed: no pause over the flight.
    size_t mark = flow.mark();
    flow.press(SDLK_ESCAPE);
    flow.update();
    flow.update();
    EXPECT_EQ(flow.since(mark).find("pushState(Paused)"), std::string::npos) << flow.since(mark);
    EXPECT_EQ(flow.stack(), kLiftOff);

    flow.run(5700);
    EXPECT_EQ(g_report.shows, 0);
    EXPECT_GT(h->getPosition().y, pad->getPosition().y + 40.0f) << "the helicopter rises";
    ASSERT_TRUE(h->isLiftedOff());
    // Lifted off: space does not skip.
    testing::internal::CaptureStdout();
    flow.press(SDLK_SPACE);
    flow.run(300);
    std::string later = testing::internal::GetCapturedStdout();
    EXPECT_EQ(flow.stack(), kLiftOff);
    EXPECT_EQ(later.find("heli lifted off"), std::string::npos) << later;
    EXPECT_EQ(g_report.shows, 1) << "past 6 s";
    EXPECT_TRUE(g_report.letsGo);
    EXPECT_EQ(g_report.riderName, "SdpLiftRider");
    flow.run(1000);
    EXPECT_EQ(g_report.shows, 1) << "offered once";

    // "LET'S GO": the helicopter 81 over the ground, "SDP", one pop, then the scout.
    testing::internal::CaptureStdout();
    flow.post(new MsgSDP_SkipHeliLiftOff);
    const Point3D before = h->getPosition();
    flow.update();
    later = testing::internal::GetCapturedStdout();
    EXPECT_NE(later.find("SelectDropPoint_LiftOff: heli lifted off\n"), std::string::npos) << later;
    float ground = 0.0f;
    ASSERT_TRUE(hub().getTerrain()->getHeight(before.x, before.z, ground));
    EXPECT_NEAR(h->getPosition().y, ground + 81.0f, 0.5f);
    EXPECT_EQ(heliState(), "SDP");
    EXPECT_TRUE(h->isLiftedOff());
    mark = flow.mark();
    testing::internal::CaptureStdout();
    const bool scouting = runUntil(flow, kScout, 50);
    later = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(scouting) << ::testing::PrintToString(flow.stack());
    EXPECT_NE(later.find("SelectDropPoint: onUpdate coming from lift off\n"), std::string::npos) << later;
    EXPECT_EQ(qbtest::countOf(flow.since(mark), "exiting state: SelectDropPoint_LiftOff"), 1) << flow.since(mark);
    leaveToCamp(flow);
}

// The science station's rider: "heli_ec" turned by -pi / 2 over that pad, its body animation
// 0 (the door figure waves from the base camp's model only).
TEST(SelectDropPoint, TheScienceStationsHelicopter)
{
    GameFlow& flow = atCamp("SdpScienceRider", 1);
    const std::string out = startGame(flow);
    EXPECT_NE(out.find("######### INIT @ BASE = 1\n"), std::string::npos) << out;
    HelicopterEntity* h = heli();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getModelName(), "heli_ec");
    EXPECT_NEAR(h->getRotation().m[2], -1.0f, 1e-4f) << "turned by -pi / 2 about the vertical";
    AbstractEntity* pad = hub().getObject("scienceworld_ScienceBase_1");
    ASSERT_NE(pad, nullptr);
    expectNear(h->getPosition(), pad->getPosition() + Point3D(0.0f, 3.0f, 0.0f));
    EXPECT_EQ(h->bodyAnimation, 0);
    leaveToCamp(flow);
}

// Space early in the lift-off skips it; the scout: the marker, the helicopter turned to 3 pi / 2
// in "SDP", camera 7 at once, the bars shown; lesson 4 after 1 s; control and the bars' fade after
// 2 s; hovering with the bars gone, the panel shows time, place and player; F4 toggles the time
// window.
TEST(SelectDropPoint, SpaceSkipsToTheScout)
{
    GameFlow& flow = atCamp("SdpScoutRider", 0);
    startGame(flow);
    testing::internal::CaptureStdout();
    skipToScout(flow);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("SelectDropPoint_LiftOff: heli lifted off\n"), std::string::npos) << out;
    EXPECT_NE(out.find("set new camID: 7\n"), std::string::npos) << out;
    EXPECT_EQ(camera().getCamID(), CAM_SELECT_DROPPOINT);
    EXPECT_FALSE(camera().isTransitionRunning());
    HelicopterEntity* h = heli();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(heliState(), "SDP");
    EXPECT_EQ(h->bodyAnimation, 0);
    EXPECT_EQ(h->doorFigureAnimation, 0);
    // Turned 3 pi / 2 about the vertical: the x axis goes to +z.
    EXPECT_NEAR(h->getRotation().m[0], 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(h->getRotation().m[2]), 1.0f, 1e-3f);
    EXPECT_TRUE(ui().areCinemaBarsShown());
    EXPECT_FALSE(heliControl());

    auto* scout = dynamic_cast<SelectDropPoint_Scout*>(flow.states().getState(SelectDropPoint_Scout::kName));
    ASSERT_NE(scout, nullptr);
    if (EntityFactory::instance()->isRegistered(SelectDropPoint_Scout::kMarkerType)) {
        AbstractEntity* marker = hub().getObject(SelectDropPoint_Scout::kMarker);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker, scout->getMarker());
        EXPECT_EQ(marker->getRenderOrder(), SelectDropPoint_Scout::kMarkerRenderOrder);
    } else {
        // Without the marker's type the scout runs on without it.
        EXPECT_EQ(scout->getMarker(), nullptr);
        EXPECT_EQ(hub().getObject(SelectDropPoint_Scout::kMarker), nullptr);
    }

    flow.run(900);
    EXPECT_TRUE(g_lessons.empty());
    flow.run(200);
    EXPECT_EQ(g_lessons, std::vector<int>{kLessonHelicopterControls});
    EXPECT_FALSE(heliControl());
    flow.run(1000);
    EXPECT_TRUE(heliControl()) << "2 s into the scout";
    EXPECT_LT(ui().cinemaAmount(), 1.0f) << "the bars fade";
    EXPECT_EQ(g_panel.infoShows, 0) << "not while the bars are up";

    // 9 h 5 min, the bars gone, the helicopter still.
    Enviro& sky = hub().getEnviro();
    sky.setTimeOfDay(9.0f + 5.5f / 60.0f);
    sky.update(true);
    flow.run(3000);
    int hours = 0, minutes = 0;
    sky.getTime(hours, minutes);
    ASSERT_EQ(hours, 9);
    ASSERT_EQ(minutes, 5);
    EXPECT_TRUE(ui().areCinemaBarsHidden());
    EXPECT_GT(g_panel.infoShows, 0);
    EXPECT_EQ(g_panel.line1, "9:05 AM");
    EXPECT_EQ(g_panel.line2, "Central Nordland");
    EXPECT_EQ(g_panel.line3, "Player: SdpScoutRider");
    EXPECT_EQ(g_lessons.size(), 1u) << "one lesson per entry";

    flow.press(SDLK_F4);
    flow.update();
    EXPECT_TRUE(g_timeWindow.visible);
    EXPECT_EQ(g_timeWindow.refreshes, 1);
    EXPECT_EQ(g_timeLine.hides, 1);
    flow.press(SDLK_F4);
    flow.update();
    EXPECT_FALSE(g_timeWindow.visible);
    EXPECT_EQ(g_timeWindow.refreshes, 1);
    leaveToCamp(flow);
    EXPECT_EQ(hub().getObject(SelectDropPoint_Scout::kMarker), nullptr) << "leaving removes the marker";
}

// F5 opens the browser over the scout (screens hidden, control off, lesson 8) and F5 closes it;
// the scout re-arms control for 2 s after the resume.
TEST(SelectDropPoint, F5OpensAndClosesTheBrowser)
{
    GameFlow& flow = atCamp("SdpBrowserRider", 0);
    startGame(flow);
    skipToScout(flow);
    flow.run(2100);
    ASSERT_TRUE(heliControl());
    ASSERT_NE(g_browser, nullptr);
    const int shows = g_browser->shows, refreshes = g_browser->refreshes, leaves = g_browser->leaves;

    testing::internal::CaptureStdout();
    flow.press(SDLK_F5);
    const bool opened = runUntil(flow, kBrowser, 50);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(opened) << ::testing::PrintToString(flow.stack());
    EXPECT_NE(out.find("SelectDropPoint_Browser: onEnter\n"), std::string::npos) << out;
    EXPECT_FALSE(heliControl());
    EXPECT_EQ(g_browser->shows, shows + 1);
    EXPECT_EQ(g_browser->refreshes, refreshes + 1);
    EXPECT_TRUE(g_browser->visible);
    EXPECT_EQ(g_lessons.back(), kLessonChallengeBrowser);
    flow.run(100);
    EXPECT_GT(g_browser->relayouts, 0) << "updated every tick";
    EXPECT_EQ(flow.stack(), kBrowser) << "open until F5 again";

    testing::internal::CaptureStdout();
    flow.press(SDLK_F5);
    const bool closed = runUntil(flow, kScout, 50);
    out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(closed) << ::testing::PrintToString(flow.stack());
    EXPECT_NE(out.find("SelectDropPoint_Browser: onLeave\n"), std::string::npos) << out;
    EXPECT_EQ(g_browser->leaves, leaves + 1);
    EXPECT_FALSE(g_browser->visible);
    auto* scout = dynamic_cast<SelectDropPoint_Scout*>(flow.states().getState(SelectDropPoint_Scout::kName));
    EXPECT_GT(scout->getHeliControlDelay(), 0) << "control re-armed by the resume";
    flow.run(2100);
    EXPECT_EQ(scout->getHeliControlDelay(), -1);
    EXPECT_TRUE(heliControl());

    // Two F5 before one update (a slow frame): each acts once, in order. The scout opens the
    // browser with the first; the second waits for the next update, where the browser, entered
    // by then, takes it and closes again.
    const size_t twice = flow.mark();
    flow.press(SDLK_F5);
    flow.press(SDLK_F5);
    flow.update();
    flow.update();
    EXPECT_EQ(flow.stack(), kBrowser);
    EXPECT_TRUE(runUntil(flow, kScout, 100));
    EXPECT_EQ(qbtest::countOf(flow.since(twice), "entering state: " + std::string(SelectDropPoint_Browser::kName)), 1)
        << flow.since(twice);
    flow.run(100);
    EXPECT_EQ(flow.stack(), kScout);
    leaveToCamp(flow);
}

// A lesson page over the scout (the rider has not learned lesson 4): "Tutorial" about 1 s into
// the scout turns control off; escape closes it, and control returns 2 s after the resume.
TEST(SelectDropPoint, TheScoutingLessonHoldsControlUntilTwoSecondsAfterIt)
{
    GameFlow& flow = atCamp("SdpLessonRider", 0);
    startGame(flow);
    skipToScout(flow);
    g_lessonOpensPage = true;
    const size_t mark = flow.mark();
    flow.run(1100);
    flow.update();
    EXPECT_NE(flow.since(mark).find("GameStateManager: entering state: Tutorial"), std::string::npos);
    EXPECT_EQ(flow.top(), "Tutorial");
    EXPECT_FALSE(heliControl());
    auto* scout = dynamic_cast<SelectDropPoint_Scout*>(flow.states().getState(SelectDropPoint_Scout::kName));
    EXPECT_EQ(scout->getHeliControlDelay(), -1);
    flow.run(2500);
    EXPECT_FALSE(heliControl()) << "nothing counts while the page is open";

    flow.press(SDLK_ESCAPE);
    ASSERT_TRUE(runUntil(flow, kScout, 50));
    EXPECT_EQ(flow.since(mark).find("pushState(Paused)"), std::string::npos);
    flow.run(1800);
    EXPECT_FALSE(heliControl());
    flow.run(300);
    EXPECT_TRUE(heliControl());
    EXPECT_EQ(g_lessons.size(), 1u);
    leaveToCamp(flow);
}

// A confirmed point (space once the pointer handling chose it, taken once however often it is
// pressed): the point is stored for the run, the marker goes and the camera flies 6 s towards it
// under overlay 2; 500 ms after the overlay is fully shown the state changes to "FreeRide", once.
TEST(SelectDropPoint, ConfirmedPointZoomsAndChangesToTheRun)
{
    GameFlow& flow = atCamp("SdpZoomRider", 0);
    startGame(flow);
    skipToScout(flow);
    flow.run(2100);
    auto* scout = dynamic_cast<SelectDropPoint_Scout*>(flow.states().getState(SelectDropPoint_Scout::kName));
    const Point3D target = heli()->getPosition() + Point3D(60.0f, -50.0f, 40.0f);
    scout->chooseTarget(target, 1.25f);

    testing::internal::CaptureStdout();
    const size_t mark = flow.mark();
    // Space twice before the drop request is handled: one request.
    flow.press(SDLK_SPACE);
    flow.update();
    flow.press(SDLK_SPACE);
    flow.update();
    flow.update();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(qbtest::countOf(flow.since(mark), "changeState(SelectDropPoint_Zoom_Freeride)"), 1) << flow.since(mark);
    EXPECT_EQ(flow.top(), SelectDropPoint_Zoom_Freeride::kName);
    EXPECT_NE(out.find("src cam: 7 dst cam: 21\n"), std::string::npos) << out;
    EXPECT_TRUE(camera().isTransitionRunning());
    EXPECT_EQ(hub().getObject(SelectDropPoint_Scout::kMarker), nullptr);
    EXPECT_FALSE(heliControl());
    expectNear(flow.states().getStateInfo()->dropPosition_, target, 1e-4f);
    EXPECT_EQ(flow.states().getStateInfo()->dropHeading_, 1.25f);
    EXPECT_EQ(flow.states().getStateInfo()->courseHeightDiff_, -1);
    CurrentGameInfo* run = flow.game().getCurrentGameInfo();
    expectNear(run->dropPosition_, target + Point3D(0.0f, 100.0f, 0.0f), 1e-4f);
    EXPECT_EQ(run->dropHeading_, 1.25f);

    // Escape is swallowed during the zoom.
    flow.press(SDLK_ESCAPE);
    flow.update();
    int ms = 0;
    while (!ui().isOverlayShown(UI3DObject::FadeLogo_GetReady) && ms < 10000) {
        flow.update();
        ms += static_cast<int>(hub().getUpdateInterval());
    }
    ASSERT_TRUE(ui().isOverlayShown(UI3DObject::FadeLogo_GetReady));
    flow.run(450);
    EXPECT_EQ(flow.since(mark).find("entering state: FreeRide"), std::string::npos);
    flow.run(150);
    const std::string log = flow.since(mark);
    EXPECT_EQ(qbtest::countOf(log, "entering state: FreeRide\n"), 1) << log;
    EXPECT_EQ(log.find("pushState(Paused)"), std::string::npos) << log;
    flow.run(1000);
    EXPECT_EQ(qbtest::countOf(flow.since(mark), "entering state: FreeRide\n"), 1);
    // The run fades the overlay out; its stand-in leaves it up.
    ui().fadeOutOverlay(UI3DObject::FadeLogo_GetReady);
    leaveToCamp(flow);
    flow.run(3000);
    EXPECT_TRUE(ui().isOverlayHidden(UI3DObject::FadeLogo_GetReady));
}

// "Click to drop" confirms the chosen point as space does: the question goes, the point goes to
// the run with no course (whatever an earlier challenge left), the cinema bars fade in and the
// zoom begins.
TEST(SelectDropPoint, ClickToDropConfirmsTheChosenPointWithoutACourse)
{
    GameFlow& flow = atCamp("SdpClickDropRider", 0);
    startGame(flow);
    skipToScout(flow);
    flow.run(2100);
    for (int i = 0; i < 500 && !ui().areCinemaBarsHidden(); ++i)
        flow.update(); // the bars go with the helicopter control
    ASSERT_TRUE(ui().areCinemaBarsHidden());
    auto* scout = dynamic_cast<SelectDropPoint_Scout*>(flow.states().getState(SelectDropPoint_Scout::kName));
    const Point3D target = heli()->getPosition() + Point3D(-40.0f, -60.0f, 70.0f);
    scout->chooseTarget(target, -0.5f);
    GameStateInfo& shared = *flow.states().getStateInfo();
    shared.setBestPlayerName("Earlier Best");
    shared.setCourseName("EarlierCourse");
    shared.courseHeightDiff_ = 321;
    g_flyTo.visible = true;

    testing::internal::CaptureStdout();
    flow.post(new MsgSDP_FlytoDropPt);
    for (int i = 0; i < 5 && flow.top() != SelectDropPoint_Zoom_Freeride::kName; ++i)
        flow.update();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(g_flyTo.visible);
    ASSERT_EQ(flow.top(), SelectDropPoint_Zoom_Freeride::kName);
    expectNear(shared.dropPosition_, target, 1e-4f);
    EXPECT_EQ(shared.dropHeading_, -0.5f);
    EXPECT_EQ(shared.getBestPlayerName(), "");
    EXPECT_EQ(shared.getCourseName(), "");
    EXPECT_EQ(shared.courseHeightDiff_, -1);
    expectNear(flow.game().getCurrentGameInfo()->dropPosition_, target + Point3D(0.0f, 100.0f, 0.0f), 1e-4f);
    const float bars = ui().cinemaAmount();
    flow.update();
    EXPECT_GT(ui().cinemaAmount(), bars) << "the cinema bars fade in";

    // As after space: the zoom runs to its overlay, whose fading the run would own.
    int ms = 0;
    while (!ui().isOverlayShown(UI3DObject::FadeLogo_GetReady) && ms < 10000) {
        flow.update();
        ms += static_cast<int>(hub().getUpdateInterval());
    }
    flow.run(1000);
    ui().fadeOutOverlay(UI3DObject::FadeLogo_GetReady);
    leaveToCamp(flow);
    flow.run(3000);
    EXPECT_TRUE(ui().isOverlayHidden(UI3DObject::FadeLogo_GetReady));
}

// Back from a run ("SelectDropPoint" entered again from itself, as from the run's extraction):
// no lift-off, the scout at once, and the same helicopter moved to the stored drop point.
TEST(SelectDropPoint, ReentryPlacesTheHelicopterAtTheStoredPoint)
{
    GameFlow& flow = atCamp("SdpAgainRider", 0);
    startGame(flow);
    skipToScout(flow);
    HelicopterEntity* h = heli();
    ASSERT_NE(h, nullptr);
    CurrentGameInfo* run = flow.game().getCurrentGameInfo();
    const Point3D stored = h->getPosition() + Point3D(-120.0f, 30.0f, 80.0f);
    run->dropPosition_ = stored;
    run->dropHeading_ = 0.5f;

    testing::internal::CaptureStdout();
    flow.states().popState();
    flow.states().changeState(SelectDropPoint::kName);
    flow.update();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(flow.stack(), kScout);
    EXPECT_NE(out.find("SelectDropPoint::onEnter \n"), std::string::npos) << out;
    EXPECT_EQ(out.find("SelectDropPoint_LiftOff"), std::string::npos) << out;
    EXPECT_EQ(heli(), h) << "the helicopter is not made again";
    expectNear(h->getPosition(), stored, 0.5f);
    flow.update();
    EXPECT_EQ(flow.stack(), kScout) << "no second scout";
    leaveToCamp(flow);
}

// Pictures of the flow as the window shows it: the helicopter rising from the pad
// (droppoint_liftoff.png), the mountain from the scouting helicopter (droppoint_scout.png) and
// the same with the challenge browser state over it (droppoint_browser.png). Each frame is
// another view than the one before; the lift-off and the scout differ clearly.
TEST(SelectDropPoint, PicturesOfTheFlow)
{
    GameFlow& flow = atCamp("SdpPictureRider", 0);
    startGame(flow);
    flow.run(2500);
    const std::vector<unsigned char> liftOff = frame("droppoint_liftoff.png");
    skipToScout(flow);
    flow.run(4000);
    const std::vector<unsigned char> scout = frame("droppoint_scout.png");
    flow.press(SDLK_F5);
    ASSERT_TRUE(runUntil(flow, kBrowser, 50));
    flow.run(200);
    const std::vector<unsigned char> browser = frame("droppoint_browser.png");
    const double moved = changedShare(liftOff, scout);
    std::printf("lift-off -> scout: %.2f of the pixels changed; scout -> browser: %.2f\n", moved,
                changedShare(scout, browser));
    EXPECT_GT(moved, 0.2) << "the scouting view is another view";
    flow.press(SDLK_F5);
    ASSERT_TRUE(runUntil(flow, kScout, 50));
    leaveToCamp(flow);
}

namespace {

// Puts the interface's pointer where no window is (scanning the lower half of the view); false
// when every place tried lies over a window.
bool pointerOffWindows()
{
    Frost::WindowManager& windows = *Frost::WindowManager::instance();
    for (int y = GameFlow::kHeight / 2; y < GameFlow::kHeight && windows.windowUnderMouse(); y += 10)
        for (int x = 10; x < GameFlow::kWidth && windows.windowUnderMouse(); x += 20)
            windows.onMouseMove(x, y);
    return windows.windowUnderMouse() == nullptr;
}

} // namespace

// "RESTRICTED AREA KEEP OUT" over the scouting view, with the real marker's picks: from the camp's
// first view, and from a helicopter hovering beyond the square's east edge, each pointer position
// on a grid shows the warning exactly when its pick finds the terrain with x or z beyond 3400;
// a pick into the sky shows nothing.
TEST(SelectDropPoint, TheWarningOnlyBeyondTheSquare)
{
    GameFlow& flow = atCamp("SdpSquareRider", 0);
    startGame(flow);
    skipToScout(flow);
    flow.run(2500);
    auto* scout = dynamic_cast<SelectDropPoint_Scout*>(flow.states().getState(SelectDropPoint_Scout::kName));
    auto* marker = dynamic_cast<SelectpointEntity*>(EntityFactory::instance()->findEntity("selectpointname"));
    ASSERT_NE(marker, nullptr);
    // The scout takes no click while the interface's pointer is over a window (the fly-to question
    // a choice opens among them): the pointer is put where no window is before each click.
    ASSERT_TRUE(pointerOffWindows());
    qbtest::OneLiner line;
    DropPointScreens screens = dropPointScreens();
    screens.oneLiner = &line;
    setDropPointScreens(screens);

    struct Count {
        int inside = 0, outside = 0, sky = 0;
    };
    const auto sweepView = [&](const char* where) {
        // The gl programs share one display: while the game ran, another program's pointer may
        // have crossed this window and left the interface's pointer over one of its windows.
        EXPECT_TRUE(pointerOffWindows()) << where;
        Count n;
        for (float y = 0.05f; y < 1.0f; y += 0.05f)
            for (float x = 0.025f; x < 1.0f; x += 0.05f) {
                Point3D p;
                float slope = 0.0f, heading = 0.0f;
                const bool hit = marker->getDropPointInfo(x, y, p, slope, heading);
                const bool beyond =
                    std::fabs(p.x) > SelectpointEntity::kPlayArea || std::fabs(p.z) > SelectpointEntity::kPlayArea;
                line = qbtest::OneLiner();
                scout->onPointer(x, y);
                const bool warned = line.visible && line.text == "RESTRICTED AREA KEEP OUT";
                EXPECT_EQ(warned, hit && beyond) << where << ": pointer " << x << " " << y << " picks " << hit << " "
                                                 << p.x << " " << p.y << " " << p.z;
                (hit ? (beyond ? n.outside : n.inside) : n.sky)++;
            }
        std::printf("%s: %d picks inside the square, %d beyond it, %d into the sky\n", where, n.inside, n.outside,
                    n.sky);
        return n;
    };
    const Count first = sweepView("the camp's first view");
    EXPECT_GT(first.inside, 100);

    // Over the snow beyond the east edge: the picks there show the warning. The scouting camera
    // trails the helicopter by a spring and needs some seconds to come the length of the
    // mountain from the camp; before it arrives it looks from wherever it has got to.
    HelicopterEntity* h = heli();
    float ground = 0.0f;
    hub().getTerrain()->getHeight(3700.0f, 0.0f, ground);
    h->moveTo(Point3D(3700.0f, ground + 80.0f, 0.0f));
    h->setState("SDP"); // it hovers where it is now
    flow.run(20000);
    const Count edge = sweepView("beyond the east edge");
    EXPECT_GT(edge.outside, 20);
    leaveToCamp(flow);
}

// A world whose base did not load: the helicopter starts at the origin with one line; a
// helicopter gone from the world during the lift-off is reported and the tick skipped.
TEST(SelectDropPoint, MissingBaseAndMissingHelicopter)
{
    GameFlow& flow = GameFlow::get();
    ASSERT_TRUE(GameFlow::writeRider("SdpBareRider", 0, {}));
    flow.enterGame({}, "SdpBareRider");
    g_rider = "SdpBareRider";
    GameFlow::removeRider(g_rider);
    installRecorders();
    ASSERT_EQ(hub().getObject("baseworld_HeliBase_1"), nullptr);
    const std::string out = startGame(flow);
    EXPECT_EQ(qbtest::countOf(out, "SelectDropPoint: no base 0 (baseworld_HeliBase_1)"), 1) << out;
    EXPECT_EQ(flow.stack(), kLiftOff);
    ASSERT_NE(heli(), nullptr);
    expectNear(heli()->getPosition(), Point3D(0.0f, 3.0f, 0.0f));

    flow.game().getWorldManager()->removeHeli0();
    testing::internal::CaptureStdout();
    flow.update();
    const std::string later = testing::internal::GetCapturedStdout();
    EXPECT_NE(later.find(" no heli object in SelectDropPoint_LiftOff ?! \n"), std::string::npos) << later;
    EXPECT_EQ(flow.stack(), kLiftOff);
    leaveToCamp(flow);
}

namespace {

// The marker's answers as a test scripts them, and what the scout asked of it.
struct ScriptedProbe : DropPointProbe {
    DropPointPick pick(float, float) override { return answer; }
    void showMarker(const Point3D& at, float r, float g, float b) override
    {
        markerShown = true;
        markerAt = at;
        red = r;
        green = g;
        blue = b;
    }
    void hideMarker() override { markerShown = false; }
    void showTargetLabel(const Point3D&) override { labelShown = true; }
    void hideTargetLabel() override { labelShown = false; }
    void postChallenge(float, float) override { ++challenges; }
    DropPointPick answer;
    bool markerShown = false, labelShown = false;
    Point3D markerAt;
    float red = -1.0f, green = -1.0f, blue = -1.0f;
    int challenges = 0;
};

DropPointPick goodPick(float y, int zone, float slope)
{
    DropPointPick p;
    p.hit = p.inside = p.belowCeiling = true;
    p.point = Point3D(-3000.7f, y, 3200.2f);
    p.slope = slope;
    p.heading = 0.5f;
    p.zone = zone;
    p.slopeDroppable = slope < 25.0f;
    p.difficulty = 0.25f;
    p.label = "Modest Terrain";
    return p;
}

} // namespace

// The pointer rule and the click rule over scripted answers, in the running scout.
TEST(SelectDropPoint, PointerAndClickRules)
{
    GameFlow& flow = atCamp("SdpPointerRider", 0);
    startGame(flow);
    skipToScout(flow);
    // The pointer is judged once the helicopter's control is given and the cinema bars have gone.
    flow.run(5500);
    ASSERT_EQ(camera().getCamID(), CAM_SELECT_DROPPOINT);
    ASSERT_FALSE(ui().areCinemaBarsShown());
    auto* scout = dynamic_cast<SelectDropPoint_Scout*>(flow.states().getState(SelectDropPoint_Scout::kName));
    // The pointer rests over the snow, away from every window.
    Frost::WindowManager& windows = *Frost::WindowManager::instance();
    int restX = 0, restY = 0;
    for (int y = GameFlow::kHeight / 2; y < GameFlow::kHeight && windows.windowUnderMouse(); y += 10)
        for (int x = 10; x < GameFlow::kWidth && windows.windowUnderMouse(); x += 20) {
            windows.onMouseMove(x, y);
            restX = x, restY = y;
        }
    ASSERT_EQ(windows.windowUnderMouse(), nullptr);
    ScriptedProbe probe;
    scout->setProbe(&probe);
    qbtest::OneLiner line;
    DropPointScreens screens = dropPointScreens();
    screens.oneLiner = &line;
    setDropPointScreens(screens);

    struct PointerCase {
        const char* name;
        DropPointPick pick;
        const char* title;   // the panel's title afterwards ("" untouched)
        const char* second;  // its second line ("" untouched)
        bool panel;          // whether the panel, shown before, still shows
        const char* message; // the one-line message ("" hidden)
        float position;
        bool marker;
    };
    DropPointPick outside = goodPick(300.0f, 1, 10.0f);
    outside.inside = false;
    // The sky or the haze: no point, nothing to keep out of.
    DropPointPick sky;
    sky.zone = 2;
    DropPointPick onHeli = goodPick(300.0f, 1, 10.0f);
    onHeli.onHeli = true;
    DropPointPick buoy = goodPick(300.0f, 1, 10.0f);
    buoy.challenge = true;
    buoy.challengeText = "Click to challenge 'Nobody' who did 120 heightmeter ?";
    const PointerCase cases[] = {
        {"near and flat", goodPick(312.9f, 1, 24.0f), "Drop zone ready...", "Modest Terrain", true, "", 0.0f, true},
        {"near and steep", goodPick(312.9f, 1, 25.0f), "", "", true, "", 0.0f, false},
        {"far and steep", goodPick(312.9f, 2, 30.0f), "No Drop possible", "Too steep...", true, "", 0.0f, false},
        {"far and flat", goodPick(312.9f, 2, 5.0f), "", "", false, "", 0.0f, false},
        {"outside", outside, "", "", true, "RESTRICTED AREA KEEP OUT", 0.3f, false},
        {"the sky", sky, "", "", false, "", 0.0f, false},
        {"over the helicopter", onHeli, "", "", false, "Hint: press RMB for closeup camera", 0.85f, false},
        {"on a buoy", buoy, "", "", false, buoy.challengeText.c_str(), 0.9f, false},
    };
    for (const PointerCase& c : cases) {
        g_panel = Panel();
        g_panel.visible = true; // as an earlier point left it
        line = qbtest::OneLiner();
        probe.answer = c.pick;
        scout->onPointer(0.5f, 0.5f);
        EXPECT_EQ(g_panel.title, c.title) << c.name;
        EXPECT_EQ(g_panel.second, c.second) << c.name;
        EXPECT_EQ(g_panel.visible, c.panel) << c.name;
        EXPECT_EQ(line.visible ? line.text : "", c.message) << c.name;
        if (line.visible) {
            EXPECT_FLOAT_EQ(line.position, c.position) << c.name;
        }
        EXPECT_EQ(probe.markerShown, c.marker) << c.name;
    }
    probe.answer = goodPick(312.9f, 1, 24.0f);
    scout->onPointer(0.5f, 0.5f);
    EXPECT_EQ(g_panel.third, "312 meter / 24 degrees");
    // Coloured (d, 1 - d, 0): green for easy terrain, red for difficult.
    EXPECT_FLOAT_EQ(probe.red, 0.25f);
    EXPECT_FLOAT_EQ(probe.green, 0.75f);
    EXPECT_FLOAT_EQ(probe.blue, 0.0f);

    // Nothing is judged over a window, in another view or under the cinema bars: the marker
    // shown for the last point stays and the panel is left alone.
    Frost::FrameWindow cover(Frost::Rectangle::fromSize(0.0f, 0.0f, 120.0f, 80.0f), nullptr, "");
    struct Blocked {
        const char* name;
        std::function<void()> enter, leave;
    };
    const Blocked blocked[] = {
        {"over a window",
         [&] {
             windows.addWindow(&cover);
             cover.show();
             windows.onMouseMove(60, 40);
         },
         [&] {
             windows.removeWindow(&cover);
             windows.onMouseMove(restX, restY);
         }},
        {"in the close-up view", [] { camera().setCamID(CAM_DROPPOINT_CLOSEUP); },
         [] { camera().setCamID(CAM_SELECT_DROPPOINT); }},
        {"under the cinema bars", [] { ui().setCinemaBarsShown(); },
         [&] {
             ui().hideCinemaBars();
             for (int i = 0; i < 500 && !ui().areCinemaBarsHidden(); ++i)
                 flow.update();
         }},
    };
    for (const Blocked& b : blocked) {
        b.enter();
        g_panel = Panel();
        line = qbtest::OneLiner();
        probe.markerShown = true;
        probe.answer = outside;
        scout->onPointer(0.5f, 0.5f);
        EXPECT_TRUE(probe.markerShown) << b.name;
        EXPECT_FALSE(line.visible) << b.name;
        EXPECT_EQ(g_panel.hides + g_panel.shows, 0) << b.name;
        b.leave();
    }
    ASSERT_EQ(windows.windowUnderMouse(), nullptr);
    ASSERT_EQ(camera().getCamID(), CAM_SELECT_DROPPOINT);
    ASSERT_TRUE(ui().areCinemaBarsHidden());

    // A far point only sends the helicopter; a pick at the origin changes nothing.
    probe.answer = goodPick(312.9f, 2, 5.0f);
    scout->onLeftClick(0.5f, 0.5f);
    EXPECT_FALSE(scout->isTargetChosen());
    probe.answer = goodPick(0.0f, 1, 5.0f);
    probe.answer.point = Point3D(0.0f, 0.05f, 0.0f);
    scout->onLeftClick(0.5f, 0.5f);
    EXPECT_FALSE(scout->isTargetChosen());
    // Above the base's ceiling: not chosen.
    probe.answer = goodPick(1000.0f, 1, 5.0f);
    probe.answer.belowCeiling = false;
    scout->onLeftClick(0.5f, 0.5f);
    EXPECT_FALSE(scout->isTargetChosen());
    // A near good point is chosen, with the question and the label; the view texts, the
    // jukebox line among them, make way for the question.
    probe.answer = goodPick(312.9f, 1, 5.0f);
    g_jukebox.show();
    scout->onLeftClick(0.5f, 0.5f);
    EXPECT_TRUE(scout->isTargetChosen());
    EXPECT_FALSE(g_jukebox.visible);
    EXPECT_EQ(g_flyTo.gps, "GPS -3000/312/3200 ");
    EXPECT_EQ(g_flyTo.terrainType, "Modest Terrain");
    EXPECT_TRUE(g_flyTo.visible);
    EXPECT_TRUE(probe.labelShown);
    // While chosen the pointer changes nothing, not even outside the world; a buoy click still
    // asks for the challenge.
    g_panel = Panel();
    scout->onPointer(0.5f, 0.5f);
    EXPECT_EQ(g_panel.title, "");
    line = qbtest::OneLiner();
    probe.answer = outside;
    scout->onPointer(0.5f, 0.5f);
    EXPECT_FALSE(line.visible);
    probe.answer = buoy;
    scout->onLeftClick(0.5f, 0.5f);
    EXPECT_EQ(probe.challenges, 1);
    EXPECT_TRUE(scout->isTargetChosen());
    // A second good point re-targets and clears the choice.
    probe.answer = goodPick(320.0f, 1, 5.0f);
    scout->onLeftClick(0.5f, 0.5f);
    EXPECT_FALSE(scout->isTargetChosen());
    EXPECT_FALSE(probe.labelShown);

    // The right button in the scouting view drops the choice with its label and question; while
    // the helicopter flies there is no close-up.
    probe.answer = goodPick(312.9f, 1, 5.0f);
    scout->onLeftClick(0.5f, 0.5f);
    ASSERT_TRUE(scout->isTargetChosen());
    for (int ms = 0; ms < 8000 && heli()->getVelocity().mag() <= 0.01f;
         ms += static_cast<int>(hub().getUpdateInterval()))
        flow.update(); // it turns towards the point first, then flies
    ASSERT_GT(heli()->getVelocity().mag(), 0.01f);
    ASSERT_TRUE(scout->isTargetChosen());
    ASSERT_TRUE(probe.labelShown);
    ASSERT_TRUE(g_flyTo.visible);
    scout->onRightClick();
    EXPECT_FALSE(scout->isTargetChosen());
    EXPECT_FALSE(probe.labelShown);
    EXPECT_FALSE(g_flyTo.visible);
    EXPECT_EQ(camera().getCamID(), CAM_SELECT_DROPPOINT);
    EXPECT_FALSE(camera().isTransitionRunning());

    // A challenge for a course the library does not hold: the warning, and the scout goes on.
    const size_t mark = flow.mark();
    scout->dropChallenge("NoSuchCourse", Point3D(1.0f, 2.0f, 3.0f), 0.0f);
    flow.update();
    EXPECT_NE(flow.since(mark).find(" WARNING: No Course Found In Select Drop Point. Course Name: NoSuchCourse"),
              std::string::npos)
        << flow.since(mark);
    EXPECT_EQ(flow.top(), SelectDropPoint_Scout::kName);

    scout->setProbe(nullptr);
    leaveToCamp(flow);
}

namespace {

// The clock as the camp's line and the scout's panel write it ("10:40 AM ..."): hours of the day.
float clockHours(const std::string& text)
{
    int hours = -1, minutes = -1;
    if (std::sscanf(text.c_str(), "%d:%d", &hours, &minutes) != 2)
        return -1.0f;
    return static_cast<float>(hours) + static_cast<float>(minutes) / 60.0f;
}

// Real milliseconds, which the time of day follows (one game hour per hour).
float hoursSince(Uint32 ticks)
{
    return static_cast<float>(SDL_GetTicks() - ticks) / 3600000.0f;
}

} // namespace

// One time of day from the camp through the lift-off to the scout: each clock reads the camp's time
// plus the time that passed since, never an hour drawn afresh (the scout once read 10:28 a minute
// after the camp's 10:40).
TEST(SelectDropPoint, OneTimeOfDayFromTheCampThroughTheLiftOffToTheScout)
{
    GameFlow& flow = atCamp("SdpClockRider", 0);
    const Enviro& sky = hub().getEnviro();
    const float camp = clockHours(flow.menuScreen().infoText);
    ASSERT_GE(camp, 0.0f) << flow.menuScreen().infoText;
    const Uint32 campTicks = SDL_GetTicks();
    // Each line shows whole minutes (a minute either way), and the camp's line was written as the
    // camp began, a little before this case read it (a minute more at most).
    constexpr float kMinute = 1.0f / 60.0f;
    const auto expectCampTimePlusPassed = [&](float hours, const char* where) {
        EXPECT_GE(hours, camp - kMinute) << where;
        EXPECT_LE(hours, camp + hoursSince(campTicks) + 2.0f * kMinute) << where;
    };
    startGame(flow);
    flow.run(1000);
    ASSERT_EQ(flow.stack(), kLiftOff);
    expectCampTimePlusPassed(sky.getTimeOfDay(), "the lift-off");
    skipToScout(flow);
    // The helicopter's control comes after 2 s and the panel once the cinema bars have gone.
    flow.run(5500);
    ASSERT_GT(g_panel.infoShows, 0) << "the scout's information panel never showed";
    expectCampTimePlusPassed(clockHours(g_panel.line1), g_panel.line1.c_str());
    expectCampTimePlusPassed(sky.getTimeOfDay(), "the scout");
    leaveToCamp(flow);
}

namespace {

// A point of the default world's field and how a rider set down there meets the ground.
struct GroundSample {
    Point3D at;
    std::uint8_t kind = 0;
    float share = 0.0f;
    float slope = 0.0f; // degrees, from the averaged normal the scout reads
};

// The first vertex (in a coarse sweep over the playable square below the first camp's ceiling)
// whose ground fits.
bool findGround(const Terrain& terrain, const std::function<bool(const GroundSample&)>& fits, GroundSample& found)
{
    constexpr float kStep = 20.0f, kReach = 3300.0f, kBelowCeiling = 990.0f;
    for (float z = -kReach; z <= kReach; z += kStep)
        for (float x = -kReach; x <= kReach; x += kStep) {
            GroundSample g;
            if (!terrain.getHeight(x, z, g.at.y) || g.at.y > kBelowCeiling)
                continue;
            g.at.x = x, g.at.z = z;
            if (!terrain.getSurfaceType(x, z, g.kind, g.share))
                continue;
            const Point3D n = getAveragedTerrainNormal(&terrain, g.at, 1.0f);
            g.slope = std::acos(std::min(1.0f, n.y)) * 180.0f / static_cast<float>(M_PI);
            if (fits(g)) {
                found = g;
                return true;
            }
        }
    return false;
}

// The scout's view straight down onto p from 300 m (a droppable distance), as the last frame's
// camera.
void viewDownOnto(const Point3D& p, EntityCameraView& v)
{
    constexpr float kAbove = 300.0f;
    v.viewport[2] = GameFlow::kWidth;
    v.viewport[3] = GameFlow::kHeight;
    // The scout camera's 60-degree field of view.
    v.projection.perspective(static_cast<float>(M_PI) / 3.0f, float(GameFlow::kWidth) / GameFlow::kHeight, 1.0f,
                             10000.0f);
    // Turned to look down: the camera's x along x, its up (y) along -z and its back (z) along +y,
    // so that it looks along -y; the columns of the placement, as OpenGL stores them.
    v.camera = Matrix4();
    const float axes[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            v.camera.m[c * 4 + r] = axes[c][r];
    v.camera.m[3] = v.camera.m[7] = v.camera.m[11] = 0.0f;
    v.camera.m[15] = 1.0f;
    v.eye = p + Point3D(0.0f, kAbove, 0.0f);
    v.camera.m[12] = v.eye.x, v.camera.m[13] = v.eye.y, v.camera.m[14] = v.eye.z;
    v.back = Point3D(0.0f, 1.0f, 0.0f);
    v.up = Point3D(0.0f, 0.0f, -1.0f);
}

} // namespace

// Over points of the default world the scout offers a drop zone ("Drop zone ready...", a marker, a
// click that chooses) only where a rider dropped there lands and rides off without a bail for rock
// under the board (more than half rock around the nearest vertex): rock under the point, where the
// board comes down around it or on the first metres it slides down the fall line says "No Drop
// possible". Snow with no rock anywhere near is offered. The panel's figure is the slope in whole
// degrees.
TEST(SelectDropPoint, DropZonesOnlyWhereTheRiderLandsWithoutABail)
{
    GameFlow& flow = atCamp("SdpGroundRider", 0);
    startGame(flow);
    skipToScout(flow);
    // The pointer is judged once the helicopter's control is given and the cinema bars have gone.
    flow.run(5500);
    ASSERT_EQ(camera().getCamID(), CAM_SELECT_DROPPOINT);
    auto* scout = dynamic_cast<SelectDropPoint_Scout*>(flow.states().getState(SelectDropPoint_Scout::kName));
    ASSERT_NE(scout, nullptr);
    // The scout takes no click while the interface's pointer is over a window (the fly-to question
    // a choice opens among them): the pointer is put where no window is before each click.
    ASSERT_TRUE(pointerOffWindows());
    const Terrain* terrain = hub().getTerrain();
    ASSERT_NE(terrain, nullptr);

    // Rock the rider bails on within r of p (a coarse sweep over the vertices).
    const auto rockWithin = [terrain](const Point3D& p, float r) {
        for (float dz = -r; dz <= r; dz += 2.0f)
            for (float dx = -r; dx <= r; dx += 2.0f) {
                std::uint8_t kind = 0;
                float share = 0.0f;
                if (dx * dx + dz * dz <= r * r && terrain->getSurfaceType(p.x + dx, p.z + dz, kind, share) &&
                    kind == SelectpointEntity::kSurfaceRock && share > 0.5f)
                    return true;
            }
        return false;
    };
    // Farther than the landing's spread, the slide down the fall line and the track's width
    // together reach on the steepest droppable slope.
    const float kClearOfRock = 12.0f + SelectpointEntity::slideReach(Point3D(0.0f, 0.58f, 0.81f));
    constexpr float kOfferedClearWay = 25.0f;
    const auto clear = [&](const GroundSample& g) { return !rockWithin(g.at, kClearOfRock); };
    const auto rock = [](const GroundSample& g) { return g.kind == SelectpointEntity::kSurfaceRock; };
    // Steeper than this the slope rule alone refuses the drop (54.7 degrees), with a margin.
    constexpr float kSteepest = 53.5f;
    struct Case {
        const char* name;
        std::function<bool(const GroundSample&)> fits;
    } const cases[] = {
        {"snow",
         [&](const GroundSample& g) {
             return g.kind == 0 && g.share > 0.9f && g.slope > 15 && g.slope < 25 && clear(g);
         }},
        {"flat snow", [&](const GroundSample& g) { return g.kind == 0 && g.share > 0.9f && g.slope < 5 && clear(g); }},
        {"steep snow",
         [&](const GroundSample& g) { return g.kind == 0 && g.slope > 35 && g.slope < kSteepest && clear(g); }},
        {"snow beside rock",
         [&](const GroundSample& g) {
             return g.kind == 0 && g.share > 0.9f && g.slope > 15 && g.slope < 25 && !clear(g);
         }},
        {"rock", [rock](const GroundSample& g) { return rock(g) && g.share > 0.8f && g.slope < kSteepest; }},
        {"mixed, mostly rock",
         [rock](const GroundSample& g) { return rock(g) && g.share > 0.52f && g.share < 0.7f && g.slope < kSteepest; }},
        {"mixed, mostly snow",
         [rock](const GroundSample& g) { return rock(g) && g.share <= 0.5f && g.slope < kSteepest; }},
        {"mixed, snow vertex",
         [](const GroundSample& g) { return g.kind == 0 && g.share < 0.7f && g.slope < kSteepest; }},
    };
    std::vector<std::pair<std::string, GroundSample>> places;
    for (const Case& c : cases) {
        GroundSample g;
        if (findGround(*terrain, c.fits, g))
            places.emplace_back(c.name, g);
        else
            ADD_FAILURE() << "no " << c.name << " on the default world";
    }
    // Drops a player was offered as good snow, one of which bailed for rock 11 m below the landing:
    // each is refused, or its way down stays clear of rock for the first 25 m.
    for (const Point3D& at : {Point3D(-2162.9f, 647.0f, -1138.3f), Point3D(-2131.7f, 597.9f, -1236.4f)}) {
        GroundSample g;
        g.at = at;
        ASSERT_TRUE(terrain->getHeight(at.x, at.z, g.at.y));
        ASSERT_TRUE(terrain->getSurfaceType(at.x, at.z, g.kind, g.share));
        const Point3D n = getAveragedTerrainNormal(terrain, g.at, 1.0f);
        g.slope = std::acos(std::min(1.0f, n.y)) * 180.0f / static_cast<float>(M_PI);
        places.emplace_back("the drop offered beside rock", g);
    }
    WorldEntityServices saved = worldEntityServices();
    for (const auto& [name, g] : places) {
        EntityCameraView view;
        viewDownOnto(g.at, view);
        worldEntityServices().cameraView = [view](EntityCameraView& v) {
            v = view;
            return true;
        };
        // How a rider set down there meets the ground: the rider's own rule, the kind and share of
        // the terrain under the board.
        std::uint8_t kind = 0;
        float share = 0.0f;
        ASSERT_TRUE(terrain->getSurfaceType(g.at.x, g.at.z, kind, share));
        const bool bailsOnThePoint = kind == 1 && share > 0.5f;
        const bool rockNear = rockWithin(g.at, kClearOfRock);
        g_panel = Panel();
        scout->onPointer(0.5f, 0.5f);
        const std::string where = name + " at " + std::to_string(g.at.x) + " " + std::to_string(g.at.z) + ": kind " +
                                  std::to_string(kind) + " share " + std::to_string(share) + " slope " +
                                  std::to_string(g.slope) + (rockNear ? ", rock near" : ", no rock near");
        const bool offered = g_panel.title == "Drop zone ready...";
        if (bailsOnThePoint) {
            EXPECT_FALSE(offered) << where;
        }
        if (name == "the drop offered beside rock" && offered) {
            EXPECT_TRUE(qbtest::e2e::snowAlongTheFallLine(g.at.x, g.at.z, kOfferedClearWay)) << where;
        }
        if (!rockNear) {
            EXPECT_TRUE(offered) << where;
        }
        if (!offered) {
            EXPECT_EQ(g_panel.title, "No Drop possible") << where;
        } else {
            // Whole degrees of the slope the panel reads: truncated, so at most a degree under.
            EXPECT_NE(g_panel.third.find(" meter / "), std::string::npos) << where;
            const float shown = static_cast<float>(std::atof(g_panel.third.c_str() + g_panel.third.find(" / ") + 3));
            EXPECT_NEAR(shown, g.slope, 1.0f) << where << ", the panel: " << g_panel.third;
        }
        // A click there chooses only a drop zone (all these lie under the first camp's ceiling).
        ASSERT_TRUE(pointerOffWindows()) << where;
        scout->onLeftClick(0.5f, 0.5f);
        EXPECT_EQ(scout->isTargetChosen(), offered) << where;
        if (scout->isTargetChosen()) {
            ASSERT_TRUE(pointerOffWindows()) << where;
            scout->onLeftClick(0.5f, 0.5f); // a click on good snow while chosen drops the choice
        }
        ASSERT_FALSE(scout->isTargetChosen());
    }
    worldEntityServices() = saved;
    leaveToCamp(flow);
}
