#pragma once
// A push button that counts its presses: each press (also the press that dragging back onto a
// held button makes) advances the count 0, 1, ..., maximum, 0, ... and announces it. HUD
// layouts offer it as an element.

#include "frostgui/core/Button.h"

namespace Frost {

class CounterButton : public BasicButton {
  public:
    static constexpr int kDefaultMaximum = 10;

    // caption is byte-pair text; group may be null.
    CounterButton(Window* parent, const std::string& caption, BasicButtonGroup* group);

    // The new count after every advance and reset.
    Signal1<int> countChanged;

    // count + 1 while below the maximum, else 0; then emits countChanged.
    void advance();
    // count = 0; emits countChanged(0).
    void reset();
    int count() const { return count_; }
    int maximum() const { return maximum_; }

    void draw() override { drawLook(); }

  private:
    int count_ = 0;
    int maximum_ = kDefaultMaximum;
};

} // namespace Frost
