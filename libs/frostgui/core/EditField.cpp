/*
 * Implements a one-line text field with cursor, selection, scrolling and clipboard. Text is kept
 * as byte pairs, high byte first, so the cursor, selection and length count bytes and a character
 * is a step of 2. Mouse presses place the cursor, onKeyDown moves it or extends the selection, and
 * onChar edits through insert and the delete methods. Cursor moves go through setCursorPosition
 * when the view must scroll along, and onTextChange brings stored positions back onto whole
 * characters. Measuring and drawing share one description, whose text is overwritten each time.
 */
#include "frostgui/core/EditField.h"

#include "frostgui/core/Descriptions.h"
#include "frostgui/core/LookLoader.h"
#include "frostgui/core/PropertyScheme.h"
#include "frostgui/core/Renderer.h"
#include "frostgui/core/WindowManager.h"

#include <algorithm>
#include <cstring>

namespace Frost {

namespace {
bool isSpaceAt(const std::string& text, int offset)
{
    // Both bytes of the pair must lie inside the text. In "a b", six bytes long, only offset 2
    // qualifies.
    return offset >= 0 && offset + 1 < static_cast<int>(text.size()) && text[offset] == '\0' && text[offset + 1] == ' ';
}
} // namespace

// --- look

EditFieldDesc::EditFieldDesc()
    : background(new SolidSurfaceDesc(Color(0.35f, 0.35f, 0.35f, 0.5f))),
      border(new RectangleDesc(RectangleDesc::normal)), textDesc(new TextDesc())
{
    textDesc->horizontalAlignment = TextDesc::left;
}

void EditFieldDesc::draw(const Rectangle& r)
{
    if (textDesc)
        textDesc->horizontalAlignment = TextDesc::left;
    if (background)
        background->draw(r);
    // Without a window or a text description there is nothing to write, so just the background and
    // border appear.
    if (!window_ || !textDesc) {
        if (border)
            border->draw(r);
        Renderer::setColor(Color(1, 1, 1, 1));
        return;
    }
    const float margin = textDesc->margin;
    Rectangle clip = r;
    clip.grow(-margin);
    Renderer::setClipRectangle(clip);
    const std::string text = window_->text();
    const float scroll = window_->scrollOffset();
    if (!text.empty()) {
        const int start = window_->selectionStart(), end = window_->selectionEnd();
        // With no selection the whole text is drawn in one go, shifted by the scroll offset.
        if (!(start < end)) {
            Rectangle moved = r;
            moved.translate(Vector2(scroll, 0));
            textDesc->text = text;
            textDesc->draw(moved);
        } else {
            // The rectangle below is inset by the margin once; leaving it in the description as
            // well would apply it again to each of the three pieces.
            textDesc->margin = 0;
            Rectangle piece = r;
            piece.growHorizontally(-margin);
            piece.growVertically(-2);
            piece.translate(Vector2(scroll, 0));
            // Draws one part and moves the rectangle on by its width. Parts of width 30, 20 and 40
            // starting at x = 10 therefore begin at 10, 40 and 60.
            auto drawPiece = [&](const std::string& part) {
                textDesc->text = part;
                textDesc->draw(piece);
                const float w = textDesc->textSize().x;
                piece.x += w;
                return w;
            };
            // Keeps substr within the text, since a start past its end would throw. The end is
            // clamped from s upwards, so the length e - s cannot be negative: 4 and 14 in a text
            // of 10 bytes become 4 and 10.
            const int s = std::clamp(start, 0, static_cast<int>(text.size()));
            const int e = std::clamp(end, s, static_cast<int>(text.size()));
            drawPiece(text.substr(0, static_cast<std::size_t>(s)));
            const std::string selected = text.substr(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s));
            // Measured ahead of drawing, because the highlight has to lie underneath the selected
            // text.
            textDesc->text = selected;
            const float selectedWidth = textDesc->textSize().x;
            Renderer::setColor(selectionColor);
            Renderer::drawRectangle(Vector2(piece.x, piece.y + 1),
                                    Vector2(piece.x + selectedWidth, piece.y + piece.height - 1), true);
            // The description outlives this call, so its own colour is saved and put back after
            // the selected part.
            const Color own = textDesc->color_;
            textDesc->color_ = selectedTextColor;
            drawPiece(selected);
            textDesc->color_ = own;
            drawPiece(text.substr(static_cast<std::size_t>(e)));
            // Restored before the cursor is drawn, as cursorX() reads the margin from the field's
            // description.
            textDesc->margin = margin;
        }
    }
    if (window_->hasFocus()) {
        const float centre = r.y + r.height * 0.5f;
        const float h = (textDesc->fontHeight() + 4.0f) * 0.5f;
        const float x = window_->cursorX();
        Renderer::drawLine(Vector2(x, centre + h), Vector2(x, centre - h));
    }
    // The border lies outside the clip rectangle and would be cut off if clipping were still on.
    Renderer::disableClipping();
    if (border)
        border->draw(r);
    Renderer::setColor(Color(1, 1, 1, 1));
}

