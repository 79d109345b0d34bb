#pragma once
// What the two spin boxes share: a slideable with an increase and a decrease arrow button that
// step on a press and repeat while held (first after 0.25 s, then every 0.05 s; leaving the
// held button stops, coming back steps at once and starts over), every message handed to both
// arrows (and to an extra part), and the arrows' look.

#include "frostgui/core/Button.h"
#include "frostgui/core/Slideable.h"
#include "frostgui/core/Timer.h"

#include <memory>

namespace Frost {

// An arrow button of a spin box: a push button that draws an up arrow (kind 0, increase) or a
// down arrow (kind 1, decrease) over its look; any other kind draws no arrow.
class QbSpinBoxButton : public Button {
  public:
    enum Kind { Increase = 0, Decrease = 1 };
    QbSpinBoxButton(Window* parent, int kind) : Button(parent, "", nullptr), kind_(kind) {}
    int kind() const { return kind_; }
    void draw() override;

  private:
    int kind_;
};

// The up-down box's arrows are the same buttons.
using UpDownSpinBoxButton = QbSpinBoxButton;

class SpinBoxBase : public Slideable {
  public:
    ~SpinBoxBase() override;

    QbSpinBoxButton& increaseButton() { return *increaseButton_; }
    QbSpinBoxButton& decreaseButton() { return *decreaseButton_; }
    Timer& increaseTimer() { return increaseTimer_; }
    Timer& decreaseTimer() { return decreaseTimer_; }

    Vector2 defaultSize() const override { return Vector2(20, 20); }
    // Visible and enabled: the message goes to the increase arrow, the decrease arrow and the
    // extra part, each once; handled when the extra part handled it, else when an arrow did.
    // Otherwise (or when none handled it) the box's own listeners decide.
    bool processMessage(const Message& message) override;
    // Null outside the box; else the arrow under the point, else the box itself (never the
    // extra part, so a press there focuses the box).
    Window* windowAt(const Vector2& point) override;
    void onResize() override { layoutChildren(); }
    void onMove() override { layoutChildren(); }

  protected:
    explicit SpinBoxBase(Window* parent);

    // The arrows' receivers: a press, a repeat timeout and the end of a press.
    virtual void stepUp() = 0;
    virtual void stepDown() = 0;
    virtual void stopUp() { increaseTimer_.stop(); }
    virtual void stopDown() { decreaseTimer_.stop(); }
    virtual void layoutChildren() = 0;
    // A part besides the arrows that receives messages (the number field), or null.
    virtual Window* extraPart() const { return nullptr; }

    std::unique_ptr<QbSpinBoxButton> increaseButton_;
    std::unique_ptr<QbSpinBoxButton> decreaseButton_;
    Timer increaseTimer_{1.0f};
    Timer decreaseTimer_{1.0f};
};

} // namespace Frost
