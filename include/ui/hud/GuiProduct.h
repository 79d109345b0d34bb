#pragma once
// The skin-built window of a screen. A layout class derives from GuiProduct and, in its build
// operation, calls createWindow, one element maker per element (in ascending rows), cook and
// putOnScreen. The window is then registered with the window manager and hidden; its owner
// shows, hides and moves it through window() and calls shutDown before deleting the product.
//
// Ownership: the product owns every element it made, its panel and its frame. The children map
// is a look-up by child name only: a name made twice keeps its first element there, while the
// later element is still owned, placed and deleted with the product.
//
// Diagnostics go to standard output, one flushed line each.

#include "ui/hud/HudButton.h"
#include "utils/Referenced.h"

#include "frostgui/core/Layouter.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Frost {
class CheckBox;
class CounterButton;
class EditField;
class FrameWindow;
class ListBox;
class ListControl;
class Panel;
class ProgressBar;
class QbMouseOverButton;
class QbSpinBox;
class QbTimedButton;
class Slider;
class StaticText;
class Window;
} // namespace Frost

// The looks of the skin by number. 0, 1 and 22 are not used.
enum GuiElementType {
    GUI_HEADLINE1 = 2,
    GUI_HEADLINE2 = 3,
    GUI_HEADLINE3 = 4,
    GUI_TEXT = 5,
    GUI_TEXT_LEFTALIGNED = 6,
    GUI_TEXT_RIGHTALIGNED = 7,
    GUI_TEXTSMALL = 8,
    GUI_TEXTBIG = 9,
    GUI_TEXTCOLOR1SMALL = 10,
    GUI_TEXTCOLOR1SMALL_LEFTALIGN = 11,
    GUI_TEXTCOLOR1 = 12,
    GUI_TEXTCOLOR1_RIGHTALIGN = 13,
    GUI_TEXTCOLOR1_LEFTALIGN = 14,
    GUI_TEXTCOLOR1BIG_RIGHTALIGN = 15,
    GUI_TEXTCOLOR1BIG_LEFTALIGN = 16,
    GUI_TEXTCOLOR2 = 17,
    GUI_BUTTON = 18,
    GUI_BUTTONSMALL = 19,
    GUI_BUTTONBIG = 20,
    GUI_BUTTONIMG = 21,
    GUI_WINDOWFRAMED = 23,
    GUI_WINDOWNOFRAME = 24,
    GUI_WINDOWFRAMEIMG_FX = 25,
    GUI_WINDOWFRAMED_FX = 26,
    GUI_WINDOWNOFRAME_FX = 27,
    GUI_PANELIMG = 28,
    GUI_PANELNORMAL = 29,
    GUI_PANELTRANSPARENT = 30,
    GUI_PANELHALFTRANSPARENT = 31,
    GUI_LISTBOX = 32,
    GUI_EDITFIELD = 33,
    GUI_SLIDER = 34,
    GUI_CHECKBOX = 35,
    GUI_PROGRESSBAR = 36,
};

// The look name of a type, or null for the unused numbers and values outside 2..36.
const char* guiLookName(int type);
// The row height a text look sets (headlines are taller), or 0 where the element's own counts.
float guiTextRowHeight(int type);

// One element handed to a maker.
struct GuiElementDesc {
    static constexpr float kDefaultRowHeight = 25.0f;

    GuiElementDesc(int type, const std::string& childName, const std::string& caption, int row, int column,
                   float rowHeight = kDefaultRowHeight, int listColumns = 1)
        : type(type), childName(childName), caption(caption), row(row), column(column), listColumns(listColumns),
          rowHeight(rowHeight)
    {
    }

    int type;
    std::string childName;
    std::string caption; // byte-pair text
    int row;
    int column;
    int listColumns; // read by addListControl only
    float rowHeight; // pixels
};

class GuiProduct : public Referenced {
  public:
    static constexpr const char* kDefaultSkinFile = "../Media/skin/data/Default.xml";
    static constexpr float kDefaultWidth = 300.0f;
    static constexpr float kSpacing = 2.0f;
    // The framed styles reserve this much content height for their title bar.
    static constexpr float kFramedTitleHeight = 30.0f;

    GuiProduct();
    // Deletes every element made, the panel and the frame. Owners call shutDown first; a frame
    // still registered is forgotten by the window manager as it is deleted.
    ~GuiProduct() override;
    GuiProduct(const GuiProduct&) = delete;
    GuiProduct& operator=(const GuiProduct&) = delete;

