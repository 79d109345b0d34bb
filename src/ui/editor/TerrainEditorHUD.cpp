/*
 * Builds the terrain editor's tool bar and turns its button clicks into calls on the EditorTerrain
 * that owns it. One table ties each button's index to an operation and a caption. The constructor
 * nests three grid panels in a main panel and connects every button to a forwarder, which carries
 * the button's id to onClick, and onClick looks the operation up in the table. The destructor
 * detaches the panels from the window before freeing them.
 */
#include "ui/editor/TerrainEditorHUD.h"

#include "EditorSkin.h"

#include "ui/editor/FormWindow.h"

#include "frostgui/core/WindowManager.h"

namespace editorui {

namespace {

using Operation = void (EditorTerrain::*)();

// Per button: the operation of the owner and the caption shown (a text id, else a literal).
struct ButtonRow {
    Operation operation;
    Caption caption;
};

// The row's position is the ButtonId: forwarders, captions and onClick all index this table by it.
// Reordering rows or enum values separately would give buttons the wrong operation.
const ButtonRow kButtons[TerrainEditorHUD::ButtonCount] = {
    {&EditorTerrain::addNoise, {1400, ""}},
    {&EditorTerrain::openErosion, {1401, ""}},
    {&EditorTerrain::openMesh, {1402, ""}},
    {&EditorTerrain::openFilter, {1403, ""}},
    {&EditorTerrain::openFractal, {1404, ""}},
    {&EditorTerrain::applyDetailNoises, {1405, ""}},
    {&EditorTerrain::rebuildContour, {0, "Contour B."}},
    {&EditorTerrain::rebuildPostProcess, {0, "PostProc B."}},
    {&EditorTerrain::buildHeightFieldCache, {0, "Global B."}},
    {&EditorTerrain::buildCollisionCache, {0, "NX B."}},
    {&EditorTerrain::save, {1408, ""}},
    {&EditorTerrain::saveAs, {1409, ""}},
    {&EditorTerrain::hideAll, {1410, ""}},
};

} // namespace

TerrainEditorHUD::TerrainEditorHUD(EditorTerrain* owner)
    : Frost::FrameWindow(Frost::Rectangle(215, 90, 600, 390), nullptr, GlobalMessageDatabase::toUnicode("Terrain: ")),
      owner_(owner)
{
    // Read first because the position below is counted back from the far corner: a 1280 x 1024
    // screen puts the bar at 960, 624.
    const Frost::Vector2 screen = Frost::WindowManager::instance()->screenSize();
    modifierWindow_ = std::make_unique<Frost::MasterModifierHUD>();
    modifierWindow_->build();
    setSize(Frost::Vector2(250, 280));

    // The row heights match the three inner panels: 150 + 60 + 30 = 240. Each inner panel's
    // columns also add up to 240, so changing one size means changing its partner.
    mainPanel_ = makeGridPanel(Frost::Vector2(300, 300), {240}, {150, 60, 30});
    mainPanel_->setRectangle(Frost::Rectangle(300, 90, 600, 390));
    buttonPanel_ = makeGridPanel(Frost::Vector2(240, 150), {120, 120}, {30, 30, 30, 30, 30});
    infoPanel_ = makeGridPanel(Frost::Vector2(240, 60), {120, 120}, {30, 30});
    savePanel_ = makeGridPanel(Frost::Vector2(240, 30), {80, 80, 80}, {30});

    setPosition(Frost::Vector2(static_cast<float>(static_cast<int>(screen.x) - 320),
                               static_cast<float>(static_cast<int>(screen.y) - 400)));
    hide(); // before the look: a bar never shown has no fade-out to run
    loadLook(kEditorSkin, "framedwindow");
    enableMoving();

    for (int i = 0; i < ButtonCount; ++i) {
        buttons_[i].loadLook(kEditorSkin, "editorbutton");
        // The forwarder is connected by address, so the forwarders_ array must stay in place while
        // the connection lives.
        forwarders_[i].bar = this;
        forwarders_[i].id = static_cast<ButtonId>(i);
        buttons_[i].clicked.connect(&forwarders_[i], &Forwarder::onClick);
    }
    fileSize_.loadLook(kEditorSkin, "text");
    buildTime_.loadLook(kEditorSkin, "text");

    // Screen order differs from id order, so this grid names the button for each cell, left then
    // right, from the top row down.
    const ButtonId grid[5][2] = {
        {Erosion, Fractal}, {Meshes, AddNoise}, {Filter, DetailNoise}, {Contour, PostProcess}, {Collision, Global}};
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 2; ++column)
            placeInGrid(*buttonPanel_, buttons_[grid[row][column]], column, row);
    placeInGrid(*infoPanel_, fileSize_, 0, 0);
    placeInGrid(*infoPanel_, buildTime_, 0, 1);
    placeInGrid(*savePanel_, buttons_[Save], 0, 0);
    placeInGrid(*savePanel_, buttons_[SaveAs], 1, 0);
    placeInGrid(*savePanel_, buttons_[Close], 2, 0);
    placeInGrid(*mainPanel_, *buttonPanel_, 0, 0);
    placeInGrid(*mainPanel_, *infoPanel_, 0, 1);
    placeInGrid(*mainPanel_, *savePanel_, 0, 2);
    for (Frost::Panel* panel : {buttonPanel_.get(), infoPanel_.get(), savePanel_.get()})
        panel->layouter()->layout(panel);

    setClientWindow(mainPanel_.get());
    layoutClient();
    mainPanel_->layouter()->layout(mainPanel_.get());
    // The children lie inside their panels' cells only after the outer panel has placed them.
    for (Frost::Panel* panel : {buttonPanel_.get(), infoPanel_.get(), savePanel_.get()})
        panel->layouter()->layout(panel);
    hide();

    for (int i = 0; i < ButtonCount; ++i)
        setCaption(buttons_[i], kButtons[i].caption);
    fileSize_.setText(tableText(1406));
    buildTime_.setText(tableText(1407));
}

TerrainEditorHUD::~TerrainEditorHUD()
{
    // The window must let go of the main panel before the resets below free it.
    setClientWindow(nullptr);
    Frost::WindowManager::instance()->removeWindow(this);
    mainPanel_.reset();
    buttonPanel_.reset();
    infoPanel_.reset();
    savePanel_.reset();
    modifierWindow_.reset();
}

Frost::Window* TerrainEditorHUD::windowAt(const Frost::Vector2& point)
{
    // While the bar is disabled, a hit on a child is reported as the bar itself, so its buttons
    // get no clicks but the bar still covers what lies behind. A miss stays null.
    Frost::Window* hit = Frost::FrameWindow::windowAt(point);
    return (hit && !isEnabled()) ? this : hit;
}

void TerrainEditorHUD::onClick(ButtonId id)
{
    // Without an owner a click does nothing.
    if (owner_)
        (owner_->*kButtons[id].operation)();
}

} // namespace editorui
