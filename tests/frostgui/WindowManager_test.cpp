/*
 * Feeds the GUI window manager mouse, key, timer and screen-size input, then reads back where each
 * message went and which windows it holds for hover, focus, capture and modality. Windows and
 * listeners write short strings into vectors, so one comparison checks the receiver, the content
 * and the order of delivery. The manager is one shared instance, which is why the fixture resets
 * it before and after each of its tests. A clock moved by hand decides double clicks and timer
 * periods, so exact limits can be tested without waiting.
 */
#include "GuiTestSupport.h"

#include "frostgui/core/Exception.h"
#include "frostgui/core/Timer.h"
#include "support/TestSupport.h"
#include "utils/Assert.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Frost;
using guitest::FakeClock;
using guitest::RecordingListener;
using guitest::TestWindow;

namespace {

class WindowManagerTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        guitest::resetWindowManager();
        // Fetched after the reset, so the test works on the instance that is current from then on.
        wm = WindowManager::instance();
    }
    void TearDown() override { guitest::resetWindowManager(); }

    // A registered window at the rectangle with a recording listener that answers `answer`.
    TestWindow& add(const std::string& name, Rectangle r, bool answer = true)
    {
        // The window lives on the heap, so the returned reference stays valid when later calls
        // grow the vector.
        windows.push_back(std::make_unique<TestWindow>(name));
        listeners.push_back(std::make_unique<RecordingListener>(&log, answer));
        TestWindow& w = *windows.back();
        w.setRectangle(r);
        w.addMessageListener(listeners.back().get());
        // Call order is stacking order: a window added later lies in front of the earlier ones,
        // and several tests depend on that.
        wm->addWindow(&w);
        // Placing the window has already recorded events; dropping them lets a test compare
        // against its own events only.
        w.events.clear();
        return w;
    }

    WindowManager* wm = nullptr;
    FakeClock clock;
    // An entry is the receiver's name and the message type; clicks add button and event. "a 1/2/0"
    // is a right press that reached a, "front 0" a mouse move that reached front.
    std::vector<std::string> log;
    std::vector<std::unique_ptr<RecordingListener>> listeners;
    // Declared last and so destroyed first: windows hold raw pointers to the listeners, and those
    // hold one to the log, so each must outlive its user.
    std::vector<std::unique_ptr<TestWindow>> windows;
};

// Returns the text of a thrown StandardException. The fallback text makes a comparison fail
// readably when nothing is thrown; other exception types pass through to the test.
std::string messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Core::StandardException& e) {
        return e.what();
    }
    return "(no exception)";
}

} // namespace

TEST_F(WindowManagerTest, DoubleClickNeedsSameButtonWithinTimeAndDistance)
{
    add("a", Rectangle::fromSize(0, 0, 400, 400));
    struct Case {
        uint32_t gapMs;
        int dx;
        int secondButton;
        int expectedEvent;
    };
    // Both limits are exclusive: 290 ms and 4 pixels still pair, while exactly 300 ms or exactly 5
    // pixels give a plain press.
    const Case cases[] = {
        {290, 4, 0, MouseClickMessage::DoubleClicked},
        {300, 0, 0, MouseClickMessage::Pressed},
        {100, 5, 0, MouseClickMessage::Pressed},
        {100, 0, 2, MouseClickMessage::Pressed}, // left then right never pairs
    };
    for (const Case& c : cases) {
        // Ten seconds separate the cases, so the last press of one case cannot pair with the first
        // press of the next.
        clock.advance(10000);
        wm->onLeftButtonDown(100, 100);
        wm->onLeftButtonUp(100, 100);
        clock.advance(c.gapMs);
        // Drops the first press and release, leaving only the second press to be judged.
        log.clear();
        if (c.secondButton == 0)
            wm->onLeftButtonDown(100 + c.dx, 100);
        else
            wm->onRightButtonDown(100 + c.dx, 100);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], "a 1/" + std::to_string(c.secondButton) + "/" + std::to_string(c.expectedEvent))
            << "gap " << c.gapMs << " dx " << c.dx;
    }
    // A third quick press after a double click starts a new pair.
    clock.advance(10000);
    wm->onLeftButtonDown(10, 10);
    clock.advance(50);
    wm->onLeftButtonDown(10, 10);
    clock.advance(50);
    log.clear();
    // The presses come at 0, 50 and 100 ms. The second completes a double click and is used up by
    // it, so the third reads as a plain press although it is only 50 ms later.
    wm->onLeftButtonDown(10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"a 1/0/0"}));
}