    // First build step: the frame (look of frameStyle 23..27, else "WINDOWNOFRAME"), the panel
    // (look of panelStyle 28..31, else "PANELNORMAL") and the grid layouter with columnCount
    // columns of width / columnCount each. The skin file becomes the product's skin file.
    void createWindow(const std::string& skinFile, float width, int columnCount, int frameStyle, int panelStyle);
    // Every element added afterwards covers that many columns, until the next call.
    void setColumnSpan(int span);
    // Replaces the skin file the following makers load their looks from.
    void setSkinFile(const std::string& skinFile);

    // The makers: each makes the widget (with the caption where it carries one), registers it
    // under the child name, loads the type's look, places it at (row, column) with the current
    // column span and returns it; the product keeps ownership. A row above the last one made
    // logs the build-order warning and is used anyway; a row beyond it appends rows of the
    // element's row height. Only the first element of a row decides the row's height.
    // addText replaces the description's row height by its look's (types 9 and 17 keep it);
    // an unknown text type loads "TEXT", an unknown button type "BUTTON".
    Frost::StaticText* addText(GuiElementDesc desc);
    HudButton* addButton(GuiElementDesc desc);
    Frost::ListBox* addListBox(GuiElementDesc desc);
    Frost::CheckBox* addCheckBox(GuiElementDesc desc);
    Frost::Slider* addSlider(GuiElementDesc desc);
    Frost::ProgressBar* addProgressBar(GuiElementDesc desc);
    Frost::EditField* addEditField(GuiElementDesc desc);
    Frost::ListControl* addListControl(GuiElementDesc desc);
    Frost::QbSpinBox* addSpinBox(GuiElementDesc desc);
    Frost::QbMouseOverButton* addMouseOverButton(GuiElementDesc desc);
    Frost::QbTimedButton* addTimedButton(GuiElementDesc desc);
    Frost::CounterButton* addCounterButton(GuiElementDesc desc);

    // The first element registered under the name, or null.
    Frost::Window* getChild(const std::string& childName) const;

    // Hands the row heights to the layouter, sizes the frame (width x content height + 4 x
    // spacing) and the panel (width x content height), lays the panel out and places it as
    // the frame's client. Sets the cooked mark.
    void cook();
    // Cooked: registers the frame with the window manager, hides it and clears the mark.
    // Otherwise logs "Gui Is Not Cooked Enough or Allready On The Screen" and does nothing.
    void putOnScreen();
    // Cooked but never put on the screen: logs "Gui Is Not Valid To Shut Down" and does
    // nothing. Otherwise hides the frame and removes it from the window manager.
    void shutDown();
    // After cook: every column becomes width / column count wide, frame and panel are resized
    // as in cook and laid out again. Row heights and content height stay.
    void setWidth(float width);

    // Null before createWindow.
    Frost::FrameWindow* window() const { return frame_.get(); }
    Frost::Panel* panel() const { return panel_.get(); }
    Frost::ComplexGridLayouter* layouter() const { return layouter_; }

    // Read-outs of the build state (tests and owners that size around the product).
    float width() const { return width_; }
    float contentHeight() const { return contentHeight_; }
    int columnCount() const { return columnCount_; }
    int columnSpan() const { return columnSpan_; }
    bool isCooked() const { return cooked_; }
    const std::string& skinFile() const { return skinFile_; }
    const std::vector<float>& columnWidths() const { return columnWidths_; }
    const std::vector<float>& rowHeights() const { return rowHeights_; }
    // Every element made, in making order.
    std::size_t elementCount() const { return elements_.size(); }
    Frost::Window* element(std::size_t index) const { return elements_.at(index).get(); }

  private:
    // Registers, loads the look, places and adds the element; the product takes it over.
    template <class W> W* adopt(std::unique_ptr<W> widget, const GuiElementDesc& desc, const char* lookName);
    void registerChild(const std::string& childName, Frost::Window* window);
    void placeCell(int row, int column, float rowHeight);
    void applySize();

    float width_ = kDefaultWidth;
    float contentHeight_ = 0.0f;
    float spacing_ = kSpacing;
    int columnCount_ = 1;
    int columnSpan_ = 1;
    bool cooked_ = false;
    std::string skinFile_ = kDefaultSkinFile;
    std::map<std::string, Frost::Window*> children_;
    std::vector<std::unique_ptr<Frost::Window>> elements_;
    std::unique_ptr<Frost::Panel> panel_;
    std::unique_ptr<Frost::FrameWindow> frame_;
    Frost::ComplexGridLayouter* layouter_ = nullptr; // owned by the panel
    Frost::ComplexGridCellInfo cell_;
    std::vector<float> columnWidths_;
    std::vector<float> rowHeights_;
};
