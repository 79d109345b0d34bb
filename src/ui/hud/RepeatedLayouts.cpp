/*
 * Builds layouts whose element count is known only at run time: rows of two texts, a control and a
 * trailing text, and grids of like elements. The shared builders lay out the cells, while a lambda
 * from each class adds the right kind of widget, whose pointer goes into a list for the getters.
 * The getters treat a bad index differently: those of the rows log a warning and return null,
 * those of the grids fall back to the first element.
 */
#include "ui/hud/RepeatedLayouts.h"

#include "ui/hud/LayoutTable.h"
#include "utils/Log.h"

#include "frostgui/core/Slideable.h"

using namespace Frost;

namespace {

// Column and span of the parts of a repeated row.
constexpr int kLeftColumn = 0, kLeftSpan = 3;
// The parts follow on without gaps: columns 0 to 2, 3, 4 to 6, and 7. A wider part means moving
// the ones to its right.
constexpr int kRightColumn = 3, kRightSpan = 1;
constexpr int kControlColumn = 4, kControlSpan = 3;
constexpr int kTrailColumn = 7, kTrailSpan = 1;

// Part 1 of row 4 with the prefix "txt_" gives "txt_1_4".
std::string rowName(const char* prefix, int part, int row)
{
    return std::string(prefix) + std::to_string(part) + "_" + std::to_string(row);
}

// Element i of a list: null for an empty list, element 0 below 1 or beyond the end.
template <class T> T* pick(const std::vector<T*>& list, int index)
{
    if (list.empty())
        return nullptr;
    // With three elements, index 2 gives the last one, while 3 and -1 both give the first.
    // Negative values are caught before the cast to an unsigned type.
    if (index < 1 || static_cast<std::size_t>(index) >= list.size())
        return list.front();
    return list[static_cast<std::size_t>(index)];
}

// Builds count elements over a grid of `rows` rows, row-major; each made by `make` at
// (row, column) and appended to the list.
template <class T, class Make>
void buildGrid(GuiProduct& product, std::vector<T*>& list, const std::string& skinFile, float width, int count,
               int rows, bool framed, Make make)
{
    // Keeps the division below from dividing by zero.
    if (rows < 1)
        rows = 1;
    if (count < 0)
        count = 0;
    // A count that is not a multiple of the rows gets ceil(count / rows) columns, so every
    // element finds a cell and a list entry.
    const int perRow = (count + rows - 1) / rows;
    product.createWindow(skinFile, width, perRow, framed ? GUI_WINDOWFRAMED : GUI_WINDOWNOFRAME, GUI_PANELNORMAL);
    // With a count of 0, perRow is 0 too, but then the loop that divides by it does not run.
    for (int i = 0; i < count; ++i) {
        // Seven elements over three rows give three per row: element 5 lands in row 1, column 2,
        // and element 6 stands alone in row 2.
        const int row = i / perRow, column = i % perRow;
        const std::string name = "btn_" + std::to_string(row) + "_" + std::to_string(column);
        // GUI_TEXT is only a starting value; the maker sets the type it needs. The "btn_" name is
        // used for check boxes and texts as well.
        list.push_back(make(GuiElementDesc(GUI_TEXT, name, "", row, column)));
    }
    finishLayoutBuild(product, framed);
}

} // namespace

// --- repeated rows

template <class MakeControl>
void RepeatedRowsLayout::buildRows(const std::string& skinFile, float width, int rows, bool framed,
                                   MakeControl makeControl)
{
    createWindow(skinFile, width, kColumns, framed ? GUI_WINDOWFRAMED : GUI_WINDOWNOFRAME, GUI_PANELNORMAL);
    for (int row = 0; row < rows; ++row) {
        std::vector<StaticText*> texts;
        setColumnSpan(kLeftSpan);
        texts.push_back(addText(GuiElementDesc(GUI_TEXT, rowName("txt_", 0, row), "", row, kLeftColumn)));
        setColumnSpan(kRightSpan);
        texts.push_back(addText(GuiElementDesc(GUI_TEXT, rowName("txt_", 1, row), "", row, kRightColumn)));
        rowTexts_.push_back(texts);
        // Set before makeControl, because the lambdas only add their widget and leave the span to
        // this loop.
        setColumnSpan(kControlSpan);
        makeControl(row, kControlColumn);
        setColumnSpan(kTrailSpan);
        // The trailing text is not kept in rowTexts_, so getText cannot reach it.
        addText(GuiElementDesc(GUI_TEXT, "textname3", "", row, kTrailColumn));
    }
    finishLayoutBuild(*this, framed);
}