TEST_F(WindowManagerTest, StackingOrderAndBringToFront)
{
    TestWindow& a = add("a", Rectangle::fromSize(0, 0, 100, 100));
    TestWindow& b = add("b", Rectangle::fromSize(0, 0, 100, 100));
    TestWindow& c = add("c", Rectangle::fromSize(0, 0, 100, 100));
    // Three windows hold the z values 0 to 2, so the maximum reported here is one above the
    // topmost window.
    EXPECT_EQ(wm->maxZValue(), 3);
    wm->onMouseMove(50, 50);
    EXPECT_EQ(wm->windowUnderMouse(), &c);
    TestWindow child("child", &a);
    // The child is not a top level window itself. Its root a goes from 0 to 2, and the others
    // close the gap in their old order: c drops from 2 to 1 and b from 1 to 0.
    wm->bringToFront(&child); // raises the root
    EXPECT_EQ(wm->zValue(&a), 2);
    EXPECT_EQ(wm->zValue(&c), 1);
    EXPECT_EQ(wm->zValue(&b), 0);
    // The hover window follows the new stacking at once, without another mouse move.
    EXPECT_EQ(wm->windowUnderMouse(), &a);
    wm->bringToFront(nullptr); // accepted: only re-sorts
    EXPECT_EQ(wm->topLevelWindows().front().window, &a);
    // Searching with rfind at position 0 is a "starts with" test; the prefix ends before the line
    // number, so edits to the manager's source do not break it.
    EXPECT_EQ(messageOf([&] { wm->zValue(&child); })
                  .rfind("Trying to get the zValue of a window that is not a "
                         "top level windowfilename: libs/frostgui/core/"
                         "WindowManager.cpp   line: ",
                         0),
              0u);
}

TEST_F(WindowManagerTest, MovesGoToCaptureOrFrontToBackNotToTheHoverWindow)
{
    // Both listeners answer false, so an uncaptured move is passed on and shows the whole delivery
    // order. With true, front would end it.
    TestWindow& back = add("back", Rectangle::fromSize(0, 0, 100, 100), false);
    TestWindow& front = add("front", Rectangle::fromSize(200, 0, 100, 100), false);
    wm->onMouseMove(50, 50);
    EXPECT_EQ(wm->windowUnderMouse(), &back);
    EXPECT_EQ(log, (std::vector<std::string>{"front 0", "back 0"}));
    log.clear();
    // Captured moves go to front alone, even at (500, 500) outside its rectangle, and the call
    // returns that listener's false.
    wm->captureMouse(&front);
    EXPECT_FALSE(wm->onMouseMove(500, 500));
    EXPECT_EQ(log, (std::vector<std::string>{"front 0"}));
    // Buttons go to the capture, else to the hover window.
    log.clear();
    wm->onRightButtonDown(50, 50);
    // Pressing before the release and letting go after it shows the switch: the same point (50,
    // 50) first reaches front through the capture, then back through hovering.
    wm->releaseMouse();
    wm->onRightButtonUp(50, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"front 1/2/0", "back 1/2/1"}));
}

