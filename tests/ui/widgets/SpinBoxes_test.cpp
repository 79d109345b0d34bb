// The number spin box and the index spin box: arrows, repetition, typed numbers, disabling.

#include "WidgetTestSupport.h"

#include "ui/widgets/QbSpinBox.h"
#include "ui/widgets/UpDownSpinBox.h"

using namespace Frost;
using namespace widgettest;

namespace {

// A box at (100, 100) of 100 x 24: the field is 88 wide, the arrows 12 x 12 at x 188.
constexpr int kIncreaseX = 194, kIncreaseY = 106;
// The lower arrow covers y 112 to 124, so 118 is its middle.
constexpr int kDecreaseX = 194, kDecreaseY = 118;
constexpr int kFieldX = 130, kFieldY = 112;

class SpinBoxTest : public WidgetTest {
  protected:
    // The position has to match the pointer constants above, and the box has to be in the window
    // manager for clicks to reach it.
    void placeBox(QbSpinBox& box)
    {
        box.setRectangle(Rectangle::fromSize(100, 100, 100, 24));
        wm->addWindow(&box);
    }
    // The field holds its text as byte pairs, and this converts it for comparison with plain
    // strings.
    std::string field(QbSpinBox& box) { return GlobalMessageDatabase::toAscii(box.textField().text()); }
};

} // namespace

TEST_F(SpinBoxTest, TheFieldAndTheArrowsShareTheBox)
{
    QbSpinBox box(nullptr, 3);
    placeBox(box);
    EXPECT_EQ(box.textField().rectangle(), Rectangle::fromSize(100, 100, 88, 24));
    EXPECT_EQ(box.increaseButton().rectangle(), Rectangle::fromSize(188, 100, 12, 12));
    EXPECT_EQ(box.decreaseButton().rectangle(), Rectangle::fromSize(188, 112, 12, 12));
    EXPECT_EQ(box.windowAt(Vector2(kIncreaseX, kIncreaseY)), &box.increaseButton());
    EXPECT_EQ(box.windowAt(Vector2(kDecreaseX, kDecreaseY)), &box.decreaseButton());
    // The box answers for the field's area itself and then hands the keyboard focus to the field
    // when pressed.
    EXPECT_EQ(box.windowAt(Vector2(kFieldX, kFieldY)), &box); // never the field
    EXPECT_EQ(box.windowAt(Vector2(300, 300)), nullptr);
    EXPECT_EQ(box.defaultSize(), Vector2(20, 20));
    EXPECT_EQ(field(box), "3");
}

// valueChanged is sent even when the value stays the same, so a receiver must not take it as proof
// of a change. At the maximum a press sends 10 twice, and the release sends it once more before
// arrowReleased.
TEST_F(SpinBoxTest, AnArrowAtTheEndOfTheRangeStillNotifiesTwiceAndTheReleaseOnceMore)
{
    QbSpinBox box(nullptr, 10);
    box.setMaximum(10);
    placeBox(box);
    Recorder log;
    box.valueChanged.connect(&log, &Recorder::onInt);
    box.arrowReleased.connect(&log, &Recorder::onSignal);
    press(kIncreaseX, kIncreaseY);
    EXPECT_EQ(log.events, (Events{"10", "10"}));
    wm->onLeftButtonUp(kIncreaseX, kIncreaseY);
    EXPECT_EQ(log.events, (Events{"10", "10", "10", "signal"}));
    EXPECT_EQ(box.value(), 10);
    EXPECT_EQ(field(box), "10");
}

TEST_F(SpinBoxTest, TypedTextIsCommittedAsTheNumberItStartsWith)
{
    QbSpinBox box(nullptr, 50);
    box.setMaximum(100);
    placeBox(box);

    // Through the keyboard: the press on the field area focuses the field.
    click(kFieldX, kFieldY);
    EXPECT_EQ(wm->focusWindow(), &box.textField());
    // The field still holds the starting 50, so it is emptied before the typing starts.
    box.textField().setText("");
    wm->onChar('7');
    wm->onChar('x');
    // Character 13 is the Enter key, which commits the text. "7x" is read up to the x, and the
    // field is rewritten as 7.
    wm->onChar(13);
    EXPECT_EQ(box.value(), 7);
    EXPECT_EQ(field(box), "7");

    struct Case {
        const char* text;
        int value; // from 50
    };
    // Leading blanks and a sign are accepted, reading stops at the first character that is not a
    // digit, and the result is clamped to 0 to 100: "-3" gives 0 and "500" gives 100. Text that
    // does not start with a number keeps the old value.
    const Case cases[] = {
        {"-3", 0}, {"12abc", 12}, {"  42", 42}, {"500", 100}, {"+8", 8}, {"abc", 50}, {"", 50}, {"-", 50}, {"x12", 50},
    };
    for (const Case& c : cases) {
        // Starting from 50 makes a kept value recognisable. The field check then shows that
        // commitText() also replaces a rejected text: "abc" becomes "50".
        box.setValue(50);
        box.textField().setText(bytePairs(c.text));
        box.commitText();
        EXPECT_EQ(box.value(), c.value) << '"' << c.text << '"';
        EXPECT_EQ(field(box), std::to_string(c.value)) << '"' << c.text << '"';
    }
}

