// The Editor state and its zoom sub-state (in the hub's scene, with GL for the tools' decals)
// against a recording host (camera manager, input, window manager, course library) and
// recording editor parts: entering, the tick arbitration between drop mode and camera flight,
// the buoy close-up and leaving.
#include "editor/Editor.h"

#include "core/GameEngine.h"
#include "editor/DropGuard.h"
#include "editor/DropTools.h"
#include "editor/EditorComponents.h"
#include "editor/EditorHost.h"
#include "editor/EditorMessages.h"
#include "services/DataDirectory.h"
#include "states/GameStateManager.h"
#include "world/GraphicsEngine.h"
#include "world/WorldManager.h"

#include "EditorGL.h"
#include "support/IdleState.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// One log shared by the host and all the parts, so a test can check the order of calls across
// different objects and not just within one.
std::vector<std::string> g_log;

// The format drops trailing zeros, so 70.0 prints as 70 and a computed 117.98 as 118. Expected
// lines in the tests must be written in that form.
std::string at(const Point3D& p)
{
    // Tenths: the vector normalisation is an approximation.
    const auto r = [](float v) { return std::round(v * 10.0f) / 10.0f; };
    char t[96];
    std::snprintf(t, sizeof t, "(%g, %g, %g)", r(p.x), r(p.y), r(p.z));
    return t;
}

void record(const std::string& line)
{
    g_log.push_back(line);
}

// Stands in for the camera, input, windows and courses. Actions go to the log, while answers come
// from the public fields that a test sets. The queries for space, pointer, transition, shown
// windows and course index are not logged, which keeps the expected lists down to what the editor
// did.
class RecordingHost : public EditorHost {
  public:
    WorldManager* createWorld() override
    {
        record("createWorld");
        return new WorldManager;
    }
    // The suffix appears if the drop guard still exists at this moment. The leaving test expects
    // the bare line, so it fails if the world goes before the tools.
    void destroyWorld(WorldManager* world) override
    {
        record(std::string("destroyWorld") + (DropGuard::instance() ? " (guard alive)" : ""));
        delete world;
    }
    Point3D steepestDirection(WorldManager*, const Point3D& p) override
    {
        record("steepest " + at(p));
        return downhill;
    }
    void setCameraTarget(const std::string& name) override { record("target " + name); }
    void initCamera(int id, const Point3D& a, const Point3D& b) override
    {
        record("initCamera " + std::to_string(id) + " " + at(a) + " " + at(b));
    }
    void setCamID(int id) override { record("setCamID " + std::to_string(id)); }
    // Marks the transition as running and nothing in the host ends it. A test clears the flag
    // itself to say that the camera has arrived.
    void startTransition(int destination, int ms) override
    {
        transitionRunning = true;
        record("transition " + std::to_string(destination) + " " + std::to_string(ms));
    }
    bool isTransitionRunning() override { return transitionRunning; }
    void copyEditorCamera() override { record("copyEditorCamera"); }
    void enableHandler(const std::string& name) override { record("enable " + name); }
    void disableHandler(const std::string& name) override { record("disable " + name); }
    void grabInput() override { record("grabInput"); }
    void releaseInput() override { record("releaseInput"); }
    void resetConsoleController() override { record("resetConsole"); }
    bool isSpaceHeld() override { return space; }
    bool isMouseOverGui() override { return overGui; }
    void setCursor(int kind) override { record("cursor " + std::to_string(kind)); }
    // Keeps the pointer without owning it, so a test can see whether each added window was taken
    // out again.
    void addWindow(Frost::Window* w) override
    {
        windows.push_back(w);
        record("addWindow");
    }
    void removeWindow(Frost::Window* w) override
    {
        windows.erase(std::remove(windows.begin(), windows.end(), w), windows.end());
        record("removeWindow");
    }
    // Writes the height even when it answers that there is no ground. A caller that ignores the
    // answer would use 795 in the first case of the start eye test and be caught.
    bool groundHeight(WorldManager*, float x, float z, float& height) override
    {
        record("ground " + at(Point3D(x, 0.0f, z)));
        height = ground;
        return hasGround;
    }
    std::vector<ShownWindow> shownWindows() override { return shown; }
    // One name is known, with index 4; any other gives -1.
    int findCourseIndex(const std::string& name) override { return name == "known" ? 4 : -1; }
    void clearLocalCourses() override { record("clearLocalCourses"); }

