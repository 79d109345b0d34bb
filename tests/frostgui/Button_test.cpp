/*
 * Drives buttons, check boxes and progress bars through the toolkit and checks what they report.
 * The button tests send mouse events to the window manager, which passes them to the windows, and
 * compare the recorded signals and messages as ordered lists of strings, so a changed order fails
 * just as a missing event does. A fake clock sets the time between clicks. The fixture resets the
 * shared window manager around each test, and a test has to place its button before the mouse can
 * reach it.
 */
#include "GuiTestSupport.h"

#include "frostgui/core/Button.h"
#include "frostgui/core/CheckBox.h"
#include "frostgui/core/Exception.h"
#include "frostgui/core/ProgressBar.h"
#include "frostgui/core/PropertyScheme.h"

#include <gtest/gtest.h>

using namespace Frost;

namespace {

// Records the signals of a button in order.
struct SignalLog : SlotHolder {
    // Only what happens after construction is recorded, so a test makes the log once the button is
    // set up and before the first event it wants to see.
    explicit SignalLog(BasicButton& b)
    {
        b.pressed.connect(this, &SignalLog::onPressed);
        b.released.connect(this, &SignalLog::onReleased);
        b.clicked.connect(this, &SignalLog::onClicked);
        b.checkedChanged.connect(this, &SignalLog::onChecked);
    }
    void onPressed() { events.push_back("pressed"); }
    void onReleased() { events.push_back("released"); }
    void onClicked() { events.push_back("clicked"); }
    void onChecked(bool on) { events.push_back(on ? "checked" : "unchecked"); }
    std::vector<std::string> events;
};

// Records selection messages that a button sends itself.
struct SelectionLog : MessageListener {
    bool onMessage(const Message& m, Window*) override
    {
        // Messages of other kinds are skipped. An entry is the message type and the index, so
        // "11:2" is type 11 for index 2. The events pointer must be set before the listener is
        // added, as it is used without a check.
        if (auto* s = dynamic_cast<const SelectionMessage*>(&m))
            events->push_back(std::to_string(m.type) + ":" + std::to_string(s->index));
        return false;
    }
    std::vector<std::string>* events = nullptr;
};

class ButtonTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        guitest::initializeToolkit();
        guitest::resetWindowManager();
        // Fetched after the reset, so the pointer belongs to the manager that the test will use.
        wm = WindowManager::instance();
        clock.advance(10000);
    }
    // Runs after the test body has returned, when the buttons that were its locals are already
    // destroyed.
    void TearDown() override { guitest::resetWindowManager(); }
    // A registered button at (100, 100, 80, 30).
    template <class B> void place(B& b)
    {
        // Covers x from 100 to 180 and y from 100 to 130: the tests' point (120, 110) lies inside,
        // (300, 300) and (400, 110) outside. The manager gets the address of the caller's button,
        // which is mostly a local of the test.
        b.setRectangle(Rectangle::fromSize(100, 100, 80, 30));
        wm->addWindow(&b);
    }
    WindowManager* wm = nullptr;
    guitest::FakeClock clock;
};

} // namespace

TEST_F(ButtonTest, AClickIsPressedReleasedClicked)
{
    Button b(nullptr, "");
    place(b);
    SignalLog log(b);
    // The pointer has to be over the button before the press, and the state shows it. After the
    // release it is RollOver again, not Released, because the pointer has not left.
    wm->onMouseMove(120, 110);
    EXPECT_EQ(b.state(), BasicButton::RollOver);
    wm->onLeftButtonDown(120, 110);
    EXPECT_EQ(wm->captureWindow(), &b);
    wm->onLeftButtonUp(120, 110);
    EXPECT_EQ(log.events, (std::vector<std::string>{"pressed", "released", "clicked"}));
    EXPECT_EQ(b.state(), BasicButton::RollOver);
    EXPECT_EQ(wm->captureWindow(), nullptr);
}

