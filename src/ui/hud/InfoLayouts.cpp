/*
 * Describes each information box as a constant table and hands it to buildFromTable, which makes
 * the widgets. A table gives the column count, the window and panel looks and a list of elements;
 * each element ties a pointer to a member to a look, a child name and a grid cell. Since the
 * tables hold member pointers and not widgets, one function-local static serves all instances of a
 * class: it is built on the first call and returned by reference. The build() methods hold no
 * layout of their own, so a change to rows, looks or names belongs in a table.
 */
#include "ui/hud/InfoLayouts.h"

namespace {

constexpr int kInfoOneColumn = 1;
constexpr int kTwoColumns = 2;
// Ten columns are only a finer grid: two spans of five put a text and a bar side by side at equal
// width.
constexpr int kInfoTenColumns = 10;
constexpr int kHalfOfTen = 5;
constexpr float kNoHeight = 0.0f; // the big middle line of the three-liner; its look decides

} // namespace

const LayoutTable<IngameInfoHUD1H>& IngameInfoHUD1H::table()
{
    using L = IngameInfoHUD1H;
    // Read as: one column, no frame, normal panel, then one headline in row 0. The pointer
    // &L::pText0_ names the field that belongs to the element, not a widget, so it is valid before
    // any object is built.
    static const LayoutTable<L> t{
        kInfoOneColumn, GUI_WINDOWNOFRAME, GUI_PANELNORMAL, {textAt(&L::pText0_, GUI_HEADLINE1, "infotext", 0)}};
    return t;
}

void IngameInfoHUD1H::build(const std::string& skinFile, float width, bool framed)
{
    // The table itself names the frameless window; the caller's framed flag travels beside it, so
    // both variants share one table.
    buildFromTable(*this, table(), skinFile, width, framed);
}

const LayoutTable<IngameInfoHUD1T>& IngameInfoHUD1T::table()
{
    using L = IngameInfoHUD1T;
    // Differs from the table of IngameInfoHUD1H only in the look of the text, a normal coloured
    // text in place of the headline.
    static const LayoutTable<L> t{
        kInfoOneColumn, GUI_WINDOWNOFRAME, GUI_PANELNORMAL, {textAt(&L::pText0_, GUI_TEXTCOLOR1, "infotext", 0)}};
    return t;
}

void IngameInfoHUD1T::build(const std::string& skinFile, float width)
{
    // This layout offers no frame choice: the flag is fixed to false here and the caller sets just
    // skin and width.
    buildFromTable(*this, table(), skinFile, width, false);
}

const LayoutTable<IngameInfoHUD2T>& IngameInfoHUD2T::table()
{
    using L = IngameInfoHUD2T;
    // Both elements carry the child name "infotext", so the name does not tell the lines apart.
    // Use pText0_ for the headline in row 0 and pText1_ for the text in row 1.
    static const LayoutTable<L> t{kInfoOneColumn,
                                  GUI_WINDOWNOFRAME,
                                  GUI_PANELNORMAL,
                                  {
                                      textAt(&L::pText0_, GUI_HEADLINE1, "infotext", 0),
                                      textAt(&L::pText1_, GUI_TEXTCOLOR1, "infotext", 1),
                                  }};
    return t;
}

void IngameInfoHUD2T::build(const std::string& skinFile, float width)
{
    buildFromTable(*this, table(), skinFile, width, false);
}

