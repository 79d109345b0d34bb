#include "editor/windows/TerrainEditorHUD.h"

#include "EditorSkin.h"

#include "editor/windows/FormWindow.h"
#include "utils/Log.h"

namespace editorui {

namespace {

using Operation = void (EditorTerrain::*)();

// Per button: the operation of the owner, the caption shown (a text id, else a literal) and the
// name the log gives it.
struct ButtonRow {
    Operation operation;
    Caption caption;
    const char* name;
};

const ButtonRow kButtons[TerrainEditorHUD::ButtonCount] = {
    {&EditorTerrain::addNoise, {1400, ""}, "Add Noise"},
    {&EditorTerrain::openErosion, {1401, ""}, "Erosion"},
    {&EditorTerrain::openMesh, {1402, ""}, "Meshes"},
    {&EditorTerrain::openFilter, {1403, ""}, "Filter"},
    {&EditorTerrain::openFractal, {1404, ""}, "Fractal"},
    {&EditorTerrain::applyDetailNoises, {1405, ""}, "Detail Noises"},
    {&EditorTerrain::rebuildContour, {0, "Contour B."}, "Contour"},
    {&EditorTerrain::rebuildPostProcess, {0, "PostProc B."}, "PostProcess"},
    {&EditorTerrain::buildHeightFieldCache, {0, "Global B."}, "Global"},
    {&EditorTerrain::buildCollisionCache, {0, "NX B."}, "Collision"},
    {&EditorTerrain::save, {1408, ""}, "Save"},
    {&EditorTerrain::saveAs, {1409, ""}, "Save As"},
    {&EditorTerrain::hideAll, {1410, ""}, "Close"},
};

// The right column holds the long captions ("Detail Noises B.", German "Detailrauschen B.",
// 113 px), the left one short ones ("Contour B.", 68 px): two equal columns of 120 cut the long
// ones by a few pixels.
constexpr float kLeftColumn = 110.0f;

} // namespace

TerrainEditorHUD::TerrainEditorHUD(EditorTerrain* owner)
    : Frost::FrameWindow(Frost::Rectangle(215, 90, 600, 390), nullptr, GlobalMessageDatabase::toUnicode("Terrain: ")),
      owner_(owner), panels_(*this, Frost::Vector2(250, 280), 320, 400, 5, kLeftColumn)
{
    modifierWindow_ = std::make_unique<Frost::MasterModifierHUD>();
    modifierWindow_->build();

    for (int i = 0; i < ButtonCount; ++i) {
        buttons_[i].loadLook(kEditorSkin, "editorbutton");
        forwarders_[i].bar = this;
        forwarders_[i].id = static_cast<ButtonId>(i);
        buttons_[i].clicked.connect(&forwarders_[i], &Forwarder::onClick);
    }
    fileSize_.loadLook(kEditorSkin, "text");
    buildTime_.loadLook(kEditorSkin, "text");

    const ButtonId grid[5][2] = {
        {Erosion, Fractal}, {Meshes, AddNoise}, {Filter, DetailNoise}, {Contour, PostProcess}, {Collision, Global}};
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 2; ++column)
            placeIn(*panels_.buttons, buttons_[grid[row][column]], column, row);
    placeIn(*panels_.info, fileSize_, 0, 0);
    placeIn(*panels_.info, buildTime_, 0, 1);
    placeIn(*panels_.save, buttons_[Save], 0, 0);
    placeIn(*panels_.save, buttons_[SaveAs], 1, 0);
    placeIn(*panels_.save, buttons_[Close], 2, 0);
    panels_.finish();

    for (int i = 0; i < ButtonCount; ++i)
        setCaption(buttons_[i], kButtons[i].caption);
    fileSize_.setText(tableText(1406));
    buildTime_.setText(tableText(1407));
}

Frost::Window* TerrainEditorHUD::windowAt(const Frost::Vector2& point)
{
    return blockedWhenDisabled(*this, Frost::FrameWindow::windowAt(point));
}

void TerrainEditorHUD::onClick(ButtonId id)
{
    const int k = static_cast<int>(id);
    if (k < 0 || k >= ButtonCount)
        return;
    // Most of the bar's buttons open no window and leave nothing else to see at once.
    logMessage(LOG_PROGRESS, "Terrain tool bar: %s clicked", kButtons[k].name);
    if (owner_)
        (owner_->*kButtons[k].operation)();
}

} // namespace editorui
