// The counter button, the drop-down box and the timed button, driven through the window
// manager's message path with the toolkit clock under the test's control.

#include "WidgetTestSupport.h"

#include "ui/widgets/CounterButton.h"
#include "ui/widgets/DropDownBox.h"
#include "ui/widgets/QbTimedButton.h"

using namespace Frost;
using namespace widgettest;

namespace {

using ButtonsTest = WidgetTest;

} // namespace

// The maximum here is the button's default, 10: the eleventh press takes the count from 10 to 0
// instead of 11, and that 0 is announced like the other values.
TEST_F(ButtonsTest, CounterButtonCountsEachPressAndWrapsAfterTheMaximum)
{
    CounterButton button(nullptr, bytePairs("Laps"), nullptr);
    button.setRectangle(Rectangle::fromSize(100, 100, 80, 30));
    wm->addWindow(&button);
    Recorder log;
    button.countChanged.connect(&log, &Recorder::onInt);

    // The point (120, 110) lies inside the 80 x 30 button at (100, 100). Eleven clicks give ten
    // rising values and then the wrap.
    for (int i = 0; i < 11; ++i)
        click(120, 110);
    EXPECT_EQ(log.events, (Events{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "0"}));
    // After the wrap the count is already 0, so advance() moves it off 0 first. Otherwise the
    // check on count() would hold even if reset() did nothing.
    button.advance();
    button.reset();
    EXPECT_EQ(log.events.back(), "0");
    EXPECT_EQ(button.count(), 0);

    // The count changes at the press; dragging back onto the held button counts again.
    log.events.clear();
    press(120, 110);
    EXPECT_EQ(log.events, (Events{"1"}));
    // (400, 400) is outside the button. Coming back with the mouse button still held counts as a
    // second press, and the release adds nothing, so the log ends at 1, 2.
    wm->onMouseMove(400, 400);
    wm->onMouseMove(120, 110);
    wm->onLeftButtonUp(120, 110);
    EXPECT_EQ(log.events, (Events{"1", "2"}));
}

TEST_F(ButtonsTest, DropDownBoxLaysItsChoicesOutBelowItselfAndToggles)
{
    DropDownBox box;
    box.setRectangle(Rectangle::fromSize(10, 40, 120, 30));
    wm->addWindow(&box);
    // The popup is a top-level window of its own, already registered before a choice is added or
    // build() runs, and it stays hidden until the box is pressed.
    EXPECT_TRUE(wm->isTopLevel(&box.popup()));
    EXPECT_FALSE(isShown(box.popup()));
    EXPECT_EQ(box.addChoice(bytePairs("Jacket")), 0);
    EXPECT_EQ(box.addChoice(bytePairs("Pants")), 1);
    EXPECT_EQ(box.addChoice(bytePairs("Board")), 2);
    box.build();

    // The popup hangs 3 pixels below the box: 40 + 30 + 3 = 73. Its width is the box's 120 plus 3,
    // and its height is three rows of 30 plus 6.
    EXPECT_EQ(box.popup().rectangle(), Rectangle::fromSize(10, 73, 123, 96));
    ASSERT_NE(box.popupPanel(), nullptr);
    EXPECT_EQ(box.popup().clientWindow(), box.popupPanel());
    for (std::size_t i = 0; i < 3; ++i) {
        const Rectangle r = box.choices()[i]->rectangle();
        EXPECT_EQ(r.y - box.choices()[0]->rectangle().y, 30.0f * static_cast<float>(i)) << i;
        // 10 and 133 are the popup's left and right edges (10 + 123), so a choice must not stick
        // out sideways.
        EXPECT_GE(r.x, 10.0f);
        EXPECT_LE(r.x + r.width, 133.0f);
    }
    // A second build replaces the panel and keeps the layout.
    box.build();
    EXPECT_EQ(box.popup().rectangle(), Rectangle::fromSize(10, 73, 123, 96));

    Recorder picked;
    box.choices()[1]->clicked.connect(&picked, &Recorder::onSignal);
    click(70, 55); // the box
    EXPECT_TRUE(isShown(box.popup()));
    // Opening brings the popup to the front of the top-level list. Picking a choice hides it again
    // and gives the front back to the box, so the next click at (70, 55) can reopen it.
    EXPECT_EQ(wm->topLevelWindows().front().window, &box.popup());
    const Vector2 pants = box.choices()[1]->rectangle().center();
    click(static_cast<int>(pants.x), static_cast<int>(pants.y));
    EXPECT_FALSE(isShown(box.popup()));
    EXPECT_EQ(wm->topLevelWindows().front().window, &box);
    EXPECT_EQ(picked.events, (Events{"signal"}));
    click(70, 55);
    EXPECT_TRUE(isShown(box.popup()));
    EXPECT_EQ(wm->topLevelWindows().front().window, &box.popup());

    // hideAll() takes down the box together with its popup. Being hidden is separate from being
    // registered: the popup leaves the window manager's list through unregisterPopup().
    box.hideAll();
    EXPECT_FALSE(isShown(box.popup()));
    EXPECT_FALSE(box.isVisible());
    box.unregisterPopup();
    EXPECT_FALSE(wm->isTopLevel(&box.popup()));
}

