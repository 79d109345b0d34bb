/*
 * A number box with a text field and two arrows. Typed text becomes the value only in commitText,
 * which runs on return, on loss of focus and with each arrow step or release, and afterwards the
 * field is rewritten from the value. Holding an arrow repeats the step through its timer until the
 * release handler stops it.
 */
#include "ui/widgets/QbSpinBox.h"

#include "services/GlobalMessageDatabase.h"

#include "frostgui/core/WindowManager.h"

#include <algorithm>
#include <sstream>

namespace Frost {

namespace {

// A formatted extraction of a 32-bit int: false when the text holds no number at its start.
bool parseNumber(const std::string& text, int& number)
{
    std::istringstream in(text);
    int value = 0;
    // Fails also for a number too large for int, such as 99999999999; the caller's number then
    // stays as it was.
    if (!(in >> value))
        return false;
    number = value;
    return true;
}

} // namespace

QbSpinBox::QbSpinBox(Window* parent, int value)
    : SpinBoxBase(parent),
      textField_(std::make_unique<EditField>(this, GlobalMessageDatabase::toUnicode(::toString(value))))
{
    textField_->returnPressed.connect(this, &QbSpinBox::commitText);
    setValue(value);
}

QbSpinBox::~QbSpinBox()
{
    textField_.reset();
}

void QbSpinBox::updateText()
{
    textField_->setText(GlobalMessageDatabase::toUnicode(::toString(value())));
}

void QbSpinBox::commitText()
{
    // Starts from the present value, so unreadable text such as "abc" restores it, while "12abc"
    // gives 12.
    int number = value();
    parseNumber(GlobalMessageDatabase::toAscii(textField_->text()), number);
    setValue(number);
    updateText();
}

void QbSpinBox::enable()
{
    increaseButton_->enable();
    decreaseButton_->enable();
    textField_->enable();
}

void QbSpinBox::disable()
{
    increaseButton_->disable();
    decreaseButton_->disable();
    textField_->disable();
}

void QbSpinBox::loadLook(const std::string& skinFile, const std::string& lookName)
{
    textField_->loadLook(skinFile, lookName);
}

void QbSpinBox::draw()
{
    increaseButton_->render();
    decreaseButton_->render();
    textField_->render();
}

void QbSpinBox::onGainFocus()
{
    WindowManager::instance()->setFocusWindow(textField_.get());
}

void QbSpinBox::onLoseFocus()
{
    commitText();
    textField_->loseFocus();
}

void QbSpinBox::step(int direction, Timer& timer)
{
    // Typed text counts first: with 5 stored, 20 typed and a line step of 1, up gives 21, range
    // permitting.
    commitText();
    // Kept in the range here rather than by setValue, which would notify twice for a clamped
    // value: a step notifies exactly twice, the committed value and then the stepped one.
    const long long stepped = static_cast<long long>(value()) + static_cast<long long>(direction) * lineStep();
    // The sum is 64 bits wide, so a step at the end of int's range cannot wrap before the clamp.
    setValue(static_cast<int>(std::clamp<long long>(stepped, minimum(), maximum())));
    advanceRepeat(timer);
    updateText();
}

void QbSpinBox::stop(Timer& timer)
{
    commitText();
    textField_->loseFocus();
    timer.stop();
    arrowReleased.emit();
}

void QbSpinBox::stepUp()
{
    step(+1, increaseTimer_);
}

void QbSpinBox::stepDown()
{
    step(-1, decreaseTimer_);
}

void QbSpinBox::stopUp()
{
    stop(increaseTimer_);
}

void QbSpinBox::stopDown()
{
    stop(decreaseTimer_);
}

void QbSpinBox::layoutChildren()
{
    const Vector2 p = position(), s = size();
    // A box of 100 by 20 gets a field 90 wide and two arrows of 10 by 10, one above the other.
    const float half = s.y / 2;
    textField_->setRectangle(Rectangle::fromSize(p.x, p.y, s.x - half, s.y));
    increaseButton_->setRectangle(Rectangle::fromSize(p.x + s.x - half, p.y, half, half));
    decreaseButton_->setRectangle(Rectangle::fromSize(p.x + s.x - half, p.y + half, half, half));
}

} // namespace Frost
