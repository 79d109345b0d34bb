/*
 * Checks the value, geometry and input handling of Slider and ScrollBar without drawing a frame.
 * Mouse input goes in through the WindowManager, so a widget that is to receive it is registered
 * with addWindow() first; the tests of values and geometry work on unregistered widgets. ValueLog
 * collects what a slider reports, and the fake clock together with tickTimers() drives the repeat
 * of a held arrow. Because nothing is drawn, the tests call placeThumb() themselves after a value
 * change, before they use the thumb's rectangle or click near it.
 */
#include "GuiTestSupport.h"

#include "frostgui/core/Exception.h"
#include "frostgui/core/ScrollBar.h"
#include "frostgui/core/Slideable.h"

#include <gtest/gtest.h>

using namespace Frost;

namespace {

// Keeps the two signals and the SlideableMessage in separate lists, so a test can tell which of
// them fired and how often. The order between the lists is not recorded.
struct ValueLog : SlotHolder, MessageListener {
    explicit ValueLog(Slideable& s)
    {
        s.valueChanged.connect(this, &ValueLog::onValue);
        s.sliderMoved.connect(this, &ValueLog::onMoved);
        s.addMessageListener(this);
    }
    void onValue(int v) { values.push_back(v); }
    void onMoved(int v) { moved.push_back(v); }
    bool onMessage(const Message& m, Window*) override
    {
        if (auto* s = dynamic_cast<const SlideableMessage*>(&m))
            messages.push_back(s->value);
        return false;
    }
    std::vector<int> values, moved, messages;
};

class SlideableTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        guitest::initializeToolkit();
        guitest::resetWindowManager();
        // Fetched after the reset, so that wm is the manager the test works with.
        wm = WindowManager::instance();
        clock.advance(10000);
    }
    void TearDown() override { guitest::resetWindowManager(); }
    WindowManager* wm = nullptr;
    guitest::FakeClock clock;
};

} // namespace

TEST_F(SlideableTest, SetValueClampsAndAlwaysNotifies)
{
    Slider s(nullptr, 0, Rectangle::fromSize(0, 0, 150, 32));
    ValueLog log(s);
    // The range here is 0 to 255, so 300 is clamped before anyone is told. A call that changes the
    // value is reported twice, both times with the clamped 255; setting the same 255 again below
    // is reported once.
    s.setValue(300);
    EXPECT_EQ(s.value(), 255);
    EXPECT_EQ(log.values, (std::vector<int>{255, 255}));
    EXPECT_EQ(log.messages, (std::vector<int>{255, 255}));
    log.values.clear();
    s.setValue(255);
    EXPECT_EQ(log.values, (std::vector<int>{255}));

    s.setValue(5);
    // Moving a limit past the value takes the value along: 5 rises to the new minimum 10, and
    // further down 5 drops to the new maximum 3.
    s.setMinimum(10);
    EXPECT_EQ(s.value(), 10);
    s.setMinimum(0).setValue(5).setMaximum(3);
    EXPECT_EQ(s.value(), 3);
    // The range is 0 to 3 here. A limit equal to the opposite one would leave an empty range, so
    // both calls throw, and the limits must be unchanged afterwards.
    EXPECT_THROW(s.setMaximum(0), Core::StandardException);
    EXPECT_THROW(s.setMinimum(3), Core::StandardException);
    EXPECT_EQ(s.minimum(), 0);
    EXPECT_EQ(s.maximum(), 3);
}

TEST_F(SlideableTest, SetRangeAcceptsAnyValidRangeInOneCall)
{
    Slider s(nullptr, 0, Rectangle::fromSize(0, 0, 150, 32));
    // Both limits have to change together: set one at a time, a minimum of 300 would lie above the
    // old maximum of 255 and be rejected. The value moves to the nearest end, 0 to 300 here and
    // then 300 to -10.
    s.setRange(300, 400); // entirely above the old one
    EXPECT_EQ(s.minimum(), 300);
    EXPECT_EQ(s.maximum(), 400);
    EXPECT_EQ(s.value(), 300);
    s.setRange(-50, -10); // entirely below
    EXPECT_EQ(s.minimum(), -50);
    EXPECT_EQ(s.value(), -10);
    EXPECT_THROW(s.setRange(5, 5), Core::StandardException);
    // Still -10 - (-50) = 40, so the rejected call left the old range in place.
    EXPECT_EQ(s.range(), 40u);
}

