/*
 * Feeds mouse and key messages to test windows and checks which listener hooks run, in what order,
 * and what result comes back. The recorders append to a log owned by the test, so one comparison
 * shows both the calls and their sequence. Mouse messages go straight into a window's
 * processMessage, while key messages go through the window manager, which picks the window by
 * focus. Capture and focus live in the shared WindowManager instance, so the fixture resets it
 * around each test.
 */
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

using namespace Frost;
using guitest::RecordingListener;
using guitest::TestWindow;

namespace {

// Records which hooks ran; answers true for moves so eligibility is visible in the result.
class HookRecorder : public MouseListener {
  public:
    // The log is borrowed and must outlive the recorder. Two recorders on one log show the order
    // between them, and the name tells them apart.
    explicit HookRecorder(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    bool onMouseButton(const MouseClickMessage&) override { return note("button"); }
    bool onMouseEnter(const MouseMessage&) override { return note("enter"); }
    bool onMouseLeave(const MouseMessage&) override { return note("leave"); }
    bool onMouseMove(const MouseMessage&) override { return note("move"); }

  private:
    bool note(const char* what)
    {
        log_->push_back(name_ + " " + what);
        return true;
    }
    std::vector<std::string>* log_;
    std::string name_;
};

class KeyRecorder : public KeyListener {
  public:
    explicit KeyRecorder(std::vector<std::string>* log) : log_(log) {}
    bool onChar(uint8_t c) override { return note("char " + std::to_string(c)); }
    bool onKeyDown(uint16_t k) override { return note("down " + std::to_string(k)); }
    bool onKeyUp(uint16_t k) override { return note("up " + std::to_string(k)); }

  private:
    bool note(const std::string& s)
    {
        log_->push_back(s);
        return true;
    }
    std::vector<std::string>* log_;
};

MouseMessage move(float x, float y)
{
    return MouseMessage(MessageType::MouseMove, Vector2(x, y));
}

// The reset before a test covers state left by other suites, the one after it covers the windows
// and focus a test leaves set.
class MessageTest : public ::testing::Test {
  protected:
    void SetUp() override { guitest::resetWindowManager(); }
    void TearDown() override { guitest::resetWindowManager(); }
};

} // namespace

TEST_F(MessageTest, FirstMoveOverTheWindowEntersAndEveryListenerSeesOneCrossing)
{
    std::vector<std::string> log;
    TestWindow w("w");
    w.setRectangle(Rectangle::fromSize(0, 0, 100, 100));
    HookRecorder a(&log, "a"), b(&log, "b");
    w.addMessageListener(&a);
    w.addMessageListener(&b);
    EXPECT_TRUE(w.processMessage(move(10, 10)));
    // a handles the move, so b never sees it; a's crossing goes to both listeners.
    EXPECT_EQ(log, (std::vector<std::string>{"a move", "a enter"}));
    log.clear();
    w.processMessage(move(20, 20));
    // The point lies outside the 100 by 100 window, so this move yields a leave and no second "a
    // move".
    w.processMessage(move(200, 20));
    EXPECT_EQ(log, (std::vector<std::string>{"a move", "a leave"}));
}

TEST_F(MessageTest, UnderAnotherWindowsCaptureNoHooksRunButCrossingsAreStillSent)
{
    std::vector<std::string> log, raw;
    TestWindow w("w"), other("other");
    w.setRectangle(Rectangle::fromSize(0, 0, 100, 100));
    HookRecorder hooks(&log, "h");
    // Built with false, unlike the hooks, and logs the raw message types: here 2 is the enter, 0
    // the move, 1 the button and 3 the leave.
    RecordingListener recorder(&raw, false);
    w.addMessageListener(&hooks);
    w.addMessageListener(&recorder);
    WindowManager::instance()->captureMouse(&other);
    EXPECT_FALSE(w.processMessage(move(10, 10)));
    EXPECT_FALSE(w.processMessage(MouseClickMessage(Vector2(10, 10), 0, 0)));
    EXPECT_FALSE(w.processMessage(move(300, 10)));
    EXPECT_TRUE(log.empty());
    // The crossing message goes through the whole list before the recorder sees the move.
    EXPECT_EQ(raw, (std::vector<std::string>{"w 2", "w 0", "w 1/0/0", "w 3", "w 0"}));
    WindowManager::instance()->releaseMouse();
    // The capture window itself gets its hooks even outside.
    WindowManager::instance()->captureMouse(&w);
    EXPECT_TRUE(w.processMessage(move(500, 500)));
    EXPECT_TRUE(w.processMessage(MouseClickMessage(Vector2(500, 500), 0, 1)));
    EXPECT_EQ(log, (std::vector<std::string>{"h move", "h button"}));
    WindowManager::instance()->releaseMouse();
}

TEST_F(MessageTest, KeyHooksRunOnlyForTheFocusWindowAndTheMessageTravelsOn)
{
    auto* wm = WindowManager::instance();
    std::vector<std::string> log;
    TestWindow front("front"), back("back");
    KeyRecorder frontKeys(&log), backKeys(&log);
    front.addMessageListener(&frontKeys);
    back.addMessageListener(&backKeys);
    wm->addWindow(&back);
    wm->addWindow(&front);
    // The back window gets the focus although the front one was added last, so stacking order
    // cannot explain the result.
    wm->setFocusWindow(&back);
    // The hook answers true, yet the call returns false: a key hook's answer does not mark the
    // message as handled.
    EXPECT_FALSE(wm->onChar('a'));
    EXPECT_FALSE(wm->onKeyDown(Key::Home));
    EXPECT_FALSE(wm->onKeyUp(Key::Home));
    EXPECT_EQ(log, (std::vector<std::string>{"char 97", "down 106", "up 106"}));
}