// The box itself is not added to the window manager, so the one top-level window counted here is
// its popup. Destroying the box must also remove that entry, or the list would keep pointing at a
// window that is gone.
TEST_F(ButtonsTest, DropDownBoxTakesItsPopupAlongWhenItGoes)
{
    auto box = std::make_unique<DropDownBox>();
    box->setRectangle(Rectangle::fromSize(10, 40, 120, 30));
    box->addChoice(bytePairs("Jacket"));
    box->build();
    box->toggle();
    EXPECT_EQ(wm->topLevelWindows().size(), 1u);
    box.reset();
    EXPECT_TRUE(wm->topLevelWindows().empty());
}

// The button triggers at the press, not at the release. The hold of 20 frames of 10 ms ends before
// the first repeat at 260 ms, and the 100 frames after the release show that the timer has really
// stopped.
TEST_F(ButtonsTest, TimedButtonTriggersOnceForAClick)
{
    QbTimedButton button(nullptr, bytePairs("+"), nullptr);
    button.setRectangle(Rectangle::fromSize(100, 100, 80, 30));
    wm->addWindow(&button);
    Recorder log;
    button.triggered.connect(&log, &Recorder::onSignal);
    press(120, 110);
    frames(20); // 0.2 s, below the first repeat
    wm->onLeftButtonUp(120, 110);
    frames(100);
    EXPECT_EQ(log.events.size(), 1u);
    EXPECT_FALSE(button.repeatTimer().isRunning());
}

TEST_F(ButtonsTest, TimedButtonRepeatsWhileHeldAndStopsWhenDraggedOff)
{
    QbTimedButton button(nullptr, bytePairs("+"), nullptr);
    button.setRectangle(Rectangle::fromSize(100, 100, 80, 30));
    wm->addWindow(&button);
    TimeLog log(clock);
    button.triggered.connect(&log, &TimeLog::onSignal);
    pressTimed(log, 120, 110);
    frames(35); // 0.35 s at 100 frames per second
    // The first trigger comes with the press, the second after the longer first delay, and later
    // ones 60 ms apart. The next would come at 380 ms, after the 350 ms run here.
    EXPECT_EQ(log.times, (std::vector<uint32_t>{0, 260, 320}));

    // Off the held button: no more steps. Back on: one at once, then the first delay again.
    wm->onMouseMove(400, 400);
    frames(50);
    EXPECT_EQ(log.times.size(), 3u);
    // The log's zero moves to the moment of the return. Mouse moves do not advance the clock, so
    // the trigger on re-entry is logged at 0.
    log.start = clock.now;
    log.times.clear();
    wm->onMouseMove(120, 110);
    // 300 ms is enough for the repeat at 260 but not for the one at 320, hence two entries.
    frames(30);
    EXPECT_EQ(log.times, (std::vector<uint32_t>{0, 260}));
    wm->onLeftButtonUp(120, 110);
    frames(30);
    EXPECT_EQ(log.times.size(), 2u);
}