TEST_F(SlideableTest, SliderGeometry)
{
    Slider s(nullptr, 0, Rectangle::fromSize(10, 20, 150, 32));
    // The track is 15 shorter than the 150 wide slider, 7.5 at each end, and so starts at x = 10 +
    // 7.5. Its y is the middle of the height, 20 + 16.
    EXPECT_EQ(s.trackLength(), 135.0f);
    EXPECT_EQ(s.trackStart(), Vector2(17.5f, 36));
    EXPECT_EQ(s.thumb().size(), Vector2(6, 16));
    s.setValue(255);
    // At the maximum the offset is 136, one more than the track length of 135.
    EXPECT_EQ(s.thumbOffset(), 136.0f);
    s.placeThumb();
    // The offset gives the thumb's centre, so half of its 6 by 16 size is taken off: x is 17.5 +
    // 136 - 3 = 150.5 and y is 36 - 8 = 28.
    EXPECT_EQ(s.thumb().position(), Vector2(17.5f + 136 - 3, 28));
    Slider vertical(nullptr, 5, Rectangle());
    EXPECT_EQ(vertical.defaultSize(), Vector2(32, 150));
}

TEST_F(SlideableTest, SliderTrackReleasesPageAndDragsClampAtTheEnds)
{
    Slider s(nullptr, 0, Rectangle::fromSize(0, 0, 150, 32));
    wm->addWindow(&s);
    ValueLog log(s);
    s.setValue(100);
    s.placeThumb();
    wm->onMouseMove(10, 16);
    wm->onLeftButtonDown(10, 16);
    wm->onLeftButtonUp(10, 16); // left of the thumb
    // One page is 64 here, 100 - 36. The next page would give 36 - 64 = -28, which is clamped to
    // 0.
    EXPECT_EQ(s.value(), 36);
    s.placeThumb();
    clock.advance(1000);
    wm->onLeftButtonUp(10, 16);
    s.placeThumb();
    wm->onLeftButtonUp(10, 16);
    EXPECT_EQ(s.value(), 0); // clamped at the minimum

    // Drag the thumb far past the right end and back past the left end.
    s.placeThumb();
    // The press must land on the thumb itself to start a drag; the capture then keeps the moves
    // coming although the mouse is far outside the slider.
    const Vector2 c = s.thumb().rectangle().center();
    wm->onMouseMove(static_cast<int>(c.x), static_cast<int>(c.y));
    clock.advance(1000);
    wm->onLeftButtonDown(static_cast<int>(c.x), static_cast<int>(c.y));
    EXPECT_EQ(wm->captureWindow(), &s.thumb());
    log.moved.clear();
    wm->onMouseMove(400, 16);
    wm->onMouseMove(500, 16);
    EXPECT_EQ(s.value(), 255);
    EXPECT_EQ(log.moved, (std::vector<int>{255})); // only while the value changed
    wm->onMouseMove(-300, 16);
    EXPECT_EQ(s.value(), 0);
    wm->onLeftButtonUp(-300, 16);
    EXPECT_EQ(wm->captureWindow(), nullptr);
}

TEST_F(SlideableTest, ScrollBarThumbGeometry)
{
    ScrollBar bar(nullptr, 1, Vector2(10, 20), 150);
    EXPECT_EQ(bar.size(), Vector2(16, 150));
    bar.setRange(0, 100);
    bar.setVisibleAmount(50);
    // The 16 long arrow at each end is taken off: 150 - 2 * 16 = 118. The thumb gets the visible
    // share of that, 118 * 50 / 100 = 59.
    EXPECT_EQ(bar.trackLength(), 118.0f);
    EXPECT_EQ(bar.thumbLength(), 59.0f);
    bar.setValue(50);
    // The thumb can travel 118 - 59 = 59, and the value 50 of 100 puts it halfway, at 29.5 past
    // the first arrow. The position is relative to the bar, whose own y of 20 is added only when
    // the thumb is placed.
    EXPECT_EQ(bar.thumbPosition(), 16 + 29.5f);
    bar.placeThumb();
    EXPECT_EQ(bar.thumb().position(), Vector2(10, 20 + 16 + 29.5f));
    EXPECT_EQ(bar.forwardButton().position(), Vector2(10, 20 + 150 - 16));

    bar.setVisibleAmount(100); // the whole range: the thumb fills the track and stays put
    EXPECT_EQ(bar.thumbLength(), 118.0f);
    EXPECT_EQ(bar.thumbPosition(), 16.0f);
    // The thumb has no free travel left, so there is no distance to scale the 5 by; the result
    // must be the minimum.
    bar.thumb().dragAlongY(5);
    EXPECT_EQ(bar.value(), 0);
}

