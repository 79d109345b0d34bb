#pragma once
// Two push buttons with one extra signal each. QbTimedButton repeats while held: triggered at the
// press, again after 0.25 s, then every 0.05 s until the press ends (leaving the held button
// ends it too; coming back triggers at once and starts over). QbMouseOverButton reports
// hovering once per drawn frame: true while the pointer rests on it unpressed, else false (a
// level, not an edge; a hidden button is not drawn and reports nothing).

#include "frostgui/core/Button.h"
#include "frostgui/core/Timer.h"

namespace Frost {

class QbTimedButton : public BasicButton {
  public:
    // caption is byte-pair text; group may be null.
    QbTimedButton(Window* parent, const std::string& caption, BasicButtonGroup* group);

    Signal0 triggered;

    Timer& repeatTimer() { return repeatTimer_; }
    void draw() override { drawLook(); }

  private:
    void onPressed();
    void onReleased() { repeatTimer_.stop(); }

    Timer repeatTimer_{1.0f};
};

class QbMouseOverButton : public BasicButton {
  public:
    QbMouseOverButton(Window* parent, const std::string& caption, BasicButtonGroup* group)
        : BasicButton(parent, caption, group)
    {
    }

    Signal1<bool> hovered;

    // Draws the look, then emits hovered(visual state is roll-over).
    void draw() override;
};

} // namespace Frost
