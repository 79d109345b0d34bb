#pragma once
// The always-on handler of menus and screens: passes keyboard and mouse events to the GUI,
// mirrors the pointer (as screen fractions in the right stick), the mouse buttons 1..3 and the
// space key in its controller, and serves the music keys of the keypad (0 stop, 4 previous,
// 5 play, 6 next).

#include "input/AbstractController.h"
#include "input/AbstractInputHandler.h"

class InputServices;

class ConsoleHandler : public AbstractInputHandler, public AbstractController {
  public:
    explicit ConsoleHandler(InputServices& services);
    void onMouseEvent(const SDL_Event& event) override;
    void onKeyboardEvent(const SDL_Event& event) override;
    // Per tick; nothing to do, true.
    bool tick() { return true; }

    // True when the mirrored button went down during the current round of events. The game
    // reads its buttons once per update, after all queued events: a quick click (press and
    // release in one round) leaves getButton false, this still true until the next round.
    bool wasPressed(int btn) const;
    // True while the mirrored button is held, or went down during the current round of events,
    // by a press that did not land on a GUI window. A press on a window belongs to the window:
    // when the click closes it (a dialog's Ok), the view under it must not take the same click.
    bool isPressedInView(int btn) const;
    // A new round of events begins (before the input engine polls them).
    void beginEvents();

  private:
    InputServices& services_;
    bool pressed_[kButtonCount] = {};
    // Whether the button's latest press landed on a GUI window.
    bool pressedOnGui_[kButtonCount] = {};
};