TEST_F(ButtonTest, DraggingOffReleasesAtOnceAndTheReleaseOutsideClicksNothing)
{
    Button b(nullptr, "");
    place(b);
    SignalLog log(b);
    wm->onMouseMove(120, 110);
    wm->onLeftButtonDown(120, 110);
    // The button holds the capture since the press, so it still hears of a move outside its
    // rectangle and can answer with "released". The mouse button going up at (300, 300) then adds
    // nothing to the log.
    wm->onMouseMove(300, 300);
    wm->onLeftButtonUp(300, 300);
    EXPECT_EQ(log.events, (std::vector<std::string>{"pressed", "released"}));
    EXPECT_EQ(b.state(), BasicButton::Released);
    EXPECT_EQ(wm->captureWindow(), nullptr);

    log.events.clear();
    // A press only 100 after the last click counts as a repeat (see the double click test), so the
    // clock moves on further here to start a separate click.
    clock.advance(1000);
    wm->onMouseMove(120, 110);
    wm->onLeftButtonDown(120, 110);
    wm->onMouseMove(300, 300);
    // Coming back with the mouse button still down presses again, hence the second "pressed"
    // without another button-down event. Only the release over the button yields "clicked".
    wm->onMouseMove(120, 110);
    wm->onLeftButtonUp(120, 110);
    EXPECT_EQ(log.events, (std::vector<std::string>{"pressed", "released", "pressed", "released", "clicked"}));
}

TEST_F(ButtonTest, AThumbStaysPressedOutsideAndRightPressesAreIgnored)
{
    Button thumb(nullptr, "");
    thumb.keepPressedOutside();
    place(thumb);
    SignalLog log(thumb);
    wm->onMouseMove(120, 110);
    EXPECT_FALSE(wm->onRightButtonDown(120, 110));
    EXPECT_TRUE(log.events.empty());
    wm->onLeftButtonDown(120, 110);
    // 400 is far right of the edge at 180. An ordinary button would have sent "released" here;
    // this one stays pressed until the mouse button goes up, and then ends in Released because the
    // pointer is outside.
    wm->onMouseMove(400, 110);
    EXPECT_EQ(thumb.state(), BasicButton::Pressed);
    EXPECT_EQ(log.events, (std::vector<std::string>{"pressed"}));
    wm->onLeftButtonUp(400, 110);
    EXPECT_EQ(thumb.state(), BasicButton::Released);
}

TEST_F(ButtonTest, ADoubleClickDeliversASecondPress)
{
    Button b(nullptr, "");
    place(b);
    SignalLog log(b);
    wm->onMouseMove(120, 110);
    wm->onLeftButtonDown(120, 110);
    wm->onLeftButtonUp(120, 110);
    // The count is 0 after a complete first click and becomes 1 with the press that follows 100
    // later. That second press still sends its own pressed, released and clicked.
    EXPECT_EQ(b.pressCount(), 0);
    clock.advance(100);
    wm->onLeftButtonDown(120, 110);
    EXPECT_EQ(b.pressCount(), 1);
    wm->onLeftButtonUp(120, 110);
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"pressed", "released", "clicked", "pressed", "released", "clicked"}));
}

TEST_F(ButtonTest, AButtonDeletedByItsOwnClickHandlerIsSafe)
{
    // On the heap because the handler deletes it. "released" is sent before "clicked", so the
    // button disappears in the middle of its own release handling, and nothing after that signal
    // may touch its members. The capture and the list of top level windows must also drop it.
    auto* b = new Button(nullptr, "");
    place(*b);
    struct Closer : SlotHolder {
        BasicButton* button = nullptr;
        int released = 0;
        void onReleased()
        {
            ++released;
            delete button;
        }
    } closer;
    closer.button = b;
    b->released.connect(&closer, &Closer::onReleased);
    wm->onMouseMove(120, 110);
    wm->onLeftButtonDown(120, 110);
    EXPECT_NO_THROW(wm->onLeftButtonUp(120, 110));
    EXPECT_EQ(closer.released, 1);
    EXPECT_EQ(wm->captureWindow(), nullptr);
    EXPECT_EQ(wm->topLevelWindows().size(), 0u);
}

TEST_F(ButtonTest, DefaultSizeIsTheTextExtentPlusSixteen)
{
    // The text has two bytes per character, the first of them zero, so the length is passed
    // explicitly; a plain literal would end at its first byte.
    Button b(nullptr, std::string("\0a\0b\0c\0d", 8));
    guitest::FixedTextRenderer fixed(10, 12); // 4 characters: 40 x 12
    ButtonDesc* look = b.look();
    TextRenderer* real = look->releasedDesc.textDesc->renderer;
    // With fixed measures the sizes can be worked out: 40 + 16 = 56 wide and 12 + 16 = 28 high.
    // The check box adds another 20 to its width: 60 + 16 + 20 = 96.
    look->releasedDesc.textDesc->renderer = &fixed;
    EXPECT_EQ(b.size(), Vector2(56, 28));
    CheckBox box(nullptr, std::string("\0a\0b\0c\0d\0e\0f", 12)); // 60 x 12
    EXPECT_EQ(box.size(), Vector2(96, 28));
    // The fixed renderer is a local that is destroyed before the button, so the look must get its
    // own renderer back first.
    look->releasedDesc.textDesc->renderer = real;

    ButtonDesc orphan;
    EXPECT_THROW(orphan.preferredSize(), Core::StandardException);
}

