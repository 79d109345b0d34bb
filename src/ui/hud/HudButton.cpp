#include "ui/hud/HudButton.h"

#include "frostgui/core/Message.h"

using namespace Frost;

HudButton::HudButton(const std::string& caption) : Button(nullptr, caption, nullptr)
{
    pressed.connect(this, &HudButton::onPressed);
}

bool HudButton::processMessage(const Message& message)
{
    // Only the toolkit's pressed that comes from a press message is a new press; the one it
    // repeats on re-entry comes from a mouse-enter message.
    const auto* click = dynamic_cast<const MouseClickMessage*>(&message);
    const bool press = click && click->button == MouseClickMessage::Left && click->event != MouseClickMessage::Released;
    const auto alive = aliveFlag();
    inPress_ = press;
    const bool handled = Button::processMessage(message);
    if (*alive)
        inPress_ = false;
    return handled;
}

void HudButton::onPressed()
{
    if (inPress_) {
        inPress_ = false; // a receiver may run a nested message loop; one emission per press
        pressedOnce.emit();
    }
}
