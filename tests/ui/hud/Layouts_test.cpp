// The fixed control and information layouts, walked through their own tables, and the cases
// that differ from class to class (shared child names, framing, the edit field, alignments).

#include "HudTestSupport.h"

#include "ui/hud/ControlLayouts.h"
#include "ui/hud/InfoLayouts.h"

#include "frostgui/core/Panel.h"

#include <set>

using namespace Frost;
using namespace hudtest;

namespace {

// One width for the whole typed suite, so the cells can be compared without regard to each owner's
// own width.
constexpr float kWidth = 400.0f;

// How the table test builds each class: the classes with a framed or align argument get their
// owners' usual value.
template <class L> struct Builder {
    static void build(L& l) { l.build(kSkin, kWidth); }
    static const LayoutTable<L>& table() { return L::table(); }
};
template <> struct Builder<IngameCtrlHUD2B2T> {
    static void build(IngameCtrlHUD2B2T& l) { l.build(kSkin, kWidth, false); }
    static const LayoutTable<IngameCtrlHUD2B2T>& table() { return IngameCtrlHUD2B2T::table(); }
};
// Built with the frame, unlike the other two framed classes. Its table() takes no argument, so the
// cells are expected to be the same with or without it.
template <> struct Builder<IngameInfoHUD1H> {
    static void build(IngameInfoHUD1H& l) { l.build(kSkin, kWidth, true); }
    static const LayoutTable<IngameInfoHUD1H>& table() { return IngameInfoHUD1H::table(); }
};
template <> struct Builder<RiderProgressHUD> {
    static void build(RiderProgressHUD& l) { l.build(kSkin, kWidth, false); }
    static const LayoutTable<RiderProgressHUD>& table() { return RiderProgressHUD::table(); }
};
// The table depends on the alignment, so both functions must pass the same one.
template <> struct Builder<IngameInfoHUD3T> {
    static void build(IngameInfoHUD3T& l) { l.build(kSkin, kWidth, IngameInfoHUD3T::kAlignRight); }
    static const LayoutTable<IngameInfoHUD3T>& table() { return IngameInfoHUD3T::table(IngameInfoHUD3T::kAlignRight); }
};

template <class L> class LayoutTableTest : public HudTest {
};

using AllLayouts =
    ::testing::Types<IngameCtrlHUD1H1T3B, IngameCtrlHUD1H1T4B, IngameCtrlHUD1H2T1E2B, IngameCtrlHUD1H3T2B,
                     IngameCtrlHUD1H4T1B, IngameCtrlHUD1H4T3B, IngameCtrlHUD1T1B, IngameCtrlHUD1T1P1B,
                     IngameCtrlHUD2B2T, IngameCtrlHUDBonusSong, IngameCtrlHUDCreditsGame, IngameCtrlHUDEndGame,
                     IngameCtrlHUDTutorial, IngameInfoHUD1H, IngameInfoHUD1T, IngameInfoHUD2T, IngameInfoHUD3T,
                     IngameInfoHUDMusic, IngameInfoHUDWeather, ProgressBarHUD1T, ProgressBarHUD1Tb, RiderProgressHUD>;
// Runs the typed test once for each class in the list; a new layout is covered by adding it there,
// with a Builder specialisation if its build() needs one.
TYPED_TEST_SUITE(LayoutTableTest, AllLayouts);

// The grid cell whose origin holds the window.
const ComplexGridLayouter::GridCell* cellOf(const GuiProduct& p, const Window* w)
{
    // The origin test picks the entry whose row, column and span can be held against the table.
    for (const auto& [key, cell] : p.layouter()->cellMap())
        if (cell.window == w && cell.isOrigin)
            return &cell;
    // No cell starts with this window; the caller asserts on it before reading the cell.
    return nullptr;
}

} // namespace

