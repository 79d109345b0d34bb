/*
 * Turns the scroll bar's pixel offset and the line height into the lines to draw and the line
 * under the mouse. Drawing and hit testing both start from firstVisibleIndex(), so they agree on
 * what is on screen. Messages are offered to the scroll bar first and otherwise go on to Window,
 * where the mouse listener is registered to set highlight and selection. A derived list supplies
 * itemCount() and textHeight() and calls updateScrollRange() when its line count changes, as
 * ListBox does for its strings.
 */
#include "frostgui/core/ListWindow.h"

#include "frostgui/core/Descriptions.h"
#include "frostgui/core/Exception.h"
#include "frostgui/core/LookLoader.h"
#include "frostgui/core/PropertyScheme.h"
#include "frostgui/core/Renderer.h"
#include "frostgui/core/WindowManager.h"

#include <algorithm>
#include <cmath>

namespace Frost {

// --- look

ListWindowDesc::ListWindowDesc()
    : background(new SolidSurfaceDesc(Color(0.35f, 0.35f, 0.35f, 0.5f))),
      border(new RectangleDesc(RectangleDesc::normal)), textDesc(new TextDesc())
{
}

void ListWindowDesc::draw(const Rectangle& r)
{
    if (textDesc)
        textDesc->horizontalAlignment = TextDesc::left;
    if (background)
        background->draw(r);
    if (window) {
        Renderer::setClipRectangle(r);
        const int first = window->firstVisibleIndex();
        const float lineHeight = window->lineHeight();
        FROST_ASSERT(lineHeight > 0.0f);
        // Truncation drops a partly fitting line: a height of 100 with lines of 16 shows 6.
        const int rows = static_cast<int>(r.height / lineHeight);
        const int end = std::min(static_cast<int>(window->itemCount()), first + rows);
        const float right = r.x + r.width - window->scrollBar().size().x;
        // The first line sits flush with the top whatever the exact pixel offset, which only
        // chooses the index to start from.
        float top = window->position().y;
        for (int i = first; i < end; ++i) {
            drawLine(i, Rectangle(Vector2(r.x, top), Vector2(right, top + lineHeight)));
            top += lineHeight;
        }
        Renderer::disableClipping();
    }
    if (border)
        border->draw(r);
    Renderer::setColor(Color(1, 1, 1, 1));
}

void ListWindowDesc::drawMarked(const Rectangle& r, const Color& fill, const Color& textColour,
                                const std::function<void()>& text)
{
    Renderer::setColor(fill);
    Renderer::drawRectangle(r.topLeft(), r.bottomRight(), true);
    if (!textDesc)
        return;
    // The text description is reused for the other lines, so its own colour is put back after the
    // marked text.
    const Color own = textDesc->color_;
    textDesc->color_ = textColour;
    text();
    textDesc->color_ = own;
}

void ListBoxDesc::drawLine(int i, const Rectangle& r)
{
    auto* list = dynamic_cast<ListBox*>(window);
    if (!list || !textDesc)
        return;
    textDesc->text = list->stringAt(static_cast<unsigned>(i));
    Rectangle t = r;
    t.translate(Vector2(2, 0));
    auto drawText = [&] { textDesc->draw(t); };
    if (i == list->selectedIndex())
        drawMarked(r, selectionColor, selectedTextColor, drawText);
    else if (i == list->highlightedIndex())
        drawMarked(r, highlightColor, highlightedTextColor, drawText);
    else
        drawText();
}

// --- mouse

bool ListWindowMouseListener::leftOfScrollBar(const Vector2& p) const
{
    return p.x < list_->scrollBar().position().x;
}

bool ListWindowMouseListener::onMouseButton(const MouseClickMessage& message)
{
    ListWindow* list = list_;
    if (message.button == MouseClickMessage::Left) {
        if (message.event == MouseClickMessage::Pressed) {
            if (leftOfScrollBar(message.position)) {
                const int i = list->indexAt(message.position - list->position());
                // A press below the lines picks the last one. On an empty list indexAt() gives -1,
                // which equals the index for no selection, so nothing is emitted.
                if (i != list->selectedIndex()) {
                    list->setSelectedIndex(i);
                    // Emitted after the index is stored, so a handler already reads the new
                    // selection.
                    list->selectionChanged.emit(i);
                }
            }
        } else if (message.event == MouseClickMessage::Released) {
            list->clicked.emit();
        }
        return true;
    }
    if (message.button == MouseClickMessage::Right) {
        if (message.event == MouseClickMessage::Released)
            list->rightClicked.emit();
        return true;
    }
    return false;
}

bool ListWindowMouseListener::onMouseMove(const MouseMessage& message)
{
    if (!leftOfScrollBar(message.position))
        return false;
    list_->setHighlightedIndex(list_->indexAt(message.position - list_->position()));
    return true;
}

bool ListWindowMouseListener::onMouseLeave(const MouseMessage& message)
{
    if (!leftOfScrollBar(message.position))
        return false;
    list_->setHighlightedIndex(-1);
    return true;
}

// --- list window

ListWindow::ListWindow(Window* parent, const Rectangle& rectangle) : Window(parent, "")
{
    scrollBar_ = std::make_unique<ScrollBar>(this, 1, rectangle.bottomRight(), size().y);
    // A placeholder range: the real one needs itemCount(), which is pure virtual and cannot be
    // called from this constructor.
    scrollBar_->setMinimum(0);
    scrollBar_->setMaximum(1);
    scrollBar_->setValue(0);
    mouseListener_ = std::make_unique<ListWindowMouseListener>(this);
    addMessageListener(mouseListener_.get());
}

ListWindow::~ListWindow()
{
    // The listener is registered by raw pointer, so it is unregistered while mouseListener_ still
    // owns it.
    removeMessageListener(mouseListener_.get());
    scrollBar_.reset();
}

// Deselected is sent while selectedIndex() still returns the old line, Selected once it returns
// the new one. Going from 2 to 5 sends Deselected(2), stores 5, then sends Selected(5).
void ListWindow::setSelectedIndex(int index)
{
    const int old = selectedIndex_;
    if (index < 0 || index >= static_cast<int>(itemCount())) {
        processMessage(SelectionMessage(MessageType::Deselected, old));
        selectedIndex_ = -1;
    } else if (index != old) {
        processMessage(SelectionMessage(MessageType::Deselected, old));
        selectedIndex_ = index;
        processMessage(SelectionMessage(MessageType::Selected, index));
    }
}

void ListWindow::lineRemovedBefore(int index)
{
    if (index >= 0 && index < selectedIndex_)
        --selectedIndex_;
}

// Rounding up gives whole pixels, so the integer scroll steps lose nothing: a text height of 12
// gives 15.9, hence 16.
float ListWindow::lineHeight() const
{
    return std::ceil(textHeight() * lineSpacing_);
}

// The last line counts as half: 10 lines of 16 give 9 * 16 + 8 = 152. An empty list still has half
// a line.
float ListWindow::contentHeight() const
{
    const unsigned n = itemCount();
    const float h = lineHeight();
    if (n == 0)
        return 0.5f * h;
    return static_cast<float>(n - 1) * h + 0.5f * h;
}

float ListWindow::visibleHeight() const
{
    const float content = contentHeight();
    const float height = size().y;
    return content < height ? content : height;
}

// The two halves cancel, so this is the offset divided by the line height, cut to a whole line:
// with lines of 16, offset 15 gives 0 and offset 24 gives 1. The early return avoids dividing by
// zero when there is no text height.
int ListWindow::firstVisibleIndex() const
{
    const float h = lineHeight();
    if (h <= 0)
        return 0;
    const float v = static_cast<float>(scrollBar_->value());
    float c = (v - 0.5f * h) / h + 0.5f;
    if (c < 0)
        c = 0;
    return static_cast<int>(c);
}

int ListWindow::indexAt(const Vector2& p) const
{
    // Written as a negation so that a NaN is rejected too.
    if (!(p.y >= 0.0f))
        Core::throwAssertion("p.y() >= 0.0f", __FILE__, __LINE__);
    FROST_ASSERT(lineHeight() > 0.0f);
    const int i = static_cast<int>(p.y / lineHeight()) + firstVisibleIndex();
    const unsigned n = itemCount();
    if (static_cast<unsigned>(i) >= n)
        return static_cast<int>(n) - 1;
    return i;
}

void ListWindow::updateScrollRange()
{
    // A maximum of at least 1 keeps the range valid even for a font without height.
    scrollBar_->setMaximum(std::max(1, static_cast<int>(contentHeight())));
    // The visible amount depends on the content height, so it follows each change of the range.
    updateScrollSteps();
}

void ListWindow::updateScrollSteps()
{
    const int V = static_cast<int>(visibleHeight());
    const int L = static_cast<int>(lineHeight());
    scrollBar_->setVisibleAmount(V);
    scrollBar_->setLineStep(L);
    // A page leaves one line of overlap: 100 visible pixels and lines of 16 give a step of 84.
    scrollBar_->setPageStep(V - L);
}

void ListWindow::layoutScrollBar()
{
    // The bar is null until the constructor has created it and again after the destructor resets
    // it.
    if (!scrollBar_)
        return;
    updateScrollSteps();
    const float w = scrollBar_->thickness();
    const Vector2 p = position(), s = size();
    scrollBar_->setPosition(Vector2(p.x + s.x - w, p.y));
    scrollBar_->setSize(Vector2(w, s.y));
}

bool ListWindow::processMessage(const Message& message)
{
    // A message the bar takes never reaches the list's own listener, so the highlight is cleared
    // here or it would stay on the last hovered line.
    if (isVisible() && isEnabled() && scrollBar_->processMessage(message)) {
        highlightedIndex_ = -1;
        return true;
    }
    return Window::processMessage(message);
}

Window* ListWindow::windowAt(const Vector2& point)
{
    if (!Window::windowAt(point))
        return nullptr;
    // The bar lies inside the list's area, so it is asked before the list claims the point for
    // itself.
    if (Window* w = scrollBar_->windowAt(point))
        return w;
    return this;
}

bool ListWindow::hasFocus() const
{
    return Window::hasFocus() || scrollBar_->hasFocus();
}

bool ListWindow::isOrContains(const Window* window) const
{
    return Window::isOrContains(window) || scrollBar_->isOrContains(window);
}

// --- list box

ListBox::ListBox(Window* parent, const Rectangle& r) : ListWindow(parent, r)
{
    // Sizing runs onResize(), which needs itemCount() and textHeight(); both work here because the
    // members of ListBox already exist.
    setSize(Vector2(r.width, r.height));
    setPosition(Vector2(r.x, r.y + r.height));
}

ListBox::~ListBox() = default;

void ListBox::addString(const std::string& text)
{
    strings_.push_back(text);
    updateScrollRange();
}

void ListBox::removeString(unsigned index)
{
    // Deselecting before the erase lets a handler of the message still read the string with
    // stringAt().
    if (static_cast<int>(index) == selectedIndex())
        setSelectedIndex(-1);
    if (index < strings_.size()) {
        strings_.erase(strings_.begin() + index);
        lineRemovedBefore(static_cast<int>(index));
    }
    updateScrollRange();
}

void ListBox::clear()
{
    setSelectedIndex(-1);
    strings_.clear();
    updateScrollRange();
}

std::string ListBox::stringAt(unsigned index) const
{
    return index < strings_.size() ? strings_[index] : std::string();
}

int ListBox::indexOf(const std::string& text) const
{
    // With duplicates the first match wins.
    for (std::size_t i = 0; i < strings_.size(); ++i)
        if (strings_[i] == text)
            return static_cast<int>(i);
    FROST_FAIL("Tried to get the index of an invalid string");
}

bool ListBox::hasString(const std::string& text) const
{
    return std::find(strings_.begin(), strings_.end(), text) != strings_.end();
}

ListBoxDesc* ListBox::look() const
{
    // A look loaded for this list replaces the scheme's completely. Without one, the window
    // manager must already exist, because its scheme is asked.
    if (look_)
        return look_.get();
    PropertyScheme* scheme = WindowManager::instance()->scheme();
    return scheme ? &scheme->listBoxDesc : nullptr;
}

float ListBox::textHeight() const
{
    ListBoxDesc* desc = look();
    return desc && desc->textDesc ? desc->textDesc->fontHeight() : 0.0f;
}

void ListBox::loadLook(const std::string& skinFile, const std::string& lookName)
{
    if (!look_)
        look_ = std::make_unique<ListBoxDesc>();
    loadLookInto(*look_, skinFile, lookName);
}

void ListBox::draw()
{
    if (ListBoxDesc* desc = look()) {
        desc->window = this;
        desc->draw(Rectangle(position(), position() + size()));
    }
    scrollBar().render();
}

} // namespace Frost
