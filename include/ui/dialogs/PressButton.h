#pragma once
// A push button that also reports each physical press once. The toolkit's `pressed` fires again
// whenever the pointer comes back onto a held button; a dialog command on it (create, delete,
// overwrite) would then run twice for one press. `pressedOnce` fires when the mouse button goes
// down on it (a double click is a press too) and never on re-entry.

#include "frostgui/core/Button.h"
#include "frostgui/core/Message.h"

#include <string>

namespace Frost {

class PressButton : public Button {
  public:
    explicit PressButton(const std::string& caption) : Button(nullptr, caption, nullptr) {}

    Signal0 pressedOnce;

    bool processMessage(const Message& message) override
    {
        const auto* click = dynamic_cast<const MouseClickMessage*>(&message);
        if (!click || click->button != MouseClickMessage::Left || click->event == MouseClickMessage::Released)
            return Button::processMessage(message);
        const int pressesBefore = pressCount();
        const auto alive = aliveFlag();
        const bool handled = Button::processMessage(message);
        if (*alive && pressCount() > pressesBefore)
            pressedOnce.emit();
        return handled;
    }
};

} // namespace Frost
