/*
 * Checks the list box, the multi-column list control and the combo box: line geometry, selection,
 * scrolling and the notices they send. Presses go through the WindowManager to the list, which
 * turns the y coordinate into a line index and then reports by messages and signals; a combo box
 * opens such a list as the modal window and takes its text from the line picked. A text renderer
 * with fixed metrics, lent to the shared scheme, makes pixel positions predictable. The clock is
 * advanced between presses so that they do not count as double clicks.
 */
#include "GuiTestSupport.h"

#include "frostgui/core/ComboBox.h"
#include "frostgui/core/Exception.h"
#include "frostgui/core/ListControl.h"
#include "frostgui/core/ListWindow.h"
#include "frostgui/core/PropertyScheme.h"

#include <gtest/gtest.h>

using namespace Frost;

namespace {

// Collects signals and messages in one vector, so that a test can check their order relative to
// each other. onMessage returns false to leave the message unclaimed by the log.
struct ListLog : SlotHolder, MessageListener {
    explicit ListLog(ListWindow& l)
    {
        l.selectionChanged.connect(this, &ListLog::onChanged);
        l.clicked.connect(this, &ListLog::onClicked);
        l.addMessageListener(this);
    }
    void onChanged(int i) { events.push_back("changed " + std::to_string(i)); }
    void onClicked() { events.push_back("clicked"); }
    bool onMessage(const Message& m, Window*) override
    {
        if (auto* s = dynamic_cast<const SelectionMessage*>(&m))
            events.push_back(std::string(m.type == MessageType::Selected ? "selected " : "deselected ") +
                             std::to_string(s->index));
        return false;
    }
    std::vector<std::string> events;
};

class ListTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        guitest::initializeToolkit();
        guitest::resetWindowManager();
        wm = WindowManager::instance();
        // Text 14 pixels high, characters 7 wide.
        wm->scheme()->listBoxDesc.textDesc->renderer = &fixed;
        wm->scheme()->listControlDesc.textDesc->renderer = &fixed;
        wm->scheme()->comboBoxDesc.textDesc->renderer = &fixed;
        clock.advance(10000);
    }
    void TearDown() override
    {
        // The scheme belongs to the shared manager and outlives this fixture, so its pointers to
        // the renderer must be cleared before the member is destroyed. Setting up the toolkit
        // again then gives later tests their usual state.
        guitest::resetWindowManager();
        wm->scheme()->listBoxDesc.textDesc->renderer = nullptr;
        wm->scheme()->listControlDesc.textDesc->renderer = nullptr;
        wm->scheme()->comboBoxDesc.textDesc->renderer = nullptr;
        guitest::initializeToolkit();
    }
    WindowManager* wm = nullptr;
    guitest::FixedTextRenderer fixed{7, 14};
    guitest::FakeClock clock;
};

} // namespace

TEST_F(ListTest, LineGeometryAndScrollSteps)
{
    // The list is placed below the rectangle it is given: y = -100 + 100 = 0. The other controls
    // here follow the same rule.
    ListBox list(nullptr, Rectangle::fromSize(0, -100, 150, 100)); // placed at (0, 0)
    EXPECT_EQ(list.rectangle(), Rectangle::fromSize(0, 0, 150, 100));
    // Text height 14 plus 5.
    EXPECT_EQ(list.lineHeight(), 19.0f);
    for (const char* s : {"a", "b", "c", "d", "e"})
        list.addString(s);
    // Five lines count as four and a half, 4.5 * 19 = 85.5, and the scroll bar's whole numbers
    // drop the fraction. A page is one line less than the visible part: 85 - 19 = 66.
    EXPECT_EQ(list.contentHeight(), 85.5f);
    EXPECT_EQ(list.scrollBar().maximum(), 85);
    EXPECT_EQ(list.visibleHeight(), 85.5f);
    EXPECT_EQ(list.scrollBar().visibleAmount(), 85);
    EXPECT_EQ(list.scrollBar().lineStep(), 19);
    EXPECT_EQ(list.scrollBar().pageStep(), 66);
    EXPECT_EQ(list.scrollBar().rectangle(), Rectangle::fromSize(134, 0, 16, 100));
    EXPECT_EQ(list.indexAt(Vector2(5, 30)), 1);
    EXPECT_EQ(list.indexAt(Vector2(5, 99)), 4); // below the lines: the last line
    EXPECT_THROW(list.indexAt(Vector2(5, -1)), Core::StandardException);
    list.scrollBar().setValue(85);
    // 85 / 19 = 4.47, rounded down to 4.
    EXPECT_EQ(list.firstVisibleIndex(), 4); // scrolled to the maximum, the last line is first
    ListBox empty(nullptr, Rectangle::fromSize(0, 0, 100, 100));
    EXPECT_EQ(empty.indexAt(Vector2(1, 1)), -1);
}