StaticText* RepeatedRowsLayout::getText(int k, int row) const
{
    // k is 0 for the left text and 1 for the right one.
    if (k < 0 || k > 1 || row < 0 || static_cast<std::size_t>(row) >= rowTexts_.size()) {
        logMessage(LOG_WARNING, "repeated layout: text %d of row %d is out of range (%zu rows)", k, row,
                   rowTexts_.size());
        return nullptr;
    }
    return rowTexts_[static_cast<std::size_t>(row)][static_cast<std::size_t>(k)];
}

void RepeatedRowsLayout::logOutOfRange(const char* what, int index) const
{
    // The row count comes from the texts; it fits the controls too, since buildRows adds one
    // control for each row.
    logMessage(LOG_WARNING, "repeated layout: %s of row %d is out of range (%zu rows)", what, index, rowTexts_.size());
}

void IngameCtrlHUD2T1BN::build(const std::string& skinFile, float width, int rows, bool framed)
{
    // Called once per row in rising order, so the position in buttons_ is the row number.
    buildRows(skinFile, width, rows, framed, [this](int row, int column) {
        buttons_.push_back(addButton(GuiElementDesc(GUI_BUTTON, rowName("btn_", 2, row), "", row, column)));
    });
}

HudButton* IngameCtrlHUD2T1BN::getButton(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= buttons_.size()) {
        logOutOfRange("button", row);
        return nullptr;
    }
    return buttons_[static_cast<std::size_t>(row)];
}

void IngameCtrlHUD2T1SN::build(const std::string& skinFile, float width, int rows, bool framed)
{
    buildRows(skinFile, width, rows, framed, [this](int row, int column) {
        sliders_.push_back(addSlider(GuiElementDesc(GUI_SLIDER, rowName("slider_", 2, row), "", row, column)));
    });
}

Slider* IngameCtrlHUD2T1SN::getSlider(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= sliders_.size()) {
        logOutOfRange("slider", row);
        return nullptr;
    }
    return sliders_[static_cast<std::size_t>(row)];
}

// --- grids of like elements

void IngameCtrlHUDNB::build(const std::string& skinFile, float width, int count, int rows, bool framed)
{
    // The description is taken by value, so changing its type here touches only this copy.
    buildGrid(*this, buttons_, skinFile, width, count, rows, framed, [this](GuiElementDesc d) {
        d.type = GUI_BUTTON;
        return addButton(d);
    });
}

HudButton* IngameCtrlHUDNB::getButton(int index) const
{
    // The index runs row by row: with three per row, index 5 is row 1, column 2.
    return pick(buttons_, index);
}

void IngameCtrlHUDNC::build(const std::string& skinFile, float width, int count, int rows, bool framed)
{
    buildGrid(*this, checkBoxes_, skinFile, width, count, rows, framed, [this](GuiElementDesc d) {
        d.type = GUI_CHECKBOX;
        return addCheckBox(d);
    });
}

CheckBox* IngameCtrlHUDNC::getCheckBox(int index) const
{
    return pick(checkBoxes_, index);
}

void IngameInfoHUDNT::build(const std::string& skinFile, float width, int count, int rows, bool framed)
{
    buildGrid(*this, texts_, skinFile, width, count, rows, framed, [this](GuiElementDesc d) {
        d.type = GUI_TEXT;
        return addText(d);
    });
}

StaticText* IngameInfoHUDNT::getText(int index) const
{
    return pick(texts_, index);
}
