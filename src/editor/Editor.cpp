/*
 * Runs the editor as a game state: entering builds the world, camera, drop guard, the race, world
 * and terrain editors and the menu, and leaving takes them down again. Each update reports changed
 * windows, then switches between flying the camera while space is held and dropping things while
 * it is not. Messages from the drop tools are routed here to the zoom sub-state, the world editor
 * or the race editor. The parts hold plain pointers to each other and to the world, so the order
 * of building and destroying matters.
 */
#include "editor/Editor.h"

#include "camera/Camera.h"
#include "data/CourseIO.h"
#include "data/TerrainStructManager.h"
#include "editor/DropGuard.h"
#include "editor/EditorComponents.h"
#include "editor/EditorHost.h"
#include "editor/EditorMessages.h"
#include "input/InputEngine.h"
#include "net/EditorUnitTest.h"
#include "services/DataDirectory.h"
#include "ui/hud/UI3DObject.h"
#include "utils/Log.h"
#include "worldentities/BuoyEntity.h"

#include <algorithm>
#include <cstdio>

namespace {

// The camera input is set up once per program run: these outlive every entry into the editor.
bool s_grabPending = true;
bool s_releasePending = true;
// The three pending flags are used up one per update, in the order grab, release, move camera.
bool s_moveCameraPending = true;
// True while the last mode applied was drop mode; it lets the switch to flying run once per press
// of space.
bool s_dropModeShown = true;
// True while the camera may still be in fly mode. It starts true so that the first ordinary update
// without space performs the full switch to drop mode.
bool s_moveMode = true;

const char* const kTerrainTarget = "terrain";
const char* const kRaceEditorName = "EditorRace";

// The titles of the windows of `of` that `without` lacks, comma separated ("-" for none).
std::string windowsMissingFrom(const std::vector<EditorHost::ShownWindow>& of,
                               const std::vector<EditorHost::ShownWindow>& without)
{
    // A linear search per window. If A and B are shown now and only A was before, the titles
    // opened are "B" and those closed are "-".
    std::string titles;
    for (const EditorHost::ShownWindow& w : of)
        if (std::find(without.begin(), without.end(), w) == without.end())
            titles += (titles.empty() ? "" : ", ") + (w.title.empty() ? std::string("(untitled)") : w.title);
    return titles.empty() ? "-" : titles;
}

} // namespace

Editor::Editor(std::unique_ptr<EditorHost> host)
    : GameState(kName), host_(std::move(host)), terrainStructManager_(std::make_unique<TerrainStructManager>())
{
}

Editor::~Editor()
{
    // The world goes last because the editors and the guard were given pointers to it. After
    // onLeave() these members are already empty and this does nothing more.
    worldEditor_.reset();
    terrainEditor_.reset();
    menu_.reset();
    terrainStructManager_.reset();
    dropGuard_.reset();
    raceEditor_.reset();
    if (world_)
        host_->destroyWorld(world_);
    world_ = nullptr;
}

void Editor::resetCameraInputForTest()
{
    // The flags are shared by every Editor in the program, so a test that wants the first-run
    // sequence again must set them back.
    s_grabPending = s_releasePending = s_moveCameraPending = true;
    s_dropModeShown = s_moveMode = true;
}

void Editor::init()
{
    // The pointer is kept so that handZoomState() can fill the sub-state on every entry and empty
    // it on every exit. This class does not delete it.
    zoomState_ = new SelectActor_Zoom(*host_);
    addState(zoomState_);
}

// The world comes first since the camera, guard and editors take it; the menu follows the editors
// whose pointers it receives. The guard is built before the race editor, so it learns of the race
// in a separate step, and the zoom state is filled once menu and race both exist.
void Editor::onEnter(const std::string&)
{
    BuoyEntity::setLeastScreenHeight(kBuoyLeastPixels);
    createWorld();                                         // E1
    initEditorCamera();                                    // E2
    DataDirectory::setDirectory(kDataDirectory);           // E3
    createDropGuard();                                     // E4
    createRaceEditor();                                    // E5
    createWorldEditor();                                   // E6
    createTerrainEditor();                                 // E7
    createMenu();                                          // E8
    createUnitTest();                                      // E9
    dropGuard_->setRace(raceEditor_.get());                // E10
    menu_->showMenu();                                     // E11
    handZoomState(world_, menu_.get(), raceEditor_.get()); // E12
    host_->enableHandler(InputEngine::kConsoleHandler);    // E13
    host_->enableHandler(InputEngine::kCameraHandler);
}

