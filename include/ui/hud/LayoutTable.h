#pragma once
// The fixed layouts as data: each class has one table of its window (columns, frame and panel
// styles) and of its elements (member, look type, child name, row, column, column span), and one
// build routine walks any table. Tests walk the same tables.

#include "ui/hud/GuiProduct.h"

#include <string>
#include <vector>

#include "frostgui/core/CheckBox.h"
#include "frostgui/core/EditField.h"
#include "frostgui/core/ProgressBar.h"
#include "frostgui/core/StaticText.h"

// One element of a layout class L: exactly one of the member pointers is set, and it decides
// the maker (text, button, edit field, check box or progress bar).
template <class L> struct LayoutElement {
    Frost::StaticText* L::*text = nullptr;
    HudButton* L::*button = nullptr;
    Frost::EditField* L::*editField = nullptr;
    Frost::CheckBox* L::*checkBox = nullptr;
    Frost::ProgressBar* L::*progressBar = nullptr;
    int type = GUI_TEXT;
    const char* childName = "";
    int row = 0;
    int column = 0;
    int span = 1;
    float rowHeight = GuiElementDesc::kDefaultRowHeight; // passed to the maker

    // The element the member of `layout` holds.
    Frost::Window* member(const L& layout) const;
};

template <class L> struct LayoutTable {
    int columns = 1;
    int frameStyle = GUI_WINDOWNOFRAME; // when not framed
    int panelStyle = GUI_PANELNORMAL;
    std::vector<LayoutElement<L>> elements;
};

// Element helpers for the tables: the member's type picks the maker.
template <class L> void bindMember(LayoutElement<L>& e, Frost::StaticText* L::*m)
{
    e.text = m;
}
template <class L> void bindMember(LayoutElement<L>& e, HudButton* L::*m)
{
    e.button = m;
}
template <class L> void bindMember(LayoutElement<L>& e, Frost::EditField* L::*m)
{
    e.editField = m;
}
template <class L> void bindMember(LayoutElement<L>& e, Frost::CheckBox* L::*m)
{
    e.checkBox = m;
}
template <class L> void bindMember(LayoutElement<L>& e, Frost::ProgressBar* L::*m)
{
    e.progressBar = m;
}

template <class L, class W>
LayoutElement<L> elementAt(W* L::*member, int type, const char* child, int row, int column, int span,
                           float rowHeight = GuiElementDesc::kDefaultRowHeight)
{
    LayoutElement<L> e;
    bindMember(e, member);
    e.type = type;
    e.childName = child;
    e.row = row;
    e.column = column;
    e.span = span;
    e.rowHeight = rowHeight;
    return e;
}

template <class L>
LayoutElement<L> textAt(Frost::StaticText* L::*member, int type, const char* child, int row, int column = 0,
                        int span = 1, float rowHeight = GuiElementDesc::kDefaultRowHeight)
{
    return elementAt(member, type, child, row, column, span, rowHeight);
}

template <class L>
LayoutElement<L> buttonAt(HudButton* L::*member, const char* child, int row, int column = 0, int span = 1)
{
    return elementAt(member, GUI_BUTTON, child, row, column, span);
}

template <class L> Frost::Window* LayoutElement<L>::member(const L& layout) const
{
    if (text)
        return layout.*text;
    if (button)
        return layout.*button;
    if (editField)
        return layout.*editField;
    if (checkBox)
        return layout.*checkBox;
    if (progressBar)
        return layout.*progressBar;
    return nullptr;
}

// The last build steps of every layout: a framed window becomes movable, then cook and
// putOnScreen.
void finishLayoutBuild(GuiProduct& product, bool framed);

// Builds `layout` from its table: createWindow (frame style 23 when framed, else the table's),
// the elements in table order with an empty caption, each stored in its member, the column
// span set wherever it changes, then finishLayoutBuild.
template <class L>
void buildFromTable(L& layout, const LayoutTable<L>& table, const std::string& skinFile, float width, bool framed)
{
    layout.createWindow(skinFile, width, table.columns, framed ? GUI_WINDOWFRAMED : table.frameStyle, table.panelStyle);
    for (const LayoutElement<L>& e : table.elements) {
        if (e.span != layout.columnSpan())
            layout.setColumnSpan(e.span);
        const GuiElementDesc desc(e.type, e.childName, "", e.row, e.column, e.rowHeight, 1);
        if (e.text)
            layout.*e.text = layout.addText(desc);
        else if (e.button)
            layout.*e.button = layout.addButton(desc);
        else if (e.editField)
            layout.*e.editField = layout.addEditField(desc);
        else if (e.checkBox)
            layout.*e.checkBox = layout.addCheckBox(desc);
        else if (e.progressBar)
            layout.*e.progressBar = layout.addProgressBar(desc);
    }
    finishLayoutBuild(layout, framed);
}
