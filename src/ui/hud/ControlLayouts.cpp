/*
 * Describes a set of in-game screens as data: each class has a table giving its grid width, window
 * and panel style, and a list of elements, and its build hands that table to buildFromTable with
 * the skin file and window width. An entry names the member it belongs to, the element type, the
 * name, the row and, in grids wider than one column, the first column and the span.
 * finishLayoutBuild is the closing step shared with layouts assembled by hand. The few accessors
 * for edit text and progress check that their control exists, so they can be called before build.
 */
#include "ui/hud/ControlLayouts.h"

#include "services/GlobalMessageDatabase.h"

#include "frostgui/core/FrameWindow.h"

using namespace Frost;

namespace {

// Grid widths. Columns count from 0, so an entry's first column plus its span should not exceed
// the width its table uses.
constexpr int kOneColumn = 1;
constexpr int kEightColumns = 8;
constexpr int kTenColumns = 10;
constexpr int kFourColumns = 4;
constexpr int kTextSpan = 4;   // the four-column screens: texts across the window
// Starting at column 1, a span of 2 covers columns 1 and 2 and leaves columns 0 and 3 free, which
// centres the control.
constexpr int kButtonSpan = 2; // and the button (or check box) across the middle

} // namespace

// Call this last, once all elements have been added: the product is cooked with what it holds at
// that point and then put on the screen. Only a framed window can be moved by the user.
void finishLayoutBuild(GuiProduct& product, bool framed)
{
    if (framed)
        product.window()->enableMoving();
    product.cook();
    product.putOnScreen();
}

// --- IngameCtrlHUD1H1T3B

const LayoutTable<IngameCtrlHUD1H1T3B>& IngameCtrlHUD1H1T3B::table()
{
    using L = IngameCtrlHUD1H1T3B;
    // Made on the first call and then shared by all instances. That works because entries hold
    // pointers to members, not to the controls of one object. In a one-column grid the row is the
    // only position needed: headline in row 0, text in row 1, buttons in rows 2 to 4.
    static const LayoutTable<L> t{kOneColumn,
                                  GUI_WINDOWNOFRAME,
                                  GUI_PANELNORMAL,
                                  {
                                      textAt(&L::pText0_, GUI_HEADLINE1, "headline1", 0),
                                      textAt(&L::pText1_, GUI_TEXT, "infotext0", 1),
                                      buttonAt(&L::pButton0_, "btn1", 2),
                                      buttonAt(&L::pButton1_, "btn2", 3),
                                      buttonAt(&L::pButton2_, "btn2", 4),
                                  }};
    return t;
}

// The table supplies everything but the skin file and the width, so a change of layout belongs in
// the table and not here.
void IngameCtrlHUD1H1T3B::build(const std::string& skinFile, float width)
{
    buildFromTable(*this, table(), skinFile, width, false);
}

// --- IngameCtrlHUD1H1T4B

const LayoutTable<IngameCtrlHUD1H1T4B>& IngameCtrlHUD1H1T4B::table()
{
    using L = IngameCtrlHUD1H1T4B;
    // The same stack as the three-button screen with one more row: the buttons take rows 2 to 5.
    static const LayoutTable<L> t{kOneColumn,
                                  GUI_WINDOWNOFRAME,
                                  GUI_PANELNORMAL,
                                  {
                                      textAt(&L::pText0_, GUI_HEADLINE1, "headline1", 0),
                                      textAt(&L::pText1_, GUI_TEXT, "infotext0", 1),
                                      buttonAt(&L::pButton0_, "btn1", 2),
                                      buttonAt(&L::pButton1_, "btn2", 3),
                                      buttonAt(&L::pButton2_, "btn3", 4),
                                      buttonAt(&L::pButton3_, "btn4", 5),
                                  }};
    return t;
}

void IngameCtrlHUD1H1T4B::build(const std::string& skinFile, float width)
{
    buildFromTable(*this, table(), skinFile, width, false);
}

// --- IngameCtrlHUD1H2T1E2B

