#pragma once
// An integer value within a range, announced on every change as a SlideableMessage (through the
// widget's own listeners) and through valueChanged, and the Slider built on it: a track with a
// draggable thumb; releases on the track beside the thumb page by pageStep.

#include "frostgui/core/Button.h"
#include "frostgui/core/Message.h"
#include "frostgui/core/RenderDesc.h"
#include "frostgui/core/Window.h"
#include "frostgui/core/XMLArchive.h"

#include <memory>

namespace Frost {

class Slideable : public Window {
  public:
    explicit Slideable(Window* parent);

    Signal1<int> valueChanged; // every setValue, with the resulting value
    Signal0 sliderPressed;     // the thumb was pressed
    Signal0 sliderReleased;    // the thumb emitted released
    Signal1<int> sliderMoved;  // dragging the thumb changed the value

    // Clamps to the range and always notifies (twice, both with the clamped value, when the
    // value had to be clamped); callers rely on the notification even when nothing changed.
    Slideable& setValue(int value);
    // Throws StandardException unless above the minimum; pulls the value down when needed.
    Slideable& setMaximum(int value);
    // Throws StandardException unless below the maximum; pulls the value up when needed.
    Slideable& setMinimum(int value);
    // Both ends in the order that keeps minimum < maximum at every step, so any valid new range
    // (also one that does not overlap the old one) is accepted. Throws unless minimum < maximum.
    Slideable& setRange(int minimum, int maximum);
    Slideable& setLineStep(int step)
    {
        lineStep_ = step;
        return *this;
    }
    Slideable& setPageStep(int step)
    {
        pageStep_ = step;
        return *this;
    }
    int value() const { return value_; }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int lineStep() const { return lineStep_; }
    int pageStep() const { return pageStep_; }
    // maximum - minimum; throws when the range is inverted.
    unsigned range() const;

  protected:
    void emitSliderPressed() { sliderPressed.emit(); }
    void emitSliderReleased() { sliderReleased.emit(); }

  private:
    int value_ = 0;
    int maximum_ = 255;
    int minimum_ = 0;
    int lineStep_ = 1;
    int pageStep_ = 64;
};

class SliderDesc : public RenderDesc {
  public:
    SliderDesc();
    // Background, then border.
    void draw(const Rectangle& r) override;
    template <class Archive> void serialize(Archive& ar)
    {
        ar.object("background", background);
        ar.object("border", border);
        ar.value("tickWidth", tickWidth);
        ar.value("tickColor", tickColor);
    }
    RenderDescPtr background;
    RenderDescPtr border;
    Color tickColor{1.0f, 1.0f, 1.0f, 0.75f};
    float tickWidth = 1.0f;
};

class Slider;

// The thumb: a button that stays pressed while dragged outside and follows the pointer.
class SliderButton : public Button, public MouseListener {
  public:
    explicit SliderButton(Slider* slider);
    ~SliderButton() override;
    bool onMouseMove(const MouseMessage& message) override;
    void dragAlongX(float pointerX);
    void dragAlongY(float pointerY);

  private:
    Slider* slider_;
};

class SliderMouseListener : public MouseListener {
  public:
    explicit SliderMouseListener(Slider* slider) : slider_(slider) {}
    // Releases on the track beside the thumb page once.
    bool onMouseButton(const MouseClickMessage& message) override;

  private:
    Slider* slider_;
};

class Slider : public Slideable {
  public:
    // orientation 0 horizontal, 1 vertical.
    Slider(Window* parent, int orientation, const Rectangle& rectangle);
    ~Slider() override;

    int orientation() const { return orientation_; }
    bool isHorizontal() const { return orientation_ == 0; }
    int tickMode() const { return tickMode_; }
    int tickSpacing() const { return tickSpacing_; }
    void setTickSpacing(int spacing) { tickSpacing_ = spacing; }
    SliderButton& thumb() { return *thumb_; }
    SliderDesc* look() const;

    // 0.9 of the length along the orientation.
    float trackLength() const;
    // The track's start point (its centre line).
    Vector2 trackStart() const;
    Vector2 thumbSize() const;
    // Offset of the thumb's centre from the track start for the current value.
    float thumbOffset() const;
    // Places the thumb for the current value (drawing does this every frame).
    void placeThumb();

    Vector2 defaultSize() const override { return isHorizontal() ? Vector2(150, 32) : Vector2(32, 150); }
    bool processMessage(const Message& message) override;
    void loadLook(const std::string& skinFile, const std::string& lookName) override;
    void draw() override;
    void onResize() override { layoutThumb(); }
    void onMove() override { layoutThumb(); }

  private:
    void layoutThumb();

    std::unique_ptr<SliderButton> thumb_;
    int orientation_;
    int tickMode_ = 0;
    int tickSpacing_ = 16;
    std::unique_ptr<SliderMouseListener> mouseListener_;
    std::unique_ptr<SliderDesc> look_;
};

} // namespace Frost
