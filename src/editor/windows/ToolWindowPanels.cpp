#include "editor/windows/ToolWindowPanels.h"

#include "EditorSkin.h"

#include "editor/windows/FormWindow.h"

#include "frostgui/core/WindowManager.h"

namespace editorui {

namespace {

constexpr float kPanelRow = 30.0f;
constexpr float kWidth = 240.0f;
// The inner panels fill their cells of the main panel edge to edge and lay their rows out
// without gaps of their own: with the main panel's gaps and the cells' margins added, the button
// panel's five rows of 30 needed 14 pixels more than the 150 of its cell, and its last row (the
// "Global B." row) was squeezed to 14 pixels high.
constexpr float kInnerGap = 0.0f;
// The save bar's columns: "Save As" is the longest of its three captions in either language
// (German "Sichern als", 69 px), so its column is the widest; three equal columns of 80 left it
// one pixel short.
const std::vector<float> kSaveColumns = {76, 84, 80};

void fillCell(Frost::Panel& main, Frost::Panel& inner, int row)
{
    Frost::ComplexGridCellInfo cell = Frost::ComplexGridCellInfo::at(0, row);
    cell.horizontalMargin = cell.verticalMargin = 0.0f;
    main.addChildWindow(&inner, cell);
}

} // namespace

ToolWindowPanels::ToolWindowPanels(Frost::FrameWindow& owner, const Frost::Vector2& size, int fromRight, int fromBottom,
                                   int buttonRows, float firstColumn)
    : frame(owner)
{
    const Frost::Vector2 screen = Frost::WindowManager::instance()->screenSize();
    frame.setSize(size);
    const float buttonHeight = kPanelRow * static_cast<float>(buttonRows);
    main = makeGridPanel(Frost::Vector2(300, 300), {kWidth}, {buttonHeight, 2 * kPanelRow, kPanelRow});
    main->setRectangle(Frost::Rectangle(300, 90, 600, 390));
    buttons = makeGridPanel(Frost::Vector2(kWidth, buttonHeight), {firstColumn, kWidth - firstColumn},
                            std::vector<float>(static_cast<size_t>(buttonRows), kPanelRow), kInnerGap);
    info = makeGridPanel(Frost::Vector2(kWidth, 2 * kPanelRow), {120, 120}, {kPanelRow, kPanelRow}, kInnerGap);
    save = makeGridPanel(Frost::Vector2(kWidth, kPanelRow), kSaveColumns, {kPanelRow}, kInnerGap);
    frame.setPosition(Frost::Vector2(static_cast<float>(static_cast<int>(screen.x) - fromRight),
                                     static_cast<float>(static_cast<int>(screen.y) - fromBottom)));
    keepOnScreen(frame);
    frame.hide(); // before the look: a window never shown has no fade-out to run
    frame.loadLook(kEditorSkin, "framedwindow");
    frame.enableMoving();
}

ToolWindowPanels::~ToolWindowPanels()
{
    frame.setClientWindow(nullptr);
    Frost::WindowManager::instance()->removeWindow(&frame);
    main.reset();
    buttons.reset();
    info.reset();
    save.reset();
}

void ToolWindowPanels::finish()
{
    fillCell(*main, *buttons, 0);
    fillCell(*main, *info, 1);
    fillCell(*main, *save, 2);
    layoutNested(frame, *main, {buttons.get(), info.get(), save.get()});
    frame.hide();
}

Frost::Window* blockedWhenDisabled(Frost::Window& window, Frost::Window* hit)
{
    return (hit && !window.isEnabled()) ? &window : hit;
}

} // namespace editorui
