/*
 * Keeps the rows and column widths of a multi-column list and draws them on top of the line list
 * in ListWindow. ListControl::draw() picks a look, points it at the control and runs it; the look
 * then reads rows, widths and selection back through that pointer. The column count is fixed at
 * construction, and new rows and widths are checked against it. Adding or removing rows ends in
 * updateScrollRange(), while a resize goes through onResize(), which places the scroll bar and
 * refits the columns.
 */
#include "frostgui/core/ListControl.h"

#include "frostgui/core/Exception.h"
#include "frostgui/core/LookLoader.h"
#include "frostgui/core/PropertyScheme.h"
#include "frostgui/core/Renderer.h"
#include "frostgui/core/WindowManager.h"

#include <cmath>

namespace Frost {

void ListControlDesc::draw(const Rectangle& r)
{
    ListWindowDesc::draw(r);
    auto* control = dynamic_cast<ListControl*>(window);
    if (!control)
        return;
    Renderer::setColor(separatorColor);
    Renderer::setLineWidth(separatorWidth);
    const std::vector<float>& widths = control->columnWidths();
    // x starts at the right edge of column 0, so n columns get n - 1 separators: widths 50, 60 and
    // 90 give lines at 50 and 110.
    float x = widths.empty() ? 0.0f : widths[0];
    for (std::size_t c = 1; c < widths.size(); ++c) {
        Renderer::drawLine(Vector2(r.x + x, r.y), Vector2(r.x + x, r.y + r.height));
        x += widths[c];
    }
}

void ListControlDesc::drawLine(int i, const Rectangle& r)
{
    auto* control = dynamic_cast<ListControl*>(window);
    if (!control || !textDesc)
        return;
    const ListControl::Row& row = control->row(static_cast<unsigned>(i));
    const std::vector<float>& widths = control->columnWidths();
    auto drawCells = [&] {
        Rectangle t = r;
        t.translate(Vector2(2, 0));
        for (std::size_t c = 0; c < widths.size(); ++c) {
            // One text description serves all cells, so a missing cell must set an empty text, or
            // the previous cell's would be drawn again.
            textDesc->text = c < row.cells.size() ? row.cells[c] : std::string();
            textDesc->draw(t);
            t.x += widths[c];
        }
    };
    // Selection wins over highlight, and both replace the row's own colour.
    if (i == control->selectedIndex()) {
        drawMarked(r, selectionColor, selectedTextColor, drawCells);
    } else if (i == control->highlightedIndex()) {
        drawMarked(r, highlightColor, highlightedTextColor, drawCells);
    } else {
        if (row.hasColor()) {
            Renderer::setColor(Color(row.color[0], row.color[1], row.color[2], row.color[3]));
            Renderer::drawRectangle(r.topLeft(), r.bottomRight(), true);
        }
        drawCells();
    }
}

void ListControl::Row::setText(unsigned aColumn, const std::string& text)
{
    FROST_ASSERT(aColumn < listControl_->numberOfColumns());
    cells[aColumn] = text;
}

ListControl::ListControl(Window* parent, const Rectangle& r, unsigned numberOfColumns)
    : ListWindow(parent, r), columnWidths_(numberOfColumns, 1.0f)
{
    setPosition(Vector2(r.x, r.y + r.height));
    setSize(Vector2(r.width, r.height));
    // The first setSize runs onResize while the size still reads as the default one: lay out
    // again with the real size, so the columns fit the given width from the start.
    onResize();
}

ListControl::~ListControl() = default;

void ListControl::addRow(const std::vector<std::string>& strings)
{
    FROST_ASSERT(strings.size() <= numberOfColumns());
    Row row(this, numberOfColumns());
    for (std::size_t i = 0; i < strings.size(); ++i)
        row.cells[i] = strings[i];
    rows_.push_back(row);
    updateScrollRange();
}

// A red of exactly -1 is the mark for no colour, so such a row is drawn without a fill.
void ListControl::addRow(const std::vector<std::string>& strings, float red, float green, float blue, float alpha)
{
    FROST_ASSERT(strings.size() <= numberOfColumns());
    Row row(this, numberOfColumns());
    for (std::size_t i = 0; i < strings.size(); ++i)
        row.cells[i] = strings[i];
    row.color[0] = red;
    row.color[1] = green;
    row.color[2] = blue;
    row.color[3] = alpha;
    rows_.push_back(row);
    updateScrollRange();
}

void ListControl::removeRow(unsigned index)
{
    if (index < rows_.size()) {
        rows_.erase(rows_.begin() + index);
        lineRemovedBefore(static_cast<int>(index));
    }
    updateScrollRange();
}

// The reference points into rows_, so adding or removing a row can invalidate it.
ListControl::Row& ListControl::row(unsigned index)
{
    if (index >= rows_.size())
        FROST_FAIL("Tried to access the row of a ListControl with an invalid index");
    return rows_[index];
}

// The last width given holds only until the next onResize(), where fitColumns() recomputes it from
// the others.
void ListControl::setColumnWidths(const std::vector<float>& widths)
{
    FROST_ASSERT(widths.size() == numberOfColumns());
    columnWidths_ = widths;
    autoFitColumns_ = false;
}

ListControlDesc* ListControl::look() const
{
    if (look_)
        return look_.get();
    PropertyScheme* scheme = WindowManager::instance()->scheme();
    return scheme ? &scheme->listControlDesc : nullptr;
}

float ListControl::textHeight() const
{
    ListControlDesc* desc = look();
    return desc && desc->textDesc ? desc->textDesc->fontHeight() : 0.0f;
}

void ListControl::loadLook(const std::string& skinFile, const std::string& lookName)
{
    if (!look_)
        look_ = std::make_unique<ListControlDesc>();
    loadLookInto(*look_, skinFile, lookName);
}

void ListControl::draw()
{
    if (ListControlDesc* desc = look()) {
        // The look may be the scheme's, which is not tied to one list, so it is pointed at this
        // control before each draw.
        desc->window = this;
        desc->draw(Rectangle(position(), position() + size()));
    }
    scrollBar().render();
    Renderer::setColor(Color(1, 1, 1, 1));
}

void ListControl::onResize()
{
    layoutScrollBar();
    fitColumns();
}

// The last column takes whatever the others leave, so the widths add up to W. For a control 202
// wide with three automatic columns, W is 200, the first two get 66 and the last 68. Once widths
// are set by hand, only the last one changes here.
void ListControl::fitColumns()
{
    const std::size_t n = columnWidths_.size();
    if (n == 0)
        return;
    const float W = size().x - 2.0f;
    if (autoFitColumns_) {
        const float w = std::floor(W / static_cast<float>(n));
        for (std::size_t c = 0; c + 1 < n; ++c)
            columnWidths_[c] = w;
    }
    float used = 0;
    for (std::size_t c = 0; c + 1 < n; ++c)
        used += columnWidths_[c];
    columnWidths_[n - 1] = W - used;
}

} // namespace Frost
