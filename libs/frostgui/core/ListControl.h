#pragma once
// The multi-column list: rows of strings, one per column, optionally with a row colour,
// column widths fitted to the control's width, and vertical separators between the columns.

#include "frostgui/core/ListWindow.h"

namespace Frost {

class ListControl;

class ListControlDesc : public ListWindowDesc {
  public:
    // The lines, then separators between the columns (unclipped, over the border).
    void draw(const Rectangle& r) override;
    void drawLine(int index, const Rectangle& r) override;
    template <class Archive> void serialize(Archive& ar)
    {
        ListWindowDesc::serialize(ar);
        ar.value("separatorWidth", separatorWidth);
        ar.value("separatorColor", separatorColor);
    }
    float separatorWidth = 1.0f;
    Color separatorColor{1.0f, 1.0f, 1.0f, 0.75f};
};

class ListControl : public ListWindow {
  public:
    struct Row {
        Row(ListControl* control, unsigned columns) : listControl_(control), cells(columns) {}
        // Throws StandardException for a column beyond the control's.
        void setText(unsigned aColumn, const std::string& text);
        bool hasColor() const { return color[0] != -1.0f; }
        float color[4] = {-1.0f, 0.0f, 0.0f, 0.0f}; // red -1: no colour of its own
        ListControl* listControl_;
        std::vector<std::string> cells;
    };

    // Placed at (x, y + height) with the rectangle's size; every column 1 wide until fitted.
    ListControl(Window* parent, const Rectangle& rectangle, unsigned numberOfColumns);
    ~ListControl() override;

    unsigned numberOfColumns() const { return static_cast<unsigned>(columnWidths_.size()); }
    // Throws StandardException for more strings than columns; missing cells stay empty.
    void addRow(const std::vector<std::string>& strings);
    void addRow(const std::vector<std::string>& strings, float red, float green, float blue, float alpha);
    // Out of range erases nothing. A row before the selection keeps the same row selected.
    void removeRow(unsigned index);
    // Throws StandardException beyond the rows.
    Row& row(unsigned index);
    // Throws StandardException for another count; ends the automatic fitting.
    void setColumnWidths(const std::vector<float>& widths);
    const std::vector<float>& columnWidths() const { return columnWidths_; }
    bool autoFitColumns() const { return autoFitColumns_; }
    ListControlDesc* look() const;

    unsigned itemCount() const override { return static_cast<unsigned>(rows_.size()); }
    float textHeight() const override;
    void loadLook(const std::string& skinFile, const std::string& lookName) override;
    void draw() override;
    void onResize() override;

  private:
    void fitColumns();

    std::vector<Row> rows_;
    std::vector<float> columnWidths_;
    bool autoFitColumns_ = true;
    std::unique_ptr<ListControlDesc> look_;
};

} // namespace Frost
