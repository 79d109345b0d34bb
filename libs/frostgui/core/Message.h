#pragma once
// Input and widget events as small message objects, and the listener bases that sort them into
// hooks. A message is made by its sender for one Window::processMessage call and not kept.

#include "frostgui/core/Geometry.h"

#include <cstdint>

namespace Frost {

class Window;

namespace MessageType {
enum : int {
    MouseMove = 0,
    MouseButton = 1,
    MouseEnter = 2,
    MouseLeave = 3,
    Char = 4,
    KeyDown = 5,
    KeyUp = 6,
    SlideableValue = 9,
    Selected = 11,
    Deselected = 12,
};
}

// Key codes of KeyMessage::key; every other key arrives as 0.
namespace Key {
enum : uint16_t {
    Left = 100,
    Up = 101,
    Right = 102,
    Down = 103,
    PageUp = 104,
    PageDown = 105,
    Home = 106,
    End = 107,
    Insert = 108,
};
}

class Message {
  public:
    explicit Message(int aType) : type(aType) {}
    virtual ~Message() = default;
    int type;
};

class MouseMessage : public Message {
  public:
    MouseMessage(int aType, const Vector2& aPosition) : Message(aType), position(aPosition) {}
    Vector2 position;
};

class MouseClickMessage : public MouseMessage {
  public:
    enum Button { Left = 0, Middle = 1, Right = 2 };
    enum Event { Pressed = 0, Released = 1, DoubleClicked = 2 };
    MouseClickMessage(const Vector2& aPosition, int aButton, int anEvent)
        : MouseMessage(MessageType::MouseButton, aPosition), button(aButton), event(anEvent)
    {
    }
    int button;
    int event;
};

class KeyMessage : public Message {
  public:
    KeyMessage(int aType, uint8_t aCharacter, uint16_t aKey) : Message(aType), character(aCharacter), key(aKey) {}
    uint8_t character;
    uint16_t key;
};

class SelectionMessage : public Message {
  public:
    SelectionMessage(int aType, int anIndex) : Message(aType), index(anIndex) {}
    int index;
};

class SlideableMessage : public Message {
  public:
    explicit SlideableMessage(int aValue) : Message(MessageType::SlideableValue), value(aValue) {}
    int value;
};

class MessageListener {
  public:
    virtual ~MessageListener() = default;
    // window is the one whose processMessage asks; true means the message was handled.
    virtual bool onMessage(const Message& message, Window* window) = 0;
};

// Pointer hooks. It detects the pointer entering and leaving its window itself (from the move
// messages it sees) and sends the window the entered/left messages.
class MouseListener : public MessageListener {
  public:
    bool onMessage(const Message& message, Window* window) override;
    virtual bool onMouseButton(const MouseClickMessage& message);
    virtual bool onMouseEnter(const MouseMessage& message);
    virtual bool onMouseLeave(const MouseMessage& message);
    virtual bool onMouseMove(const MouseMessage& message);

    const Vector2& lastPosition() const { return lastPosition_; }

  private:
    Vector2 lastPosition_{-1000000.0f, -1000000.0f};
};

// Keyboard hooks of the focus window. The dispatch always answers false, so a key message
// travels on to the next window.
class KeyListener : public MessageListener {
  public:
    bool onMessage(const Message& message, Window* window) override;
    virtual bool onChar(uint8_t character);
    virtual bool onKeyDown(uint16_t key);
    virtual bool onKeyUp(uint16_t key);
};

} // namespace Frost
