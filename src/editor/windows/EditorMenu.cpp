/*
 * Builds the editor's main menu out of six frames: a bar across the top, four drop-down panels
 * below it and a help bar at the bottom. One table in buildFrames describes each frame with its
 * grid and its children, and the finished frames and panels are stored under their FrameId, which
 * the show and hide methods use. The buttons and texts are members of the menu; the panels only
 * point at them. Button presses arrive in the Pressed handlers. togglePanel keeps at most one
 * drop-down open, and detachFrames or the destructor takes the frames out of the window manager.
 */
#include "editor/windows/EditorMenu.h"

#include "EditorSkin.h"

#include "editor/EditorMessages.h"
#include "services/MessageQueue.h"
#include "states/GameStateManager.h"
#include "utils/Log.h"

#include "frostgui/core/WindowManager.h"

#include <cstdio>

namespace editorui {

namespace {

// The bar's height is its two rows of kRow, and the drop-down panels start at this y. Their panel
// rectangles in buildFrames repeat it as a literal 60, so the two have to change together.
constexpr float kBarHeight = 60;
constexpr float kHelpHeight = 40;
constexpr float kRow = 30;
constexpr int kHelpHidden = 1997; // the button's caption once the help bar is hidden
constexpr int kHelpShown = 1998;

// Shown and not fading out: a frame whose fade-out runs still counts as visible to the toolkit.
bool isOpen(const Frost::FrameWindow& frame)
{
    // A frame may have no animation at all; then its visibility alone decides.
    const Frost::CWindowAnimation* animation = frame.animation();
    return frame.isVisible() && !(animation && animation->isFadingOut());
}

// One cell of a frame's grid. The window is a widget owned by the menu, and the pointer is used
// only to place it.
struct Child {
    Frost::Window* window;
    int column, row;
};

} // namespace

EditorMenu::EditorMenu(GameStateManager* states, MessageQueue* messages)
    : Frost::FrameWindow(Frost::Rectangle(), nullptr, "Editor Menu"), states_(states), messages_(messages)
{
    buildFrames();
    helpLine_.setText(GlobalMessageDatabase::toUnicode("INITIALIZING EDITOR"));
    helpLine2_.setText(GlobalMessageDatabase::toUnicode("  "));
    helpLine3_.setText(GlobalMessageDatabase::toUnicode("(move mouse to start)"));
    setCaptions();

    worldEditorButton_.pressedOnce.connect(this, &EditorMenu::worldEditorPressed);
    raceEditorButton_.pressedOnce.connect(this, &EditorMenu::raceEditorPressed);
    cloudEditorButton_.pressedOnce.connect(this, &EditorMenu::cloudEditorPressed);
    optionsButton_.pressedOnce.connect(this, &EditorMenu::optionsPressed);
    exitButton_.pressedOnce.connect(this, &EditorMenu::exitPressed);
    newWorldButton_.pressedOnce.connect(this, &EditorMenu::newWorldPressed);
    selectWorldButton_.pressedOnce.connect(this, &EditorMenu::selectWorldPressed);
    deleteWorldButton_.pressedOnce.connect(this, &EditorMenu::deleteWorldPressed);
    newTerrainButton_.pressedOnce.connect(this, &EditorMenu::newTerrainPressed);
    selectTerrainButton_.pressedOnce.connect(this, &EditorMenu::selectTerrainPressed);
    deleteTerrainButton_.pressedOnce.connect(this, &EditorMenu::deleteTerrainPressed);
    newRaceButton_.pressedOnce.connect(this, &EditorMenu::newRacePressed);
    selectRaceButton_.pressedOnce.connect(this, &EditorMenu::selectRacePressed);
    deleteRaceButton_.pressedOnce.connect(this, &EditorMenu::deleteRacePressed);
    createCloudButton_.pressedOnce.connect(this, &EditorMenu::createCloudPressed);
    unitTestButton_.pressedOnce.connect(this, &EditorMenu::unitTestPressed);
    hideHelpButton_.pressedOnce.connect(this, &EditorMenu::hideHelpPressed);
}

// Every frame gives up its panel and leaves the window manager before anything is destroyed, so
// neither is left with a pointer to a dead object. Resetting the panels here also ends them before
// the button and text members they point at, whatever order the members are declared in.
EditorMenu::~EditorMenu()
{
    Frost::WindowManager* wm = Frost::WindowManager::instance();
    for (auto& frame : frames_) {
        frame->setClientWindow(nullptr);
        wm->removeWindow(frame.get());
    }
    setClientWindow(nullptr);
    wm->removeWindow(this);
    for (auto& panel : panels_)
        panel.reset();
    for (auto& frame : frames_)
        frame.reset();
}

void EditorMenu::buildFrames()
{
    const Frost::Vector2 screen = Frost::WindowManager::instance()->screenSize();
    const int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
    // The bar has five equal columns, and the Race, Cloud and Options panels are centred under
    // columns 1, 2 and 3. For a width of 1280, c is 256, so raceX is 256 + 58 = 314, cloudX 512 +
    // 53 = 565 and optionsX 768 + 48 = 816. Where a column is narrower than its panel the offset
    // turns negative and the panel sticks out on both sides.
    const int c = w / 5;
    const float W = static_cast<float>(w), H = static_cast<float>(h), C = static_cast<float>(c);
    const float raceX = static_cast<float>(c + (c - 140) / 2);
    const float cloudX = static_cast<float>(2 * c + (c - 150) / 2);
    const float optionsX = static_cast<float>(3 * c + (c - 160) / 2);

    // frame is given as position and size, panel as two corners: World's 5, 60 with 180 by 215 is
    // the same area as 5, 60 to 185, 275. Another row of buttons therefore needs 30 px more in
    // both.
    struct FrameRow {
        FrameId id;
        Frost::Rectangle frame; // position and size
        const char* look;
        Frost::Rectangle panel;
        std::vector<float> columns, rows;
        std::vector<Child> children;
    };
    // Each FrameId needs its row here. The other methods use the slots of frames_ without a null
    // check, so a frame left out would break them.
    const FrameRow table[FrameCount] = {
        {Bar,
         Frost::Rectangle::fromSize(0, 0, W, kBarHeight),
         "framelesswindow",
         Frost::Rectangle(0, 0, W, kBarHeight),
         {C, C, C, C, C},
         {kRow, kRow},
         {{&titleText_, 0, 0},
          {&editorText_, 1, 0},
          {&worldEditorButton_, 0, 1},
          {&raceEditorButton_, 1, 1},
          {&cloudEditorButton_, 2, 1},
          {&optionsButton_, 3, 1},
          {&exitButton_, 4, 1}}},
        {World,
         Frost::Rectangle::fromSize(5, kBarHeight, 180, 215),
         "framelesswindow_sub",
         Frost::Rectangle(5, 60, 185, 275),
         {175},
         std::vector<float>(7, kRow),
         {{&newWorldButton_, 0, 0},
          {&selectWorldButton_, 0, 1},
          {&deleteWorldButton_, 0, 2},
          {&rebuildText_, 0, 3},
          {&newTerrainButton_, 0, 4},
          {&selectTerrainButton_, 0, 5},
          {&deleteTerrainButton_, 0, 6}}},
        {Race,
         Frost::Rectangle::fromSize(raceX, kBarHeight, 140, 100),
         "framelesswindow_sub",
         Frost::Rectangle(raceX, 60, raceX + 140, 160),
         {135},
         {kRow, kRow, kRow},
         {{&newRaceButton_, 0, 0}, {&selectRaceButton_, 0, 1}, {&deleteRaceButton_, 0, 2}}},
        {Cloud,
         Frost::Rectangle::fromSize(cloudX, kBarHeight, 150, 40),
         "framelesswindow_sub",
         Frost::Rectangle(cloudX, 60, cloudX + 150, 100),
         {145},
         {kRow},
         {{&createCloudButton_, 0, 0}}},
        {Options,
         Frost::Rectangle::fromSize(optionsX, kBarHeight, 160, 130),
         "framelesswindow_sub",
         Frost::Rectangle(optionsX, 60, optionsX + 160, 190),
         {155},
         std::vector<float>(4, kRow),
         {{&disableFowBox_, 0, 0}, {&disableCloudsBox_, 0, 1}, {&unitTestButton_, 0, 2}, {&hideHelpButton_, 0, 3}}},
        {Help,
         Frost::Rectangle::fromSize(0, H - kHelpHeight, W, kHelpHeight),
         "framelesswindow",
         Frost::Rectangle(0, H - 30, W, H),
         {W},
         {kHelpHeight},
         {{&helpLine_, 0, 0}}},
    };

    // A new button needs an entry in this list for its look, a place in the table above, a caption
    // in setCaptions and a connection in the constructor.
    for (Frost::PressButton* button :
         {&worldEditorButton_, &raceEditorButton_, &cloudEditorButton_, &optionsButton_, &exitButton_, &newWorldButton_,
          &selectWorldButton_, &deleteWorldButton_, &newTerrainButton_, &selectTerrainButton_, &deleteTerrainButton_,
          &newRaceButton_, &selectRaceButton_, &deleteRaceButton_, &createCloudButton_, &unitTestButton_,
          &hideHelpButton_})
        button->loadLook(kEditorSkin, "editorbutton");
    for (Frost::CheckBox* box : {&disableFowBox_, &disableCloudsBox_, &invertMouseBox_})
        box->loadLook(kEditorSkin, "editorcheckbox");
    for (Frost::StaticText* text : {&titleText_, &editorText_, &rebuildText_, &helpLine_, &helpLine2_, &helpLine3_})
        text->loadLook(kEditorSkin, "text");

    Frost::WindowManager* wm = Frost::WindowManager::instance();
    for (const FrameRow& row : table) {
        auto frame = std::make_unique<Frost::FrameWindow>(Frost::Rectangle(), nullptr, "");
        frame->setPosition(row.frame.topLeft());
        frame->setSize(row.frame.size());
        frame->loadLook(kEditorSkin, row.look);
        auto panel = std::make_unique<Frost::Panel>(row.panel, nullptr, "");
        panel->loadLook(kEditorSkin, "panel_neutral");
        auto* grid = new Frost::ComplexGridLayouter(Frost::Vector2(2.0f, 2.0f));
        grid->setColumnWidths(row.columns);
        grid->setRowHeights(row.rows);
        panel->setLayouter(grid);
        for (const Child& child : row.children)
            panel->addChildWindow(child.window, Frost::ComplexGridCellInfo::at(child.column, child.row));
        frame->setClientWindow(panel.get());
        frame->layoutClient();
        // Comes after layoutClient, as the grid can place the children only once the frame has
        // placed the panel.
        grid->layout(panel.get());
        wm->addWindow(frame.get());
        // Only World is hidden at this point; the other drop-downs are closed by hidePanels, which
        // showMenu calls.
        if (row.id == World)
            frame->hide();
        // Moving the unique_ptr leaves the frame itself where it is, so the pointer given to the
        // window manager stays valid.
        frames_[row.id] = std::move(frame);
        panels_[row.id] = std::move(panel);
    }
}

void EditorMenu::setCaptions()
{
    // The common base pointer lets buttons, check boxes and texts share one loop. The help
    // button's 1940 is just its first caption: hideHelpPressed replaces it with one of two others
    // on each press.
    const std::pair<Frost::Window*, int> captions[] = {
        {&worldEditorButton_, 1600},   {&raceEditorButton_, 1700},    {&cloudEditorButton_, 1800},
        {&optionsButton_, 1900},       {&exitButton_, 1999},          {&titleText_, 6},
        {&editorText_, 1500},          {&newWorldButton_, 1610},      {&selectWorldButton_, 1650},
        {&deleteWorldButton_, 1660},   {&rebuildText_, 1666},         {&newTerrainButton_, 1667},
        {&selectTerrainButton_, 1688}, {&deleteTerrainButton_, 1696}, {&newRaceButton_, 1710},
        {&selectRaceButton_, 1740},    {&deleteRaceButton_, 1760},    {&createCloudButton_, 1802},
        {&disableFowBox_, 1910},       {&disableCloudsBox_, 1920},    {&invertMouseBox_, 1930},
        {&hideHelpButton_, 1940},
    };
    for (const auto& [widget, id] : captions)
        widget->setText(tableText(id));
    unitTestButton_.setText(GlobalMessageDatabase::toUnicode("Unit Test"));
}

// The editors are kept as plain pointers and are not deleted here, so they must stay alive for as
// long as the menu can use them.
void EditorMenu::setEditors(EditorTerrain* terrain, EditorWorld* world, EditorRace* race)
{
    terrainEditor_ = terrain;
    worldEditor_ = world;
    raceEditor_ = race;
}

void EditorMenu::hidePanels()
{
    for (FrameId id : {World, Race, Cloud, Options})
        frames_[id]->hide();
}

// Brings back the bar and the help line but closes the drop-downs, so the menu starts out with
// none of them open.
void EditorMenu::showMenu()
{
    frames_[Bar]->show();
    frames_[Help]->show();
    hidePanels();
}

void EditorMenu::setHelpText(int id)
{
    helpLine_.setText(tableText(id));
}

// Closes the drop-downs as well, since they would otherwise stay open without the buttons that
// belong to them. The bar frame and its texts remain, and showMainButtons brings back the buttons
// only.
void EditorMenu::hideMainButtons()
{
    for (Frost::Window* button :
         {&worldEditorButton_, &raceEditorButton_, &cloudEditorButton_, &optionsButton_, &exitButton_})
        button->hide();
    hidePanels();
}

void EditorMenu::showMainButtons()
{
    for (Frost::Window* button :
         {&worldEditorButton_, &raceEditorButton_, &cloudEditorButton_, &optionsButton_, &exitButton_})
        button->show();
}

// Hides all six frames, the bar and the help line included, and not just the drop-downs. showMenu
// shows those two again.
void EditorMenu::hideSubMenus()
{
    for (auto& frame : frames_)
        frame->hide();
}

// Takes the frames off the screen for good: nothing in this class puts the panels back or adds the
// frames to the manager again. The objects themselves live on until the destructor, so frames_
// still holds valid pointers afterwards.
void EditorMenu::detachFrames()
{
    for (auto& frame : frames_) {
        frame->setClientWindow(nullptr);
        frame->layoutClient();
    }
    setClientWindow(nullptr);
    layoutClient();
    Frost::WindowManager* wm = Frost::WindowManager::instance();
    for (FrameId id : {Help, Cloud, Race, World, Options, Bar})
        wm->removeWindow(frames_[id].get());
}

void EditorMenu::togglePanel(Frost::FrameWindow* panel)
{
    // isOpen counts a panel that is fading out as closed, so a press during the fade opens it
    // again.
    if (isOpen(*panel)) {
        panel->hide();
        return;
    }
    // Has to come before show, because it hides all four drop-downs, the requested one among them.
    hidePanels();
    panel->show();
}

void EditorMenu::exitPressed()
{
    if (states_)
        states_->requestQuit();
}

void EditorMenu::createCloudPressed()
{
    frames_[Cloud]->hide();
    logOutput(LOG_PROGRESS, "Cloud not implemented yet\n");
}

void EditorMenu::unitTestPressed()
{
    // The button does nothing. The course self-test it once started writes 50 courses into the
    // player's folder, uploads them and can wait for Enter on the terminal, all on the editor's
    // thread; it is run from its own tests instead.
    logMessage(LOG_PROGRESS, "EditorMenu: Unit Test pressed; the course self-test is not run from here");
}

void EditorMenu::hideHelpPressed()
{
    Frost::FrameWindow& help = *frames_[Help];
    // The caption follows the state being entered: hiding an open bar sets 1997, showing it sets
    // 1998. A press during the fade-out takes the second branch and brings the bar back.
    if (isOpen(help)) {
        help.hide();
        hideHelpButton_.setText(tableText(kHelpHidden));
    } else {
        hideHelpButton_.setText(tableText(kHelpShown));
        help.show();
    }
}

} // namespace editorui