// --- mouse

bool EditFieldMouseListener::onMouseButton(const MouseClickMessage& message)
{
    if (message.button != MouseClickMessage::Left)
        return false;
    EditField* f = field_;
    WindowManager* wm = WindowManager::instance();
    if (message.event == MouseClickMessage::Pressed || message.event == MouseClickMessage::DoubleClicked) {
        // Capturing the mouse lets the field receive the release even when the pointer has left it
        // by then.
        if (wm->captureWindow() != f)
            wm->captureMouse(f);
        const float left = f->position().x, right = left + f->size().x;
        const float px = message.position.x;
        if (left < px && px < right) {
            // Turns the window coordinate into a distance from the start of the text. With the
            // field at 100, a margin of 4 and a scroll offset of -30, a press at 120 gives 46.
            const float x = px - (left + f->margin() + f->scrollOffset_);
            // The end of the text is the fallback, kept when no character is found at x.
            int position = f->length();
            if (x < 0) {
                position = 0; // in the left margin, before the text starts
            } else if (EditFieldDesc* desc = f->description(); desc && desc->textDesc) {
                const int i = desc->textDesc->characterIndexAt(f->text(), x);
                if (i >= 0)
                    position = i;
            }
            f->setCursorPosition(position);
            f->clearSelection();
            // Must follow clearSelection(), which resets the anchor to -1. A later shift+arrow
            // then extends from the clicked place.
            f->selectionAnchor_ = position;
        }
        return true;
    }
    if (message.event == MouseClickMessage::Released) {
        if (wm->captureWindow() == f)
            wm->releaseMouse();
        return true;
    }
    return false;
}

// --- field

EditField::EditField(Window* parent, const std::string& text)
    : Window(parent, text), cursorPosition_(static_cast<int>(text.size()))
{
    mouseListener_ = std::make_unique<EditFieldMouseListener>(this);
    addMessageListener(mouseListener_.get());
    addMessageListener(this);
}

EditField::~EditField()
{
    // Both listeners are removed here, while mouseListener_ still exists; members are destroyed
    // only after this body.
    removeMessageListener(mouseListener_.get());
    removeMessageListener(this);
}

bool EditField::isAcceptedCharacter(uint8_t c)
{
    return c == '-' || c == '.' || (c >= '0' && c <= '9') || c == '@' || (c >= 'A' && c <= 'Z') || c == '_' ||
           (c >= 'a' && c <= 'z');
}

bool EditField::isAddressCharacter(uint8_t c)
{
    static const char kReserved[] = ":/?#[]!$&'()*+,;=%~";
    // The test for 0 is needed because strchr also finds the terminating zero of the string and
    // would accept it.
    return isAcceptedCharacter(c) || (c != 0 && std::strchr(kReserved, c) != nullptr);
}

EditFieldDesc* EditField::description() const
{
    // The field's own look comes first, then the scheme's shared one. The result is null when
    // there is neither.
    if (desc_)
        return desc_.get();
    PropertyScheme* scheme = WindowManager::instance()->scheme();
    return scheme ? &scheme->editFieldDesc : nullptr;
}

float EditField::margin() const
{
    EditFieldDesc* desc = description();
    return desc && desc->textDesc ? desc->textDesc->margin : 0.0f;
}

float EditField::widthOf(const std::string& part) const
{
    EditFieldDesc* desc = description();
    if (!desc || !desc->textDesc)
        return 0.0f;
    // Measuring overwrites the description's text, so whoever draws or measures next has to set
    // its own text first.
    desc->textDesc->text = part;
    return desc->textDesc->textSize().x;
}

float EditField::cursorX() const
{
    return position().x + margin() + scrollOffset_ + widthOf(textBeforeCursor());
}

void EditField::setCursorPosition(int pos)
{
    // Stores the position unchecked, so callers pass an offset within the text, then scrolls just
    // far enough to show the cursor. A field at 100, 200 wide with margin 4, shows 104 to 296; a
    // cursor at 310 lowers the scroll offset by 14 and lands on 296.
    cursorPosition_ = pos;
    const float left = position().x + margin();
    const float right = position().x + size().x - margin();
    const float x = cursorX();
    if (x < left)
        scrollOffset_ += left - x;
    else if (x > right)
        scrollOffset_ -= x - right;
}

bool EditField::hasSelection() const
{
    // An empty range, or one reaching past the text, counts as no selection. deleteSelection
    // relies on callers having tested this.
    const int n = length();
    return selectionStart_ >= 0 && selectionEnd_ >= 1 && selectionStart_ < selectionEnd_ && selectionStart_ < n &&
           selectionEnd_ <= n;
}

