/*
 * Places a container's windows either in a grid or in wrapped rows. The grid first turns its
 * entries into a map of cells, which also yields the row and column counts, then resolves the
 * stored sizes against the container and sets each window from sums over the results. The flow
 * layout walks its windows in order, shrinks those too large for the container and breaks rows by
 * width. Both set absolute positions, so a layout has to run again after the container moves, not
 * only after it is resized.
 */
#include "frostgui/core/Layouter.h"

#include "frostgui/core/Exception.h"
#include "frostgui/core/Window.h"

#include <algorithm>

namespace Frost {

namespace {

// Row 2, column 3 gives 515. Keys are unique only for columns 0 to 255: column 256 of row 0 would
// equal column 0 of row 1.
int32_t cellKey(int row, int column)
{
    return row * 256 + column;
}

// Walks the list with a running sum (cutting what overflows), then gives the zero entries and
// the missing columns an equal share of what remains.
std::vector<float> resolve(std::vector<float> sizes, float available, unsigned count)
{
    // With sizes 100, 0, 50, a count of 4 and 300 available, the sum is 150 and two places are
    // free, so the result is 100, 75, 50, 75.
    float sum = 0;
    int zeros = 0;
    for (float& s : sizes) {
        if (s == 0) {
            ++zeros;
            continue;
        }
        if (sum + s > available) {
            // With 300 available, 200, 150 and 40 become 200, 100 and 0: once the space is used
            // up, later entries get nothing.
            s = available - sum;
            sum = available;
        } else {
            sum += s;
        }
    }
    // Negative when the list holds more sizes than the grid has columns or rows; no share is
    // handed out then.
    const int free = zeros + (static_cast<int>(count) - static_cast<int>(sizes.size()));
    if (free == 0)
        return sizes;
    float share = 0;
    if (free > 0 && available > sum) {
        const float remaining = available - sum;
        // A share of one pixel or less is dropped: 3 pixels left for 4 places give each of them 0.
        if (remaining > static_cast<float>(free))
            share = remaining / static_cast<float>(free);
    }
    for (float& s : sizes)
        if (s == 0)
            s = share;
    while (sizes.size() < count)
        sizes.push_back(share);
    return sizes;
}

float sumRange(const std::vector<float>& v, int from, int to)
{
    float s = 0;
    for (int i = from; i < to && i < static_cast<int>(v.size()); ++i)
        s += v[static_cast<std::size_t>(i)];
    return s;
}

void overwrite(std::vector<float>& stored, const std::vector<float>& given)
{
    // A shorter list leaves the tail alone: 5 written over 10, 20, 30 gives 5, 20, 30. To free a
    // later entry, pass an explicit 0 for it.
    if (stored.size() < given.size())
        stored.resize(given.size(), 0.0f);
    std::copy(given.begin(), given.end(), stored.begin());
}

} // namespace

void ComplexGridLayouter::addWindow(Window* window, const LayoutInfo& inf)
{
    // The static_cast below relies on this check of the type name.
    FROST_ASSERT(inf.type() == "ComplexGridCellInfo");
    entries_.emplace_back(window, static_cast<const ComplexGridCellInfo&>(inf));
}

void ComplexGridLayouter::addWindow(Window* window)
{
    entries_.emplace_back(window, ComplexGridCellInfo());
}

void ComplexGridLayouter::removeWindow(Window* window)
{
    auto it = std::find_if(entries_.begin(), entries_.end(), [window](const auto& e) { return e.first == window; });
    if (it != entries_.end())
        entries_.erase(it);
}

void ComplexGridLayouter::setColumnWidths(const std::vector<float>& widths)
{
    overwrite(columnWidths_, widths);
}

void ComplexGridLayouter::setRowHeights(const std::vector<float>& heights)
{
    overwrite(rowHeights_, heights);
}

float ComplexGridLayouter::columnWidth(int index) const
{
    FROST_ASSERT(index >= 0);
    return static_cast<std::size_t>(index) < columnWidths_.size() ? columnWidths_[static_cast<std::size_t>(index)]
                                                                  : 0.0f;
}

float ComplexGridLayouter::rowHeight(int index) const
{
    FROST_ASSERT(index >= 0);
    return static_cast<std::size_t>(index) < rowHeights_.size() ? rowHeights_[static_cast<std::size_t>(index)] : 0.0f;
}

void ComplexGridLayouter::buildCellMap()
{
    columnCount_ = 0;
    rowCount_ = 0;
    cellMap_.clear();
    // Both carry over from entry to entry, so an automatic one goes right of its predecessor in
    // the same row: after a window at row 1, column 0 with a span of 2 comes row 1, column 2. A
    // new row begins only where an entry names it.
    int c = 0, r = 0;
    for (const auto& [window, info] : entries_) {
        if (info.column != ComplexGridCellInfo::automatic)
            c = info.column;
        if (info.row != ComplexGridCellInfo::automatic)
            r = info.row;
        while (cellMap_.count(cellKey(r, c)))
            ++c; // only the top-left cell looks for a free place
        for (int i = 0; i < info.columnSpan; ++i) {
            for (int j = 0; j < info.rowSpan; ++j) {
                GridCell cell;
                cell.row = r + j;
                cell.column = c + i;
                cell.columnSpan = info.columnSpan;
                cell.rowSpan = info.rowSpan;
                cell.horizontalMargin = info.horizontalMargin;
                cell.verticalMargin = info.verticalMargin;
                cell.isOrigin = i == 0 && j == 0;
                cell.window = window;
                // A span may run over cells already taken, and the later entry wins. layout()
                // places windows by their origin cell, so one whose origin is overwritten is not
                // placed.
                cellMap_[cellKey(r + j, c + i)] = cell;
            }
        }
        columnCount_ = std::max(columnCount_, static_cast<unsigned>(std::max(0, c + info.columnSpan)));
        rowCount_ = std::max(rowCount_, static_cast<unsigned>(std::max(0, r + info.rowSpan)));
        c += info.columnSpan;
    }
}

std::vector<float> ComplexGridLayouter::resolveColumnWidths(float available) const
{
    return resolve(columnWidths_, available, columnCount_);
}

std::vector<float> ComplexGridLayouter::resolveRowHeights(float available) const
{
    return resolve(rowHeights_, available, rowCount_);
}

void ComplexGridLayouter::layout(Window* container)
{
    if (entries_.empty())
        return;
    const Vector2 size = container->size();
    const float availableWidth = size.x - 2 * spacing_.x;
    const float availableHeight = size.y - 2 * spacing_.y;
    const Vector2 origin = container->position() + spacing_;
    buildCellMap();
    const std::vector<float> widths = resolveColumnWidths(availableWidth);
    const std::vector<float> heights = resolveRowHeights(availableHeight);
    // A window's setPosition/setSize may lay out nested panels, which never touch this map;
    // still, walk a copy so the loop does not depend on that.
    const std::map<int32_t, GridCell> cells = cellMap_;
    for (const auto& [key, cell] : cells) {
        if (!cell.isOrigin)
            continue;
        // With origin 10, margin 5 and widths 100, 75, 50, a window in column 1 with a span of 2
        // gets x 115 and width 115.
        const float x = origin.x + cell.horizontalMargin + sumRange(widths, 0, cell.column);
        const float y = origin.y + cell.verticalMargin + sumRange(heights, 0, cell.row);
        const float w = sumRange(widths, cell.column, cell.column + cell.columnSpan) - 2 * cell.horizontalMargin;
        const float h = sumRange(heights, cell.row, cell.row + cell.rowSpan) - 2 * cell.verticalMargin;
        cell.window->setPosition(Vector2(x, y));
        cell.window->setSize(Vector2(w, h));
    }
}

void FlowLayouter::removeWindow(Window* window)
{
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
}

void FlowLayouter::layout(Window* container)
{
    const Vector2 size = container->size();
    const float W = size.x, H = size.y, hg = horizontalGap_, vg = verticalGap_;
    if (hg >= W)
        return;
    const Vector2 base = container->position();
    float y = vg;
    std::size_t first = 0;
    while (first < windows_.size()) {
        // Collect one row, fitting each window into the container first.
        float x = hg;
        std::size_t end = first;
        while (end < windows_.size()) {
            Window* w = windows_[end];
            Vector2 s = w->size();
            // In a 200 wide container with gaps of 10, anything wider than 180 is cut to 180. The
            // size is read back so that the row is built from what the window reports.
            if (W < s.x + 2 * hg) {
                w->setSize(Vector2(W - 2 * hg, s.y));
                s = w->size();
            }
            if (H < s.y + 2 * vg) {
                w->setSize(Vector2(s.x, H - 2 * vg));
                s = w->size();
            }
            // A row takes its first window whatever its width; otherwise end would stay at first
            // and the outer loop would not advance. With W 200 and gaps of 10, two 80 wide windows
            // bring x to 190 and a third starts the next row.
            if (end > first && x + s.x + hg > W)
                break;
            x += s.x + hg;
            ++end;
        }
        // x already includes the gap after the last window. For that row of two, Right starts at
        // 20 and ends at 190, and Center starts at 15 and ends at 185.
        float start = hg;
        if (alignment_ == Right)
            start = W - x + hg;
        if (alignment_ == Center)
            start = hg + (W - x) * 0.5f;
        float rowHeight = 0;
        for (std::size_t i = first; i < end; ++i) {
            Window* w = windows_[i];
            w->setPosition(base + Vector2(start, y));
            const Vector2 s = w->size();
            start += s.x + hg;
            rowHeight = std::max(rowHeight, s.y);
        }
        // The tallest window sets the row's height and the others align with its top. Rows that do
        // not fit run on below the container.
        y += rowHeight + vg;
        first = end;
    }
}

} // namespace Frost