void Editor::createWorld()
{
    world_ = host_->createWorld();
}

void Editor::initEditorCamera()
{
    host_->setCameraTarget(kTerrainTarget);
    Point3D eye(kEye[0], kEye[1], kEye[2]);
    float ground = 0.0f;
    // Lifts a start position that would lie in or too close to the ground. With ground at 100 and
    // a clearance of 5, an eye at 90 moves to 105 and one at 120 stays. If no ground height is
    // found the eye is used as it is.
    if (host_->groundHeight(world_, eye.x, eye.z, ground) && eye.y < ground + kEyeClearance)
        eye.y = ground + kEyeClearance;
    host_->initCamera(CAM_EDITOR, eye, Point3D(kCentre[0], kCentre[1], kCentre[2]));
    host_->setCamID(CAM_EDITOR);
}

void Editor::createDropGuard()
{
    dropGuard_ = std::make_unique<DropGuard>(world_);
    dropGuard_->setEnabled(true);
    dropGuard_->init();
}

void Editor::createRaceEditor()
{
    raceEditor_ = makeEditorRace(kRaceEditorName);
    raceEditor_->init();
    raceEditor_->setWorld(world_);
    raceEditor_->hideWindow();
}

void Editor::createWorldEditor()
{
    worldEditor_ = makeEditorWorld();
    worldEditor_->init(world_);
}

void Editor::createTerrainEditor()
{
    terrainEditor_ = makeEditorTerrain();
    terrainEditor_->init(world_);
}

void Editor::createMenu()
{
    menu_ = makeEditorMenu();
    // Kept hidden while it is wired up; onEnter() shows it once the guard knows the race.
    menu_->hide();
    menu_->hideSubMenus();
    if (Frost::Window* window = menu_->window())
        host_->addWindow(window);
    menu_->setEditors(terrainEditor_.get(), worldEditor_.get(), raceEditor_.get());
}

void Editor::onUpdate()
{
    reportWindowChanges();
    const bool overGui = host_->isMouseOverGui();
    if (!handleCameraInput(overGui))
        return;
    // Has the last word on the guard in each ordinary update: dropping needs both no space and a
    // pointer off the windows. This overrides what handleCameraInput() has just set.
    if (raceEditor_)
        dropGuard_->setEnabled(!host_->isSpaceHeld() && !overGui);
}

void Editor::reportWindowChanges()
{
    std::vector<EditorHost::ShownWindow> now = host_->shownWindows();
    if (now == shownWindows_)
        return;
    const std::string opened = windowsMissingFrom(now, shownWindows_);
    const std::string closed = windowsMissingFrom(shownWindows_, now);
    // A window raised above the others is no change.
    if (opened != "-" || closed != "-")
        logMessage(&LOG_PROGRESS, "Editor: windows opened: %s; closed: %s", opened.c_str(), closed.c_str());
    // Stored even when only the stacking order differed, so the same list is not compared again
    // title by title on the next update.
    shownWindows_ = std::move(now);
}

// Returns false for the updates spent on first-time setup, which makes onUpdate() leave the guard
// alone, and true for ordinary ones.
bool Editor::handleCameraInput(bool overGui)
{
    // Each setup step takes a whole update and returns, so grab, release and camera start never
    // fall into the same one.
    if (s_grabPending) {
        s_grabPending = false;
        host_->grabInput();
        host_->resetConsoleController();
        return false;
    }
    if (s_releasePending) {
        s_releasePending = false;
        host_->releaseInput();
        return false;
    }
    // The x here is the id of CAM_EDITOR cast to float, not a coordinate.
    const Point3D fromEditorCamera(static_cast<float>(CAM_EDITOR), 0.0f, 0.0f);
    const Point3D origin(0.0f, 0.0f, 0.0f);
    if (s_moveCameraPending) {
        host_->initCamera(CAM_EDITOR_MOVE, fromEditorCamera, origin);
        host_->setCamID(CAM_EDITOR_MOVE);
        s_moveCameraPending = false;
        return false;
    }
    if (host_->isSpaceHeld()) {
        // Space pressed over a window does not start flying, but true is still returned so that
        // onUpdate() switches the guard off.
        if (overGui)
            return true;
        // Done once per press: the flag stays false until an update without space sets it again.
        // Repeating it would initialise the moving camera anew on every update.
        if (s_dropModeShown) {
            host_->enableHandler(InputEngine::kCameraHandler);
            host_->initCamera(CAM_EDITOR_MOVE, fromEditorCamera, origin);
            dropGuard_->setEnabled(false);
            logOutput(LOG_PROGRESS, " DROP GUARD DISABLED \n");
            std::fflush(stdout);
            s_dropModeShown = false;
        }
        s_moveMode = true;
        host_->setCamID(CAM_EDITOR_MOVE);
        host_->setCursor(UI3DObject::Cursor_Move);
        menu_->setHelpText(kHelpCameraMove);
        menu_->hideMainButtons();
        return true;
    }
    // First update after space is let go: camera input stops and the view reached by flying is
    // copied before dropping resumes.
    if (s_moveMode) {
        host_->disableHandler(InputEngine::kCameraHandler);
        host_->copyEditorCamera();
        dropGuard_->setEnabled(true);
        s_moveMode = false;
        logOutput(LOG_PROGRESS, "DROP GUARD ENABLED\n");
        std::fflush(stdout);
    }
    s_dropModeShown = true;
    host_->setCursor(UI3DObject::Cursor_Arrow);
    menu_->setHelpText(kHelpDropMode);
    menu_->showMainButtons();
    return true;
}

