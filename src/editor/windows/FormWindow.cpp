/*
 * Holds the layout work shared by the editor's windows: keeping a window on the screen, choosing
 * its caption, building grid panels and assembling the caption-and-field forms. A FormWidgets
 * object is built around a frame it only refers to, and it owns the panel, captions and fields
 * placed in that frame. Rows and buttons are added first and finish comes last, since it lays out
 * what the grid then holds. The form is left hidden until its user shows it.
 */
#include "editor/windows/FormWindow.h"

#include "EditorSkin.h"

#include "frostgui/core/WindowManager.h"

#include <algorithm>

namespace editorui {

namespace {

constexpr float kRowHeight = 30.0f;

} // namespace

void keepOnScreen(Frost::Window& window)
{
    const Frost::Vector2 screen = Frost::WindowManager::instance()->screenSize();
    const Frost::Vector2 at = window.position(), size = window.size();
    // On a screen 800 wide, a window 250 wide at x 590 moves to 550. For a window wider than the
    // screen the inner minimum is negative, and the outer maximum then puts its left edge at 0.
    const float x = std::max(0.0f, std::min(at.x, screen.x - size.x));
    const float y = std::max(0.0f, std::min(at.y, screen.y - size.y));
    if (x != at.x || y != at.y)
        window.setPosition(Frost::Vector2(x, y));
}

void setCaption(Frost::Window& widget, const Caption& caption)
{
    // A positive id takes the text from the message table; with id 0 the literal is shown.
    widget.setText(caption.id > 0 ? tableText(caption.id) : GlobalMessageDatabase::toUnicode(caption.literal));
}

std::unique_ptr<Frost::Panel> makeGridPanel(const Frost::Vector2& size, const std::vector<float>& columns,
                                            const std::vector<float>& rows, float gap)
{
    auto panel = std::make_unique<Frost::Panel>(Frost::Rectangle(), nullptr, "");
    panel->setSize(size);
    panel->loadLook(kEditorSkin, "panel_neutral");
    auto* grid = new Frost::ComplexGridLayouter(Frost::Vector2(gap, gap));
    grid->setColumnWidths(columns);
    grid->setRowHeights(rows);
    panel->setLayouter(grid);
    return panel;
}

void placeIn(Frost::Panel& panel, Frost::Window& child, int column, int row)
{
    panel.addChildWindow(&child, Frost::ComplexGridCellInfo::at(column, row));
}

// Each panel passed in needs a layouter already, as those from makeGridPanel have, because it is
// used unchecked.
void layoutNested(Frost::FrameWindow& frame, Frost::Panel& main, std::initializer_list<Frost::Panel*> inner)
{
    for (Frost::Panel* panel : inner)
        panel->layouter()->layout(panel);
    frame.setClientWindow(&main);
    frame.layoutClient();
    main.layouter()->layout(&main);
    // The children lie inside their panels' cells only after the outer panel has placed them.
    for (Frost::Panel* panel : inner)
        panel->layouter()->layout(panel);
}

FormWidgets::FormWidgets(Frost::FrameWindow& owner, int title, float width, float height,
                         const std::vector<float>& columns, int rowCount)
    : frame(owner)
{
    frame.setText(tableText(title));
    frame.hide(); // before the look: a form never shown has no fade-out to run
    frame.loadLook(kEditorSkin, "framedwindow");
    frame.setSize(Frost::Vector2(width, height));
    keepOnScreen(frame);
    frame.enableMoving();
    panel = std::make_unique<Frost::Panel>(Frost::Rectangle(), &frame, "");
    panel->loadLook(kEditorSkin, "panel_neutral");
    grid = new Frost::ComplexGridLayouter(Frost::Vector2(2.0f, 2.0f));
    panel->setLayouter(grid);
    grid->setColumnWidths(columns);
    grid->setRowHeights(std::vector<float>(static_cast<size_t>(rowCount), kRowHeight));
    ok.loadLook(kEditorSkin, "editorbutton");
    cancel.loadLook(kEditorSkin, "editorbutton");
}

// The panel is destroyed with this object, after this body has run, so the frame must let go of it
// first.
FormWidgets::~FormWidgets()
{
    frame.setClientWindow(nullptr);
    Frost::WindowManager::instance()->removeWindow(&frame);
}

void FormWidgets::addRow(const char* initialCaption, int editText, int column, int row)
{
    auto text = std::make_unique<Frost::StaticText>(nullptr, GlobalMessageDatabase::toUnicode(initialCaption));
    text->loadLook(kEditorSkin, "text");
    panel->addChildWindow(text.get(), Frost::ComplexGridCellInfo::at(column, row));
    captions.push_back(std::move(text));
    // A row takes two cells: a caption in column 2 has its field in column 3, so the grid needs a
    // column to the right of each caption.
    Frost::EditField& field = addField(column + 1, row);
    field.setText(editText > 0 ? tableText(editText) : std::string());
}

Frost::EditField& FormWidgets::addField(int column, int row)
{
    auto field = std::make_unique<Frost::EditField>(nullptr, "");
    field->loadLook(kEditorSkin, "editFieldDesc3");
    panel->addChildWindow(field.get(), Frost::ComplexGridCellInfo::at(column, row));
    // The vector holds pointers, so when it grows the fields themselves stay where they are. The
    // panel's pointer and the returned reference remain valid.
    fields.push_back(std::move(field));
    return *fields.back();
}

void FormWidgets::addButtons(const ButtonCell& okCell, const ButtonCell& cancelCell)
{
    panel->addChildWindow(&ok, Frost::ComplexGridCellInfo::at(okCell.column, okCell.row, okCell.span));
    panel->addChildWindow(&cancel, Frost::ComplexGridCellInfo::at(cancelCell.column, cancelCell.row, cancelCell.span));
}

void FormWidgets::finish()
{
    frame.setClientWindow(panel.get());
    frame.layoutClient();
    grid->layout(panel.get());
    frame.hide();
}

} // namespace editorui