void EditField::clearSelection()
{
    // Equal ends mean nothing is selected, and the anchor -1 tells extendSelection to start from
    // the current cursor.
    selectionStart_ = 0;
    selectionEnd_ = 0;
    selectionAnchor_ = -1;
}

void EditField::selectAll()
{
    selectionStart_ = 0;
    selectionEnd_ = length();
}

std::string EditField::textBeforeCursor() const
{
    const std::string t = text();
    if (cursorPosition_ <= 0)
        return "";
    return t.substr(0, std::min<std::size_t>(static_cast<std::size_t>(cursorPosition_), t.size()));
}

std::string EditField::textAfterCursor() const
{
    const std::string t = text();
    if (cursorPosition_ >= static_cast<int>(t.size()))
        return "";
    return t.substr(static_cast<std::size_t>(std::max(0, cursorPosition_)));
}

std::string EditField::selectedText() const
{
    if (!hasSelection())
        return "";
    return text().substr(static_cast<std::size_t>(selectionStart_),
                         static_cast<std::size_t>(selectionEnd_ - selectionStart_));
}

Vector2 EditField::defaultSize() const
{
    EditFieldDesc* desc = description();
    if (!desc || !desc->textDesc)
        return Vector2(8, 8);
    desc->textDesc->text = text();
    return desc->textDesc->textSize() + Vector2(8, 8);
}

void EditField::loadLook(const std::string& skinFile, const std::string& lookName)
{
    if (!desc_)
        desc_ = std::make_unique<EditFieldDesc>();
    loadLookInto(*desc_, skinFile, lookName);
}

void EditField::draw()
{
    EditFieldDesc* desc = description();
    if (!desc)
        return;
    desc->window_ = this;
    desc->draw(Rectangle(position(), position() + size()));
}

void EditField::onTextChange()
{
    // Positions past the end (or inside a character) would make later inserts impossible.
    const int n = length();
    // Rounds down to the start of a pair and limits to the last whole pair: in a text of 9 bytes,
    // 7 becomes 6 and 12 becomes 8.
    auto clampEven = [n](int p) { return std::clamp(p - p % 2, 0, n - n % 2); };
    cursorPosition_ = clampEven(cursorPosition_);
    if (selectionStart_ >= 0)
        selectionStart_ = clampEven(selectionStart_);
    if (selectionEnd_ >= 0)
        selectionEnd_ = clampEven(selectionEnd_);
    // A negative anchor means that none is set, so it is left alone; clamping would turn it into a
    // real anchor at 0.
    if (selectionAnchor_ >= 0)
        selectionAnchor_ = clampEven(selectionAnchor_);
}

// --- editing

void EditField::moveCursor(int delta)
{
    // The selection goes even when the cursor cannot move, for instance on Left at the start of
    // the text.
    clearSelection();
    const int target = cursorPosition_ + delta;
    if (target >= 0 && target <= length())
        setCursorPosition(target);
}

void EditField::extendSelection(int delta)
{
    // The anchor stays put while the cursor moves to either side of it. With the anchor at 4, a
    // cursor at 2 selects 2 to 4 and a cursor at 8 selects 4 to 8.
    if (selectionAnchor_ == -1)
        selectionAnchor_ = cursorPosition_;
    const int target = cursorPosition_ + delta;
    if (target >= 0 && target <= length())
        setCursorPosition(target);
    selectionStart_ = std::min(cursorPosition_, selectionAnchor_);
    selectionEnd_ = std::max(cursorPosition_, selectionAnchor_);
}

int EditField::wordStartBefore() const
{
    if (cursorPosition_ <= 0)
        return 0;
    const std::string t = text();
    const int k = cursorPosition_ - 2; // the character just before the cursor
    // Starts one character further back, so that a space right before the cursor is passed over.
    // In "ab cd", with the space at offset 4, the cursor goes from 10 to 6 and from 6 to 0.
    for (int p = k - 2; p >= 0; p -= 2)
        if (isSpaceAt(t, p))
            return p + 2;
    return 0;
}

int EditField::wordStartAfter() const
{
    const std::string t = text();
    // Stops after the first space at or behind the cursor: in "ab cd" this goes from 0 to 6, and
    // from 6 to the end at 10.
    for (int p = cursorPosition_; p + 1 < static_cast<int>(t.size()); p += 2)
        if (isSpaceAt(t, p))
            return p + 2;
    return length();
}

