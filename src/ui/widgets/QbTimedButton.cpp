/*
 * Emits triggered on a press and again on each timeout of the repeat timer, and lets the second
 * button report its hover state on every draw, not only on changes.
 */
#include "ui/widgets/QbTimedButton.h"

namespace Frost {

QbTimedButton::QbTimedButton(Window* parent, const std::string& caption, BasicButtonGroup* group)
    : BasicButton(parent, caption, group)
{
    pressed.connect(this, &QbTimedButton::onPressed);
    released.connect(this, &QbTimedButton::onReleased);
    repeatTimer_.timeout.connect(this, &QbTimedButton::onPressed);
}

void QbTimedButton::onPressed()
{
    advanceRepeat(repeatTimer_);
    triggered.emit();
}

void QbMouseOverButton::draw()
{
    drawLook();
    hovered.emit(visualState() == RollOver);
}

} // namespace Frost
