/*
 * Draws a launcher button with its roll-over look while the keyboard highlight is on, and delays
 * disabling it while it is still pressed.
 */
#include "ui/launcher/LauncherButton.h"

#include "frostgui/core/Renderer.h"

using namespace Frost;

void LauncherButton::draw()
{
    ButtonDesc* desc = look();
    if (!highlighted_ || state() == Pressed || !desc) {
        drawLook();
        return;
    }
    const Rectangle r(position(), position() + size());
    Renderer::setClipRectangle(r);
    desc->rollOverDesc.button = this;
    desc->rollOverDesc.draw(r);
    Renderer::setColor(Color(1, 1, 1, 1));
    Renderer::disableClipping();
}

void LauncherButton::setUsable(bool usable)
{
    // A later call replaces a disabling that is still waiting.
    disableWhenReleased_ = false;
    if (usable)
        enable();
    else if (pressCount() > 0)
        disableWhenReleased_ = true;
    else
        disable();
}

bool LauncherButton::processMessage(const Message& message)
{
    // The handlers run by the base class may destroy this button, so the flag is fetched first and
    // checked before any member is touched.
    const auto alive = aliveFlag();
    const bool handled = HudButton::processMessage(message);
    if (*alive && disableWhenReleased_ && pressCount() == 0) {
        disableWhenReleased_ = false;
        disable();
    }
    return handled;
}