    bool space = false, overGui = false, transitionRunning = false, hasGround = false;
    float ground = 0.0f;
    // The horizontal part, 3 and 4, has length 5, so the flattened direction comes out as 0.6 and
    // 0.8.
    Point3D downhill{3.0f, -2.0f, 4.0f};
    std::vector<Frost::Window*> windows;
    std::vector<ShownWindow> shown;
};

// The parts record their calls; the menu has a window (any non-null address stands for it).
Frost::Window* const kMenuWindow = reinterpret_cast<Frost::Window*>(0x1000);

// The recorders log their destruction too, which makes the order of teardown checkable. A null
// world would add " none" to the line and break the expected lists.
struct RaceRec : EditorRace {
    ~RaceRec() override { record("race destroyed"); }
    void init() override { record("race init"); }
    void setWorld(WorldManager* w) override { record(std::string("race setWorld") + (w ? "" : " none")); }
    void hideWindow() override { record("race hideWindow"); }
    void removeWindows() override { record("race removeWindows"); }
    void setDropMode(bool on) override { record(std::string("race dropMode ") + (on ? "on" : "off")); }
    void setSelectMode(bool on) override { record(std::string("race selectMode ") + (on ? "on" : "off")); }
    void selectBuoy(const std::string& race, int i) override
    {
        record("race selectBuoy " + race + " " + std::to_string(i));
    }
    void openRace(int i) override { record("race openRace " + std::to_string(i)); }
};
struct WorldRec : EditorWorld {
    ~WorldRec() override { record("world destroyed"); }
    void init(WorldManager*) override { record("world init"); }
    void closeWindows() override { record("world closeWindows"); }
    void setBoxPositionFromTool(float x, float y, float z) override { record("world box " + at(Point3D(x, y, z))); }
};
struct TerrainRec : EditorTerrain {
    ~TerrainRec() override { record("terrain destroyed"); }
    void init(WorldManager*) override { record("terrain init"); }
    void hideAll() override { record("terrain hideAll"); }
    void removeWindows() override { record("terrain removeWindows"); }
};
// The word " missing" in the setEditors line would show that the menu was connected before the
// three other editors existed.
struct MenuRec : EditorMenu {
    ~MenuRec() override { record("menu destroyed"); }
    Frost::Window* window() override { return kMenuWindow; }
    void hide() override { record("menu hide"); }
    void setEditors(EditorTerrain* t, EditorWorld* w, EditorRace* r) override
    {
        record(std::string("menu setEditors") + (t && w && r ? "" : " missing"));
    }
    void showMenu() override { record("menu show"); }
    void setHelpText(int id) override { record("help " + std::to_string(id)); }
    void hideMainButtons() override { record("menu hideMainButtons"); }
    void showMainButtons() override { record("menu showMainButtons"); }
    void hideSubMenus() override { record("menu hideSubMenus"); }
    void detachFrames() override { record("menu detachFrames"); }
};

