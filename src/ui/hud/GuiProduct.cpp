/*
 * Builds a GUI window from element descriptions: a frame, a panel inside it and a grid of widgets.
 * createWindow() comes first, then the add functions, which choose a look and pass the widget to
 * adopt(); it stores, names and places the widget. Row heights gather in rowHeights_ and
 * contentHeight_ until cook() gives them to the layouter and sizes the window. putOnScreen() then
 * registers the frame, and shutDown() takes it off again; cooked_ marks the time between cooking
 * and registering.
 */
#include "ui/hud/GuiProduct.h"

#include "utils/Log.h"

#include "ui/widgets/CounterButton.h"
#include "ui/widgets/QbSpinBox.h"
#include "ui/widgets/QbTimedButton.h"
#include "utils/Assert.h"

#include "frostgui/core/CheckBox.h"
#include "frostgui/core/EditField.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/ListControl.h"
#include "frostgui/core/ListWindow.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/ProgressBar.h"
#include "frostgui/core/Slideable.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/core/WindowManager.h"

#include <algorithm>
#include <cstdio>

using namespace Frost;

namespace {

constexpr int kFirstType = GUI_HEADLINE1;
constexpr int kLastType = GUI_PROGRESSBAR;
constexpr int kHorizontalMode = 0; // sliders and progress bars

// Indexed directly by the GUI_ type constants, so entries must keep their order. Null marks values
// without a look, one of them between the buttons and the windows.
const char* const kLookNames[kLastType + 1] = {
    nullptr,
    nullptr,
    "HEADLINE1",
    "HEADLINE2",
    "HEADLINE3",
    "TEXT",
    "TEXT_LEFTALIGNED",
    "TEXT_RIGHTALIGNED",
    "TEXTSMALL",
    "TEXTBIG",
    "TEXTCOLOR1SMALL",
    "TEXTCOLOR1SMALL_LEFTALIGN",
    "TEXTCOLOR1",
    "TEXTCOLOR1_RIGHTALIGN",
    "TEXTCOLOR1_LEFTALIGN",
    "TEXTCOLOR1BIG_RIGHTALIGN",
    "TEXTCOLOR1BIG_LEFTALIGN",
    "TEXTCOLOR2",
    "BUTTON",
    "BUTTONSMALL",
    "BUTTONBIG",
    "BUTTONIMG",
    nullptr,
    "WINDOWFRAMED",
    "WINDOWNOFRAME",
    "WINDOWFRAMEIMG_FX",
    "WINDOWFRAMED_FX",
    "WINDOWNOFRAME_FX",
    "PANELIMG",
    "PANELNORMAL",
    "PANELTRANSPARENT",
    "PANELHALFTRANSPARENT",
    "LISTBOX",
    "EDITFIELD",
    "SLIDER",
    "CHECKBOX",
    "PROGRESSBAR",
};

// The row height a text look sets; 0 keeps the description's (TEXTBIG, TEXTCOLOR2).
float textRowHeight(int type)
{
    switch (type) {
    case GUI_HEADLINE1:
        return 35;
    case GUI_HEADLINE2:
    case GUI_HEADLINE3:
    case GUI_TEXTSMALL:
        return 30;
    case GUI_TEXT:
    case GUI_TEXTCOLOR1SMALL:
    case GUI_TEXTCOLOR1SMALL_LEFTALIGN:
    case GUI_TEXTCOLOR1_RIGHTALIGN:
    case GUI_TEXTCOLOR1_LEFTALIGN:
        return 25;
    case GUI_TEXT_LEFTALIGNED:
    case GUI_TEXT_RIGHTALIGNED:
    case GUI_TEXTCOLOR1:
        return 20;
    case GUI_TEXTCOLOR1BIG_RIGHTALIGN:
    case GUI_TEXTCOLOR1BIG_LEFTALIGN:
        return 28;
    default:
        return 0;
    }
}

bool inRange(int type, int first, int last)
{
    return type >= first && type <= last;
}

// Types outside the button range, such as a description left at another kind, get the plain button
// look.
const char* buttonLook(int type)
{
    return guiLookName(inRange(type, GUI_BUTTON, GUI_BUTTONIMG) ? type : GUI_BUTTON);
}

void printLine(const char* text)
{
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

float guiTextRowHeight(int type)
{
    return textRowHeight(type);
}

// Gives null for types outside the table and for the gap inside it.
const char* guiLookName(int type)
{
    return inRange(type, kFirstType, kLastType) ? kLookNames[type] : nullptr;
}

GuiProduct::GuiProduct() = default;

GuiProduct::~GuiProduct()
{
    // Elements first: the panel and the layouter only refer to them.
    children_.clear();
    elements_.clear();
    panel_.reset();
    frame_.reset();
}

void GuiProduct::createWindow(const std::string& skinFile, float width, int columnCount, int frameStyle, int panelStyle)
{
    // A product builds its window once; a second call would replace the panel under the elements
    // already placed.
    QB_ASSERT(!frame_);
    width_ = width;
    columnCount_ = columnCount;
    skinFile_ = skinFile;

    frame_ = std::make_unique<FrameWindow>(Rectangle(), nullptr, "");
    panel_ = std::make_unique<Panel>(Rectangle(), nullptr, "");
    layouter_ = new ComplexGridLayouter(Vector2(spacing_, spacing_));
    panel_->setLayouter(layouter_);

    // The two framed styles start with room for the title, so rows add to that height. This is no
    // different for a replaced style, since both lie inside the range checked next.
    if (frameStyle == GUI_WINDOWFRAMED || frameStyle == GUI_WINDOWFRAMED_FX)
        contentHeight_ = kFramedTitleHeight;
    if (!inRange(frameStyle, GUI_WINDOWFRAMED, GUI_WINDOWNOFRAME_FX))
        frameStyle = GUI_WINDOWNOFRAME;
    frame_->loadLook(skinFile_, guiLookName(frameStyle));

    if (!inRange(panelStyle, GUI_PANELIMG, GUI_PANELHALFTRANSPARENT))
        panelStyle = GUI_PANELNORMAL;
    panel_->loadLook(skinFile_, guiLookName(panelStyle));

    // A width of 600 in 3 columns gives 200 each. Without columns the list stays empty and nothing
    // is divided by zero.
    const float columnWidth = columnCount_ > 0 ? width_ / static_cast<float>(columnCount_) : 0.0f;
    columnWidths_.assign(columnCount_ > 0 ? static_cast<std::size_t>(columnCount_) : 0u, columnWidth);
    layouter_->setColumnWidths(columnWidths_);
    rowHeights_.clear();
}

// Holds for the elements added afterwards, until it is set again.
void GuiProduct::setColumnSpan(int span)
{
    columnSpan_ = span;
}

// Reaches only looks loaded later: the frame, the panel and earlier elements keep theirs.
void GuiProduct::setSkinFile(const std::string& skinFile)
{
    skinFile_ = skinFile;
}

// A second element under a used name is still owned and shown, but getChild() does not find it.
void GuiProduct::registerChild(const std::string& childName, Window* window)
{
    children_.emplace(childName, window); // a name already present keeps its first window
}

// Elements are expected row by row. A new row takes the height of its first element, and skipped
// rows get that height too: row 2 at height 25 in an empty grid adds three rows and 75 to the
// content. Later elements in a row do not change its height. Going back behind the last row is
// logged, yet the element is still placed there.
void GuiProduct::placeCell(int row, int column, float rowHeight)
{
    const int rows = static_cast<int>(rowHeights_.size());
    if (row >= rows) {
        for (int r = rows; r <= row; ++r) {
            rowHeights_.push_back(rowHeight);
            contentHeight_ += rowHeight;
        }
    } else if (row < rows - 1) {
        logOutput(LOG_ERROR, "Gui Product Warning: You Failed The Build Order in Row%d col %d\n", row, column);
        std::fflush(stdout);
    }
    cell_.row = row;
    cell_.column = column;
}

template <class W> W* GuiProduct::adopt(std::unique_ptr<W> widget, const GuiElementDesc& desc, const char* lookName)
{
    QB_ASSERT(panel_); // createWindow comes first
    // Taken before the move, which leaves widget empty. The caller gets this pointer too, but
    // elements_ owns the object, so it must not be deleted outside.
    W* w = widget.get();
    elements_.push_back(std::move(widget));
    registerChild(desc.childName, w);
    w->loadLook(skinFile_, lookName);
    placeCell(desc.row, desc.column, desc.rowHeight);
    // placeCell() sets only row and column of the shared cell_, so the span is written here for
    // each element.
    cell_.columnSpan = columnSpan_;
    panel_->addChildWindow(w, cell_);
    return w;
}

StaticText* GuiProduct::addText(GuiElementDesc desc)
{
    // The look's own row height wins over the description's: GUI_TEXT with 40 still gives 25,
    // while GUI_TEXTBIG keeps the 40. An unknown type looks like GUI_TEXT but also keeps its 40.
    // desc is a copy, so the caller's description is not changed.
    int type = desc.type;
    if (!inRange(type, GUI_HEADLINE1, GUI_TEXTCOLOR2))
        type = GUI_TEXT; // with the description's row height
    else if (textRowHeight(type) > 0)
        desc.rowHeight = textRowHeight(type);
    return adopt(std::make_unique<StaticText>(nullptr, desc.caption), desc, guiLookName(type));
}

HudButton* GuiProduct::addButton(GuiElementDesc desc)
{
    return adopt(std::make_unique<HudButton>(desc.caption), desc, buttonLook(desc.type));
}

ListBox* GuiProduct::addListBox(GuiElementDesc desc)
{
    return adopt(std::make_unique<ListBox>(nullptr, Rectangle()), desc, guiLookName(GUI_LISTBOX));
}

CheckBox* GuiProduct::addCheckBox(GuiElementDesc desc)
{
    return adopt(std::make_unique<CheckBox>(nullptr, desc.caption), desc, guiLookName(GUI_CHECKBOX));
}

Slider* GuiProduct::addSlider(GuiElementDesc desc)
{
    return adopt(std::make_unique<Slider>(nullptr, kHorizontalMode, Rectangle()), desc, guiLookName(GUI_SLIDER));
}

ProgressBar* GuiProduct::addProgressBar(GuiElementDesc desc)
{
    return adopt(std::make_unique<ProgressBar>(nullptr, Rectangle(), kHorizontalMode), desc,
                 guiLookName(GUI_PROGRESSBAR));
}

EditField* GuiProduct::addEditField(GuiElementDesc desc)
{
    return adopt(std::make_unique<EditField>(nullptr, desc.caption), desc, guiLookName(GUI_EDITFIELD));
}

ListControl* GuiProduct::addListControl(GuiElementDesc desc)
{
    // A missing or negative count becomes one column, which also keeps a negative number from
    // turning into a huge unsigned one.
    const unsigned columns = desc.listColumns > 0 ? static_cast<unsigned>(desc.listColumns) : 1u;
    return adopt(std::make_unique<ListControl>(nullptr, Rectangle(), columns), desc, guiLookName(GUI_LISTBOX));
}

QbSpinBox* GuiProduct::addSpinBox(GuiElementDesc desc)
{
    return adopt(std::make_unique<QbSpinBox>(nullptr, 0), desc, buttonLook(desc.type));
}

QbMouseOverButton* GuiProduct::addMouseOverButton(GuiElementDesc desc)
{
    return adopt(std::make_unique<QbMouseOverButton>(nullptr, desc.caption, nullptr), desc, buttonLook(desc.type));
}

QbTimedButton* GuiProduct::addTimedButton(GuiElementDesc desc)
{
    return adopt(std::make_unique<QbTimedButton>(nullptr, desc.caption, nullptr), desc, buttonLook(desc.type));
}

CounterButton* GuiProduct::addCounterButton(GuiElementDesc desc)
{
    return adopt(std::make_unique<CounterButton>(nullptr, desc.caption, nullptr), desc, buttonLook(desc.type));
}

Window* GuiProduct::getChild(const std::string& childName) const
{
    const auto it = children_.find(childName);
    return it == children_.end() ? nullptr : it->second;
}

// The panel needs its size before the layouter runs on it, and the frame takes it as client
// afterwards. The frame is four spacings taller than the content: 200 with a spacing of 5 makes
// 220.
void GuiProduct::applySize()
{
    frame_->setSize(Vector2(width_, contentHeight_ + 4.0f * spacing_));
    panel_->setSize(Vector2(width_, contentHeight_));
    layouter_->layout(panel_.get());
    frame_->setClientWindow(panel_.get());
    frame_->layoutClient();
}

void GuiProduct::cook()
{
    QB_ASSERT(frame_);
    // The layouter learns the row heights only here, so rows added after cook() need another
    // cook().
    layouter_->setRowHeights(rowHeights_);
    applySize();
    cooked_ = true;
}

void GuiProduct::putOnScreen()
{
    if (!cooked_) {
        printLine("Gui Is Not Cooked Enough or Allready On The Screen");
        return;
    }
    WindowManager::instance()->addWindow(frame_.get());
    // The window is registered hidden; showing it is a separate step.
    frame_->hide();
    // Uses up the cooking: a second call without a new cook() only prints the message.
    cooked_ = false;
}

void GuiProduct::shutDown()
{
    // Still cooked means not yet handed to the window manager, so there is nothing to remove.
    if (cooked_) {
        printLine("Gui Is Not Valid To Shut Down");
        return;
    }
    if (!frame_)
        return;
    // The frame and its elements stay alive; they are hidden and unregistered, not destroyed.
    frame_->hide();
    WindowManager::instance()->removeWindow(frame_.get());
}

// Spreads the new width evenly over the columns and leaves the row heights alone. Before
// createWindow() the call does nothing, and the width is not remembered.
void GuiProduct::setWidth(float width)
{
    if (!frame_)
        return;
    width_ = width;
    const float columnWidth = columnCount_ > 0 ? width_ / static_cast<float>(columnCount_) : 0.0f;
    std::fill(columnWidths_.begin(), columnWidths_.end(), columnWidth);
    layouter_->setColumnWidths(columnWidths_);
    applySize();
}