const LayoutTable<IngameCtrlHUD1H2T1E2B>& IngameCtrlHUD1H2T1E2B::table()
{
    using L = IngameCtrlHUD1H2T1E2B;
    // Eight columns allow a symmetric form. The texts cover columns 0 to 7, the edit field 2 to 5,
    // and the buttons 1 to 2 and 5 to 6, which leaves one free column at each edge and two between
    // the buttons.
    static const LayoutTable<L> t{kEightColumns,
                                  GUI_WINDOWNOFRAME,
                                  GUI_PANELNORMAL,
                                  {
                                      textAt(&L::pText0_, GUI_HEADLINE1, "headline1", 0, 0, 8),
                                      textAt(&L::pText1_, GUI_TEXT, "infotext0", 1, 0, 8),
                                      textAt(&L::pText2_, GUI_TEXT, "infotext1", 2, 0, 8),
                                      elementAt(&L::pEditField_, GUI_EDITFIELD, "edit0", 3, 2, 4),
                                      buttonAt(&L::pButton0_, "btn1", 4, 1, 2),
                                      buttonAt(&L::pButton1_, "btn2", 4, 5, 2),
                                  }};
    return t;
}

void IngameCtrlHUD1H2T1E2B::build(const std::string& skinFile, float width)
{
    buildFromTable(*this, table(), skinFile, width, false);
}

// The field is the authority while it exists: its text, converted to narrow characters, replaces
// the stored copy on each call. Without a field the last stored text is returned.
std::string IngameCtrlHUD1H2T1E2B::getEditText()
{
    if (pEditField_)
        editText_ = GlobalMessageDatabase::toAscii(pEditField_->text());
    return editText_;
}

// Stores the text even when there is no field yet, so getEditText can return it. The length limit
// is not applied here; that is limitEditText's job.
void IngameCtrlHUD1H2T1E2B::setEditText(const std::string& text)
{
    editText_ = text;
    if (pEditField_)
        pEditField_->setText(GlobalMessageDatabase::toUnicode(text));
}

// Cuts the given text to maxEditLength_ characters, counted after the conversion to narrow
// characters, and writes the result to both the stored copy and the field.
void IngameCtrlHUD1H2T1E2B::limitEditText(const std::string& text)
{
    const std::string narrow = GlobalMessageDatabase::toAscii(text);
    // A negative maximum means no limit, and zero cuts any non-empty text to an empty one. A text
    // within the limit returns here without being stored or written to the field.
    if (maxEditLength_ < 0 || narrow.size() <= static_cast<std::size_t>(maxEditLength_))
        return;
    // With a maximum of 5, "abcdefg" becomes "abcde". The shortened text passes the check above,
    // so calling again with it changes nothing.
    editText_ = narrow.substr(0, static_cast<std::size_t>(maxEditLength_));
    if (pEditField_)
        pEditField_->setText(GlobalMessageDatabase::toUnicode(editText_));
}

// --- IngameCtrlHUD1H3T2B

const LayoutTable<IngameCtrlHUD1H3T2B>& IngameCtrlHUD1H3T2B::table()
{
    using L = IngameCtrlHUD1H3T2B;
    // One element per row: headline, three texts in rows 1 to 3, then the buttons in rows 4 and 5.
    // A text added in between needs its own member and a new row number for everything below it.
    static const LayoutTable<L> t{kOneColumn,
                                  GUI_WINDOWNOFRAME,
                                  GUI_PANELNORMAL,
                                  {
                                      textAt(&L::pText0_, GUI_HEADLINE1, "headline1", 0),
                                      textAt(&L::pText1_, GUI_TEXT, "infotext0", 1),
                                      textAt(&L::pText2_, GUI_TEXT, "infotext1", 2),
                                      textAt(&L::pText3_, GUI_TEXT, "infotext2", 3),
                                      buttonAt(&L::pButton0_, "btn1", 4),
                                      buttonAt(&L::pButton1_, "btn2", 5),
                                  }};
    return t;
}

void IngameCtrlHUD1H3T2B::build(const std::string& skinFile, float width)
{
    buildFromTable(*this, table(), skinFile, width, false);
}

// --- IngameCtrlHUD1H4T1B