// Builds an editor with a recording host and recording parts and enters it before each test, then
// leaves it and checks that nothing stayed behind. The tests drive it by update(), one tick at a
// time, and by deliver(), which sends a message without a tick.
class EditorTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The tools load their decals: a GL context, and the hub's scene the world manager adds to.
        ASSERT_TRUE(editortest::ensureGLAndImages());
        GameEngine::instance();
        // Kept for the comparison in TearDown, which finds entities that the editor failed to take
        // out.
        sceneAtStart_ = GameEngine::instance()->getGraphicsEngine()->getScene().size();
        // The makers have to be in place before the update that enters the editor, because the
        // parts are built during entering.
        setEditorRaceMaker(
            [](const std::string&) -> std::unique_ptr<EditorRace> { return std::make_unique<RaceRec>(); });
        setEditorWorldMaker([]() -> std::unique_ptr<EditorWorld> { return std::make_unique<WorldRec>(); });
        setEditorTerrainMaker([]() -> std::unique_ptr<EditorTerrain> { return std::make_unique<TerrainRec>(); });
        setEditorMenuMaker([]() -> std::unique_ptr<EditorMenu> { return std::make_unique<MenuRec>(); });
        // A static call, so it reaches state that outlives a single Editor. Resetting it gives
        // each test the same three start-up ticks, whatever ran before.
        Editor::resetCameraInputForTest();
        // Entering switches to the world data directory, so the old one is put back at the end.
        savedDirectory_ = DataDirectory::getDirectory();
        ::testing::internal::CaptureStdout();
        auto host = std::make_unique<RecordingHost>();
        // Taken before the host moves into the editor, which owns it from then on.
        host_ = host.get();
        editor_ = new Editor(std::move(host));
        manager_.addState(editor_);
        manager_.addState(new qbtest::IdleState("Idle"));
        manager_.setStartState(Editor::kName);
        // The log is emptied before the update that enters the editor, so it then holds the
        // entering calls followed by the first tick.
        g_log.clear();
        update();
    }
    void TearDown() override
    {
        // Every state leaves, the close-up included (the bottom one through the change).
        manager_.popAllStates();
        // The change takes effect only in the following update, so both calls are needed for the
        // editor to leave.
        manager_.changeState("Idle");
        manager_.update();
        stdout_ += ::testing::internal::GetCapturedStdout();
        if (HasFailure()) // the failure messages went to the captured output
            std::fputs(stdout_.c_str(), stdout);
        // Cleared only after the editor has left, and for all four parts, so that later tests do
        // not get the recorders.
        setEditorRaceMaker(nullptr);
        setEditorWorldMaker(nullptr);
        setEditorTerrainMaker(nullptr);
        setEditorMenuMaker(nullptr);
        DataDirectory::setDirectory(savedDirectory_);
        // The guard must be gone with the editor; one left over would also be found by the next
        // test.
        EXPECT_EQ(DropGuard::instance(), nullptr);
        EXPECT_EQ(GameEngine::instance()->getGraphicsEngine()->getScene().size(), sceneAtStart_)
            << "the editor left entities in the scene";
    }
    // One update; the lines it recorded.
    std::vector<std::string> update()
    {
        // Remembers the length of the log, so the result holds the lines of this update alone
        // while g_log keeps the whole history.
        const size_t from = g_log.size();
        manager_.update();
        return std::vector<std::string>(g_log.begin() + static_cast<long>(from), g_log.end());
    }
    std::vector<std::string> deliver(GSMessage* message)
    {
        queue_.post(message, false);
        const size_t from = g_log.size();
        // The handlers run inside the flush. What is returned is their direct reaction; anything
        // the editor puts off shows up in the next update() instead.
        queue_.flush();
        return std::vector<std::string>(g_log.begin() + static_cast<long>(from), g_log.end());
    }
    std::string printed()
    {
        // Reading the output ends the capture, so it is added to stdout_ and a new capture begins.
        // Callers get everything since SetUp, and TearDown still finds a capture to end.
        stdout_ += ::testing::internal::GetCapturedStdout();
        ::testing::internal::CaptureStdout();
        return stdout_;
    }
    // The rest of the three start-up ticks of the run (the first runs in the entering update).
    void startUp()
    {
        for (int i = 0; i < 2; ++i)
            update();
    }

    // Declared before the manager, which takes its address: members are destroyed in reverse
    // order, so the queue outlives the manager.
    MessageQueue queue_;
    GameStateManager manager_{&queue_};
    Editor* editor_ = nullptr;
    RecordingHost* host_ = nullptr;
    size_t sceneAtStart_ = 0;
    std::string savedDirectory_, stdout_;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(EditorTest, EnteringBuildsTheWorldTheCameraTheToolsAndTheParts)
{
    EXPECT_EQ(manager_.getStackNames(), Lines{"Editor"});
    // The ground is asked for before the camera is set because the height of the eye depends on
    // it. The host reports no ground here, so the eye stays at 70.
    EXPECT_EQ(g_log,
              (Lines{"createWorld", "target terrain", "ground (-800, 0, 700)",
                     "initCamera 6 (-800, 70, 700) (900, 800, 400)", "setCamID 6", "race init", "race setWorld",
                     "race hideWindow", "world init", "terrain init", "menu hide", "menu hideSubMenus", "addWindow",
                     "menu setEditors", "menu show", "enable ConsoleControlHandler", "enable CameraControlHandler",
                     // the entering update's tick: the first start-up step
                     "grabInput", "resetConsole"}));
    EXPECT_EQ(DataDirectory::getDirectory(), "../Media/worlddata/");

    DropGuard* guard = DropGuard::instance();
    ASSERT_EQ(guard, editor_->getDropGuard());
    EXPECT_TRUE(guard->isEnabled());
    Lines names;
    // The names are compared in the order of the world's entity list, so a changed order of
    // creation fails as well as a missing tool.
    for (const auto& e : editor_->getWorld()->getEntities())
        names.push_back(e->getName());
    EXPECT_EQ(names, (Lines{"UnusedDropBuoyName", "UnusedDropBonusName", "UnusedDropConeName", "UnusedDropBoxName",
                            "UnusedDropMultiShapeName"}));
    EXPECT_EQ(guard->getMultiShapeTool()->getMode(), 3);
    EXPECT_EQ(guard->getMultiShapeTool()->getShape(), 0);
    EXPECT_EQ(guard->getMultiShapeTool()->getMarker(), 3);
    EXPECT_FALSE(guard->getMultiShapeTool()->isVisible());
    // The bonus and buoy tools work for the race editor.
    EXPECT_EQ(guard->getBonusTool()->getRace(), editor_->getRaceEditor());
    EXPECT_EQ(guard->getBuoyTool()->getRace(), editor_->getRaceEditor());
    SelectActor_Zoom* zoom = editor_->getZoomState();
    ASSERT_NE(zoom, nullptr);
    // The close-up is registered with the manager on entering, ready to be pushed by name when a
    // buoy is selected.
    EXPECT_EQ(manager_.getState(SelectActor_Zoom::kName), zoom);
    // The zoom state works on the editor's own world, menu and race editor, not on copies.
    EXPECT_EQ(zoom->world_, editor_->getWorld());
    EXPECT_EQ(zoom->menu_, editor_->getMenu());
    EXPECT_EQ(zoom->raceEditor_, editor_->getRaceEditor());
    EXPECT_EQ(host_->windows, std::vector<Frost::Window*>{kMenuWindow});
}