const LayoutTable<IngameInfoHUD3T>& IngameInfoHUD3T::table(int align)
{
    using L = IngameInfoHUD3T;
    // The left and right tables match in rows, names and members and differ only in the alignment
    // of the looks. A line added to one must be added to the other, or the same pText field would
    // exist for one alignment only.
    static const LayoutTable<L> left{
        kInfoOneColumn,
        GUI_WINDOWNOFRAME,
        GUI_PANELTRANSPARENT,
        {
            textAt(&L::pText0_, GUI_TEXTCOLOR1_LEFTALIGN, "infotext0", 0),
            textAt(&L::pText1_, GUI_TEXTCOLOR1BIG_LEFTALIGN, "infotext1", 1, 0, 1, kNoHeight),
            textAt(&L::pText2_, GUI_TEXTCOLOR1_LEFTALIGN, "infotext2", 2),
        }};
    static const LayoutTable<L> right{
        kInfoOneColumn,
        GUI_WINDOWNOFRAME,
        GUI_PANELTRANSPARENT,
        {
            textAt(&L::pText0_, GUI_TEXTCOLOR1_RIGHTALIGN, "infotext0", 0),
            textAt(&L::pText1_, GUI_TEXTCOLOR1BIG_RIGHTALIGN, "infotext1", 1, 0, 1, kNoHeight),
            textAt(&L::pText2_, GUI_TEXTCOLOR1_RIGHTALIGN, "infotext2", 2),
        }};
    // Chosen for an align value that is neither left nor right. It lists no elements, so it ties
    // no widget to pText0_, pText1_ or pText2_; code that writes to the lines has to build with
    // kAlignLeft or kAlignRight.
    static const LayoutTable<L> empty{kInfoOneColumn, GUI_WINDOWNOFRAME, GUI_PANELTRANSPARENT, {}};
    if (align == kAlignLeft)
        return left;
    if (align == kAlignRight)
        return right;
    return empty;
}

void IngameInfoHUD3T::build(const std::string& skinFile, float width, int align)
{
    // The alignment is used only here, to pick the table. It is a matter of build time: changing
    // it later means building another layout.
    buildFromTable(*this, table(align), skinFile, width, false);
}

const LayoutTable<IngameInfoHUDMusic>& IngameInfoHUDMusic::table()
{
    using L = IngameInfoHUDMusic;
    // A single small text on a transparent panel, where the weather and progress boxes below use
    // the normal panel.
    static const LayoutTable<L> t{kInfoOneColumn,
                                  GUI_WINDOWNOFRAME,
                                  GUI_PANELTRANSPARENT,
                                  {textAt(&L::pText0_, GUI_TEXTCOLOR1SMALL, "infotext", 0)}};
    return t;
}

void IngameInfoHUDMusic::build(const std::string& skinFile, float width)
{
    buildFromTable(*this, table(), skinFile, width, false);
}

const LayoutTable<IngameInfoHUDWeather>& IngameInfoHUDWeather::table()
{
    using L = IngameInfoHUDWeather;
    // The first line has the normal text size and the second the small one, both aligned left. As
    // in the two-line box, they share a child name and are told apart by member and row.
    static const LayoutTable<L> t{kInfoOneColumn,
                                  GUI_WINDOWNOFRAME,
                                  GUI_PANELNORMAL,
                                  {
                                      textAt(&L::pText0_, GUI_TEXTCOLOR1_LEFTALIGN, "infotext", 0),
                                      textAt(&L::pText1_, GUI_TEXTCOLOR1SMALL_LEFTALIGN, "infotext", 1),
                                  }};
    return t;
}

void IngameInfoHUDWeather::build(const std::string& skinFile, float width)
{
    buildFromTable(*this, table(), skinFile, width, false);
}

const LayoutTable<ProgressBarHUD1T>& ProgressBarHUD1T::table()
{
    using L = ProgressBarHUD1T;
    // The bar takes row 1 between the two texts, so field number and row number part here: pText1_
    // sits in row 2, not in row 1.
    static const LayoutTable<L> t{kInfoOneColumn,
                                  GUI_WINDOWNOFRAME,
                                  GUI_PANELNORMAL,
                                  {
                                      textAt(&L::pText0_, GUI_TEXTCOLOR1, "infotext", 0),
                                      elementAt(&L::pProgressBar_, GUI_PROGRESSBAR, "progressbar", 1, 0, 1),
                                      textAt(&L::pText1_, GUI_TEXTSMALL, "infotext", 2),
                                  }};
    return t;
}

void ProgressBarHUD1T::build(const std::string& skinFile, float width)
{
    buildFromTable(*this, table(), skinFile, width, false);
}

