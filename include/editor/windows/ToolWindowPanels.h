#pragma once
// What the editors' tool windows (the terrain tool bar, the world window) are built of: a movable
// framed window at a place measured from the screen's lower right corner, holding a main panel
// that stacks a button panel, an information panel and a save bar. Declared after the widgets it
// holds, so it lets go of them (and takes its window out of the window manager) before they go.
// Main thread only.

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Panel.h"

#include <memory>
#include <vector>

namespace editorui {

struct ToolWindowPanels {
    // Sizes the frame, places it at (screen width - fromRight, screen height - fromBottom), hides
    // it, gives it its look and makes it movable; the button panel has two columns (the first
    // `firstColumn` wide, the second the rest of 240) and `buttonRows` rows of 30.
    ToolWindowPanels(Frost::FrameWindow& frame, const Frost::Vector2& size, int fromRight, int fromBottom,
                     int buttonRows, float firstColumn = 120.0f);
    ~ToolWindowPanels();
    // Lays the panels out once their children are placed and hides the frame.
    void finish();

    Frost::FrameWindow& frame;
    std::unique_ptr<Frost::Panel> main, buttons, info, save;
};

// While the window is disabled it takes the pointer itself, so no button under it reacts.
Frost::Window* blockedWhenDisabled(Frost::Window& window, Frost::Window* hit);

} // namespace editorui