// One table of input sequences: each tick's space key and pointer, the calls it makes and the
// drop guard after it.
TEST_F(EditorTest, EachTickChoosesBetweenDropModeAndCameraFlight)
{
    // One row is one update: the input set before it, the complete list of calls expected from it
    // and the guard's state afterwards.
    struct Tick {
        const char* what;
        bool space, overGui;
        Lines calls;
        bool guardOn;
    };
    // Sent again on each tick in drop mode, not just on the change into it; the same holds for the
    // flying lines.
    const Lines dropMode = {"cursor 0", "help 1995", "menu showMainButtons"};
    const Lines flying = {"setCamID 12", "cursor 6", "help 1994", "menu hideMainButtons"};
    // Starting a flight makes two calls once and then the ones that repeat on each flying tick.
    Lines startFlight = {"enable CameraControlHandler", "initCamera 12 (6, 0, 0) (0, 0, 0)"};
    startFlight.insert(startFlight.end(), flying.begin(), flying.end());
    // Landing is built the same way: the handler goes off and the camera is copied once, then an
    // ordinary drop tick follows.
    Lines land = {"disable CameraControlHandler", "copyEditorCamera"};
    land.insert(land.end(), dropMode.begin(), dropMode.end());
    // The rows run on one editor and each starts from the state the row before left, so they
    // cannot be reordered freely. Space with the pointer over a window, for instance, makes no
    // calls whether it follows a flight or drop mode.
    const Tick ticks[] = {
        // The start-up steps leave the guard alone, even with space held (the first ran in the
        // entering update).
        {"start-up 2: release", false, true, {"releaseInput"}, true},
        {"start-up 3: move camera", true, false, {"initCamera 12 (6, 0, 0) (0, 0, 0)", "setCamID 12"}, true},
        // The flags start as after a flight: the first free tick lands.
        {"first free tick", false, false, land, true},
        {"drop mode", false, false, dropMode, true},
        {"drop mode over a window", false, true, dropMode, false},
        {"space held: flight starts", true, false, startFlight, false},
        {"space still held", true, false, flying, false},
        {"space over a window: nothing changes", true, true, {}, false},
        {"space released", false, false, land, true},
        {"space over a window in drop mode", true, true, {}, false},
        {"released again over a window", false, true, dropMode, false},
    };
    for (const Tick& t : ticks) {
        SCOPED_TRACE(t.what);
        host_->space = t.space;
        host_->overGui = t.overGui;
        // The guard is read after this update, since the tick is what sets it.
        EXPECT_EQ(update(), t.calls);
        EXPECT_EQ(DropGuard::instance()->isEnabled(), t.guardOn);
    }
    const std::string out = printed();
    size_t disabled = 0, enabled = 0;
    for (size_t p = out.find(" DROP GUARD DISABLED \n"); p != std::string::npos;
         p = out.find(" DROP GUARD DISABLED \n", p + 1))
        ++disabled;
    for (size_t p = out.find("DROP GUARD ENABLED\n"); p != std::string::npos;
         p = out.find("DROP GUARD ENABLED\n", p + 1))
        ++enabled;
    // The printed lines mark flights and not each change of the guard. It also goes off when the
    // pointer is over a window, but only the one start and the two landings print.
    EXPECT_EQ(disabled, 1u);
    EXPECT_EQ(enabled, 2u);

    // A second entry does not repeat the start-up steps.
    manager_.changeState("Idle");
    update();
    host_->space = false;
    host_->overGui = false;
    manager_.changeState(Editor::kName);
    const Lines entering = update();
    // These calls belong to the three start-up ticks, so none may appear when the editor is
    // entered a second time.
    for (const char* step : {"grabInput", "releaseInput", "initCamera 12 (6, 0, 0) (0, 0, 0)"})
        EXPECT_EQ(std::count(entering.begin(), entering.end(), step), 0) << step;
    // Compared from the back: entering ends with an ordinary drop tick, and the lines before it do
    // not matter here.
    EXPECT_TRUE(std::equal(dropMode.rbegin(), dropMode.rend(), entering.rbegin()));
    EXPECT_EQ(update(), dropMode);
}

