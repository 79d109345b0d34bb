/*
 * Keeps an integer inside a range and shows it as a track with a draggable thumb. Dragging, paging
 * and a narrowed range change the value through setValue, which clamps and notifies. Pointer input
 * is offered to the thumb first; a release beside the thumb steps by a page. The value is the
 * state that counts: drawing works out the thumb's place from it again, so a dragged thumb snaps
 * to the step it selected.
 */
#include "frostgui/core/Slideable.h"

#include "frostgui/core/Descriptions.h"
#include "frostgui/core/Exception.h"
#include "frostgui/core/LookLoader.h"
#include "frostgui/core/PropertyScheme.h"
#include "frostgui/core/Renderer.h"
#include "frostgui/core/WindowManager.h"

#include <algorithm>
#include <cmath>

namespace Frost {

// --- slideable

Slideable::Slideable(Window* parent) : Window(parent, "")
{
    // While this constructor runs, the virtual processMessage resolves to the base version, so
    // Slider's override, which needs its thumb, is not entered.
    setValue(0);
}

Slideable& Slideable::setValue(int v)
{
    value_ = v;
    if (v < minimum_)
        setValue(minimum_);
    else if (v > maximum_)
        setValue(maximum_);
    // Window::processMessage delivers nothing while the widget is hidden or disabled; valueChanged
    // is emitted even then.
    processMessage(SlideableMessage(value_));
    valueChanged.emit(value_);
    return *this;
}

Slideable& Slideable::setMaximum(int aValue)
{
    FROST_ASSERT(aValue > minimum());
    maximum_ = aValue;
    if (value_ > maximum_)
        setValue(maximum_);
    return *this;
}

Slideable& Slideable::setMinimum(int aValue)
{
    FROST_ASSERT(aValue < maximum());
    minimum_ = aValue;
    if (value_ < minimum_)
        setValue(minimum_);
    return *this;
}

Slideable& Slideable::setRange(int newMinimum, int newMaximum)
{
    FROST_ASSERT(newMinimum < newMaximum);
    // Going from 0..255 to 300..400, a minimum of 300 would fail against the old maximum of 255,
    // so the maximum goes first. Going to -100..-50, the minimum goes first and setMaximum then
    // pulls a value of 0 down to -50.
    if (newMinimum < maximum_) {
        setMinimum(newMinimum);
        setMaximum(newMaximum);
    } else {
        setMaximum(newMaximum);
        setMinimum(newMinimum);
    }
    return *this;
}

unsigned Slideable::range() const
{
    if (maximum_ < minimum_)
        FROST_FAIL("Slideable range is invalid");
    return static_cast<unsigned>(maximum_ - minimum_);
}

// --- slider look

SliderDesc::SliderDesc()
    : background(new SolidSurfaceDesc(Color(0.35f, 0.35f, 0.35f, 0.5f))),
      border(new RectangleDesc(RectangleDesc::normal))
{
}

void SliderDesc::draw(const Rectangle& r)
{
    if (background)
        background->draw(r);
    if (border)
        border->draw(r);
}

// --- thumb

SliderButton::SliderButton(Slider* slider) : Button(slider, "", nullptr), slider_(slider)
{
    keepPressedOutside();
    addMessageListener(this);
}

SliderButton::~SliderButton()
{
    removeMessageListener(this);
}

bool SliderButton::onMouseMove(const MouseMessage& message)
{
    if (state() == Pressed) {
        // setValue notifies even for an equal value, so the old one is compared to keep
        // sliderMoved for real changes.
        const int before = slider_->value();
        if (slider_->isHorizontal())
            dragAlongX(message.position.x);
        else
            dragAlongY(message.position.y);
        if (slider_->value() != before)
            slider_->sliderMoved.emit(slider_->value());
    }
    return true;
}

// Centres the thumb on the pointer, then rounds the centre's distance from the track start to the
// nearest step. A slider 200 wide has a track of 180 starting 10 in; with a range of 0..100 a step
// is 1.8, so a pointer 100 in gives 90 / 1.8 + 0.5 = 50.5, cut to 50. Positions beyond the track
// are left to setValue to clamp.
void SliderButton::dragAlongX(float pointerX)
{
    const Vector2 s = size();
    setPosition(Vector2(pointerX - s.x * 0.5f, position().y));
    const float c = position().x + s.x * 0.5f;
    const float W = slider_->size().x, T = slider_->trackLength();
    const float u = T / static_cast<float>(slider_->range());
    slider_->setValue(slider_->minimum() +
                      static_cast<int>(std::trunc((c - slider_->position().x - (W - T) * 0.5f) / u + 0.5f)));
}

void SliderButton::dragAlongY(float pointerY)
{
    const Vector2 s = size();
    setPosition(Vector2(position().x, pointerY - s.y * 0.5f));
    const float c = position().y + s.y * 0.5f;
    const float H = slider_->size().y, T = slider_->trackLength();
    const float u = T / static_cast<float>(slider_->range());
    slider_->setValue(slider_->minimum() +
                      static_cast<int>(std::trunc((c - slider_->position().y - (H - T) * 0.5f) / u + 0.5f)));
}

bool SliderMouseListener::onMouseButton(const MouseClickMessage& message)
{
    if (message.event != MouseClickMessage::Released)
        return false;
    Slider* s = slider_;
    const bool horizontal = s->isHorizontal();
    const float d = horizontal ? message.position.x - s->position().x : message.position.y - s->position().y;
    const float L = horizontal ? s->size().x : s->size().y;
    if (d <= 0 || d >= L)
        return true;
    const SliderButton& thumb = s->thumb();
    const float t = horizontal ? thumb.position().x - s->position().x : thumb.position().y - s->position().y;
    const float tl = horizontal ? thumb.size().x : thumb.size().y;
    // A release within the thumb's extent matches neither case. From 200 with a page of 64 and a
    // maximum of 255, setValue brings 264 back to 255.
    if (t > d)
        s->setValue(s->value() - s->pageStep());
    else if (d > t + tl)
        s->setValue(s->value() + s->pageStep());
    return true;
}

// --- slider

Slider::Slider(Window* parent, int orientation, const Rectangle& rectangle)
    : Slideable(parent), orientation_(orientation)
{
    // The rectangle comes before the thumb because thumbSize and position read it; layoutThumb,
    // run by the resize and move hooks, returns early as there is no thumb yet.
    setRectangle(rectangle);
    thumb_ = std::make_unique<SliderButton>(this);
    thumb_->setRectangle(Rectangle(position(), position() + thumbSize()));
    thumb_->pressed.connect(this, &Slider::emitSliderPressed);
    thumb_->released.connect(this, &Slider::emitSliderReleased);
    mouseListener_ = std::make_unique<SliderMouseListener>(this);
    addMessageListener(mouseListener_.get());
}

Slider::~Slider()
{
    // The window holds a plain pointer to the listener, so it leaves the list before
    // mouseListener_ frees it.
    removeMessageListener(mouseListener_.get());
    thumb_.reset();
}

SliderDesc* Slider::look() const
{
    if (look_)
        return look_.get();
    PropertyScheme* scheme = WindowManager::instance()->scheme();
    return scheme ? &scheme->sliderDesc : nullptr;
}

float Slider::trackLength() const
{
    return 0.9f * (isHorizontal() ? size().x : size().y);
}

Vector2 Slider::trackStart() const
{
    const Vector2 p = position(), s = size();
    const float T = trackLength();
    if (isHorizontal())
        return Vector2(p.x + (s.x - T) * 0.5f, p.y + s.y * 0.5f);
    return Vector2(p.x + s.x * 0.5f, p.y + (s.y - T) * 0.5f);
}

// For a horizontal slider of 100 by 32, 4 percent of 100 is 4, raised to the minimum of 5, and
// half of 32 is 16, so the thumb is 5 by 16.
Vector2 Slider::thumbSize() const
{
    const Vector2 s = size();
    if (isHorizontal())
        return Vector2(std::max(5.0f, std::ceil(0.04f * s.x)), std::ceil(0.5f * s.y));
    return Vector2(std::ceil(0.5f * s.x), std::max(5.0f, std::ceil(0.04f * s.y)));
}

// At 150 wide the track is 135, so value 51 of 0..255 gives 27 + 0.5, rounded up to 28; the
// minimum gives 1, not 0.
float Slider::thumbOffset() const
{
    return std::ceil(trackLength() * static_cast<float>(value() - minimum()) / static_cast<float>(range()) + 0.5f);
}

void Slider::layoutThumb()
{
    if (!thumb_)
        return;
    thumb_->setSize(thumbSize());
    placeThumb(); // drawing places it again every frame
}

void Slider::placeThumb()
{
    const Vector2 p1 = trackStart();
    const Vector2 t = thumb_->size();
    const float o = thumbOffset();
    if (isHorizontal())
        thumb_->setPosition(Vector2(p1.x + o - std::ceil(t.x * 0.5f), p1.y - std::ceil(t.y * 0.5f)));
    else
        thumb_->setPosition(Vector2(p1.x - std::ceil(t.x * 0.5f), p1.y + o - std::ceil(t.y * 0.5f)));
}

// The thumb is asked first, also for the SlideableMessage that setValue sends; what it consumes
// does not reach the paging listener.
bool Slider::processMessage(const Message& message)
{
    if (isVisible() && isEnabled() && thumb_->processMessage(message))
        return true;
    return Slideable::processMessage(message);
}

void Slider::loadLook(const std::string& skinFile, const std::string& lookName)
{
    if (!look_)
        look_ = std::make_unique<SliderDesc>();
    loadLookInto(*look_, skinFile, lookName);
}

void Slider::draw()
{
    // thumbOffset divides by the range.
    FROST_ASSERT(range() > 0);
    SliderDesc* desc = look();
    if (desc)
        desc->draw(Rectangle(position(), position() + size()));
    const Vector2 p1 = trackStart();
    const Vector2 p2 = isHorizontal() ? Vector2(p1.x + trackLength(), p1.y) : Vector2(p1.x, p1.y + trackLength());
    if (desc) {
        Renderer::setColor(desc->tickColor);
        Renderer::setLineWidth(desc->tickWidth);
    }
    Renderer::drawLine(p1, p2);
    Renderer::disableClipping();
    Renderer::setLineWidth(1.0f);
    Renderer::setColor(Color(1, 1, 1, 1));
    // setValue does not move the thumb, so this is where a new value becomes visible.
    placeThumb();
    thumb_->render();
}

} // namespace Frost