TEST_F(ListTest, PressesSelectAndReportChanges)
{
    ListBox list(nullptr, Rectangle::fromSize(0, -100, 150, 100));
    for (const char* s : {"a", "b", "c", "d", "e"})
        list.addString(s);
    wm->addWindow(&list);
    ListLog log(list);
    wm->onMouseMove(10, 25);
    EXPECT_EQ(list.highlightedIndex(), 1);
    wm->onLeftButtonDown(10, 25);
    wm->onLeftButtonUp(10, 25);
    clock.advance(1000);
    wm->onLeftButtonDown(10, 65); // line 3
    clock.advance(1000);
    wm->onLeftButtonDown(10, 65); // again: nothing
    // Each change reports the old index first, even when it is -1, then the new one, then the
    // signal. The later presses have no release and add no "clicked", so that signal belongs to
    // the release.
    EXPECT_EQ(log.events, (std::vector<std::string>{"deselected -1", "selected 1", "changed 1", "clicked",
                                                    "deselected 1", "selected 3", "changed 3"}));
    log.events.clear();
    list.setSelectedIndex(-1);
    list.setSelectedIndex(-1);
    // Clearing sends only the deselect message, without the changed signal, and repeats it even if
    // nothing was selected.
    EXPECT_EQ(log.events, (std::vector<std::string>{"deselected 3", "deselected -1"}));

    // A press handed to the list that its scroll bar's arrow takes never reaches the selection
    // and clears the highlight.
    wm->onMouseMove(10, 25);
    log.events.clear();
    EXPECT_TRUE(list.processMessage(MouseClickMessage(Vector2(140, 95), 0, MouseClickMessage::Pressed)));
    EXPECT_EQ(list.highlightedIndex(), -1);
    EXPECT_TRUE(log.events.empty());
    EXPECT_TRUE(list.processMessage(MouseClickMessage(Vector2(140, 95), 0, MouseClickMessage::Released)));
}

TEST_F(ListTest, RemovingLinesKeepsTheSelectedString)
{
    ListBox list(nullptr, Rectangle::fromSize(0, 0, 150, 100));
    for (const char* s : {"a", "b", "c", "d"})
        list.addString(s);
    ListLog log(list);
    list.setSelectedIndex(2);
    log.events.clear();
    list.removeString(0); // above the selection: "c" stays selected
    // The index drops from 2 to 1 without any notice, because the selected string is still the
    // same.
    EXPECT_EQ(list.selectedIndex(), 1);
    EXPECT_EQ(list.stringAt(1), "c");
    EXPECT_TRUE(log.events.empty());
    list.removeString(1); // the selected line itself
    // The message carries the index the line had before its removal.
    EXPECT_EQ(log.events, (std::vector<std::string>{"deselected 1"}));
    EXPECT_EQ(list.selectedIndex(), -1);
    list.removeString(99);
    EXPECT_EQ(list.itemCount(), 2u);
    // An index out of range is harmless for removeString and stringAt, whereas looking up an
    // absent string throws.
    EXPECT_EQ(list.stringAt(99), "");
    EXPECT_EQ(list.indexOf("d"), 1);
    EXPECT_THROW(list.indexOf("zz"), Core::StandardException);
    list.addString("b");
    EXPECT_EQ(list.indexOf("b"), 0); // the first equal string
}

