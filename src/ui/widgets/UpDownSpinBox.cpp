/*
 * A caption with a counter such as 3/10 between two arrows, for paging through indexes. updateText
 * supplies the range and the current index; a permitted arrow step then emits indexChanged and
 * rewrites the counter. Indexes count from zero inside and from one on display.
 */
#include "ui/widgets/UpDownSpinBox.h"

#include "services/GlobalMessageDatabase.h"

namespace Frost {

namespace {
constexpr float kCaptionShare = 0.625f;
} // namespace

UpDownSpinBox::UpDownSpinBox(Window* parent, const std::string& caption, int current)
    : SpinBoxBase(parent), captionLabel_(std::make_unique<StaticText>(this, caption)),
      counterLabel_(std::make_unique<StaticText>(this, GlobalMessageDatabase::toUnicode("0/0"))), current_(current)
{
}

UpDownSpinBox::~UpDownSpinBox()
{
    captionLabel_.reset();
    counterLabel_.reset();
}

void UpDownSpinBox::updateText(int maximum, int minimum, int current)
{
    maximum_ = maximum;
    minimum_ = minimum;
    current_ = current;
    writeCounter();
}

void UpDownSpinBox::writeCounter()
{
    // Index 2 with maximum 9 reads 3/10; a maximum of 0 shows dashes instead.
    const std::string counter = maximum_ != 0 ? ::toString(current_ + 1) + "/" + ::toString(maximum_ + 1) : " -/- ";
    counterLabel_->setText(GlobalMessageDatabase::toUnicode(counter));
}

void UpDownSpinBox::setCaption(const std::string& caption)
{
    captionLabel_->setText(GlobalMessageDatabase::toUnicode(caption));
}

void UpDownSpinBox::loadLook(const std::string& skinFile, const std::string& lookName)
{
    captionLabel_->loadLook(skinFile, lookName);
    counterLabel_->loadLook(skinFile, lookName);
}

void UpDownSpinBox::draw()
{
    increaseButton_->render();
    decreaseButton_->render();
    captionLabel_->render();
    counterLabel_->render();
}

void UpDownSpinBox::step(int next, bool allowed, Timer& timer)
{
    // The repeat goes on even at the end of the range, where the step itself is dropped.
    advanceRepeat(timer);
    if (!allowed)
        return;
    // Listeners run while current_ still holds the old index; next replaces it afterwards,
    // whatever they set.
    indexChanged.emit(next);
    current_ = next;
    writeCounter();
}

void UpDownSpinBox::stepUp()
{
    // A step past the limit is refused, not shortened: from 8 by 5 with maximum 9 nothing changes.
    step(current_ + step_, current_ + step_ <= maximum_, increaseTimer_);
}

void UpDownSpinBox::stepDown()
{
    step(current_ - step_, current_ - step_ >= minimum_, decreaseTimer_);
}

void UpDownSpinBox::layoutChildren()
{
    const Vector2 p = position(), s = size();
    const float W = s.x, H = s.y;
    // For 200 by 20: caption 0 to 125, down arrow to 135, counter to 190, up arrow to 200.
    const float captionWidth = kCaptionShare * W;
    captionLabel_->setRectangle(Rectangle::fromSize(p.x, p.y, captionWidth, H));
    decreaseButton_->setRectangle(Rectangle::fromSize(p.x + captionWidth, p.y + H / 4, H / 2, H / 2));
    counterLabel_->setRectangle(Rectangle::fromSize(p.x + captionWidth + H / 2, p.y, (1 - kCaptionShare) * W - H, H));
    increaseButton_->setRectangle(Rectangle::fromSize(p.x + W - H / 2, p.y + H / 4, H / 2, H / 2));
}

} // namespace Frost
