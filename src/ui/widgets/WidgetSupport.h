#pragma once
// Helpers the widgets of this folder share.

#include "frostgui/core/FrameWindow.h"

namespace widgets {

// A frame window that is visible and not fading out. A frame with a fade keeps its visible flag
// until the fade-out has been drawn; for the widgets that toggle a frame it is already gone.
inline bool isShown(const Frost::FrameWindow& frame)
{
    const Frost::CWindowAnimation* animation = frame.animation();
    return frame.isVisible() && !(animation && animation->isFadingOut());
}

} // namespace widgets