TEST_F(SlideableTest, HeldArrowRepeatsAfterAQuarterSecondThenEveryTwentiethUntilReleased)
{
    ScrollBar bar(nullptr, 1, Vector2(0, 0), 150);
    wm->addWindow(&bar);
    bar.setRange(0, 1000);
    std::vector<int> stepFrames;
    int frame = 0;
    struct Steps : SlotHolder {
        std::vector<int>* frames;
        int* frame;
        void onValue(int) { frames->push_back(*frame); }
    } steps;
    steps.frames = &stepFrames;
    steps.frame = &frame;
    // Connected after setRange(), so that only the steps of the arrow are recorded, each with the
    // frame in which it came. The press itself counts as frame 0.
    bar.valueChanged.connect(&steps, &Steps::onValue);
    wm->onMouseMove(8, 142);
    wm->onLeftButtonDown(8, 142); // the forward arrow
    EXPECT_EQ(bar.value(), 1);
    for (frame = 1; frame <= 30; ++frame) {
        // Three frames make exactly 50 ms. Frame 15 thus lands on 250 ms sharp and does not step
        // yet, because the delay has to be exceeded; likewise three frames after a step are not
        // enough and the fourth is.
        clock.advance(frame % 3 == 0 ? 16 : 17);
        wm->tickTimers();
    }
    // 0.25 s is passed at frame 16 (266 ms); then more than 0.05 s: every 4th frame (67 ms).
    EXPECT_EQ(stepFrames, (std::vector<int>{0, 16, 20, 24, 28}));
    wm->onMouseMove(100, 142); // leaving the arrow releases it: the repeat pauses
    const int value = bar.value();
    // 30 * 16 = 480 ms, long enough for both the first delay and several repeats to show up if the
    // timer still stepped.
    for (int i = 0; i < 30; ++i) {
        clock.advance(16);
        wm->tickTimers();
    }
    EXPECT_EQ(bar.value(), value);
    wm->onLeftButtonUp(100, 142);
    EXPECT_FALSE(bar.forwardTimer().isRunning());
}

TEST_F(SlideableTest, TrackReleasesPageOnceAndDraggingPastTheEndStopsAtTheMaximum)
{
    ScrollBar bar(nullptr, 1, Vector2(0, 0), 150);
    wm->addWindow(&bar);
    bar.setRange(0, 100);
    bar.setVisibleAmount(50);
    bar.setPageStep(40);
    bar.setValue(100);
    bar.placeThumb();
    wm->onMouseMove(8, 30);
    wm->onLeftButtonUp(8, 30); // above the thumb
    // One page step of 40 down from 100. The thumb covers y 75 to 134 at that value, so 30 is on
    // the track above it.
    EXPECT_EQ(bar.value(), 60);
    bar.placeThumb();
    const Vector2 thumb = bar.thumb().rectangle().center();
    wm->onLeftButtonUp(static_cast<int>(thumb.x), static_cast<int>(thumb.y)); // on the thumb: no page
    EXPECT_EQ(bar.value(), 60);
    wm->onLeftButtonUp(8, 8); // on an arrow: no page
    EXPECT_LE(bar.value(), 60);

    // The check before is only an upper bound, so the drag starts from a value set anew.
    bar.setValue(60);
    bar.placeThumb();
    const Vector2 c = bar.thumb().rectangle().center();
    wm->onMouseMove(static_cast<int>(c.x), static_cast<int>(c.y));
    clock.advance(1000);
    wm->onLeftButtonDown(static_cast<int>(c.x), static_cast<int>(c.y));
    EXPECT_EQ(wm->captureWindow(), &bar.thumb());
    // The first move after the press already drags (from the press position).
    wm->onMouseMove(static_cast<int>(c.x), static_cast<int>(c.y) + 400);
    EXPECT_EQ(bar.value(), 100);
    bar.placeThumb();
    EXPECT_EQ(bar.thumb().position().y + bar.thumb().size().y, 150.0f - 16.0f); // flush with the track's end
    wm->onLeftButtonUp(static_cast<int>(c.x), static_cast<int>(c.y) + 400);
}