TEST_F(EditorTest, ABuoySelectionFliesTheCloseUpToThatBuoyAndBack)
{
    startUp();
    // The expected eye follows from this point: 100 + 0.6 * 30 = 118, 50 - 5 = 45 and -20 + 0.8 *
    // 30 = 4.
    const Point3D p(100.0f, 50.0f, -20.0f);
    Lines calls = deliver(new MsgEBS_BuoySelected(p, "hill_1700000000", 2));
    // The message itself only sets the camera. The push waits for the next update, where the stack
    // then has both states.
    EXPECT_EQ(calls, Lines{"setCamID 6"});
    calls = update();
    EXPECT_EQ(manager_.getStackNames(), (Lines{"Editor", "SelectActor_Zoom"}));
    // Downhill (3, -2, 4) flattened is (0.6, 0, 0.8): the eye stands 30 along it and 5 lower.
    EXPECT_EQ(calls, (Lines{"target buoyhill_17000000002", "steepest (100, 50, -20)",
                            "initCamera 13 (100, 50, -20) (118, 45, 4)", "transition 13 3000", "race dropMode off",
                            "race selectMode off", "help 1993", "menu hideMainButtons", "menu hideSubMenus",
                            "race selectBuoy hill_1700000000 2",
                            // the zoom's first tick, in the same update
                            "help 1992", "race dropMode off"}));
    // The target is the word buoy, the race name and the index joined without a separator.
    EXPECT_EQ(editor_->getZoomState()->getTargetName(), "buoyhill_17000000002");
    EXPECT_FALSE(DropGuard::instance()->getBoxTool()->getDropMode());

    // While the zoom is on top the editor hears nothing: no second push.
    EXPECT_EQ(deliver(new MsgEBS_BuoySelected(p, "hill_1700000000", 3)), Lines{});
    // A leave message carrying false is ignored; only true starts the way back.
    EXPECT_EQ(deliver(new MsgEBS_LeaveBuoyManager(false)), Lines{});
    EXPECT_EQ(update(), (Lines{"help 1992", "race dropMode off"}));
    // The flight back goes to camera 6, the editor's own, and takes the same 3000 as the flight
    // in.
    EXPECT_EQ(deliver(new MsgEBS_LeaveBuoyManager(true)), Lines{"transition 6 3000"});
    EXPECT_EQ(deliver(new MsgEBS_LeaveBuoyManager(true)), Lines{}) << "a second one is ignored";
    update();
    EXPECT_EQ(manager_.getStackNames(), (Lines{"Editor", "SelectActor_Zoom"})) << "still flying back";
    // From here the host reports that the flight is over, which is the condition for the close-up
    // to end.
    host_->transitionRunning = false;
    // The zoom still runs its tick in the update that notices the arrival, and it is off the stack
    // one update later.
    EXPECT_EQ(update(), (Lines{"help 1992", "race dropMode off"}));
    update();
    EXPECT_EQ(manager_.getStackNames(), Lines{"Editor"});
    // The close-up switched the box tool's drop mode off, so leaving has to turn it on again.
    EXPECT_TRUE(DropGuard::instance()->getBoxTool()->getDropMode());
    EXPECT_TRUE(DropGuard::instance()->getBoxTool()->getSelectMode());
    // The state object is used again for the next buoy. A request left standing would end that
    // close-up as soon as it began.
    EXPECT_FALSE(editor_->getZoomState()->isLeaveRequested());
}

