/*
 * Counts its own presses and reports every new count through countChanged.
 */
#include "ui/widgets/CounterButton.h"

namespace Frost {

CounterButton::CounterButton(Window* parent, const std::string& caption, BasicButtonGroup* group)
    : BasicButton(parent, caption, group)
{
    pressed.connect(this, &CounterButton::advance);
}

void CounterButton::advance()
{
    // With a maximum of 2 the counts run 1, 2, 0, 1.
    count_ = count_ < maximum_ ? count_ + 1 : 0;
    countChanged.emit(count_);
}

void CounterButton::reset()
{
    count_ = 0;
    // Emitted even if the count was already zero.
    countChanged.emit(count_);
}

} // namespace Frost
