#pragma once
// Closing the running game's windows from an end-to-end test, as a window manager's close button
// does.

#include <string>

namespace qbtest {

// Sends WM_DELETE_WINDOW to every window whose name matches the pattern (xdotool's regular
// expression); false when none was sent to.
bool closeGameWindows(const std::string& namePattern = "Quelby Rider");

} // namespace qbtest