TEST_F(ButtonTest, PressingACheckBoxChecksItBeforeOtherReceiversHearThePress)
{
    CheckBox box(nullptr, "");
    place(box);
    std::vector<std::string> events;
    SelectionLog selection;
    selection.events = &events;
    // The listener and the recorder write to the same list, which makes the order between messages
    // and signals visible. The box changes its state first, so a receiver of "pressed" already
    // reads the new value.
    box.addMessageListener(&selection);
    struct Recorder : SlotHolder {
        std::vector<std::string>* events = nullptr;
        CheckBox* box = nullptr;
        void onPressed() { events->push_back(std::string("pressed, checked=") + (box->isChecked() ? "1" : "0")); }
        void onChecked(bool on) { events->push_back(on ? "checked" : "unchecked"); }
        void onReleased() { events->push_back("released"); }
        void onClicked() { events->push_back("clicked"); }
    } r;
    r.events = &events;
    r.box = &box;
    box.pressed.connect(&r, &Recorder::onPressed);
    box.checkedChanged.connect(&r, &Recorder::onChecked);
    box.released.connect(&r, &Recorder::onReleased);
    box.clicked.connect(&r, &Recorder::onClicked);
    wm->onMouseMove(120, 110);
    wm->onLeftButtonDown(120, 110);
    wm->onLeftButtonUp(120, 110);
    EXPECT_EQ(events, (std::vector<std::string>{"11:0", "checked", "pressed, checked=1", "released", "clicked"}));
    EXPECT_EQ(box.visualState(), 3);

    // Off and back while held toggles twice.
    clock.advance(1000);
    // The box is checked at this point. The press unchecks it, and re-entering with the mouse
    // button held counts as a new press that checks it again.
    wm->onLeftButtonDown(120, 110);
    wm->onMouseMove(300, 300);
    wm->onMouseMove(120, 110);
    wm->onLeftButtonUp(120, 110);
    EXPECT_TRUE(box.isChecked()); // unchecked, then checked again

    events.clear();
    // Checking a checked box changes nothing and so reports nothing. A plain button ignores
    // setChecked altogether.
    box.check();
    EXPECT_TRUE(events.empty());
    Button plain(nullptr, "");
    plain.setChecked(true);
    EXPECT_FALSE(plain.isChecked());
}

TEST_F(ButtonTest, ACheckedGroupMemberUnchecksThePreviousOne)
{
    // Declared before its boxes so that it outlives them: a box joins the group when constructed
    // and leaves it when destroyed, as the count of 4 and then 3 below shows.
    BasicButtonGroup group;
    std::vector<std::string> events;
    SelectionLog selection;
    selection.events = &events;
    CheckBox a(nullptr, "", &group), b(nullptr, "", &group), c(nullptr, "", &group);
    SignalLog la(a), lc(c);
    for (CheckBox* box : {&a, &b, &c})
        box->addMessageListener(&selection);
    a.check();
    events.clear();
    la.events.clear();
    // The members are numbered in the order they joined: a is 0, b is 1, c is 2. The new choice is
    // announced first ("11:2"), then the loss of the old one ("12:0").
    c.check();
    EXPECT_EQ(events, (std::vector<std::string>{"11:2", "12:0"}));
    EXPECT_EQ(la.events, (std::vector<std::string>{"unchecked"}));
    EXPECT_EQ(lc.events, (std::vector<std::string>{"checked"}));
    c.uncheck(); // the last checked member stays checked
    EXPECT_TRUE(c.isChecked());
    EXPECT_EQ(group.indexOf(&b), 1);
    Button outsider(nullptr, "");
    EXPECT_THROW(group.indexOf(&outsider), Core::StandardException);
    {
        CheckBox d(nullptr, "", &group);
        EXPECT_EQ(group.buttons.size(), 4u);
    }
    EXPECT_EQ(group.buttons.size(), 3u);
}