const LayoutTable<ProgressBarHUD1Tb>& ProgressBarHUD1Tb::table()
{
    using L = ProgressBarHUD1Tb;
    // Both elements lie in row 0. The text starts at column 0 and spans five, covering columns 0
    // to 4; the bar starts at column 5 and spans the other five, up to column 9.
    static const LayoutTable<L> t{
        kInfoTenColumns,
        GUI_WINDOWNOFRAME,
        GUI_PANELNORMAL,
        {
            textAt(&L::pText0_, GUI_TEXTCOLOR1SMALL, "infotext", 0, 0, kHalfOfTen),
            elementAt(&L::pProgressBar_, GUI_PROGRESSBAR, "progressbar", 0, kHalfOfTen, kHalfOfTen),
        }};
    return t;
}

void ProgressBarHUD1Tb::build(const std::string& skinFile, float width)
{
    buildFromTable(*this, table(), skinFile, width, false);
}

const LayoutTable<RiderProgressHUD>& RiderProgressHUD::table()
{
    using L = RiderProgressHUD;
    // Span of an element that runs across both columns of the box.
    constexpr int kBoth = 2;
    // Up to pText11_ the field number equals the row. After that two texts share a row: pText12_
    // and pText13_ in row 12, pText14_ and pText15_ in row 13, at columns 0 and 1, and the button
    // follows in row 14. A line inserted higher up therefore means renumbering each row below it
    // by hand. The texts of rows 12 and 13 have child names of their own, "infotext1" to
    // "infotext4", while those above share "infotext".
    static const LayoutTable<L> t{kTwoColumns,
                                  GUI_WINDOWNOFRAME,
                                  GUI_PANELNORMAL,
                                  {
                                      textAt(&L::pText0_, GUI_HEADLINE1, "infotext", 0, 0, kBoth),
                                      textAt(&L::pText1_, GUI_HEADLINE2, "infotext", 1, 0, kBoth),
                                      textAt(&L::pText2_, GUI_TEXT_LEFTALIGNED, "infotext", 2, 0, kBoth),
                                      textAt(&L::pText3_, GUI_HEADLINE2, "infotext", 3, 0, kBoth),
                                      textAt(&L::pText4_, GUI_TEXT_LEFTALIGNED, "infotext", 4, 0, kBoth),
                                      textAt(&L::pText5_, GUI_HEADLINE2, "infotext", 5, 0, kBoth),
                                      textAt(&L::pText6_, GUI_TEXT_LEFTALIGNED, "infotext", 6, 0, kBoth),
                                      textAt(&L::pText7_, GUI_HEADLINE2, "infotext", 7, 0, kBoth),
                                      textAt(&L::pText8_, GUI_TEXT_LEFTALIGNED, "infotext", 8, 0, kBoth),
                                      textAt(&L::pText9_, GUI_HEADLINE2, "infotext", 9, 0, kBoth),
                                      textAt(&L::pText10_, GUI_TEXT_LEFTALIGNED, "infotext", 10, 0, kBoth),
                                      textAt(&L::pText11_, GUI_HEADLINE2, "infotext", 11, 0, 1),
                                      textAt(&L::pText12_, GUI_TEXT_LEFTALIGNED, "infotext1", 12, 0, 1),
                                      textAt(&L::pText13_, GUI_TEXT_LEFTALIGNED, "infotext2", 12, 1, 1),
                                      textAt(&L::pText14_, GUI_TEXT_LEFTALIGNED, "infotext3", 13, 0, 1),
                                      textAt(&L::pText15_, GUI_TEXT_LEFTALIGNED, "infotext4", 13, 1, 1),
                                      buttonAt(&L::pButton0_, "button0", 14, 0, 1),
                                  }};
    return t;
}

void RiderProgressHUD::build(const std::string& skinFile, float width, bool framed)
{
    // As with IngameInfoHUD1H, the frame is the caller's choice and the table stays the same for
    // both.
    buildFromTable(*this, table(), skinFile, width, framed);
}