TYPED_TEST(LayoutTableTest, BuildFillsEveryMemberAtItsCellHiddenOnTheScreenWithEmptyCaptions)
{
    using L = TypeParam;
    RefPtr<L> layout(new L);
    const LayoutTable<L>& table = Builder<L>::table();
    // Null before the build, so a filled member later on proves that build() set it.
    for (const auto& e : table.elements)
        EXPECT_EQ(e.member(*layout), nullptr) << e.childName;

    // Capturing starts before the build, since anything printed there counts as a failure.
    StdoutLines out;
    Builder<L>::build(*layout);
    EXPECT_TRUE(out.take().empty()); // no build-order warning, no refused step

    // A built layout is known to the window manager but stays hidden until someone shows it.
    EXPECT_TRUE(isRegistered(layout->window()));
    EXPECT_FALSE(isShown(*layout->window()));
    EXPECT_EQ(layout->columnCount(), table.columns);
    EXPECT_EQ(layout->elementCount(), table.elements.size());
    // Names already met. Where two elements share a name, getChild() returns the earlier one, so
    // the lookup is checked just the first time the name turns up.
    std::set<std::string> seen;
    std::set<std::pair<int, int>> cells;
    for (std::size_t i = 0; i < table.elements.size(); ++i) {
        const auto& e = table.elements[i];
        Window* w = e.member(*layout);
        // Stops the test here, as the pointer is dereferenced below.
        ASSERT_NE(w, nullptr) << e.childName;
        // Elements are numbered in table order, so an index into the table also works for
        // element().
        EXPECT_EQ(w, layout->element(i)) << e.childName;
        EXPECT_TRUE(w->text().empty()) << e.childName;
        if (seen.insert(e.childName).second) {
            EXPECT_EQ(layout->getChild(e.childName), w) << e.childName;
        }
        // A second element in an occupied cell (IngameCtrlHUD1H4T3B's row 0) is left to the grid.
        if (!cells.insert({e.row, e.column}).second)
            continue;
        const auto* cell = cellOf(*layout, w);
        ASSERT_NE(cell, nullptr) << e.childName;
        EXPECT_EQ(cell->row, e.row) << e.childName;
        EXPECT_EQ(cell->column, e.column) << e.childName;
        EXPECT_EQ(cell->columnSpan, e.span) << e.childName;
    }
    // The layout reference is still held after shutDown(), so its window can be asked about once
    // more.
    layout->shutDown();
    EXPECT_FALSE(isRegistered(layout->window()));
}

using LayoutTest = HudTest;

TEST_F(LayoutTest, TheThirdButtonOfTheOneHeadlineLayoutSharesTheSecondsName)
{
    IngameCtrlHUD1H1T3B l;
    l.build(kSkin, 350);
    // Both buttons answer to "btn2" and the lookup finds the earlier one, so the third has to be
    // reached through pButton2_.
    EXPECT_EQ(l.getChild("btn2"), l.pButton1_);
    ASSERT_NE(l.pButton2_, nullptr);
    EXPECT_NE(l.pButton2_, l.pButton1_);
    // y grows downwards, so the third button sits below the second rather than over it.
    EXPECT_GT(l.pButton2_->position().y, l.pButton1_->position().y);
    l.shutDown();
}

TEST_F(LayoutTest, TheEditFieldKeepsAtMostEightCharacters)
{
    IngameCtrlHUD1H2T1E2B l;
    l.build(kSkin, 350);
    // Setting the text updates the stored copy as well as what getEditText() returns.
    l.setEditText("Rider");
    EXPECT_EQ(l.getEditText(), "Rider");
    EXPECT_EQ(l.editText_, "Rider");

    // A text within the limit is not stored either: the field and the copy both keep "Rider".
    l.limitEditText(bytePairs("Shortone")); // eight: nothing changes
    EXPECT_EQ(l.editText_, "Rider");
    EXPECT_EQ(l.pEditField_->text(), bytePairs("Rider"));

    // Twelve characters are cut to the first eight, "TwelveLe", and the result replaces both the
    // field's text and the stored copy.
    l.limitEditText(bytePairs("TwelveLetter"));
    EXPECT_EQ(l.editText_, "TwelveLe");
    EXPECT_EQ(l.pEditField_->text(), bytePairs("TwelveLe"));
    EXPECT_EQ(l.getEditText(), "TwelveLe");
    l.shutDown();
}

TEST_F(LayoutTest, FramedLayoutsGetTheTitledFrameAndMove)
{
    // Each pair differs in the framed argument alone, so a difference in height comes from the
    // frame.
    IngameCtrlHUD2B2T framed, plain;
    framed.build(kSkin, 400, true);
    plain.build(kSkin, 400, false);
    EXPECT_TRUE(framed.window()->isMovable());
    EXPECT_FALSE(plain.window()->isMovable());
    EXPECT_EQ(framed.contentHeight() - plain.contentHeight(), GuiProduct::kFramedTitleHeight);

    IngameInfoHUD1H title, bare;
    title.build(kSkin, 300, true);
    bare.build(kSkin, 300, false);
    EXPECT_TRUE(title.window()->isMovable());
    EXPECT_FALSE(bare.window()->isMovable());
    // 73 with the frame against 43 without it, so the frame adds 30 to the window.
    EXPECT_EQ(title.window()->size().y, 30 + 35 + 8);
    EXPECT_EQ(bare.window()->size().y, 35 + 8);

    RiderProgressHUD report, flat;
    report.build(kSkin, 600, true);
    flat.build(kSkin, 600, false);
    EXPECT_TRUE(report.window()->isMovable());
    EXPECT_FALSE(flat.window()->isMovable());
    EXPECT_EQ(report.contentHeight() - flat.contentHeight(), GuiProduct::kFramedTitleHeight);
    // The list type is spelled out because pointers to different classes would not deduce to a
    // common one.
    for (GuiProduct* p : std::initializer_list<GuiProduct*>{&framed, &plain, &title, &bare, &report, &flat})
        p->shutDown();
}

