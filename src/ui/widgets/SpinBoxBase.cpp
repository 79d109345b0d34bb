/*
 * Common part of the spin boxes: two arrow buttons, a repeat timer for each, and the routing of
 * messages and pointer hits to them. A press and a timeout call the same step handler of the
 * derived class, so a held arrow can go on stepping at the timer's pace.
 */
#include "ui/widgets/SpinBoxBase.h"

namespace Frost {

void QbSpinBoxButton::draw()
{
    // The direction is set at each draw, since drawing resets it.
    if (ButtonDesc* desc = look()) {
        if (kind_ == Increase)
            desc->arrowDirection = ButtonDesc::Up;
        else if (kind_ == Decrease)
            desc->arrowDirection = ButtonDesc::Down;
    }
    drawLook(); // draws the arrow and resets the direction
}

SpinBoxBase::SpinBoxBase(Window* parent)
    : Slideable(parent), increaseButton_(std::make_unique<QbSpinBoxButton>(this, QbSpinBoxButton::Increase)),
      decreaseButton_(std::make_unique<QbSpinBoxButton>(this, QbSpinBoxButton::Decrease))
{
    increaseButton_->pressed.connect(this, &SpinBoxBase::stepUp);
    increaseButton_->released.connect(this, &SpinBoxBase::stopUp);
    decreaseButton_->pressed.connect(this, &SpinBoxBase::stepDown);
    decreaseButton_->released.connect(this, &SpinBoxBase::stopDown);
    increaseTimer_.timeout.connect(this, &SpinBoxBase::stepUp);
    decreaseTimer_.timeout.connect(this, &SpinBoxBase::stepDown);
}

SpinBoxBase::~SpinBoxBase()
{
    increaseButton_.reset();
    decreaseButton_.reset();
}

bool SpinBoxBase::processMessage(const Message& message)
{
    if (isVisible() && isEnabled()) {
        // Each part sees every message: they track the pointer for their own crossings.
        const bool increase = increaseButton_->processMessage(message);
        const bool decrease = decreaseButton_->processMessage(message);
        Window* extra = extraPart();
        const bool extraHandled = extra && extra->processMessage(message);
        // The results are combined only after every part has had the message; short-circuiting the
        // calls would starve the later parts.
        if (extraHandled || increase || decrease)
            return true;
    }
    return Slideable::processMessage(message);
}

Window* SpinBoxBase::windowAt(const Vector2& point)
{
    if (!Slideable::windowAt(point))
        return nullptr;
    if (Window* w = increaseButton_->windowAt(point))
        return w;
    if (Window* w = decreaseButton_->windowAt(point))
        return w;
    // Inside the box but on neither arrow, the box itself is the target.
    return this;
}

} // namespace Frost
