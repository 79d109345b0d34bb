/*
 * Keeps an ordered list of controls with one current entry, and turns keys into moves of that
 * entry or into calls of the functions stored with it. The highlight follows the current entry: it
 * is switched off before current_ changes and on again afterwards.
 */
#include "ui/launcher/KeyboardNavigator.h"

#include "ui/launcher/LauncherButton.h"

void KeyboardNavigator::add(const Control& control)
{
    controls_.push_back(control);
    if (controls_.size() == 1)
        highlightCurrent(true);
}

void KeyboardNavigator::addButton(LauncherButton* button)
{
    Control control;
    control.window = button;
    // Emits the button's own signal, so a key runs the same handlers as a click. The raw pointer
    // is kept, so the button must live as long as this entry is used.
    control.activate = [button] { button->pressedOnce.emit(); };
    control.highlight = [button](bool on) { button->setHighlighted(on); };
    add(control);
}

void KeyboardNavigator::setCurrent(const Frost::Window* window)
{
    // A window that is not in the list leaves the current entry as it is.
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i].window == window) {
            highlightCurrent(false);
            current_ = i;
            highlightCurrent(true);
            return;
        }
    }
}

Frost::Window* KeyboardNavigator::current() const
{
    return controls_.empty() ? nullptr : controls_[current_].window;
}

bool KeyboardNavigator::usable(std::size_t index) const
{
    const Frost::Window* w = controls_[index].window;
    return w && w->isVisible() && w->isEnabled();
}

void KeyboardNavigator::highlightCurrent(bool on)
{
    if (current_ < controls_.size() && controls_[current_].highlight)
        controls_[current_].highlight(on);
}

void KeyboardNavigator::move(int step)
{
    // Tries up to n places and wraps round, skipping hidden or disabled controls. With n = 4,
    // current_ = 0 and step = -1, the remainder is -1 and becomes 3. The last try is the current
    // entry itself; if nothing is usable, nothing changes.
    const long n = static_cast<long>(controls_.size());
    for (long tried = 1; tried <= n; ++tried) {
        const long at = (static_cast<long>(current_) + step * tried) % n;
        const std::size_t next = static_cast<std::size_t>(at < 0 ? at + n : at);
        if (usable(next)) {
            highlightCurrent(false);
            current_ = next;
            highlightCurrent(true);
            return;
        }
    }
}

bool KeyboardNavigator::handle(Key key)
{
    if (controls_.empty())
        return false;
    Control& control = controls_[current_];
    switch (key) {
    case Next:
        move(1);
        return true;
    case Previous:
        move(-1);
        return true;
    case Activate:
        if (usable(current_) && control.activate)
            control.activate();
        return true;
    case Up:
    case Down:
        // The control may use the arrow itself, and only if it declines does the key move on. Left
        // and Right have no such fallback and report false when declined.
        if (control.arrow && usable(current_) && control.arrow(key))
            return true;
        move(key == Down ? 1 : -1);
        return true;
    case Left:
    case Right:
        return control.arrow && usable(current_) && control.arrow(key);
    }
    return false;
}