// Flat ground has no downhill direction: the close-up still gets a real eye.
TEST_F(EditorTest, TheCloseUpOnFlatGroundLooksAlongZ)
{
    startUp();
    // A vertical vector has no horizontal part, so its flattened length is zero and cannot be
    // normalised. The z axis takes its place, giving the eye 0, -5, 30.
    host_->downhill = Point3D(0.0f, 1.0f, 0.0f);
    deliver(new MsgEBS_BuoySelected(Point3D(0.0f, 0.0f, 0.0f), "unknown race", -1));
    const Lines calls = update();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "initCamera 13 (0, 0, 0) (0, -5, 30)"), calls.end());
    // Neither the unknown name nor the index -1 is filtered on the way; the race editor gets both
    // as they were sent.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "race selectBuoy unknown race -1"), calls.end());
}

TEST_F(EditorTest, ToolMessagesReachTheWorldAndRaceEditors)
{
    startUp();
    EXPECT_EQ(deliver(new MsgEBS_BoxSelected(1.0f, 2.0f, 3.0f, 666)), Lines{"world box (1, 2, 3)"});
    // The message carries a course name, which the host turns into an index: "known" becomes 4. A
    // name it does not find still opens, with -1.
    EXPECT_EQ(deliver(new MsgEBS_OpenRace(Point3D(), "known", 0)), Lines{"race openRace 4"});
    EXPECT_EQ(deliver(new MsgEBS_OpenRace(Point3D(), "gone", 0)), Lines{"race openRace -1"});
    // Moving the multi-shape tool reaches none of the recorded parts.
    EXPECT_EQ(deliver(new MsgEBS_MultiShapeMove(Point3D())), Lines{});
    EXPECT_EQ(deliver(new MsgUT_Editor), Lines{});
    // The unit test message answers on standard output and not through a part, so the captured
    // text is searched.
    EXPECT_NE(printed().find("Editor Unit Test Started\n"), std::string::npos);
}

// The start eye stands at 70 unless the terrain under it reaches up to 100 below that: then it
// is lifted to 100 above the ground, looking at the same point.
TEST_F(EditorTest, TheStartEyeStaysAboveTheTerrain)
{
    // The limit lies 100 below the eye, at -30. Ground at 0 is above it and lifts the eye to 0 +
    // 100 = 100, and 795 gives 895. At exactly -30 both rules agree, since -30 + 100 is 70 again.
    struct Case {
        bool hasGround;
        float ground;
        const char* camera;
    } cases[] = {
        {false, 795.0f, "initCamera 6 (-800, 70, 700) (900, 800, 400)"}, // no terrain there
        {true, -200.0f, "initCamera 6 (-800, 70, 700) (900, 800, 400)"}, // far below the eye
        {true, -30.0f, "initCamera 6 (-800, 70, 700) (900, 800, 400)"},  // exactly the clearance below
        {true, 0.0f, "initCamera 6 (-800, 100, 700) (900, 800, 400)"},   // too close below
        {true, 795.0f, "initCamera 6 (-800, 895, 700) (900, 800, 400)"}, // the eye inside the mountain
    };
    for (const Case& c : cases) {
        // The eye is chosen on entering, so each case leaves the editor, changes the ground and
        // enters again.
        manager_.changeState("Idle");
        update();
        host_->hasGround = c.hasGround;
        host_->ground = c.ground;
        manager_.changeState(Editor::kName);
        const Lines calls = update();
        EXPECT_NE(std::find(calls.begin(), calls.end(), c.camera), calls.end()) << c.ground << " " << c.hasGround;
    }
}

