// The scout's input in the game of this process (the real hub, the default world, the helicopter,
// the drop-zone marker and the real challenge browser): the right button stops the helicopter and,
// once it hovers, switches to the close-up, where a drag turns the helicopter and tilts the view;
// the right button again goes back to the scouting view with the tilt carried over. The browser's
// "Fly To" on a local course pops the browser and the resumed scout starts that challenge.
//
// A program of its own: the camps' base names must be those of the first world of the process.
#include "camera/Camera.h"
#include "camera/DropPointCameras.h"
#include "core/GameEngine.h"
#include "data/Course.h"
#include "data/CourseIO.h"
#include "data/GameInfo.h"
#include "game/DropPointScreens.h"
#include "game/Game.h"
#include "game/SelectDropPoint.h"
#include "heli/HelicopterEntity.h"
#include "input/HeliControlHandler.h"
#include "input/InputEngine.h"
#include "services/GlobalMessageDatabase.h"
#include "services/SetupData.h"
#include "states/GameStateManager.h"
#include "terrain/Terrain.h"
#include "ui/hud/CompositeLayouts.h"
#include "ui/hud/HudButton.h"
#include "ui/hud/UI3DObject.h"
#include "ui/screens/ChallengeBrowser.h"

#include "frostgui/core/ListControl.h"
#include "frostgui/core/WindowManager.h"

#include "support/GameFlow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using qbtest::GameFlow;

namespace {

const std::vector<std::string> kScout = {"Game", SelectDropPoint::kName, SelectDropPoint_Scout::kName};
const std::vector<std::string> kBrowser = {"Game", SelectDropPoint::kName, SelectDropPoint_Scout::kName,
                                           SelectDropPoint_Browser::kName};

// The real browser behind the browser state, kept where the test can select a row and press its
// buttons.
ChallengeBrowser* g_browser = nullptr;

class HeldBrowser : public ChallengeBrowserScreen {
  public:
    HeldBrowser() : browser_(new ChallengeBrowser)
    {
        browser_->build();
        g_browser = browser_.get();
    }
    void refresh() override { browser_->refresh(); }
    void show() override { browser_->show(); }
    void hideAll() override { browser_->hideAll(); }
    void relayout() override { browser_->relayout(); }
    void leave() override { browser_->leave(); }
    void shutDown() override
    {
        browser_->shutDown();
        g_browser = nullptr;
    }

