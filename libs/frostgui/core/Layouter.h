#pragma once
// The layouters a panel places and sizes its children with: a grid whose cells span rows and
// columns (fixed widths/heights or shares of the free space) and a row-filling flow layout.
// Positions are absolute: a layouter adds the container's position to every offset.

#include "frostgui/core/Geometry.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Frost {

class Window;

class LayoutInfo {
  public:
    virtual ~LayoutInfo() = default;
    // Names the concrete kind.
    virtual std::string type() const = 0;
};

class ComplexGridCellInfo : public LayoutInfo {
  public:
    static constexpr int automatic = 100000;
    std::string type() const override { return "ComplexGridCellInfo"; }
    int columnSpan = 1;
    int rowSpan = 1;
    int column = automatic;
    int row = automatic;
    float horizontalMargin = 3.0f; // inset from the left and right edges of the window's cells
    float verticalMargin = 3.0f;   // inset from the top and bottom edges

    static ComplexGridCellInfo at(int column, int row, int columnSpan = 1, int rowSpan = 1)
    {
        ComplexGridCellInfo info;
        info.column = column;
        info.row = row;
        info.columnSpan = columnSpan;
        info.rowSpan = rowSpan;
        return info;
    }
};

class BaseLayouter {
  public:
    virtual ~BaseLayouter() = default;
    // The base ignores the information.
    virtual void addWindow(Window* window, const LayoutInfo&) { addWindow(window); }
    virtual void addWindow(Window* window) = 0;
    virtual void removeWindow(Window* window) = 0;
    // Places and sizes every window it holds inside the container.
    virtual void layout(Window* container) = 0;
};

class ComplexGridLayouter : public BaseLayouter {
  public:
    // spacing: the inset between the container's edges and the grid.
    explicit ComplexGridLayouter(const Vector2& spacing = Vector2(0, 0)) : spacing_(spacing) {}

    // Throws StandardException when the information is not a ComplexGridCellInfo. The same
    // window added twice has two entries.
    void addWindow(Window* window, const LayoutInfo& info) override;
    void addWindow(Window* window) override;
    // Removes the first entry of the window.
    void removeWindow(Window* window) override;
    void layout(Window* container) override;

    // 0 marks a column (row) that shares the free space. A shorter stored list grows with 0;
    // stored entries beyond the given list remain.
    void setColumnWidths(const std::vector<float>& widths);
    void setRowHeights(const std::vector<float>& heights);
    // The stored value, 0 beyond the list; a negative index throws StandardException.
    float columnWidth(int index) const;
    float rowHeight(int index) const;
    unsigned columnCount() const { return columnCount_; }
    unsigned rowCount() const { return rowCount_; }

    // The resolved sizes of the last layout step (exposed for tests and diagnostics).
    std::vector<float> resolveColumnWidths(float available) const;
    std::vector<float> resolveRowHeights(float available) const;
    void buildCellMap();

    struct GridCell {
        int row = 0, column = 0;
        int columnSpan = 1, rowSpan = 1;
        float horizontalMargin = 0, verticalMargin = 0;
        bool isOrigin = false;
        Window* window = nullptr;
    };
    const std::map<int32_t, GridCell>& cellMap() const { return cellMap_; }

  private:
    std::vector<std::pair<Window*, ComplexGridCellInfo>> entries_;
    Vector2 spacing_;
    std::vector<float> columnWidths_;
    std::vector<float> rowHeights_;
    unsigned columnCount_ = 0;
    unsigned rowCount_ = 0;
    std::map<int32_t, GridCell> cellMap_;
};

class FlowLayouter : public BaseLayouter {
  public:
    enum Alignment { Left = 0, Right = 1, Center = 2 };
    explicit FlowLayouter(Alignment alignment = Left, float horizontalGap = 4.0f, float verticalGap = 4.0f)
        : alignment_(alignment), horizontalGap_(horizontalGap), verticalGap_(verticalGap)
    {
    }
    using BaseLayouter::addWindow;
    void addWindow(Window* window) override { windows_.push_back(window); }
    // Removes every occurrence.
    void removeWindow(Window* window) override;
    void layout(Window* container) override;

  private:
    Alignment alignment_;
    float horizontalGap_;
    float verticalGap_;
    std::vector<Window*> windows_;
};

} // namespace Frost