const LayoutTable<IngameCtrlHUD1H4T1B>& IngameCtrlHUD1H4T1B::table()
{
    using L = IngameCtrlHUD1H4T1B;
    // The top line is of type GUI_TEXTBIG although it carries the name "headline1": type and name
    // are separate arguments, and changing one does not change the other. The single button
    // follows the four texts in row 5.
    static const LayoutTable<L> t{kOneColumn,
                                  GUI_WINDOWNOFRAME,
                                  GUI_PANELNORMAL,
                                  {
                                      textAt(&L::pText0_, GUI_TEXTBIG, "headline1", 0),
                                      textAt(&L::pText1_, GUI_TEXT, "infotext0", 1),
                                      textAt(&L::pText2_, GUI_TEXT, "infotext1", 2),
                                      textAt(&L::pText3_, GUI_TEXT, "infotext2", 3),
                                      textAt(&L::pText4_, GUI_TEXT, "infotext3", 4),
                                      buttonAt(&L::pButton0_, "btn1", 5),
                                  }};
    return t;
}

void IngameCtrlHUD1H4T1B::build(const std::string& skinFile, float width)
{
    buildFromTable(*this, table(), skinFile, width, false);
}

// --- IngameCtrlHUD1H4T3B (the headline and the first text share row 0)

const LayoutTable<IngameCtrlHUD1H4T3B>& IngameCtrlHUD1H4T3B::table()
{
    using L = IngameCtrlHUD1H4T3B;
    // Eight elements fill seven rows, 0 to 6, because the first two share one. From the third
    // entry on, the row is therefore one less than the entry's place in the list. This is also the
    // only table here with the style GUI_WINDOWFRAMED.
    static const LayoutTable<L> t{kOneColumn,
                                  GUI_WINDOWFRAMED,
                                  GUI_PANELNORMAL,
                                  {
                                      textAt(&L::pText0_, GUI_HEADLINE1, "headline1", 0),
                                      textAt(&L::pText1_, GUI_TEXT, "infotext0", 0),
                                      textAt(&L::pText2_, GUI_TEXTBIG, "infotext1", 1),
                                      textAt(&L::pText3_, GUI_TEXT, "infotext2", 2),
                                      textAt(&L::pText4_, GUI_TEXT, "infotext3", 3),
                                      buttonAt(&L::pButton0_, "btn1", 4),
                                      buttonAt(&L::pButton1_, "btn2", 5),
                                      buttonAt(&L::pButton2_, "btn3", 6),
                                  }};
    return t;
}

void IngameCtrlHUD1H4T3B::build(const std::string& skinFile, float width)
{
    buildFromTable(*this, table(), skinFile, width, false);
}

// --- IngameCtrlHUD1T1B

const LayoutTable<IngameCtrlHUD1T1B>& IngameCtrlHUD1T1B::table()
{
    using L = IngameCtrlHUD1T1B;
    // There are three text elements above the button, in rows 0 to 2. All three carry the same
    // name, and only the type sets the first apart as a headline, so code that needs a particular
    // line has to go through its member.
    static const LayoutTable<L> t{kOneColumn,
                                  GUI_WINDOWNOFRAME,
                                  GUI_PANELNORMAL,
                                  {
                                      textAt(&L::pText0_, GUI_HEADLINE1, "infotext", 0),
                                      textAt(&L::pText1_, GUI_TEXT, "infotext", 1),
                                      textAt(&L::pText2_, GUI_TEXT, "infotext", 2),
                                      buttonAt(&L::pButton0_, "download_btn", 3),
                                  }};
    return t;
}

void IngameCtrlHUD1T1B::build(const std::string& skinFile, float width)
{
    buildFromTable(*this, table(), skinFile, width, false);
}

// --- IngameCtrlHUD1T1P1B (the bar is built before the button left of it in the same row)

const LayoutTable<IngameCtrlHUD1T1P1B>& IngameCtrlHUD1T1P1B::table()
{
    using L = IngameCtrlHUD1T1P1B;
    // Row and column decide where an element sits, not its place in the list. The text and the
    // button both start at column 1; the button covers columns 1 to 3 and the bar starts at 5, so
    // column 4 separates them.
    static const LayoutTable<L> t{kTenColumns,
                                  GUI_WINDOWNOFRAME,
                                  GUI_PANELNORMAL,
                                  {
                                      textAt(&L::pText0_, GUI_TEXT, "infotext", 0, 1, 1),
                                      elementAt(&L::pProgressBar_, GUI_PROGRESSBAR, "progressbar", 1, 5, 7),
                                      buttonAt(&L::pButton0_, "download_btn", 1, 1, 3),
                                  }};
    return t;
}

void IngameCtrlHUD1T1P1B::build(const std::string& skinFile, float width)
{
    buildFromTable(*this, table(), skinFile, width, false);
}