TEST_F(WindowManagerTest, VisibleModalWindowAloneGetsRoutedMessagesAndAnswersFalse)
{
    add("a", Rectangle::fromSize(0, 0, 100, 100));
    // Never added to the manager; the modalWindow pointer alone is enough for it to receive
    // messages.
    TestWindow modal("modal");
    RecordingListener l(&log, true);
    modal.addMessageListener(&l);
    wm->modalWindow = &modal;
    // False although the listener answers true: while a visible modal window takes the message,
    // the caller does not see its answer.
    EXPECT_FALSE(wm->onKeyDown(Key::Up));
    EXPECT_EQ(log, (std::vector<std::string>{"modal 5/0/101"}));
    // Hiding it is enough to restore normal routing; the pointer stays set, and a receives the
    // character 'x' (120) and its answer counts again.
    modal.hide();
    log.clear();
    EXPECT_TRUE(wm->onChar('x'));
    EXPECT_EQ(log, (std::vector<std::string>{"a 4/120/0"}));
}

TEST_F(WindowManagerTest, LeftClickMovesFocusEmptyScreenRemovesItRightClickDoesNot)
{
    TestWindow& a = add("a", Rectangle::fromSize(0, 0, 100, 100));
    wm->onLeftButtonDown(10, 10);
    EXPECT_EQ(wm->focusWindow(), &a);
    EXPECT_EQ(a.events, (std::vector<std::string>{"gain"}));
    EXPECT_TRUE(a.hasFocus());
    wm->onRightButtonDown(500, 500);
    EXPECT_EQ(wm->focusWindow(), &a);
    // Keeps the two left presses well beyond the double-click time, so the second is a plain
    // press.
    clock.advance(1000);
    wm->onLeftButtonDown(500, 500);
    EXPECT_EQ(wm->focusWindow(), nullptr);
    EXPECT_EQ(a.events, (std::vector<std::string>{"gain", "lose"}));
}

TEST_F(WindowManagerTest, FocusStaysWhenClickingInsideTheModalWindow)
{
    TestWindow& a = add("a", Rectangle::fromSize(0, 0, 100, 100));
    wm->setFocusWindow(&a);
    TestWindow modal("modal");
    modal.setRectangle(Rectangle::fromSize(300, 300, 50, 50));
    wm->modalWindow = &modal;
    // The point lies outside a, where a left click would normally clear the focus; being inside
    // the modal window prevents that.
    wm->onLeftButtonDown(310, 310);
    EXPECT_EQ(wm->focusWindow(), &a);
}

TEST_F(WindowManagerTest, RemovedOrDestroyedWindowsAreForgotten)
{
    TestWindow& a = add("a", Rectangle::fromSize(0, 0, 100, 100));
    TestWindow child("child", &a);
    wm->onMouseMove(10, 10);
    wm->setFocusWindow(&a);
    wm->captureMouse(&a);
    wm->modalWindow = &a;
    // Removes the "gain" from taking the focus, so an empty list below proves that removal sends
    // no "lose".
    a.events.clear();
    wm->removeWindow(&a);
    EXPECT_FALSE(wm->isTopLevel(&a));
    EXPECT_EQ(wm->focusWindow(), nullptr);
    EXPECT_TRUE(a.events.empty()); // no focus hook
    EXPECT_EQ(wm->captureWindow(), nullptr);
    EXPECT_EQ(wm->modalWindow, nullptr);
    EXPECT_EQ(wm->windowUnderMouse(), nullptr);

    auto* doomed = new TestWindow("doomed");
    doomed->setRectangle(Rectangle::fromSize(0, 0, 100, 100));
    wm->addWindow(doomed);
    wm->onMouseMove(20, 20);
    wm->setFocusWindow(doomed);
    wm->captureMouse(doomed);
    wm->modalWindow = doomed;
    // Deleted while it is still registered and held as hover, focus, capture and modal window. The
    // manager must drop all of these pointers, or the next input would reach freed memory.
    delete doomed;
    EXPECT_EQ(wm->topLevelWindows().size(), 0u);
    EXPECT_EQ(wm->windowUnderMouse(), nullptr);
    EXPECT_EQ(wm->focusWindow(), nullptr);
    EXPECT_EQ(wm->captureWindow(), nullptr);
    EXPECT_EQ(wm->modalWindow, nullptr);
    EXPECT_FALSE(wm->onMouseMove(30, 30));

    TestWindow& b = add("b", Rectangle::fromSize(0, 0, 100, 100));
    wm->captureMouse(&b);
    wm->modalWindow = &b;
    wm->removeAllWindows();
    EXPECT_EQ(wm->captureWindow(), nullptr);
    EXPECT_EQ(wm->modalWindow, nullptr);
}