TEST_F(LayoutTest, TheThreeLinerAlignsItsLinesOrStaysEmpty)
{
    IngameInfoHUD3T left, right, none;
    left.build(kSkin, 400, IngameInfoHUD3T::kAlignLeft);
    right.build(kSkin, 400, IngameInfoHUD3T::kAlignRight);
    // 2 is neither alignment: the build adds no lines and leaves the text members null, yet the
    // window is still registered and needs shutDown() like the others. Code using these members
    // must allow for null.
    none.build(kSkin, 400, 2);
    // Alignment moves the lines sideways without changing the rows.
    EXPECT_EQ(left.rowHeights(), (std::vector<float>{25, 28, 25}));
    EXPECT_EQ(right.rowHeights(), left.rowHeights());
    EXPECT_EQ(none.pText0_, nullptr);
    EXPECT_EQ(none.pText1_, nullptr);
    EXPECT_EQ(none.pText2_, nullptr);
    EXPECT_EQ(none.elementCount(), 0u);
    EXPECT_TRUE(isRegistered(none.window()));
    EXPECT_FALSE(none.isCooked()); // cooked, then put on the screen
    for (GuiProduct* p : std::initializer_list<GuiProduct*>{&left, &right, &none})
        p->shutDown();
}

TEST_F(LayoutTest, TheProgressReportPairsRowsTwelveAndThirteenAndHalvesElevenAndFourteen)
{
    RiderProgressHUD r;
    r.build(kSkin, 600, false);
    // The first text spans the full width and serves as the measure for the checks below.
    const float full = r.pText0_->size().x;
    // Equal y means the two texts share a row.
    EXPECT_EQ(r.pText12_->position().y, r.pText13_->position().y);
    EXPECT_EQ(r.pText14_->position().y, r.pText15_->position().y);
    // The right-hand text starts no more than one pixel before the left one ends. If the left is
    // at 10 and 290 wide, the right must lie beyond 299.
    EXPECT_GT(r.pText13_->position().x, r.pText12_->position().x + r.pText12_->size().x - 1);
    // The bounds leave room for gaps: with a full width of 580, a half must stay below 348 and the
    // full-width text below must exceed 522.
    for (Window* half : std::initializer_list<Window*>{r.pText11_, r.pButton0_, r.pText12_})
        EXPECT_LT(half->size().x, full * 0.6f);
    EXPECT_GT(r.pText10_->size().x, full * 0.9f);
    // Elements that share a row count once here, so there are fewer rows than elements.
    EXPECT_EQ(r.rowHeights().size(), 15u);
    r.shutDown();
}

TEST_F(LayoutTest, TheMetersStackOrSitSideBySide)
{
    ProgressBarHUD1T stacked;
    ProgressBarHUD1Tb side;
    stacked.build(kSkin, 500);
    side.build(kSkin, 300);
    // Strictly growing y values: caption, bar, then the second text.
    EXPECT_LT(stacked.pText0_->position().y, stacked.pProgressBar_->position().y);
    EXPECT_LT(stacked.pProgressBar_->position().y, stacked.pText1_->position().y);
    EXPECT_EQ(side.pText0_->position().y, side.pProgressBar_->position().y);
    // The bar starts half of the 300 width to the right of its caption, with one pixel allowed for
    // rounding.
    EXPECT_NEAR(side.pProgressBar_->position().x - side.pText0_->position().x, 150, 1);
    stacked.shutDown();
    side.shutDown();
}

TEST_F(LayoutTest, TheDownloadLayoutSetsItsBar)
{
    IngameCtrlHUD1T1P1B l;
    l.build(kSkin, 400);
    // The value is in per cent, not a fraction, and 42.5 is exact in a float, so it can be
    // compared for equality.
    l.setProgress(42.5f);
    EXPECT_EQ(l.pProgressBar_->value, 42.5f);
    l.shutDown();
}