// The value goes to the bar as given, with no clamping here, so the caller must keep it in the
// range the bar expects. Before the bar exists the call has no effect and the value is not
// remembered.
void IngameCtrlHUD1T1P1B::setProgress(float value)
{
    if (pProgressBar_)
        pProgressBar_->value = value;
}

// --- IngameCtrlHUD2B2T

const LayoutTable<IngameCtrlHUD2B2T>& IngameCtrlHUD2B2T::table()
{
    using L = IngameCtrlHUD2B2T;
    // A single row that uses the whole grid: button in column 0, text in columns 1 and 2, button
    // in column 3, so 1 + 2 + 1 = 4. Widening the text means taking columns from a button or
    // enlarging the grid.
    static const LayoutTable<L> t{kFourColumns,
                                  GUI_WINDOWNOFRAME,
                                  GUI_PANELNORMAL,
                                  {
                                      buttonAt(&L::pButton0_, "btn1", 0, 0, 1),
                                      textAt(&L::pText0_, GUI_TEXT, "infotext0", 0, 1, 2),
                                      buttonAt(&L::pButton1_, "btn2", 0, 3, 1),
                                  }};
    return t;
}

// The caller chooses the framed flag here; the other screens in these layouts pass false.
void IngameCtrlHUD2B2T::build(const std::string& skinFile, float width, bool framed)
{
    buildFromTable(*this, table(), skinFile, width, framed);
}

// --- the four-column screens: texts across the window, the controls across the middle

const LayoutTable<IngameCtrlHUDBonusSong>& IngameCtrlHUDBonusSong::table()
{
    using L = IngameCtrlHUDBonusSong;
    // Two blocks under one window: a headline with six texts in rows 0 to 6, then a second
    // headline with its text in rows 7 and 8. The button closes the screen in row 9. Names such as
    // "infotext2" repeat, so the member pointer is what tells the lines apart.
    static const LayoutTable<L> t{kFourColumns,
                                  GUI_WINDOWNOFRAME,
                                  GUI_PANELNORMAL,
                                  {
                                      textAt(&L::pText0_, GUI_HEADLINE1, "headline1", 0, 0, kTextSpan),
                                      textAt(&L::pText1_, GUI_TEXT, "infotext0", 1, 0, kTextSpan),
                                      textAt(&L::pText2_, GUI_TEXT, "infotext1", 2, 0, kTextSpan),
                                      textAt(&L::pText3_, GUI_TEXT, "infotext2", 3, 0, kTextSpan),
                                      textAt(&L::pText4_, GUI_TEXT, "infotext2", 4, 0, kTextSpan),
                                      textAt(&L::pText5_, GUI_TEXT, "infotext2", 5, 0, kTextSpan),
                                      textAt(&L::pText6_, GUI_TEXT, "infotext2", 6, 0, kTextSpan),
                                      textAt(&L::pText7_, GUI_HEADLINE1, "headline1", 7, 0, kTextSpan),
                                      textAt(&L::pText8_, GUI_TEXT, "infotext1", 8, 0, kTextSpan),
                                      buttonAt(&L::pButton0_, "btn1", 9, 1, kButtonSpan),
                                  }};
    return t;
}

void IngameCtrlHUDBonusSong::build(const std::string& skinFile, float width)
{
    buildFromTable(*this, table(), skinFile, width, false);
}