  private:
    RefPtr<ChallengeBrowser> browser_;
};

const bool kBrowserInstalled = [] {
    setChallengeBrowserMaker([] { return std::unique_ptr<ChallengeBrowserScreen>(new HeldBrowser); });
    return true;
}();

GameEngine& hub()
{
    return *GameEngine::instance();
}

Camera& camera()
{
    return *hub().getCamera();
}

HelicopterEntity& heli()
{
    return *SelectDropPoint::findHeli();
}

float headingOf(HelicopterEntity& h)
{
    const Matrix4 r = h.getRotation();
    return std::atan2(r.m[8], r.m[10]);
}

// The camp of the default world, the intro over, then "Start Game" and the lift-off skipped:
// the scout on top with helicopter control.
GameFlow& atScout(const char* rider)
{
    GameFlow& flow = GameFlow::atCampAs(rider, 0, {4, 5, 6, 7, 8});
    flow.states().changeState(SelectDropPoint::kName);
    flow.update();
    flow.run(100);
    flow.press(SDLK_SPACE);
    for (int i = 0; i < 100 && flow.stack() != kScout; ++i)
        flow.update();
    EXPECT_EQ(flow.stack(), kScout);
    flow.run(2100);
    return flow;
}

void leaveToCamp(GameFlow& flow, const char* rider)
{
    theSetupData().meshConfigName.clear();
    flow.returnToCamp();
    GameFlow::removeRider(rider);
}

// Updates until done() holds, at most ms of game time; whether it holds.
template <class Done> bool runUntil(GameFlow& flow, Done done, int ms)
{
    for (int passed = 0; passed <= ms && !done(); passed += static_cast<int>(hub().getUpdateInterval()))
        flow.update();
    return done();
}

// A left click on the window's middle as the window system delivers it (taken by the next update).
void clickOn(const Frost::Window& window)
{
    const Frost::Rectangle r = window.rectangle();
    const Uint16 x = static_cast<Uint16>(r.x + r.width / 2), y = static_cast<Uint16>(r.y + r.height / 2);
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
    for (const Uint8 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        event = SDL_Event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
}

} // namespace

// The right button in the scouting view stops the flight to a chosen point and clears the choice;
// with the helicopter hovering it switches to the close-up over 2000 ms with the cinema bars and
// the pointer grabbed. There a drag turns the helicopter by dx / (w / 2) (limited to 0.1, times
// the interval / 64) and tilts the view by dy / 100, a tilt leaving -5..5 refused; a drag during
// the switch does not tilt. The right button again: the scouting view with the tilt carried over.
TEST(ScoutInput, TheRightButtonClosesUpAndADragTurnsTheHelicopter)
{
    const char* const rider = "ScoutCloseupRider";
    GameFlow& flow = atScout(rider);
    auto* scout = dynamic_cast<SelectDropPoint_Scout*>(flow.states().getState(SelectDropPoint_Scout::kName));
    UI3DObject& ui = *hub().getUI();
    ASSERT_EQ(camera().getCamID(), CAM_SELECT_DROPPOINT);
    Point3D target = heli().getPosition() + Point3D(150.0f, 0.0f, 120.0f);
    hub().getTerrain()->getHeight(target.x, target.z, target.y);
    // Chosen as a click on a near good point chooses it: the helicopter is sent there.
    scout->chooseTarget(target, 1.0f);
    heli().setDropTarget(target.x, target.y, target.z);
    // It turns towards the point first, then flies.
    ASSERT_TRUE(runUntil(
        flow, [] { return heli().getVelocity().mag() > 0.01f; }, 8000))
        << "the helicopter flies to the point";

    flow.post(new MsgHeliControl_RightClick);
    flow.update();
    EXPECT_FALSE(scout->isTargetChosen());
    ASSERT_TRUE(runUntil(
        flow, [] { return heli().getVelocity().mag() < 0.01f; }, 15000))
        << "it stops";
    const Point3D stopped = heli().getPosition();
    flow.run(500);
    EXPECT_LT((heli().getPosition() - stopped).mag(), 0.5f);

    if (camera().getCamID() != CAM_SELECT_DROPPOINT || camera().isTransitionRunning())
        runUntil(
            flow, [] { return !camera().isTransitionRunning(); }, 3000);
    flow.post(new MsgHeliControl_RightClick);
    flow.update();
    ASSERT_TRUE(camera().isTransitionRunning()) << "the switch to the close-up";
    EXPECT_TRUE(hub().getInputEngine()->isInputGrabbed());
    flow.post(new MsgHeliControl_Drag2D(0.0f, 50.0f));
    flow.update();
    flow.run(SelectDropPoint_Scout::kCameraSwitchMs + 100);
    ASSERT_FALSE(camera().isTransitionRunning());
    ASSERT_EQ(camera().getCamID(), CAM_DROPPOINT_CLOSEUP);
    EXPECT_TRUE(ui.areCinemaBarsShown());

    auto* closeup = dynamic_cast<CamDroppointCloseup*>(camera().getCamera(CAM_DROPPOINT_CLOSEUP));
    ASSERT_NE(closeup, nullptr);
    EXPECT_EQ(closeup->getHeightOffset(), 0.0f) << "no tilt during the switch";
    const float dt = static_cast<float>(hub().getUpdateInterval());
    const float width = static_cast<float>(GameFlow::kWidth);
    struct Drag {
        float dx, dy;
        float turn; // expected, radians
        float tilt; // expected change of the height offset
    } const drags[] = {
        {width * 0.5f * 0.05f, 50.0f, dt * 0.05f / 64.0f, 0.5f},
        {-width * 0.5f * 0.08f, -120.0f, -dt * 0.08f / 64.0f, -1.2f},
        {width * 0.5f * 0.9f, 0.0f, dt * 0.1f / 64.0f, 0.0f},
        {0.0f, 600.0f, 0.0f, 0.0f}, // would leave -5..5
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(testing::Message() << "drag " << d.dx << ", " << d.dy);
        const float heading = headingOf(heli());
        const float offset = closeup->getHeightOffset();
        flow.post(new MsgHeliControl_Drag2D(d.dx, d.dy));
        flow.update();
        float turned = headingOf(heli()) - heading;
        if (turned > 3.14159265f)
            turned -= 6.2831853f;
        if (turned < -3.14159265f)
            turned += 6.2831853f;
        EXPECT_NEAR(std::fabs(turned), std::fabs(d.turn), 2e-4f);
        EXPECT_NEAR(closeup->getHeightOffset() - offset, d.tilt, 1e-4f);
    }
    const float tilt = closeup->getHeightOffset();
    EXPECT_NEAR(tilt, -0.7f, 1e-4f);

    flow.post(new MsgHeliControl_RightClick);
    flow.update();
    EXPECT_TRUE(camera().isTransitionRunning()) << "the switch back";
    auto* scouting = dynamic_cast<CamSelectDropPoint*>(camera().getCamera(CAM_SELECT_DROPPOINT));
    ASSERT_NE(scouting, nullptr);
    EXPECT_NEAR(scouting->getHeightOffset(), std::sqrt(10.0f) * tilt, 1e-4f);
    EXPECT_FALSE(hub().getInputEngine()->isInputGrabbed());
    flow.run(SelectDropPoint_Scout::kCameraSwitchMs + 500);
    EXPECT_EQ(camera().getCamID(), CAM_SELECT_DROPPOINT);
    EXPECT_FALSE(ui.areCinemaBarsShown());
    EXPECT_EQ(flow.stack(), kScout);
    leaveToCamp(flow, rider);
}

// A local course with its start buoy beside the helicopter: in the browser its row is selected and
// "Fly To" pressed; the browser pops, and the scout it resumes takes the challenge: the course's
// best player and truncated height for the run, the course's start as the drop point, the zoom
// without the cinema bars.
TEST(ScoutInput, TheBrowsersFlyToStartsTheChallengeFromTheResumedScout)
{
    const char* const rider = "ScoutFlyToRider";
    GameFlow& flow = atScout(rider);
    CourseIO& courses = *CourseIO::instance();
    const int index = courses.createCourse("FlyToRun");
    Course& course = *courses.getCourse(index);
    const std::string name = course.course_name;
    course.best_playername = "Kit Vale";
    course.height_diff = 412.7f;
    Matrix4 start;
    start.m[12] = heli().getPosition().x + 60.0f;
    start.m[14] = heli().getPosition().z + 40.0f;
    hub().getTerrain()->getHeight(start.m[12], start.m[14], start.m[13]);
    ASSERT_TRUE(courses.addBuoy(index, start, 0.0f));

    flow.press(SDLK_F5);
    ASSERT_TRUE(runUntil(
        flow, [&] { return flow.stack() == kBrowser; }, 100));
    ASSERT_NE(g_browser, nullptr);
    flow.update();
    Frost::ListControl& list = *g_browser->getHUD()->getListToolBox()->pListControl_;
    int row = -1;
    for (unsigned r = 0; r < list.itemCount(); ++r)
        // Other programs' courses may share userdata/ and a best player: the height is this one's.
        if (GlobalMessageDatabase::toAscii(list.row(r).cells[2]) == "Kit Vale" &&
            GlobalMessageDatabase::toAscii(list.row(r).cells[1]) == "412.7")
            row = static_cast<int>(r);
    ASSERT_GE(row, 0) << "the course is listed";
    Frost::WindowManager::instance()->onMouseMove(400, 300);
    list.setSelectedIndex(row);
    g_browser->onRowClicked();
    ASSERT_EQ(g_browser->getState(), ChallengeBrowser::kLocalSelected);

    // "Fly To" clicked as the window system delivers it: the browser takes it in the input step
    // of the next update, before the state machine.
    const bool barsHidden = hub().getUI()->areCinemaBarsHidden();
    const size_t mark = flow.mark();
    clickOn(*g_browser->getHUD()->getActionBar()->getButton(1));
    flow.update();
    flow.update();
    const std::string log = flow.since(mark);
    EXPECT_EQ(log.find(" WARNING: No Course Found"), std::string::npos) << log;
    EXPECT_EQ(flow.top(), SelectDropPoint_Zoom_Freeride::kName) << log;
    const GameStateInfo& chosen = *flow.states().getStateInfo();
    EXPECT_EQ(chosen.getBestPlayerName(), "Kit Vale");
    EXPECT_EQ(chosen.courseHeightDiff_, 412);
    EXPECT_EQ(chosen.getCourseName(), name);
    EXPECT_NEAR(chosen.dropPosition_.x, start.m[12], 1e-3f);
    EXPECT_NEAR(chosen.dropPosition_.z, start.m[14], 1e-3f);
    const CurrentGameInfo& run = *flow.game().getCurrentGameInfo();
    EXPECT_NEAR(run.dropPosition_.y, chosen.dropPosition_.y + 100.0f, 1e-3f);
    EXPECT_FALSE(hub().getUI()->areCinemaBarsShown()) << "a challenge leaves the bars alone";
    EXPECT_EQ(hub().getUI()->areCinemaBarsHidden(), barsHidden);

    // The zoom's stand-in of the run leaves the overlay up; the course goes with its files.
    hub().getUI()->fadeOutOverlay(UI3DObject::FadeLogo_GetReady);
    flow.states().getStateInfo()->courseHeightDiff_ = -1;
    flow.states().getStateInfo()->setBestPlayerName("");
    flow.states().getStateInfo()->setCourseName("");
    courses.deleteCourseFiles(courses.findCourseIndex(name));
    leaveToCamp(flow, rider);
}