TEST_F(WindowManagerTest, DockedWindowFollowsTheScreenSize)
{
    TestWindow& w = add("w", Rectangle::fromSize(5, 5, 200, 100));
    TestWindow& free = add("free", Rectangle::fromSize(7, 8, 10, 10));
    Dock dock;
    dock.enabled = true;
    dock.fromTop = false;
    dock.fromLeft = false;
    dock.offsetX = 10;
    dock.offsetY = 20;
    wm->setDock(&w, dock);
    EXPECT_EQ(w.position(), Vector2(5, 5)); // applied at the next screen size
    wm->setScreenSize(800, 600);
    // Offsets count from the right and bottom edges here: 800 - 200 - 10 = 590 and 600 - 100 - 20
    // = 480.
    EXPECT_EQ(w.position(), Vector2(590, 480));
    EXPECT_EQ(free.position(), Vector2(7, 8));
    EXPECT_EQ(free.events, (std::vector<std::string>{"move"})); // every window re-lays itself out
}

TEST_F(WindowManagerTest, CaptureChecksThrowTheKitAssertion)
{
    TestWindow& a = add("a", Rectangle::fromSize(0, 0, 10, 10));
    TestWindow& b = add("b", Rectangle::fromSize(0, 0, 10, 10));
    const std::string prefix = "filename: libs/frostgui/core/WindowManager.cpp   line: ";
    // This check must come before any capture, since releasing is an error only while nothing is
    // captured.
    EXPECT_EQ(messageOf([&] { wm->releaseMouse(); }).rfind("Assertion <windowCapture_ != 0> failed" + prefix, 0), 0u);
    EXPECT_EQ(messageOf([&] { wm->captureMouse(nullptr); }).rfind("Assertion <window != 0> failed" + prefix, 0), 0u);
    wm->captureMouse(&a);
    EXPECT_EQ(messageOf([&] { wm->captureMouse(&b); }).rfind("Assertion <windowCapture_ == 0> failed" + prefix, 0), 0u);
    // The refused second capture leaves the first one in place.
    EXPECT_EQ(wm->captureWindow(), &a);
}

TEST_F(WindowManagerTest, ModifierQueriesAndClipboard)
{
    bool shift = true;
    wm->initialize(
        qbtest::mediaDir() + "skin/data/digibi.ttf", [&] { return shift; }, [] { return false; }, [] { return true; });
    EXPECT_EQ(WindowManager::defaultFontFile(), qbtest::mediaDir() + "skin/data/digibi.ttf");
    EXPECT_TRUE(wm->isShiftPressed());
    // The callback reads this local by reference, so the next query shows that the manager asks
    // afresh instead of keeping the earlier answer.
    shift = false;
    EXPECT_FALSE(wm->isShiftPressed());
    EXPECT_FALSE(wm->isAltPressed());
    EXPECT_TRUE(wm->isCtrlPressed());

    struct Receiver : SlotHolder {
        std::string got;
        void onText(const std::string& t) { got = t; }
    } r;
    wm->clipboardChanged.connect(&r, &Receiver::onText);
    wm->setClipboardText("copied");
    EXPECT_EQ(r.got, "copied");
    EXPECT_EQ(wm->clipboardText(), "copied");
}

