/*
 * Turns pointer input into a value and the value back into the place of the thumb. Messages go to
 * the arrows and the thumb first and reach the bar itself when none of them takes them. Arrows
 * step the value and repeat through timers, a release on the track pages, and a drag divides the
 * thumb's offset by pixelsPerUnit. In the other direction value() runs through thumbPosition into
 * placeThumb, on layout and again on each draw. The geometry reads the button sizes and divides by
 * range(), so it needs both buttons and a range above 0.
 */
#include "frostgui/core/ScrollBar.h"

#include "frostgui/core/Descriptions.h"
#include "frostgui/core/Exception.h"
#include "frostgui/core/LookLoader.h"
#include "frostgui/core/PropertyScheme.h"
#include "frostgui/core/Renderer.h"
#include "frostgui/core/WindowManager.h"

#include <cmath>

namespace Frost {

ScrollBarDesc::ScrollBarDesc()
    : background(new SolidSurfaceDesc(Color(0.35f, 0.35f, 0.35f, 0.5f))),
      border(new RectangleDesc(RectangleDesc::normal))
{
}

void ScrollBarDesc::draw(const Rectangle& r)
{
    // Either part may be null and is then skipped; the border comes second so that it lies over
    // the background.
    if (background)
        background->draw(r);
    if (border)
        border->draw(r);
}

void ScrollBarButton::draw()
{
    // The cast relies on ArrowDirection listing its arrows in the order of Direction, one place
    // later: Up 0 becomes 1, Right 3 becomes 4. It is set before each draw, so buttons that share
    // a description still show their own arrow.
    if (ButtonDesc* desc = look())
        desc->arrowDirection = static_cast<ButtonDesc::ArrowDirection>(direction_ + 1);
    drawLook();
}

// --- thumb

ScrollBarSlider::ScrollBarSlider(ScrollBar* bar) : Button(bar, "", nullptr), bar_(bar)
{
    // onMouseMove drags only in the Pressed state, so the thumb must stay pressed when the pointer
    // slips off it.
    keepPressedOutside();
    addMessageListener(this);
    pressed.connect(this, &ScrollBarSlider::rememberPressPosition);
}

void ScrollBarSlider::rememberPressPosition()
{
    const Vector2 p = WindowManager::instance()->mousePosition();
    lastX_ = p.x;
    lastY_ = p.y;
}

ScrollBarSlider::~ScrollBarSlider()
{
    removeMessageListener(this);
}

bool ScrollBarSlider::onMouseMove(const MouseMessage& message)
{
    // lastX_ starts at -1, so no distance is measured before a press or a move has set a base.
    if (lastX_ >= 0 && state() == Pressed) {
        const int before = bar_->value();
        if (bar_->isHorizontal()) {
            const float dx = message.position.x - lastX_;
            if (dx != 0)
                dragAlongX(dx);
        } else {
            const float dy = message.position.y - lastY_;
            if (dy != 0)
                dragAlongY(dy);
        }
        // A drag that stays within one unit changes no value and sends no signal.
        if (bar_->value() != before)
            bar_->sliderMoved.emit(bar_->value());
    }
    // Stored on every move, pressed or not, so each drag step is the distance since the previous
    // move.
    lastX_ = message.position.x;
    lastY_ = message.position.y;
    return true;
}

void ScrollBarSlider::dragAlongX(float dx)
{
    // The thumb moves first and the value follows from its new place. With a track from x 16, 1.5
    // pixels per unit and the bar at 0, a thumb at 77 gives 61 / 1.5, cut to 40.
    setPosition(position() + Vector2(dx, 0));
    const float t = bar_->thickness();
    const float o = position().x - bar_->position().x - t;
    const float ppu = bar_->pixelsPerUnit();
    // When the thumb fills the track there are no pixels to divide by, so the value goes to the
    // minimum.
    bar_->setValue(ppu == 0.0f ? bar_->minimum() : static_cast<int>(std::trunc(o / ppu)));
    // Value 40 belongs at 76, so 1 pixel is kept here. placeThumb adds it again; without it the
    // thumb would jump back to whole units and slow drags would get stuck.
    dragOffset_ = position().x - (bar_->position().x + bar_->thumbPosition());
    // At either end of the track an outward remainder is dropped, so the next placeThumb does not
    // push the thumb beyond the value's own place.
    if (bar_->position().x + t > position().x && dragOffset_ < 0)
        dragOffset_ = 0;
    if (bar_->position().x + t + bar_->trackLength() < position().x + size().x && dragOffset_ > 0)
        dragOffset_ = 0;
}

// The same steps as dragAlongX on the other axis; a change to one belongs in both.
void ScrollBarSlider::dragAlongY(float dy)
{
    setPosition(position() + Vector2(0, dy));
    const float t = bar_->thickness();
    const float o = position().y - bar_->position().y - t;
    const float ppu = bar_->pixelsPerUnit();
    bar_->setValue(ppu == 0.0f ? bar_->minimum() : static_cast<int>(std::trunc(o / ppu)));
    dragOffset_ = position().y - (bar_->position().y + bar_->thumbPosition());
    if (bar_->position().y + t > position().y && dragOffset_ < 0)
        dragOffset_ = 0;
    if (bar_->position().y + t + bar_->trackLength() < position().y + size().y && dragOffset_ > 0)
        dragOffset_ = 0;
}

// --- track

bool ScrollBarMouseListener::onMouseButton(const MouseClickMessage& message)
{
    if (message.event != MouseClickMessage::Released)
        return false;
    ScrollBar* b = bar_;
    const float t = b->thickness();
    // Distance from the start of the track, behind the first arrow button.
    const float d =
        (b->isHorizontal() ? message.position.x - b->position().x : message.position.y - b->position().y) - t;
    // Outside the track the release counts as handled but does not page.
    if (d <= 0 || d >= b->trackLength())
        return true;
    // With a thumb of 50 at 60, a release at 30 pages back, one at 150 pages forward, and one from
    // 60 to 110 leaves the value alone.
    const float p = b->thumbPosition() - t;
    if (p > d)
        b->setValue(b->value() - b->pageStep());
    else if (p + b->thumbLength() < d)
        b->setValue(b->value() + b->pageStep());
    return true;
}

// --- bar

ScrollBar::ScrollBar(Window* parent, int orientation, const Vector2& position, float length)
    : Slideable(parent), orientation_(orientation)
{
    const float t = thickness();
    const Vector2 origin = this->position();
    thumb_ = std::make_unique<ScrollBarSlider>(this);
    thumb_->setRectangle(
        Rectangle::fromSize(isHorizontal() ? origin.x + t : origin.x, isHorizontal() ? origin.y : origin.y + t, t, t));
    thumb_->pressed.connect(this, &ScrollBar::emitSliderPressed);
    thumb_->released.connect(this, &ScrollBar::emitSliderReleased);
    if (isHorizontal()) {
        forwardButton_ = std::make_unique<ScrollBarButton>(this, ScrollBarButton::Right);
        backButton_ = std::make_unique<ScrollBarButton>(this, ScrollBarButton::Left);
    } else {
        forwardButton_ = std::make_unique<ScrollBarButton>(this, ScrollBarButton::Down);
        backButton_ = std::make_unique<ScrollBarButton>(this, ScrollBarButton::Up);
    }
    // Press and timeout share one slot, so a repeated step equals the first; the release stops the
    // timer.
    forwardButton_->pressed.connect(this, &ScrollBar::lineForward);
    forwardTimer_.timeout.connect(this, &ScrollBar::lineForward);
    forwardButton_->released.connect(this, &ScrollBar::stopForward);
    backButton_->pressed.connect(this, &ScrollBar::lineBack);
    backTimer_.timeout.connect(this, &ScrollBar::lineBack);
    backButton_->released.connect(this, &ScrollBar::stopBack);
    // Placed only after both buttons exist, because layoutButtons does nothing without them.
    setPosition(position);
    setSize(isHorizontal() ? Vector2(length, t) : Vector2(t, length));
    mouseListener_ = std::make_unique<ScrollBarMouseListener>(this);
    addMessageListener(mouseListener_.get());
}

ScrollBar::~ScrollBar()
{
    // The listener is taken out while it still exists, and the parts, whose parent is this bar, go
    // before the bar's own members do.
    removeMessageListener(mouseListener_.get());
    forwardButton_.reset();
    backButton_.reset();
    thumb_.reset();
}

// Null when there is neither an own look nor a scheme; thickness then falls back to 16 and draw
// skips the look.
ScrollBarDesc* ScrollBar::look() const
{
    if (look_)
        return look_.get();
    PropertyScheme* scheme = WindowManager::instance()->scheme();
    return scheme ? &scheme->scrollBarDesc : nullptr;
}

float ScrollBar::thickness() const
{
    const ScrollBarDesc* desc = look();
    return desc ? desc->width : 16.0f;
}

Vector2 ScrollBar::defaultSize() const
{
    const float t = thickness();
    return isHorizontal() ? Vector2(150, t) : Vector2(t, 150);
}

void ScrollBar::layoutButtons()
{
    if (!forwardButton_ || !backButton_)
        return;
    // Keeps the visible share at 1 or less, so the thumb cannot outgrow the track. The lowered
    // amount is stored and does not grow back with the range.
    if (visibleAmount_ > static_cast<int>(range()))
        visibleAmount_ = static_cast<int>(range());
    const float t = thickness();
    const Vector2 p = position(), s = size();
    backButton_->setRectangle(Rectangle::fromSize(p.x, p.y, t, t));
    if (isHorizontal())
        forwardButton_->setRectangle(Rectangle::fromSize(p.x + s.x - t, p.y, t, t));
    else
        forwardButton_->setRectangle(Rectangle::fromSize(p.x, p.y + s.y - t, t, t));
    // Drawing places the thumb every frame; placing it here too keeps it from catching the
    // pointer at a stale place before the first frame.
    if (thumb_ && range() > 0)
        placeThumb();
}

float ScrollBar::trackLength() const
{
    if (isHorizontal())
        return size().x - backButton_->size().x - forwardButton_->size().x;
    return size().y - backButton_->size().y - forwardButton_->size().y;
}

float ScrollBar::thumbLength() const
{
    // A track of 200 with 25 of 100 visible gives 50; with 2 of 100 it would be 4, so the button
    // width is the lower limit.
    const float length = trackLength() * (static_cast<float>(visibleAmount_) / static_cast<float>(range()));
    return std::max(length, backButton_->size().x);
}

float ScrollBar::thumbPosition() const
{
    // Only the track left over by the thumb is shared out: with 150 free pixels and thickness 16,
    // value 40 of 100 lies at 76 and value 100 at 166.
    return thickness() + (trackLength() - thumbLength()) * (static_cast<float>(value()) / static_cast<float>(range()));
}

float ScrollBar::pixelsPerUnit() const
{
    return (trackLength() - thumbLength()) / static_cast<float>(range());
}

void ScrollBar::placeThumb()
{
    const Vector2 p = position();
    const float along = thumbPosition() + thumb_->dragOffset();
    if (isHorizontal())
        thumb_->setRectangle(Rectangle::fromSize(p.x + along, p.y, thumbLength(), backButton_->size().y));
    else
        thumb_->setRectangle(Rectangle::fromSize(p.x, p.y + along, backButton_->size().x, thumbLength()));
}

bool ScrollBar::hasFocus() const
{
    return Window::hasFocus() || forwardButton_->hasFocus() || backButton_->hasFocus() || thumb_->hasFocus();
}

bool ScrollBar::isOrContains(const Window* window) const
{
    return Window::isOrContains(window) || window == forwardButton_.get() || window == backButton_.get() ||
           window == thumb_.get();
}

bool ScrollBar::processMessage(const Message& message)
{
    if (isVisible() && isEnabled()) {
        // Each part sees every message (they track the pointer for their own crossings).
        const bool forward = forwardButton_->processMessage(message);
        const bool back = backButton_->processMessage(message);
        const bool thumb = thumb_->processMessage(message);
        // A message taken by a part stops here, so a release handled by the thumb does not also
        // page the track.
        if (thumb || forward || back)
            return true;
    }
    return Slideable::processMessage(message);
}

void ScrollBar::loadLook(const std::string& skinFile, const std::string& lookName)
{
    // An own description is made first, so loading a look leaves the scheme's shared one
    // unchanged.
    if (!look_)
        look_ = std::make_unique<ScrollBarDesc>();
    loadLookInto(*look_, skinFile, lookName);
}

void ScrollBar::draw()
{
    if (ScrollBarDesc* desc = look())
        desc->draw(Rectangle(position(), position() + size()));
    Renderer::disableClipping();
    Renderer::setColor(Color(1, 1, 1, 1));
    // thumbLength and thumbPosition divide by range(), so an empty range must stop here, before
    // placeThumb.
    FROST_ASSERT((maximum() > minimum()));
    placeThumb();
    thumb_->render();
    forwardButton_->render();
    backButton_->render();
}

void ScrollBar::lineForward()
{
    setValue(value() + lineStep());
    advanceRepeat(forwardTimer_);
}

void ScrollBar::lineBack()
{
    setValue(value() - lineStep());
    advanceRepeat(backTimer_);
}

} // namespace Frost