TEST_F(ButtonTest, ProgressBarFillsTheWholePartOfItsInnerLength)
{
    ProgressBar bar(nullptr, Rectangle::fromSize(0, 0, 102, 20), 0);
    struct Case {
        float value;
        int filled;
    };
    // The width of 102 leaves an inner length of 100, so a value equals its pixels. 99.9 is cut to
    // 99, not rounded up. The value is assigned directly, so -5 and 250 are brought into 0 to 100
    // when the length is computed.
    for (Case c : {Case{50, 50}, Case{99.9f, 99}, Case{100, 100}, Case{-5, 0}, Case{250, 100}}) {
        bar.value = c.value;
        EXPECT_EQ(bar.filledLength(), c.filled) << c.value;
    }
    ProgressBar vertical(nullptr, Rectangle(), 7);
    vertical.setRectangle(Rectangle());
    EXPECT_FALSE(vertical.isHorizontal());
    ProgressBar fresh(nullptr, Rectangle(), 3);
    EXPECT_EQ(fresh.defaultSize(), Vector2(32, 150));
}

TEST_F(ButtonTest, LooksWithoutTextOrCheckDescriptionsMeasureAndDrawNothing)
{
    qbtest::TempDir dir;
    ASSERT_TRUE(qbtest::writeFile(dir.file("s.xml"), R"(
<bare><releasedDesc><textDesc className="TextDesc"/></releasedDesc></bare>
<nocheck><checkDesc className="CheckDesc"><checked className="DefaultCheckDesc"/><unchecked className="RectangleDesc"/></checkDesc></nocheck>)"));
    Button b(nullptr, std::string("\0a", 2));
    b.loadLook(dir.file("s.xml"), "bare");
    // The class named in the file leaves the description null, and the size is then only the
    // margin of 16 each way. In the second look the check description exists but both its parts
    // are null, and drawing must cope with that.
    EXPECT_EQ(b.look()->releasedDesc.textDesc, nullptr);
    EXPECT_EQ(b.size(), Vector2(16, 16)); // text size (0, 0)
    CheckBox box(nullptr, "");
    box.loadLook(dir.file("s.xml"), "nocheck");
    ASSERT_NE(box.checkBoxLook()->checkDesc, nullptr);
    EXPECT_EQ(box.checkBoxLook()->checkDesc->checked, nullptr);
    EXPECT_EQ(box.checkBoxLook()->checkDesc->unchecked, nullptr);
    EXPECT_NO_THROW(box.checkBoxLook()->checkDesc->draw(Rectangle::fromSize(0, 0, 10, 10)));
}

// A screen that hides or disables a button between its press and its release (a command that
// changes the game takes a frame, and a hand holds the button longer than that): the release
// still ends the press, and the next click elsewhere acts. The mouse once stayed with the gone
// button, and every later click went to it.
TEST_F(ButtonTest, AButtonHiddenOrDisabledWhilePressedLetsTheMouseGo)
{
    struct Case {
        const char* name;
        void (*change)(Button&);
    } const cases[] = {
        {"hidden", [](Button& b) { b.hide(); }},
        {"disabled", [](Button& b) { b.disable(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Button pressed(nullptr, ""), other(nullptr, "");
        place(pressed);
        other.setRectangle(Rectangle::fromSize(300, 100, 80, 30));
        wm->addWindow(&other);
        SignalLog first(pressed), second(other);
        wm->onMouseMove(120, 110);
        wm->onLeftButtonDown(120, 110);
        // The change comes between press and release, while the button holds the capture. The log
        // then ends at "pressed": neither "released" nor "clicked" follows, yet the capture is
        // given up.
        c.change(pressed);
        wm->onLeftButtonUp(120, 110);
        EXPECT_EQ(wm->captureWindow(), nullptr) << "the release ended the press";
        EXPECT_EQ(first.events, (std::vector<std::string>{"pressed"})) << "a gone button clicks nothing";

        clock.advance(1000);
        wm->onMouseMove(320, 110);
        wm->onLeftButtonDown(320, 110);
        wm->onLeftButtonUp(320, 110);
        EXPECT_EQ(second.events, (std::vector<std::string>{"pressed", "released", "clicked"}));
        EXPECT_EQ(wm->captureWindow(), nullptr);
        // Both buttons are locals of this loop pass, and the next case places new ones at the same
        // spots.
        wm->removeWindow(&pressed);
        wm->removeWindow(&other);
    }
}

// A release over a button that never saw the press (the press went to a window that closed) is
// no click of that button.
TEST_F(ButtonTest, AReleaseWithoutItsPressClicksNothing)
{
    Button b(nullptr, "");
    place(b);
    SignalLog log(b);
    // The pointer is over the button as in an ordinary click, so the missing press is the only
    // difference.
    wm->onMouseMove(120, 110);
    wm->onLeftButtonUp(120, 110);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(wm->captureWindow(), nullptr);
}