TEST_F(WindowManagerTest, TimerFiresOnTheFirstTickPastItsIntervalThenCountsFromTheFiring)
{
    Timer t(0.25f);
    int fired = 0;
    struct Counter : SlotHolder {
        int* n;
        void hit() { ++*n; }
    } counter;
    counter.n = &fired;
    t.timeout.connect(&counter, &Counter::hit);
    t.start();
    std::vector<int> firedAtFrame;
    for (int frame = 1; frame <= 40; ++frame) {
        // Three frames make 17 + 17 + 16 = 50 ms, so frame 15 lands on exactly 250 ms and must not
        // fire yet. Counting from the due time would fire again at frame 31 (517 ms); counting
        // from the firing gives 32.
        clock.advance(frame % 3 == 0 ? 16 : 17); // about 60 frames per second
        const int before = fired;
        wm->tickTimers();
        if (fired != before)
            firedAtFrame.push_back(frame);
    }
    // 16 frames are 266 ms > 250 ms; the next period starts at the firing.
    EXPECT_EQ(firedAtFrame, (std::vector<int>{16, 32}));
    t.stop();
    // Stopping a timer that is already stopped is allowed and changes nothing.
    t.stop();
    EXPECT_FALSE(wm->hasTimer(&t));
}

TEST_F(WindowManagerTest, TimerWithoutPositiveIntervalDoesNotStart)
{
    Timer zero(0.0f), negative(-1.0f);
    // start() refuses by throwing, and the timer is neither running nor listed afterwards.
    EXPECT_THROW(zero.start(), Core::StandardException);
    EXPECT_THROW(negative.start(), Core::StandardException);
    EXPECT_FALSE(zero.isRunning());
    EXPECT_FALSE(wm->hasTimer(&zero));
}

TEST_F(WindowManagerTest, TimeoutHandlersMayStopOrDestroyTimersAndAStoppedTimerNeverFires)
{
    struct Handler : SlotHolder {
        Timer* victim = nullptr;
        Timer* self = nullptr;
        std::vector<std::string>* log = nullptr;
        std::string name;
        void stopVictim()
        {
            log->push_back(name);
            victim->stop();
        }
        void destroySelf()
        {
            log->push_back(name);
            delete self;
        }
        void note() { log->push_back(name); }
    };
    std::vector<std::string> fired;
    Timer first(0.1f), second(0.1f);
    auto* third = new Timer(0.1f);
    Handler h1, h2, h3;
    h1.log = h2.log = h3.log = &fired;
    h1.name = "first";
    h2.name = "second";
    h3.name = "third";
    h1.victim = &second;
    h3.self = third;
    first.timeout.connect(&h1, &Handler::stopVictim);
    second.timeout.connect(&h2, &Handler::note);
    third->timeout.connect(&h3, &Handler::destroySelf);
    first.start();
    second.start();
    third->start();
    // All three timers of 100 ms are due in the same tick, so the handlers change the timer list
    // while it is being worked through.
    clock.advance(200);
    wm->tickTimers();
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "third"}));
    EXPECT_FALSE(wm->hasTimer(&second));
    // The pointer no longer refers to a live timer; it may only be looked up, never followed.
    EXPECT_FALSE(wm->hasTimer(third)); // destroyed running: unlisted
    clock.advance(200);
    fired.clear();
    // The first handler stops the second timer again, which is harmless, and only the first is
    // still listed to fire.
    wm->tickTimers();
    EXPECT_EQ(fired, (std::vector<std::string>{"first"}));
}

TEST(WindowManagerDeathTest, AMissingDefaultFontStopsTheProgramWithOneClearMessage)
{
    // The statement runs in a child process, so the exit and the manager it touches there leave
    // the test program alone. The text is matched as a pattern against the child's error output.
    EXPECT_EXIT(WindowManager::instance()->initialize("/no/such/font.ttf", nullptr, nullptr, nullptr),
                ::testing::ExitedWithCode(qb::kFatalExitCode),
                "the default GUI font \"/no/such/font.ttf\" cannot be opened");
}