void Editor::onMessage(GSMessage* message)
{
    if (auto* buoy = message->as<MsgEBS_BuoySelected>()) {
        // The zoom works on the buoy that was clicked: its point, race and number travel in the
        // shared record, which the sub-state reads on entry.
        if (GameStateInfo* info = getStateInfo()) {
            // The record must be filled before pushState(), as the zoom reads it on entry.
            info->editedBuoyPoint_ = buoy->position;
            info->editedBuoyRace_ = buoy->courseName;
            info->editedBuoyNumber_ = buoy->number;
        }
        host_->setCamID(CAM_EDITOR);
        pushState(SelectActor_Zoom::kName);
    } else if (auto* box = message->as<MsgEBS_BoxSelected>()) {
        // The box tool posts this on every tick over the view, not only on a click, so the world
        // editor's box follows the pointer.
        if (worldEditor_)
            worldEditor_->setBoxPositionFromTool(box->position.x, box->position.y, box->position.z);
    } else if (auto* open = message->as<MsgEBS_OpenRace>()) {
        if (raceEditor_)
            raceEditor_->openRace(host_->findCourseIndex(open->courseName));
    } else if (message->is<MsgUT_Editor>()) {
        logOutput(LOG_PROGRESS, "Editor Unit Test Started\n");
        std::fflush(stdout);
        if (unitTest_) {
            // The client is fetched at the start of each run rather than when the test object is
            // made.
            unitTest_->setClient(host_->onlineClient());
            unitTest_->run(50, 30, 5, 5, "overandover_edi");
        }
    }
}

void Editor::createUnitTest()
{
    if (!unitTest_)
        unitTest_ = std::make_unique<EditorUnitTest>(host_->courseLibrary());
}

void Editor::destroyMenu()
{
    menu_->hideSubMenus();
    menu_->detachFrames();
    // The host was given this window as a plain pointer, so it must let go of it before the menu
    // is destroyed.
    if (Frost::Window* window = menu_->window())
        host_->removeWindow(window);
    menu_.reset();
}

// The menu goes first because it points to the three editors, and the world goes after everything
// that was given it. Each part is checked, so leaving a partly built editor is allowed.
void Editor::onLeave(const std::string&)
{
    BuoyEntity::setLeastScreenHeight(0.0f);
    if (menu_)
        destroyMenu();
    if (worldEditor_) {
        worldEditor_->closeWindows();
        worldEditor_.reset();
    }
    if (terrainEditor_) {
        terrainEditor_->hideAll();
        terrainEditor_->removeWindows();
        terrainEditor_.reset();
    }
    if (raceEditor_) {
        raceEditor_->hideWindow();
        raceEditor_->removeWindows();
        raceEditor_.reset();
    }
    host_->clearLocalCourses();
    if (dropGuard_) {
        dropGuard_->clear();
        dropGuard_.reset();
    }
    if (world_)
        host_->destroyWorld(world_);
    world_ = nullptr;
    unitTest_.reset();
    // The zoom state lives on after the editor is left, so its pointers to the destroyed parts are
    // cleared.
    handZoomState(nullptr, nullptr, nullptr);
    // With an empty list, the next entry reports every window shown as newly opened.
    shownWindows_.clear();
}

void Editor::handZoomState(WorldManager* world, EditorMenu* menu, EditorRace* race)
{
    if (!zoomState_)
        return;
    zoomState_->world_ = world;
    zoomState_->menu_ = menu;
    zoomState_->raceEditor_ = race;
}
