/*
 * Sorts messages into the hooks of mouse and key listeners. A mouse listener turns moves into
 * enter and leave messages by comparing the new position with its last one, and sends them back
 * through the window, so they return to onMessage as messages of their own. The default hooks
 * decline everything.
 */
#include "frostgui/core/Message.h"

#include "frostgui/core/Window.h"
#include "frostgui/core/WindowManager.h"

namespace Frost {

bool MouseListener::onMessage(const Message& message, Window* window)
{
    // The range test relies on the four mouse types being contiguous (0 to 3). The casts below are
    // unchecked, so a message with such a type must really be a MouseMessage, and a MouseButton
    // one a MouseClickMessage.
    if (message.type < MessageType::MouseMove || message.type > MessageType::MouseLeave)
        return false;
    const auto& mouse = static_cast<const MouseMessage&>(message);
    const Vector2 p = mouse.position;
    const Rectangle rect = window->rectangle();
    const bool inside = rect.contains(p);
    const bool wasInside = rect.contains(lastPosition_);
    Window* capture = WindowManager::instance()->captureWindow();
    // Without a capture the pointer must be inside; with one, only the capturing window qualifies,
    // wherever the pointer is.
    const bool eligible = (capture == nullptr && inside) || capture == window;

    switch (message.type) {
    case MessageType::MouseMove: {
        const bool handled = eligible && onMouseMove(mouse);
        // Remember the position before the crossing message goes out: the window's listeners
        // (this one included) see it through the whole list, and a nested move must not make
        // this listener report the same crossing twice.
        lastPosition_ = p;
        if (wasInside && !inside)
            window->processMessage(MouseMessage(MessageType::MouseLeave, p));
        else if (inside && !wasInside)
            window->processMessage(MouseMessage(MessageType::MouseEnter, p));
        return handled;
    }
    case MessageType::MouseButton:
        return eligible && onMouseButton(static_cast<const MouseClickMessage&>(message));
    case MessageType::MouseEnter:
        return eligible && onMouseEnter(mouse);
    case MessageType::MouseLeave:
        // The pointer is already outside when this arrives, so testing eligible would refuse every
        // leave without a capture.
        return (capture == nullptr || capture == window) && onMouseLeave(mouse);
    }
    return false;
}

bool MouseListener::onMouseButton(const MouseClickMessage&)
{
    return false;
}
bool MouseListener::onMouseEnter(const MouseMessage&)
{
    return false;
}
bool MouseListener::onMouseLeave(const MouseMessage&)
{
    return false;
}
bool MouseListener::onMouseMove(const MouseMessage&)
{
    return false;
}

bool KeyListener::onMessage(const Message& message, Window* window)
{
    if (!window->hasFocus())
        return false;
    const auto* key = dynamic_cast<const KeyMessage*>(&message);
    if (!key)
        return false;
    switch (message.type) {
    case MessageType::Char:
        onChar(key->character);
        break;
    case MessageType::KeyDown:
        onKeyDown(key->key);
        break;
    case MessageType::KeyUp:
        onKeyUp(key->key);
        break;
    default:
        break;
    }
    // The hooks' results are dropped on purpose of passing the key on.
    return false;
}

bool KeyListener::onChar(uint8_t)
{
    return false;
}
bool KeyListener::onKeyDown(uint16_t)
{
    return false;
}
bool KeyListener::onKeyUp(uint16_t)
{
    return false;
}

} // namespace Frost
