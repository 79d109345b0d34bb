#pragma once
// Keyboard operation of one launcher window, so the launcher works without a mouse. One control
// of the window carries the highlight; Next and Previous (Tab, Shift+Tab, Down, Up) move it
// through the controls in the order they were added (the window's grid order, row by row),
// skipping hidden and disabled ones and wrapping at the ends; Activate (Return, space) acts on
// it like a click. A control may take arrow keys itself first (a list or an open combo box
// selects with Up and Down, a spin box steps with Left and Right).

#include <functional>
#include <vector>

namespace Frost {
class Window;
}
class LauncherButton;

class KeyboardNavigator {
  public:
    enum Key { Next, Previous, Activate, Up, Down, Left, Right };

    struct Control {
        Frost::Window* window = nullptr;
        // Acts like a click.
        std::function<void()> activate;
        // Draws (true) or clears the highlight.
        std::function<void(bool)> highlight;
        // Offered Up, Down, Left and Right while highlighted; true when it used the key.
        std::function<bool(Key)> arrow;
    };

    // Appends a control; the first one added carries the highlight until setCurrent.
    void add(const Control& control);
    // A button: activated through its pressedOnce, highlighted with its hover look.
    void addButton(LauncherButton* button);
    // Moves the highlight to the control of that window (nothing when it was not added).
    void setCurrent(const Frost::Window* window);
    // The highlighted control's window, or null without controls.
    Frost::Window* current() const;

    // True when the key was used. Activate on a hidden or disabled control does nothing (but is
    // still used, so it reaches no other control).
    bool handle(Key key);

  private:
    bool usable(std::size_t index) const;
    void move(int step);
    void highlightCurrent(bool on);

    std::vector<Control> controls_;
    std::size_t current_ = 0;
};