const LayoutTable<IngameCtrlHUDCreditsGame>& IngameCtrlHUDCreditsGame::table()
{
    using L = IngameCtrlHUDCreditsGame;
    // Headlines in rows 0, 2 and 12 divide the thirteen text lines, and the button follows in row
    // 13. The number in each text member equals its row, so inserting a line means shifting both
    // for the entries after it, along with the button's row.
    static const LayoutTable<L> t{kFourColumns,
                                  GUI_WINDOWNOFRAME,
                                  GUI_PANELNORMAL,
                                  {
                                      textAt(&L::pText0_, GUI_HEADLINE1, "headline1", 0, 0, kTextSpan),
                                      textAt(&L::pText1_, GUI_TEXT, "infotext0", 1, 0, kTextSpan),
                                      textAt(&L::pText2_, GUI_HEADLINE1, "headline1", 2, 0, kTextSpan),
                                      textAt(&L::pText3_, GUI_TEXT, "infotext1", 3, 0, kTextSpan),
                                      textAt(&L::pText4_, GUI_TEXT, "infotext2", 4, 0, kTextSpan),
                                      textAt(&L::pText5_, GUI_TEXT, "infotext2", 5, 0, kTextSpan),
                                      textAt(&L::pText6_, GUI_TEXT, "infotext2", 6, 0, kTextSpan),
                                      textAt(&L::pText7_, GUI_TEXT, "infotext1", 7, 0, kTextSpan),
                                      textAt(&L::pText8_, GUI_TEXT, "infotext1", 8, 0, kTextSpan),
                                      textAt(&L::pText9_, GUI_TEXT, "infotext1", 9, 0, kTextSpan),
                                      textAt(&L::pText10_, GUI_TEXT, "infotext1", 10, 0, kTextSpan),
                                      textAt(&L::pText11_, GUI_TEXT, "infotext1", 11, 0, kTextSpan),
                                      textAt(&L::pText12_, GUI_HEADLINE1, "headline1", 12, 0, kTextSpan),
                                      buttonAt(&L::pButton0_, "btn1", 13, 1, kButtonSpan),
                                  }};
    return t;
}

void IngameCtrlHUDCreditsGame::build(const std::string& skinFile, float width)
{
    buildFromTable(*this, table(), skinFile, width, false);
}

const LayoutTable<IngameCtrlHUDEndGame>& IngameCtrlHUDEndGame::table()
{
    using L = IngameCtrlHUDEndGame;
    // The second headline in row 5 starts a block of its own with one text below it; the button
    // comes last in row 7.
    static const LayoutTable<L> t{kFourColumns,
                                  GUI_WINDOWNOFRAME,
                                  GUI_PANELNORMAL,
                                  {
                                      textAt(&L::pText0_, GUI_HEADLINE1, "headline1", 0, 0, kTextSpan),
                                      textAt(&L::pText1_, GUI_TEXT, "infotext0", 1, 0, kTextSpan),
                                      textAt(&L::pText2_, GUI_TEXT, "infotext1", 2, 0, kTextSpan),
                                      textAt(&L::pText3_, GUI_TEXT, "infotext2", 3, 0, kTextSpan),
                                      textAt(&L::pText4_, GUI_TEXT, "infotext2", 4, 0, kTextSpan),
                                      textAt(&L::pText5_, GUI_HEADLINE1, "headline1", 5, 0, kTextSpan),
                                      textAt(&L::pText6_, GUI_TEXT, "infotext1", 6, 0, kTextSpan),
                                      buttonAt(&L::pButton0_, "btn1", 7, 1, kButtonSpan),
                                  }};
    return t;
}

void IngameCtrlHUDEndGame::build(const std::string& skinFile, float width)
{
    buildFromTable(*this, table(), skinFile, width, false);
}

const LayoutTable<IngameCtrlHUDTutorial>& IngameCtrlHUDTutorial::table()
{
    using L = IngameCtrlHUDTutorial;
    // The check box goes through elementAt, as the edit field and the progress bar do, because
    // textAt and buttonAt serve texts and buttons. It has the same first column and span as the
    // button in the row below, so the two line up.
    static const LayoutTable<L> t{kFourColumns,
                                  GUI_WINDOWNOFRAME,
                                  GUI_PANELNORMAL,
                                  {
                                      textAt(&L::pText0_, GUI_HEADLINE1, "headline1", 0, 0, kTextSpan),
                                      textAt(&L::pText1_, GUI_TEXT, "infotext0", 1, 0, kTextSpan),
                                      textAt(&L::pText2_, GUI_TEXT, "infotext1", 2, 0, kTextSpan),
                                      textAt(&L::pText3_, GUI_TEXT, "infotext2", 3, 0, kTextSpan),
                                      textAt(&L::pText4_, GUI_TEXT, "infotext2", 4, 0, kTextSpan),
                                      textAt(&L::pText5_, GUI_TEXT, "infotext2", 5, 0, kTextSpan),
                                      elementAt(&L::pCheckBox_, GUI_CHECKBOX, "checkbox0", 6, 1, kButtonSpan),
                                      buttonAt(&L::pButton0_, "btn1", 7, 1, kButtonSpan),
                                  }};
    return t;
}

void IngameCtrlHUDTutorial::build(const std::string& skinFile, float width)
{
    buildFromTable(*this, table(), skinFile, width, false);
}
