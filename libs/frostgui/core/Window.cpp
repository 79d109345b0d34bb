/*
 * Gives a widget its rectangle, text, visibility, message listeners and link to a parent. The
 * setters call hooks such as onMove, through which derived classes adapt their layout. Messages go
 * through the listeners until one consumes them, and render wraps the derived class's draw.
 */
#include "frostgui/core/Window.h"

#include "frostgui/core/Color.h"
#include "frostgui/core/Message.h"
#include "frostgui/core/Renderer.h"
#include "frostgui/core/WindowManager.h"

#include <algorithm>

namespace Frost {

Window::Window(Window* parent, const std::string& text) : parent_(parent), text_(text) {}

Window::~Window()
{
    // The manager keeps window pointers, such as the focus window, that must not outlive the
    // window.
    WindowManager::instance()->forgetWindow(this);
}

bool Window::hasFocus() const
{
    return WindowManager::instance()->focusWindow() == this;
}

// Listeners are asked in the order they were added, and the first to answer true ends the walk. A
// hidden or disabled window answers false without asking.
bool Window::processMessage(const Message& message)
{
    if (!visible_ || !enabled_)
        return false;
    // A listener may remove itself (or another) while it runs; walk a copy.
    const std::vector<MessageListener*> listeners = messageListeners_;
    for (MessageListener* listener : listeners) {
        if (listener->onMessage(message, this))
            return true;
    }
    return false;
}

Window* Window::windowAt(const Vector2& point)
{
    return (visible_ && rectangle().contains(point)) ? this : nullptr;
}

bool Window::isOrContains(const Window* window) const
{
    return window == this;
}

void Window::show()
{
    visible_ = true;
    // visible_ changes before this call because windowAt answers by it.
    WindowManager::instance()->updateWindowUnderMouse();
    onShow();
}

void Window::hide()
{
    visible_ = false;
    WindowManager::instance()->updateWindowUnderMouse();
    onHide();
}

void Window::setSize(const Vector2& size)
{
    explicitSize_ = size;
    onResize();
    hasExplicitSize_ = true;
}

void Window::setPosition(const Vector2& position)
{
    position_ = position;
    onMove();
}

void Window::setRectangle(const Rectangle& rectangle)
{
    // Size first, so onMove already sees the new size.
    setSize(rectangle.size());
    setPosition(rectangle.topLeft());
}

Rectangle Window::rectangle() const
{
    return Rectangle(position_, position_ + size());
}

void Window::setText(const std::string& text)
{
    text_ = text;
    onTextChange();
}

Window* Window::rootWindow()
{
    Window* w = this;
    while (w->parent_)
        w = w->parent_;
    return w;
}

void Window::addMessageListener(MessageListener* listener)
{
    messageListeners_.push_back(listener);
}

void Window::removeMessageListener(MessageListener* listener)
{
    // Takes out one entry: a listener added twice stays listed once, and an unlisted one is
    // ignored.
    auto it = std::find(messageListeners_.begin(), messageListeners_.end(), listener);
    if (it != messageListeners_.end())
        messageListeners_.erase(it);
}

void Window::render()
{
    if (!visible_)
        return;
    draw();
    // A disabled window is drawn as usual and then veiled with translucent grey.
    if (!enabled_) {
        Renderer::setColor(Color(0.5f, 0.5f, 0.5f, 0.6f));
        const Rectangle r = rectangle();
        Renderer::drawRectangle(r.topLeft(), r.bottomRight(), true);
    }
}

} // namespace Frost
