/*
 * Builds the larger HUD pieces that are made of several controls. The download bar and the list
 * box each fill one window, adding elements between createWindow and finishLayoutBuild. The info
 * table and the browser instead own several products with a window each, and stack them by adding
 * up the windows' current heights. For both, build must run before placing has any effect, and
 * relayout repeats the stacking from where the anchor part now stands.
 */
#include "ui/hud/CompositeLayouts.h"

#include "ui/hud/LayoutTable.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/ListControl.h"

using namespace Frost;

namespace {

// Every list column gets this many grid columns, so its sort button spans it exactly.
constexpr int kGridColumnsPerListColumn = 10;
// The download bar's grid: button, text over two columns, progress bar.
constexpr int kDownloadBarColumns = 4;
// The title's frame edge above its content.
constexpr float kTitleTopGap = 8.0f;

int frameStyle(bool framed)
{
    return framed ? GUI_WINDOWFRAMED : GUI_WINDOWNOFRAME;
}

// Takes a reference, so callers check the part first. The height is read from the window at each
// call, which is why relayout picks up a part that has changed size.
float heightOf(const GuiProduct& product)
{
    return product.window()->size().y;
}

// A part that was not built is skipped, so optional parts need no check at the call.
void place(const GuiProduct* product, float x, float y)
{
    if (product)
        product->window()->setPosition(Vector2(x, y));
}

void showPart(const GuiProduct* product)
{
    if (product)
        product->window()->show();
}

void hidePart(const GuiProduct* product)
{
    if (product)
        product->window()->hide();
}

// Shuts the part down explicitly, since another holder's reference could keep it alive after this
// one is dropped. The pointer is null afterwards, so a second call does nothing.
template <class P> void destroyPart(RefPtr<P>& part)
{
    if (!part)
        return;
    part->shutDown();
    part = nullptr;
}

// Assigning drops an earlier part without calling shutDown, so run destroyParts before building
// again.
template <class P> P& makePart(RefPtr<P>& part)
{
    part = new P();
    return *part;
}

} // namespace

// ---- DownloadBarHUD ----

void DownloadBarHUD::build(const std::string& skinFile, float width, bool framed)
{
    createWindow(skinFile, width, kDownloadBarColumns, frameStyle(framed), GUI_PANELNORMAL);
    // The span applies to elements added after it. Button, text and bar take 1 + 2 + 1 columns,
    // filling the grid of four.
    setColumnSpan(1);
    pButton0_ = addButton(GuiElementDesc(GUI_BUTTON, "download_btn", "", 0, 0));
    setColumnSpan(2);
    pText0_ = addText(GuiElementDesc(GUI_TEXT, "infotext", "", 0, 1));
    setColumnSpan(1);
    pProgressBar_ = addProgressBar(GuiElementDesc(GUI_PROGRESSBAR, "progressbar", "", 0, 3));
    finishLayoutBuild(*this, framed);
}

// ---- MultiListToolBoxHUD ----

MultiListToolBoxHUD::~MultiListToolBoxHUD()
{
    columnButtons_.clear();
}

void MultiListToolBoxHUD::build(const std::string& skinFile, float width, int columns, float listHeight, bool framed)
{
    columnCount_ = columns;
    // A negative count is laid out as zero columns. Three columns give 30 grid columns: buttons
    // start at 0, 10 and 20, and the list below spans all 30.
    const int n = columns > 0 ? columns : 0;
    createWindow(skinFile, width, kGridColumnsPerListColumn * n, frameStyle(framed), GUI_PANELNORMAL);
    setColumnSpan(kGridColumnsPerListColumn);
    for (int i = 0; i < n; ++i)
        columnButtons_.push_back(
            addButton(GuiElementDesc(GUI_BUTTON, "btn_" + std::to_string(i), "", 0, kGridColumnsPerListColumn * i)));
    setColumnSpan(kGridColumnsPerListColumn * n);
    pListControl_ = addListControl(GuiElementDesc(GUI_LISTBOX, "multilistbox", "", 1, 0, listHeight, n));
    finishLayoutBuild(*this, framed);
}

// An index outside the list, negative ones included, yields the first button; null comes back only
// when there are no buttons. With three buttons, 2 gives the last and 5 gives the first.
HudButton* MultiListToolBoxHUD::getButton(int index) const
{
    if (columnButtons_.empty())
        return nullptr;
    if (index < 1 || static_cast<std::size_t>(index) >= columnButtons_.size())
        return columnButtons_.front();
    return columnButtons_[static_cast<std::size_t>(index)];
}

// Only the second number decides: with three columns, 2 is accepted and 3 refused. The adders drop
// a refused row silently, ignore their first number, and do not compare the number of cells with
// the columns.
bool MultiListToolBoxHUD::acceptsRow(int second) const
{
    return pListControl_ && second < columnCount_;
}

void MultiListToolBoxHUD::addRow(const std::vector<std::string>& cells, int, int second, float red, float green,
                                 float blue, float alpha)
{
    if (acceptsRow(second))
        pListControl_->addRow(cells, red, green, blue, alpha);
}

