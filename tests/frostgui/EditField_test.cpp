#include "GuiTestSupport.h"

#include "frostgui/core/EditField.h"
#include "frostgui/core/PropertyScheme.h"
#include "frostgui/services/BytePairs.h"

#include <gtest/gtest.h>

using namespace Frost;
using Frost::Font::bytePairsFromLatin1;
using Frost::Font::lowBytes;

namespace {

bool shiftHeld = false;
bool ctrlHeld = false;

class EditFieldTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        WindowManager::instance()->initialize(
            guitest::defaultFont(), [] { return shiftHeld; }, [] { return false; }, [] { return ctrlHeld; });
        guitest::resetWindowManager();
        shiftHeld = ctrlHeld = false;
        // Every character 10 pixels wide, so positions are easy to aim at.
        EditFieldDesc& look = WindowManager::instance()->scheme()->editFieldDesc;
        look.textDesc->renderer = &fixed;
    }
    void TearDown() override
    {
        WindowManager::instance()->scheme()->editFieldDesc.textDesc->renderer = nullptr;
        guitest::initializeToolkit(); // a fresh scheme for the next tests
    }

    // A focused field at (100, 100), 100 x 20, with the text.
    std::unique_ptr<EditField> field(const std::string& text)
    {
        auto f = std::make_unique<EditField>(nullptr, bytePairsFromLatin1(text));
        f->setRectangle(Rectangle::fromSize(100, 100, 100, 20));
        f->textChanged.connect(&counter, &Counter::onText);
        f->returnPressed.connect(&counter, &Counter::onReturn);
        WindowManager::instance()->addWindow(f.get());
        WindowManager::instance()->setFocusWindow(f.get());
        return f;
    }
    void type(const std::string& keys)
    {
        for (char c : keys)
            WindowManager::instance()->onChar(static_cast<uint8_t>(c));
    }
    void key(uint16_t k, bool shift = false, bool ctrl = false)
    {
        shiftHeld = shift;
        ctrlHeld = ctrl;
        WindowManager::instance()->onKeyDown(k);
        shiftHeld = ctrlHeld = false;
    }

    struct Counter : SlotHolder {
        int changes = 0;
        int returns = 0;
        void onText(const std::string&) { ++changes; }
        void onReturn() { ++returns; }
    } counter;
    guitest::FixedTextRenderer fixed{10, 12};
};

} // namespace

TEST_F(EditFieldTest, TypingAcceptsNameCharactersOnly)
{
    auto f = field("abc");
    EXPECT_EQ(f->cursorPosition(), 6);
    type("a");
    EXPECT_EQ(lowBytes(f->text()), "abca");
    EXPECT_EQ(f->cursorPosition(), 8);
    EXPECT_EQ(counter.changes, 1);
    type(" \x80\xe9!/");
    EXPECT_EQ(lowBytes(f->text()), "abca");
    EXPECT_EQ(counter.changes, 1);
    type("Z9-._@");
    EXPECT_EQ(lowBytes(f->text()), "abcaZ9-._@");
    type("\r");
    EXPECT_EQ(counter.returns, 1);
}

// An address field takes what a stream's URL is written with, typed or pasted; spaces and
// characters above 127 stay out as in every field.
TEST_F(EditFieldTest, AnAddressFieldTakesTheCharactersOfAnAddress)
{
    auto f = field("");
    f->setCharacterFilter(&EditField::isAddressCharacter);
    const std::string url = "http://radio.example:8000/live.mp3?q=a&b=%20c#x~y";
    type(url);
    EXPECT_EQ(lowBytes(f->text()), url);
    type(" \x80\xe9\"<>\\");
    EXPECT_EQ(lowBytes(f->text()), url);
    type("\x01\x18"); // select all, cut
    WindowManager::instance()->setClipboardText(bytePairsFromLatin1("https://a.b/c d"));
    type("\x16");
    EXPECT_EQ(lowBytes(f->text()), "https://a.b/cd");
    // No filter given: the field's own characters again.
    f->setCharacterFilter(nullptr);
    type(":/");
    EXPECT_EQ(lowBytes(f->text()), "https://a.b/cd");
}

TEST_F(EditFieldTest, CursorKeysAndSelections)
{
    auto f = field("ab cd ef");
    key(Key::Home);
    key(Key::Left); // at 0: clears, does not move
    EXPECT_EQ(f->cursorPosition(), 0);
    key(Key::Left, true); // shift: the selection from the anchor (the cursor) to the cursor
    EXPECT_EQ(f->selectionAnchor(), 0);
    EXPECT_FALSE(f->hasSelection());
    key(Key::Right, true);
    key(Key::Right, true);
    EXPECT_EQ(lowBytes(f->selectedText()), "ab");
    key(Key::Right);
    EXPECT_FALSE(f->hasSelection());
    EXPECT_EQ(f->cursorPosition(), 6);

    key(Key::Right, false, true); // ctrl: to the start of the next word
    EXPECT_EQ(f->cursorPosition(), 12);
    key(Key::Left, false, true);
    EXPECT_EQ(f->cursorPosition(), 6);
    key(Key::Left, false, true);
    EXPECT_EQ(f->cursorPosition(), 0);

    key(Key::End);
    key(Key::Home, true);
    key(Key::End, true); // the anchor is now 0: everything
    EXPECT_EQ(f->selectionAnchor(), 0);
    EXPECT_EQ(lowBytes(f->selectedText()), "ab cd ef");
    EXPECT_FALSE(WindowManager::instance()->onKeyDown(Key::PageUp));
}