TEST_F(SpinBoxTest, AHeldArrowRepeatsAfterAQuarterSecondAndStopsAtTheMinimum)
{
    QbSpinBox box(nullptr, 100);
    box.setLineStep(5);
    placeBox(box);
    // The log is told the starting value of 100, so the first step to 95 counts as a change while
    // repeated notifications of the same value are left out.
    TimeLog log(clock, 100);
    box.valueChanged.connect(&log, &TimeLog::onValue);
    pressTimed(log, kDecreaseX, kDecreaseY);
    frames(200); // 2 s
    // From 100 in steps of 5 there are exactly 20 changes down to 0. At 60 ms a repeat the last
    // comes at about 1340 ms, well within the 2 s, and the rest of the hold changes nothing. The
    // check also guards the begin() + 4 below.
    ASSERT_EQ(log.values.size(), 20u);
    EXPECT_EQ(std::vector<int>(log.values.begin(), log.values.begin() + 4), (std::vector<int>{95, 90, 85, 80}));
    EXPECT_EQ(std::vector<uint32_t>(log.times.begin(), log.times.begin() + 4),
              (std::vector<uint32_t>{0, 260, 320, 380}));
    EXPECT_EQ(log.values.back(), 0);
    EXPECT_EQ(box.value(), 0);
    EXPECT_EQ(field(box), "0");
    wm->onLeftButtonUp(kDecreaseX, kDecreaseY);
    EXPECT_FALSE(box.decreaseTimer().isRunning());
}

TEST_F(SpinBoxTest, AnArrowPressStartsFromTheNumberTheFieldShows)
{
    QbSpinBox box(nullptr, 10);
    placeBox(box);
    box.setValue(42); // without updateText the field still shows 10
    EXPECT_EQ(field(box), "10");
    // An arrow first reads the number in the field and then steps from it: the shown 10 becomes
    // 11, and the 42 set in code is lost. Code that sets a value must call updateText() as well,
    // and then the step gives 43.
    click(kIncreaseX, kIncreaseY);
    EXPECT_EQ(box.value(), 11);
    box.setValue(42);
    box.updateText();
    click(kIncreaseX, kIncreaseY);
    EXPECT_EQ(box.value(), 43);
}

TEST_F(SpinBoxTest, ADisabledBoxIgnoresItsArrowsAndFieldButStillRoutes)
{
    QbSpinBox box(nullptr, 10);
    placeBox(box);
    box.disable();
    EXPECT_FALSE(box.increaseButton().isEnabled());
    EXPECT_FALSE(box.decreaseButton().isEnabled());
    EXPECT_FALSE(box.textField().isEnabled());
    // disable() switches off the arrows and the field but not the box itself, so isEnabled() on
    // the box does not tell whether its parts accept input.
    EXPECT_TRUE(box.isEnabled());
    click(kIncreaseX, kIncreaseY);
    click(kDecreaseX, kDecreaseY);
    EXPECT_EQ(box.value(), 10);
    box.enable();
    click(kIncreaseX, kIncreaseY);
    EXPECT_EQ(box.value(), 11);
}

TEST_F(SpinBoxTest, UpDownBoxStepsWithinItsRangeAndCountsFromOne)
{
    UpDownSpinBox box(nullptr, bytePairs("Jacket"), 0);
    box.setRectangle(Rectangle::fromSize(100, 200, 200, 24));
    wm->addWindow(&box);
    auto counter = [&] { return GlobalMessageDatabase::toAscii(box.counterLabel().text()); };
    EXPECT_EQ(counter(), "0/0");
    EXPECT_EQ(box.captionLabel().text(), bytePairs("Jacket"));
    // The parts fill the width without gaps: 125 + 12 + 51 + 12 = 200. The arrows are 12 high in a
    // box of 24, so they sit 6 pixels down, at y 206.
    EXPECT_EQ(box.captionLabel().rectangle(), Rectangle::fromSize(100, 200, 125, 24));
    EXPECT_EQ(box.decreaseButton().rectangle(), Rectangle::fromSize(225, 206, 12, 12));
    EXPECT_EQ(box.counterLabel().rectangle(), Rectangle::fromSize(237, 200, 51, 24));
    EXPECT_EQ(box.increaseButton().rectangle(), Rectangle::fromSize(288, 206, 12, 12));

    // The first argument is the highest index and the last the current one. Both are shown counted
    // from one, so 4 and 2 read as "3/5".
    box.updateText(4, 0, 2);
    EXPECT_EQ(counter(), "3/5");
    // Receivers hear the new index while current() still holds the old one.
    struct IndexLog : SlotHolder {
        UpDownSpinBox* box;
        std::vector<std::string> events;
        void onIndex(int i) { events.push_back(std::to_string(i) + " from " + std::to_string(box->current())); }
    } log;
    // The pointer has no initial value and onIndex() follows it, so it must be set before a click
    // can reach the slot.
    log.box = &box;
    box.indexChanged.connect(&log, &IndexLog::onIndex);
    click(294, 212);
    EXPECT_EQ(counter(), "4/5");
    click(294, 212);
    EXPECT_EQ(counter(), "5/5");
    click(294, 212); // beyond the maximum: nothing
    EXPECT_EQ(counter(), "5/5");
    // A slot that needs the new index must use its argument. The third click, at the maximum,
    // sends no signal, unlike the number spin box at the end of its range.
    EXPECT_EQ(log.events, (Events{"3 from 2", "4 from 3"}));
    click(231, 212);
    EXPECT_EQ(box.current(), 3);

    // With the highest index at 0 there is nothing to step through: the counter shows dashes and
    // both arrows stay silent.
    box.updateText(0, 0, 0);
    EXPECT_EQ(counter(), " -/- ");
    log.events.clear();
    click(294, 212);
    click(231, 212);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(box.current(), 0);

    // setCaption() takes plain text and converts it, while the constructor was given byte pairs.
    box.setCaption("Pants");
    EXPECT_EQ(box.captionLabel().text(), bytePairs("Pants"));
}
