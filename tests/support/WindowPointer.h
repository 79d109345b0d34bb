#pragma once
// The pointer moved over a window of the test display through a display connection the test
// program keeps, as xdotool's "mousemove --window" moves it, without a program started per move.

#include <string>

namespace qbtest {

// Moves the pointer to (x, y) of the first window whose name holds title (searched depth first,
// as xdotool searches); false when the display cannot be opened or no window has that name.
bool movePointerOver(const std::string& title, int x, int y);

} // namespace qbtest