TEST_F(EditFieldTest, ClipboardCutCopyAndAFilteredPaste)
{
    auto* wm = WindowManager::instance();
    auto f = field("snow");
    wm->setClipboardText(bytePairsFromLatin1("keep"));
    type("\x03"); // nothing selected: clipboard unchanged
    EXPECT_EQ(lowBytes(wm->clipboardText()), "keep");
    type("\x18"); // ctrl+X without a selection: nothing, no signal
    EXPECT_EQ(counter.changes, 0);

    type("\x01"); // select all
    type("\x03");
    EXPECT_EQ(lowBytes(wm->clipboardText()), "snow");
    type("\x18");
    EXPECT_EQ(lowBytes(f->text()), "");
    EXPECT_EQ(counter.changes, 1);

    // A name pasted here may become a file name: the paste keeps what typing would accept.
    wm->setClipboardText(bytePairsFromLatin1("../my run 1") + std::string("\x01\x41", 2));
    type("\x16");
    EXPECT_EQ(lowBytes(f->text()), "..myrun1");
    EXPECT_EQ(f->cursorPosition(), 16);
    EXPECT_EQ(counter.changes, 2);
}

TEST_F(EditFieldTest, BackspaceAndDelete)
{
    auto f = field("abc");
    type("\x08");
    EXPECT_EQ(lowBytes(f->text()), "ab");
    EXPECT_EQ(f->cursorPosition(), 4);
    key(Key::Home);
    type("\x08"); // at 0: nothing removed, still a change signal
    EXPECT_EQ(lowBytes(f->text()), "ab");
    EXPECT_EQ(counter.changes, 2);
    type("\x7f");
    EXPECT_EQ(lowBytes(f->text()), "b");
    EXPECT_EQ(f->cursorPosition(), 0);
}

TEST_F(EditFieldTest, ReplacedTextKeepsCursorAndSelectionInside)
{
    auto f = field("abcdef");
    type("\x01");
    f->setText(bytePairsFromLatin1("xy"));
    EXPECT_EQ(f->cursorPosition(), 4);
    EXPECT_EQ(f->selectionEnd(), 4); // the selection is cut to the new text
    type("z");
    EXPECT_EQ(lowBytes(f->text()), "z");
    key(Key::End);
    f->setText(bytePairsFromLatin1("q"));
    type("r");
    EXPECT_EQ(lowBytes(f->text()), "qr");
    f->setText(std::string("\0a\0", 3)); // odd length: positions stay on character starts
    EXPECT_EQ(f->cursorPosition(), 2);
}

TEST_F(EditFieldTest, PressesPlaceTheCursorAndAlwaysCapture)
{
    auto* wm = WindowManager::instance();
    auto f = field("abcdef");
    const float margin = f->description()->textDesc->margin;        // 3
    wm->onLeftButtonDown(static_cast<int>(100 + margin + 25), 110); // inside the third character
    EXPECT_EQ(f->cursorPosition(), 4);
    EXPECT_EQ(wm->captureWindow(), f.get());
    wm->onLeftButtonUp(130, 110);
    EXPECT_EQ(wm->captureWindow(), nullptr);
    wm->onLeftButtonDown(101, 110); // in the left margin: the start, not the end
    EXPECT_EQ(f->cursorPosition(), 0);
    wm->onLeftButtonUp(101, 110);
    wm->onLeftButtonDown(190, 110); // beyond the text
    EXPECT_EQ(f->cursorPosition(), 12);
    wm->onLeftButtonUp(190, 110);

    // The press on the left edge itself captures but does not move the cursor.
    f->setCursorPosition(6);
    wm->captureMouse(f.get());
    EXPECT_TRUE(f->processMessage(MouseClickMessage(Vector2(100, 110), 0, MouseClickMessage::Pressed)));
    EXPECT_EQ(f->cursorPosition(), 6);
    wm->releaseMouse();
}

TEST_F(EditFieldTest, LongTextScrollsToKeepTheCursorInView)
{
    auto f = field("abcdefghijklmnop"); // 160 pixels in a 100-pixel field
    f->setCursorPosition(0);
    EXPECT_EQ(f->scrollOffset(), 0.0f);
    key(Key::End);
    EXPECT_FLOAT_EQ(f->cursorX(), 100 + 100 - 3.0f);
    EXPECT_LT(f->scrollOffset(), 0.0f);
    key(Key::Home);
    EXPECT_EQ(f->scrollOffset(), 0.0f);
}
