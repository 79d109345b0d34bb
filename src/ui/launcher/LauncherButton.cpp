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