TEST_F(ListTest, ListControlColumnsAndRows)
{
    ListControl control(nullptr, Rectangle::fromSize(0, 0, 302, 100), 3);
    // Two pixels of the width are kept out of the columns: 302 - 2 = 300. At 303 the odd pixel
    // goes to the last column.
    EXPECT_EQ(control.columnWidths(), (std::vector<float>{100, 100, 100}));
    control.setSize(Vector2(303, 100));
    EXPECT_EQ(control.columnWidths(), (std::vector<float>{100, 100, 101}));
    control.addRow({"1", "Ann"});
    control.addRow({"2", "Bo", "99"}, 0.2f, 0.3f, 0.4f, 1.0f);
    control.addRow({"3"});
    // Missing cells are filled with empty strings; a row with more cells than columns throws.
    EXPECT_EQ(control.row(0).cells[2], "");
    EXPECT_TRUE(control.row(1).hasColor());
    EXPECT_THROW(control.addRow({"a", "b", "c", "d"}), Core::StandardException);
    EXPECT_THROW(control.row(3), Core::StandardException);
    EXPECT_THROW(control.row(0).setText(3, "x"), Core::StandardException);
    control.setSelectedIndex(2);
    control.removeRow(0);
    // The selection follows its row, as in the list box: removing row 0 moves it from 2 to 1.
    EXPECT_EQ(control.selectedIndex(), 1);
    EXPECT_EQ(control.row(1).cells[0], "3");
    EXPECT_EQ(control.scrollBar().position(), Vector2(303 - 16, 100));
    control.setColumnWidths({50, 60, 70});
    // Setting the size again stretches the last column over the rest: 303 - 2 - 50 - 60 = 191.
    control.setSize(Vector2(303, 100));
    EXPECT_EQ(control.columnWidths(), (std::vector<float>{50, 60, 191}));
    EXPECT_THROW(control.setColumnWidths({1, 2}), Core::StandardException);
}

TEST_F(ListTest, ComboBoxOpensBelowItselfAndPicksOnPress)
{
    ComboBox combo(nullptr, Rectangle::fromSize(100, 26, 200, 24));
    EXPECT_EQ(combo.rectangle(), Rectangle::fromSize(100, 50, 200, 24));
    wm->addWindow(&combo);
    std::vector<std::string> texts;
    struct TextLog : SlotHolder {
        std::vector<std::string>* texts;
        void onText(const std::string& t) { texts->push_back(t); }
    } tl;
    tl.texts = &texts;
    combo.textChanged.connect(&tl, &TextLog::onText);
    combo.addString("alpha");
    combo.addString("beta");
    combo.selectString("gamma"); // new: appended
    EXPECT_EQ(combo.count(), 3u);
    EXPECT_EQ(combo.selectedIndex(), 2);
    combo.selectString("alpha");
    EXPECT_EQ(combo.count(), 3u);
    // Adding strings reports nothing; selecting one does, whether it was appended or already
    // there. An index past the end, such as 7 with three strings, is ignored.
    EXPECT_EQ(texts, (std::vector<std::string>{"gamma", "alpha"}));
    combo.setSelectedIndex(7);
    EXPECT_EQ(texts.size(), 2u);

    wm->onMouseMove(150, 60);
    wm->onLeftButtonDown(150, 60);
    EXPECT_TRUE(combo.isOpen());
    EXPECT_EQ(wm->modalWindow, &combo.list());
    combo.draw(); // places the open list
    // The list hangs directly under the field: 50 + 24 = 74.
    EXPECT_EQ(combo.list().rectangle(), Rectangle::fromSize(100, 74, 200, 110));
    wm->onLeftButtonUp(150, 60);
    EXPECT_TRUE(combo.isOpen()); // the release over the field does not close it
    clock.advance(1000);
    // Five pixels into the second line, which starts at 74 + 19 = 93.
    wm->onMouseMove(150, 74 + 19 + 5);
    wm->onLeftButtonDown(150, 74 + 19 + 5); // line 1: "beta"
    // The press already sets the text; once the button is released the list is closed and no
    // longer modal.
    EXPECT_EQ(combo.text(), "beta");
    wm->onLeftButtonUp(150, 74 + 19 + 5);
    EXPECT_FALSE(combo.isOpen());
    EXPECT_EQ(wm->modalWindow, nullptr);
    EXPECT_EQ(texts.back(), "beta");
}

TEST_F(ListTest, ClosingAComboBoxLeavesAnotherModalWindowAlone)
{
    ComboBox combo(nullptr, Rectangle::fromSize(0, 0, 100, 20));
    guitest::TestWindow dialog("dialog");
    combo.open();
    wm->modalWindow = &dialog;
    combo.close();
    // close() resets the modal pointer only while it still names the combo box's own list;
    // otherwise the dialog would lose its modal state.
    EXPECT_EQ(wm->modalWindow, &dialog);
    // Losing the focus with the pointer elsewhere closes the list.
    combo.open();
    // The combo box must hold the focus first, or setting it to null afterwards would not be a
    // loss it hears of.
    wm->setFocusWindow(&combo);
    wm->onMouseMove(500, 500);
    wm->setFocusWindow(nullptr);
    EXPECT_FALSE(combo.isOpen());
    // Null here also shows that the second open() had replaced the dialog as modal window, since
    // close() leaves foreign ones in place.
    EXPECT_EQ(wm->modalWindow, nullptr);
}