void MultiListToolBoxHUD::addRowPlain(const std::vector<std::string>& cells, int, int second)
{
    if (acceptsRow(second))
        pListControl_->addRow(cells);
}

void MultiListToolBoxHUD::clearList()
{
    if (!pListControl_)
        return;
    // Removing from the end keeps the indices of the remaining rows unchanged.
    while (pListControl_->itemCount() > 0)
        pListControl_->removeRow(pListControl_->itemCount() - 1);
}

// ---- InfoTableHUD ----

void InfoTableHUD::build(const std::string& skinFile, float width, int columns, int buttons, float tableHeight)
{
    makePart(pButtonBar_).build(skinFile, width, buttons, 1, false);
    makePart(pTitle_).build(skinFile, width, true);
    makePart(pTable_).build(skinFile, width, columns, tableHeight, false);
}

void InfoTableHUD::show()
{
    showPart(pButtonBar_.get());
    showPart(pTitle_.get());
    showPart(pTable_.get());
}

void InfoTableHUD::hide()
{
    hidePart(pButtonBar_.get());
    hidePart(pTitle_.get());
    hidePart(pTable_.get());
}

void InfoTableHUD::setPosition(int x, int y)
{
    // The title and table are needed for their heights; the button bar may be missing.
    if (!pTitle_ || !pTable_)
        return;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    place(pTitle_.get(), fx, fy + kTitleTopGap);
    stackBelowTitle(fx, fy);
}

void InfoTableHUD::relayout()
{
    if (!pTitle_ || !pTable_)
        return;
    const Vector2 at = pTitle_->window()->position();
    stackBelowTitle(at.x, at.y);
}

// Callers must have checked title and table. With y = 100, a title 40 high and a table 200 high,
// the table goes to 140 and the button bar to 340.
void InfoTableHUD::stackBelowTitle(float x, float y)
{
    const float tableTop = y + heightOf(*pTitle_);
    place(pTable_.get(), x, tableTop);
    place(pButtonBar_.get(), x, tableTop + heightOf(*pTable_));
}

void InfoTableHUD::destroyParts()
{
    destroyPart(pButtonBar_);
    destroyPart(pTitle_);
    destroyPart(pTable_);
}

// ---- MultiBrowserHUD ----

void MultiBrowserHUD::build(const std::string& skinFile, float width, int columns, int tabs, int actions,
                            float listHeight)
{
    makePart(pTabBar_).build(skinFile, width, tabs, 1, false);
    makePart(pStatusLine_).build(skinFile, width, false);
    // The action bar opens as a context menu: one narrow column whatever the browser's width.
    makePart(pActionBar_).build(skinFile, kActionBarWidth, actions, kActionBarRows, false);
    makePart(pDownloadBar_).build(skinFile, width, false);
    makePart(pListToolBox_).build(skinFile, width, columns, listHeight, false);
    makePart(pFilterBox_).build(skinFile, width, kFilterBoxes, 1, true);
}

// The tab, download and action bars are left as they are and have to be shown on their own,
// whereas hide covers all six parts.
void MultiBrowserHUD::show()
{
    showPart(pStatusLine_.get());
    showPart(pListToolBox_.get());
    showPart(pFilterBox_.get());
}

void MultiBrowserHUD::hide()
{
    hidePart(pTabBar_.get());
    hidePart(pStatusLine_.get());
    hidePart(pDownloadBar_.get());
    hidePart(pListToolBox_.get());
    hidePart(pActionBar_.get());
    hidePart(pFilterBox_.get());
}

void MultiBrowserHUD::clearList()
{
    if (pListToolBox_)
        pListToolBox_->clearList();
}

// The filter box is the anchor for the stack. The tab bar and action bar are not moved from here.
void MultiBrowserHUD::setPosition(int x, int y)
{
    if (!pFilterBox_)
        return;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    place(pFilterBox_.get(), fx, fy);
    stackBelowFilterBox(fx, fy);
}

void MultiBrowserHUD::relayout()
{
    if (!pFilterBox_)
        return;
    const Vector2 at = pFilterBox_->window()->position();
    stackBelowFilterBox(at.x, at.y);
}

// Callers check the filter box. From y = 50 with heights 60, 300 and 20 for filter box, list and
// status line, the list lands at 110, the status line at 410 and the download bar at 430.
void MultiBrowserHUD::stackBelowFilterBox(float x, float y)
{
    if (!pListToolBox_ || !pStatusLine_)
        return;
    const float listTop = y + heightOf(*pFilterBox_);
    const float statusTop = listTop + heightOf(*pListToolBox_);
    place(pListToolBox_.get(), x, listTop);
    place(pStatusLine_.get(), x, statusTop);
    place(pDownloadBar_.get(), x, statusTop + heightOf(*pStatusLine_));
}

// Leaves each pointer null, so show, hide, clearList, setPosition and relayout do nothing until
// build runs again.
void MultiBrowserHUD::destroyParts()
{
    destroyPart(pTabBar_);
    destroyPart(pStatusLine_);
    destroyPart(pDownloadBar_);
    destroyPart(pListToolBox_);
    destroyPart(pActionBar_);
    destroyPart(pFilterBox_);
}