bool EditField::onKeyDown(uint16_t key)
{
    WindowManager* wm = WindowManager::instance();
    const bool shift = wm->isShiftPressed();
    const bool ctrl = wm->isCtrlPressed();
    switch (key) {
    case Key::Left:
    case Key::Right: {
        int delta = key == Key::Left ? -2 : 2;
        // A word jump is expressed as a distance, so moveCursor and extendSelection serve both
        // kinds of step.
        if (ctrl)
            delta = (key == Key::Left ? wordStartBefore() : wordStartAfter()) - cursorPosition_;
        if (shift)
            extendSelection(delta);
        else
            moveCursor(delta);
        return true;
    }
    case Key::Home:
        if (shift) {
            // The old cursor offset is recorded as anchor and selection end before
            // setCursorPosition(0) overwrites it.
            selectionAnchor_ = cursorPosition_;
            selectionStart_ = 0;
            selectionEnd_ = cursorPosition_;
        } else {
            clearSelection();
        }
        setCursorPosition(0);
        return true;
    case Key::End:
        if (shift) {
            selectionAnchor_ = cursorPosition_;
            selectionStart_ = cursorPosition_;
            selectionEnd_ = length();
        } else {
            clearSelection();
        }
        setCursorPosition(length());
        return true;
    default:
        return false;
    }
}

void EditField::deleteSelection()
{
    const std::string t = text();
    const int start = selectionStart_;
    // The remaining text is built before clearSelection() wipes the offsets. Cursor and selection
    // are then set before setText, so they already fit the shorter text when it changes. Emitting
    // textChanged is left to the callers.
    const std::string rest =
        t.substr(0, static_cast<std::size_t>(start)) + t.substr(static_cast<std::size_t>(selectionEnd_));
    cursorPosition_ = start;
    clearSelection();
    setText(rest);
}

void EditField::deleteBackward()
{
    if (hasSelection()) {
        deleteSelection();
    } else if (cursorPosition_ > 0) {
        // Kept in a local because setText may adjust cursorPosition_ when the text shrinks;
        // subtracting 2 afterwards could then go one character too far.
        const int target = cursorPosition_ - 2;
        std::string t = text();
        t.erase(static_cast<std::size_t>(target), 2);
        setText(t);
        setCursorPosition(target);
    }
    clearSelection();
}

void EditField::deleteForward()
{
    if (hasSelection()) {
        deleteSelection();
    } else if (cursorPosition_ < length()) {
        // The cursor stays where it is and the following text moves up to it; at the end of the
        // text nothing is erased.
        std::string t = text();
        t.erase(static_cast<std::size_t>(cursorPosition_), 2);
        setText(t);
    }
    clearSelection();
}

void EditField::insert(const std::string& bytePairs)
{
    // Typing or pasting replaces the selection. deleteSelection leaves the cursor at its start,
    // which becomes the insertion point, and textChanged is emitted once for the whole
    // replacement.
    if (hasSelection())
        deleteSelection();
    std::string t = text();
    t.insert(static_cast<std::size_t>(cursorPosition_), bytePairs);
    setText(t);
    // Moves behind the inserted bytes: three characters put in at 4 leave the cursor at 10.
    setCursorPosition(cursorPosition_ + static_cast<int>(bytePairs.size()));
    textChanged.emit(text());
}

bool EditField::onChar(uint8_t c)
{
    switch (c) {
    case 1: // ctrl+A
        setCursorPosition(length());
        // With the anchor at 0 and the cursor at the end, shift+Left shrinks the selection from
        // the right: 0 to 10 becomes 0 to 8.
        selectionAnchor_ = 0;
        selectAll();
        return true;
    case 3: // ctrl+C
        // Copying without a selection leaves the clipboard as it was.
        if (!selectedText().empty())
            WindowManager::instance()->setClipboardText(selectedText());
        return true;
    case 8: // backspace
        deleteBackward();
        textChanged.emit(text());
        return true;
    case 13: // return
        returnPressed.emit();
        return true;
    case 22: { // ctrl+V: what typing would accept, nothing else
        const std::string clip = WindowManager::instance()->clipboardText();
        std::string accepted;
        // Walks the clipboard pair by pair and ignores an odd last byte. A pair whose high byte is
        // not zero is dropped, as the filter judges a single byte.
        for (std::size_t i = 0; i + 1 < clip.size(); i += 2)
            if (clip[i] == '\0' && filter_(static_cast<uint8_t>(clip[i + 1])))
                accepted.append(clip, i, 2);
        insert(accepted);
        return true;
    }
    case 24: // ctrl+X
        if (hasSelection()) {
            // Copied before deletion, which clears the offsets that selectedText() needs.
            WindowManager::instance()->setClipboardText(selectedText());
            deleteSelection();
            textChanged.emit(text());
        }
        return true;
    case 127: // delete
        deleteForward();
        textChanged.emit(text());
        return true;
    default:
        // The zero high byte makes a pair of the typed byte: 'A' is stored as 0x00 0x41.
        if (filter_(c))
            insert(std::string(1, '\0') + static_cast<char>(c));
        // A character refused by the filter still counts as handled.
        return true;
    }
}

} // namespace Frost