TEST_F(EditorTest, LeavingTearsDownInOrderAndEnteringAgainMakesOneNewSetOfTools)
{
    manager_.changeState("Idle");
    // The parts go first, menu, world, terrain, race, and the world they work on goes last. The
    // whole list is compared, so an extra call fails too.
    EXPECT_EQ(update(),
              (Lines{"menu hideSubMenus", "menu detachFrames", "removeWindow", "menu destroyed", "world closeWindows",
                     "world destroyed", "terrain hideAll", "terrain removeWindows", "terrain destroyed",
                     "race hideWindow", "race removeWindows", "race destroyed", "clearLocalCourses", "destroyWorld"}));
    EXPECT_TRUE(host_->windows.empty());
    EXPECT_EQ(DropGuard::instance(), nullptr);
    // The zoom state outlives the world it was given, so its pointer has to be cleared on leaving.
    EXPECT_EQ(editor_->getZoomState()->world_, nullptr);

    manager_.changeState(Editor::kName);
    update();
    ASSERT_NE(DropGuard::instance(), nullptr);
    EXPECT_EQ(editor_->getWorld()->getEntities().size(), 5u);
    // Five more than at the start, not ten: the first set of tools left the scene before the
    // second one came.
    EXPECT_EQ(GameEngine::instance()->getGraphicsEngine()->getScene().size(), sceneAtStart_ + 5);
}

// The windows on the screen, compared tick by tick: each change is one log line naming what opened
// and what closed; a tick that changes nothing, or only raises a window, writes none.
TEST_F(EditorTest, EachTickThatOpensOrClosesWindowsLogsOneLine)
{
    qbtest::LogCapture log;
    // The values are never read, so they need no start value.
    int a, b, c; // any distinct addresses stand for windows
    using Shown = EditorHost::ShownWindow;
    // The panel and the list share an address but not a title. Going from one to the other must
    // therefore count as one closing and one opening.
    const Shown bar{&a, "Editor"}, help{&b, ""}, panel{&c, "World Editor"}, list{&c, "Select World"};
    struct Tick {
        const char* what;
        std::vector<Shown> shown;
        const char* line; // "" for none
    };
    // Names appear in the order of the shown list, the closed ones in that of the tick before.
    // After the help line was raised it comes first, hence "(untitled), Editor, Select World" at
    // the end.
    const Tick ticks[] = {
        {"the bar and the help line", {bar, help}, "Editor: windows opened: Editor, (untitled); closed: -"},
        {"nothing changes", {bar, help}, ""},
        {"the help line raised", {help, bar}, ""},
        {"a panel opens", {help, bar, panel}, "Editor: windows opened: World Editor; closed: -"},
        {"the same window, retitled", {help, bar, list}, "Editor: windows opened: Select World; closed: World Editor"},
        {"all close", {}, "Editor: windows opened: -; closed: (untitled), Editor, Select World"},
        {"still none", {}, ""},
    };
    // Marks how much of the log earlier ticks have filled, so each search finds only the lines of
    // its own tick.
    std::size_t seen = 0;
    for (const Tick& t : ticks) {
        SCOPED_TRACE(t.what);
        host_->shown = t.shown;
        update();
        const std::string text = log.text();
        Lines lines;
        for (std::size_t at = text.find("Editor: windows", seen); at != std::string::npos;
             at = text.find("Editor: windows", at + 1))
            lines.push_back(text.substr(at, text.find('\n', at) - at));
        seen = text.size();
        // The whole list is compared, so a second line in the same tick fails just as a missing
        // one does.
        EXPECT_EQ(lines, *t.line ? Lines{t.line} : Lines{});
    }
}
